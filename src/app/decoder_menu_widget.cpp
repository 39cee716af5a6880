/*
 * Shows the station's decoding choices as check marks and turns a click back into a complete set
 * of choices. The constructor creates the actions without captions, then show_choice() sets the
 * marks from the station and retranslate() the wording. A click on an action reaches choose(),
 * which reads all the marks, hands them to choose_decoder_settings() and shows the station's state
 * again.
 */
#include "app/decoder_menu_widget.h"

#include <QActionGroup>

#include "receive/decoder.h"
#include "settings/own_settings.h"
#include "station/language.h"
#include "station/station.h"
#include "widgets/window_text_qt.h"

namespace kavolin {

DecoderMenu::DecoderMenu(Station& station, QWidget* parent) : QMenu(parent), station_(station)
{
    // An action group is exclusive by default: checking one decoder unchecks the other. The AFC
    // and transmit actions belong to no group and toggle on their own.
    auto* kinds = new QActionGroup(this);
    classic_ = addAction(QString());
    deep_ = addAction(QString());
    kinds->addAction(classic_);
    kinds->addAction(deep_);
    addSeparator();
    afc_ = addAction(QString());
    unshift_menu_ = addMenu(QString());
    auto* unshift = new QActionGroup(unshift_menu_);
    unshift_auto_ = unshift_menu_->addAction(QString());
    unshift_on_ = unshift_menu_->addAction(QString());
    unshift_off_ = unshift_menu_->addAction(QString());
    for (QAction* a : {unshift_auto_, unshift_on_, unshift_off_}) unshift->addAction(a);
    addSeparator();
    transmit_unshift_ = addAction(QString());
    for (QAction* a : {classic_, deep_, afc_, unshift_auto_, unshift_on_, unshift_off_, transmit_unshift_}) {
        a->setCheckable(true);
        // The triggered signal comes from the operator's activation and not from setChecked(), so
        // show_choice() can set the marks without calling choose() again.
        connect(a, &QAction::triggered, this, &DecoderMenu::choose);
    }
    show_choice();
    retranslate();
}

void DecoderMenu::retranslate()
{
    const uint8_t l = station_.Langue;
    setTitle(in_language(l, "&Decoder", "&Décodeur"));
    classic_->setText(in_language(l, "Classic decoder", "Décodeur classique"));
    deep_->setText(in_language(l, "Deep decoder (copies weaker signals)",
                               "Décodeur profond (lit les signaux plus faibles)"));
    afc_->setText(in_language(l, "Follow the tuning (AFC)", "Suivre l'accord (CAF)"));
    unshift_menu_->setTitle(
        in_language(l, "Back to letters after a space", "Retour aux lettres après un espace"));
    unshift_auto_->setText(in_language(l, "As the sender keys it (deep decoder)",
                                       "Comme l'émetteur le fait (décodeur profond)"));
    unshift_on_->setText(in_language(l, "Always", "Toujours"));
    unshift_off_->setText(
        in_language(l, "Never: only a LTRS code does", "Jamais : seul le code LETTRES le fait"));
    transmit_unshift_->setText(in_language(l, "Send FIGS again after a space (for both habits)",
                                           "Renvoyer CHIFFRES après un espace (pour les deux habitudes)"));
}

void DecoderMenu::show_choice()
{
    const DecoderChoice& c = station_.decoding;
    classic_->setChecked(c.kind == DecoderKind::Classic);
    deep_->setChecked(c.kind == DecoderKind::Deep);
    afc_->setChecked(c.afc);
    unshift_auto_->setChecked(c.unshift == UnshiftOnSpace::Auto);
    unshift_on_->setChecked(c.unshift == UnshiftOnSpace::On);
    unshift_off_->setChecked(c.unshift == UnshiftOnSpace::Off);
    transmit_unshift_->setChecked(station_.tx_queue.transmit_unshift_on_space);
}

void DecoderMenu::choose()
{
    // Qt has already moved the check mark when this runs, so the marks give the new state
    // whichever action was clicked. The choice starts from a fresh DecoderChoice, not the
    // station's current one: a setting added to the menu must be read here too, or a click on
    // another entry would reset it.
    DecoderChoice c;
    c.kind = deep_->isChecked() ? DecoderKind::Deep : DecoderKind::Classic;
    c.afc = afc_->isChecked();
    // Off is what remains when neither of the other two is checked.
    c.unshift = unshift_auto_->isChecked() ? UnshiftOnSpace::Auto
                : unshift_on_->isChecked() ? UnshiftOnSpace::On
                                           : UnshiftOnSpace::Off;
    // The choice holds for this session even when the file cannot take it; its message says so.
    (void)choose_decoder_settings(station_, c, transmit_unshift_->isChecked());
    // Read back from the station, so that the marks show what it holds after the call.
    show_choice();
}

}  // namespace kavolin
