/*
 * A menu that shows the station's decoder choice and changes it. The station holds the truth: a
 * click is read from the check marks, put in force in the station, written to the settings file,
 * and the marks are then set again from the station.
 */
#include "shell/decoder_menu_widget.h"

#include <QActionGroup>
#include <string_view>
#include <vector>

#include "receive/decoder.h"
#include "shell/language.h"
#include "shell/own_settings.h"
#include "shell/station.h"

namespace kavolin {

DecoderMenu::DecoderMenu(Station& station, QWidget* parent) : QMenu(parent), station_(station)
{
    // The group is exclusive, which keeps one kind checked at a time; the other two entries stay
    // outside it and switch independently.
    auto* kinds = new QActionGroup(this);
    classic_ = addAction(QString());
    deep_ = addAction(QString());
    kinds->addAction(classic_);
    kinds->addAction(deep_);
    addSeparator();
    afc_ = addAction(QString());
    unshift_ = addAction(QString());
    for (QAction* a : {classic_, deep_, afc_, unshift_}) {
        a->setCheckable(true);
        // triggered comes from the operator's click and not from setChecked, so show_choice can
        // set the marks without calling choose again.
        connect(a, &QAction::triggered, this, &DecoderMenu::choose);
    }
    show_choice();
    retranslate();
}

void DecoderMenu::retranslate()
{
    // Every language value other than kEnglish gets the French texts.
    const bool english = station_.Langue == kEnglish;
    setTitle(english ? "&Decoder" : "&Décodeur");
    classic_->setText(english ? "Classic decoder" : "Décodeur classique");
    deep_->setText(english ? "Deep decoder (copies weaker signals)" : "Décodeur profond (lit les signaux plus faibles)");
    afc_->setText(english ? "Follow the tuning (AFC)" : "Suivre l'accord (CAF)");
    unshift_->setText(english ? "Back to letters after a space" : "Retour aux lettres après un espace");
}

void DecoderMenu::show_choice()
{
    const DecoderChoice& c = station_.decoding;
    classic_->setChecked(c.kind == DecoderKind::Classic);
    deep_->setChecked(c.kind == DecoderKind::Deep);
    afc_->setChecked(c.afc);
    unshift_->setChecked(c.unshift_on_space);
}

void DecoderMenu::choose()
{
    DecoderChoice c;
    c.kind = deep_->isChecked() ? DecoderKind::Deep : DecoderKind::Classic;
    c.afc = afc_->isChecked();
    c.unshift_on_space = unshift_->isChecked();
    // Only the keys this click changed are written: another program may have written the others.
    const DecoderChoice before = station_.decoding;
    std::vector<std::string_view> changed;
    if (c.kind != before.kind) changed.push_back("decoder");
    if (c.afc != before.afc) changed.push_back("afc");
    if (c.unshift_on_space != before.unshift_on_space) changed.push_back("unshift_on_space");
    // The choice holds for this session even when the file cannot take it; its message says so.
    choose_decoder(station_, c);
    // Comes after choose_decoder because the values written are read from the station, not passed
    // here; only the key names are.
    write_own_settings(station_, changed);
    show_choice();
}

}  // namespace kavolin
