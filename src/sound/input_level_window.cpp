/*
 * Builds a fixed-size dialog with one large read-out per sound input and drives it from a
 * repeating timer. Showing the dialog starts the level display, and each timeout runs one tick of
 * the engine and writes the text it returns, if there is one, into the label of that input. The
 * button, Esc, hiding and destruction all pass through leave(), which therefore has to stand being
 * run more than once. The display's own state lives in the shared Station, so the dialog keeps
 * just its widgets and a screen saver flag.
 */
#include "sound/input_level_window.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "settings/configuration.h"
#include "station/language.h"
#include "station/station.h"
#include "widgets/window_text_qt.h"

namespace kavolin {

namespace {

QLabel* make_readout(QGroupBox* group, const char* name)
{
    auto* label = new QLabel(group);
    label->setObjectName(name);
    QFont font = label->font();
    font.setPixelSize(32);
    font.setBold(true);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setAutoFillBackground(true);
    QPalette p = label->palette();
    p.setColor(QPalette::Window, QColor(255, 0, 255));  // fuchsia
    label->setPalette(p);
    // Room for "100 %" and the longest text shown instead of a level.
    label->setMinimumSize(QFontMetrics(font).horizontalAdvance(QStringLiteral("Rien reçu")) + 24,
                          QFontMetrics(font).height() + 16);
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(label);
    return label;
}

QGroupBox* make_group(QWidget* parent, const char* name)
{
    auto* group = new QGroupBox(parent);
    group->setObjectName(name);
    return group;
}

}  // namespace

// The read-outs are built inside the groups, so the class must go on declaring the groups before
// the labels: members are initialised in declaration order.
TForm9::TForm9(Station& station, QWidget* parent)
    : QDialog(parent), station_(station), Entree_ligne_gauche(make_group(this, "Entree_ligne_gauche")),
      Entree_ligne_droite(make_group(this, "Entree_ligne_droite")), Entree_micro(make_group(this, "Entree_micro")),
      affichage_entree_gauche(make_readout(Entree_ligne_gauche, "affichage_entree_gauche")),
      affichage_entree_droite(make_readout(Entree_ligne_droite, "affichage_entree_droite")),
      affichage_entree_micro(make_readout(Entree_micro, "affichage_entree_micro")),
      Retour_au_menuBouton(new QPushButton(this)), Timer1(new QTimer(this))
{
    setObjectName("TForm9");
    // A fixed single border with no title-bar buttons: the button is the way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    Retour_au_menuBouton->setObjectName("Retour_au_menuBouton");
    // Push buttons in a QDialog are auto-default, and Enter would otherwise press this one.
    Retour_au_menuBouton->setAutoDefault(false);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(kPollMs);

    auto* inputs = new QHBoxLayout;
    for (QGroupBox* g : {Entree_ligne_gauche, Entree_ligne_droite, Entree_micro}) inputs->addWidget(g);
    auto* button_row = new QHBoxLayout;
    button_row->addStretch();
    button_row->addWidget(Retour_au_menuBouton);
    button_row->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(inputs);
    layout->addLayout(button_row);
    // The dialog follows its layout's size hint, so it refits itself when retranslate() changes
    // the texts.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Retour_au_menuBouton, &QPushButton::clicked, this, &TForm9::Retour_au_menuBoutonClick);
    connect(Timer1, &QTimer::timeout, this, &TForm9::Timer1Timer);
    retranslate();
}

// The station must outlive the dialog, since leave() still uses it here. The timer is a child
// object and is deleted later, by the base class.
TForm9::~TForm9() { leave(); }

void TForm9::retranslate()
{
    const uint8_t l = station_.Langue;
    setWindowTitle(in_language(l, "Level on sound inputs", "Niveau des entrées son"));
    Retour_au_menuBouton->setText(in_language(l, "Return to the menu", "Retour au menu"));
    Entree_ligne_gauche->setTitle(in_language(l, "Line in left channel", "Entrée ligne gauche"));
    Entree_ligne_droite->setTitle(in_language(l, "Line in right channel", "Entrée ligne droite"));
    Entree_micro->setTitle(in_language(l, "Microphone", "Entrée microphone"));
}

void TForm9::open_level_window()
{
    // The language may have changed since the constructor ran.
    retranslate();
    exec();
    apply_sound_input(station_);
}

void TForm9::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TForm9::hideEvent(QHideEvent* event)
{
    leave();
    QDialog::hideEvent(event);
}

// The timer stops first, so no further tick can start a recording after the display is ended. The
// flag pairs each inhibit(true) with one inhibit(false): the button calls this once itself and
// again through hideEvent(), and the second pass leaves the screen saver alone.
void TForm9::leave()
{
    Timer1->stop();
    stop_level_display(station_);
    if (inhibiting_) station_.screen_saver->inhibit(false);
    inhibiting_ = false;
}

// Esc therefore also ends with Accepted, never Rejected.
void TForm9::reject() { Retour_au_menuBoutonClick(); }

void TForm9::FormActivate()
{
    retranslate();
    // The same dialog can be shown again, with the last showing's levels still in the labels.
    for (QLabel* r : {affichage_entree_gauche, affichage_entree_droite, affichage_entree_micro}) r->clear();
    if (!inhibiting_) station_.screen_saver->inhibit(true);
    inhibiting_ = true;
    start_level_display(station_);
    Timer1->start();
}

void TForm9::Retour_au_menuBoutonClick()
{
    leave();
    done(QDialog::Accepted);
}

QLabel* TForm9::readout(LevelInput input) const
{
    switch (input) {
    case LevelInput::LineLeft: return affichage_entree_gauche;
    case LevelInput::LineRight: return affichage_entree_droite;
    default: return affichage_entree_micro;
    }
}

void TForm9::Timer1Timer()
{
    // A block of 1122 samples at 11025 Hz lasts about 102 ms, so roughly ten polls pass between
    // two read-outs; a tick with nothing to show leaves the labels as they are.
    if (const auto shown = level_display_tick(station_))
        readout(shown->input)->setText(QString::fromStdString(shown->text));
    // A tick can end the display by itself, when a recording cannot start; the window then stays
    // open without polling.
    if (!station_.level.running) Timer1->stop();
}

}  // namespace kavolin
