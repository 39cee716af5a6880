/*
 * Builds a modal box of text lines over one button, worded from the station's language and
 * personal data by the free functions above the class code. The constructor creates the widgets
 * without captions and ends in retranslate(), which fills them in; showEvent() runs it again at
 * each showing. The dialog keeps a reference to the station, which must therefore outlive it.
 */
#include "app/about_dialog.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "console/personal_data.h"
#include "station/cp1252.h"
#include "station/language.h"
#include "station/station.h"
#include "widgets/window_text_qt.h"

namespace kavolin {

std::string about_product_text(const Station& s)
{
    return std::string("KAVOLIN ") + KAVOLIN_PROGRAM_VERSION +
           choose(s.Langue, " - RTTY terminal for Linux", " - terminal RTTY pour Linux");
}

std::string about_author_text() { return "The KAVOLIN developers"; }

std::string about_user_text(const Station& s)
{
    // The personal data holds the call in code page 1252 and these texts are UTF-8, so it is
    // converted before being joined to them.
    const std::string call = cp1252_to_utf8(s.personal.fields[kMyCall]);
    if (call.empty())
        return choose(s.Langue, "Station: no call sign yet (Personal data)",
                      "Station : pas encore d'indicatif (Données personnelles)");
    return choose(s.Langue, "Station of ", "Station de ") + call;
}

TForm2::TForm2(Station& station, QWidget* parent) : QDialog(parent), s_(station)
{
    setObjectName("TForm2");
    setModal(true);
    auto* panel = new QFrame(this);
    panel->setObjectName("Panel1");
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* lines = new QVBoxLayout(panel);
    // Each call appends below the previous one, so the order of the calls is the order on the
    // screen.
    auto label = [&](const char* name) {
        auto* l = new QLabel(panel);
        l->setObjectName(name);
        QFont f = l->font();
        f.setPixelSize(13);
        f.setBold(true);
        l->setFont(f);
        lines->addWidget(l);
        return l;
    };
    Nom_du_produit = label("Nom_du_produit");
    Auteur = label("Auteur");
    Utilisateur = label("Utilisateur");
    Label4 = label("Label4");  // stays empty
    OKBoutton = new QPushButton(this);
    OKBoutton->setObjectName("OKBoutton");
    OKBoutton->setDefault(true);
    connect(OKBoutton, &QPushButton::clicked, this, &QDialog::accept);
    auto* column = new QVBoxLayout(this);
    column->addWidget(panel);
    column->addWidget(OKBoutton, 0, Qt::AlignHCenter);
    setMinimumWidth(380);
    // Comes last because it writes through the label and button pointers, which hold no valid
    // address until set above.
    retranslate();
}

void TForm2::retranslate()
{
    setWindowTitle(in_language(s_.Langue, "About", "A propos de"));
    Nom_du_produit->setText(QString::fromStdString(about_product_text(s_)));
    Auteur->setText(QString::fromStdString(about_author_text()));
    Utilisateur->setText(QString::fromStdString(about_user_text(s_)));
    OKBoutton->setText(in_language(s_.Langue, "Return to the menu", "Retour au menu"));
}

// The call may have changed in the personal data since the last showing.
void TForm2::showEvent(QShowEvent* e)
{
    retranslate();
    QDialog::showEvent(e);
}

}  // namespace kavolin
