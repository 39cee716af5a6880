#include "app/help_window.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QShortcut>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "settings/data_files.h"
#include "station/language.h"
#include "station/station.h"
#include "widgets/window_placement_qt.h"
#include "widgets/window_text_qt.h"

namespace kavolin {

namespace {

constexpr QSize kHelpSize(760, 620);  // pixels, where the screen has room for it

}  // namespace

HelpWindow::HelpWindow(Station& station, QWidget* parent) : QWidget(parent, Qt::Window), s_(station)
{
    setObjectName("HelpWindow");
    Texte = new QTextBrowser(this);
    Texte->setObjectName("Texte");
    Texte->setOpenExternalLinks(true);
    Fermer = new QPushButton(this);
    Fermer->setObjectName("Fermer");
    connect(Fermer, &QPushButton::clicked, this, &QWidget::close);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    auto* column = new QVBoxLayout(this);
    column->addWidget(Texte);
    column->addWidget(Fermer, 0, Qt::AlignRight);
    retranslate();
}

void HelpWindow::retranslate()
{
    setWindowTitle(in_language(s_.Langue, "KAVOLIN help", "Aide de KAVOLIN"));
    Fermer->setText(in_language(s_.Langue, "Close", "Fermer"));
    // An open help follows the language switch.
    if (isVisible()) open_help();
}

bool HelpWindow::open_help()
{
    file_ = QString::fromStdString(help_file(s_.Langue).string());
    QFile f(file_);
    if (!f.open(QIODevice::ReadOnly)) {
        s_.messages.error(choose(s_.Langue, "The help file cannot be read: ", "Le fichier d'aide ne peut être lu : ") +
                          file_.toStdString());
        return false;
    }
    Texte->setMarkdown(QString::fromUtf8(f.readAll()));
    // Over a modal window (the reception/transmission window, the log book) the help must be
    // modal too, or that window would keep it from the keyboard and the mouse.
    const bool over_modal = QApplication::activeModalWidget() && QApplication::activeModalWidget() != this;
    if (isVisible() && over_modal && windowModality() == Qt::NonModal) hide();
    if (!isVisible()) {
        setWindowModality(over_modal ? Qt::ApplicationModal : Qt::NonModal);
        place_in_middle(this, kHelpSize);
    }
    show();
    raise();
    activateWindow();
    return true;
}

}  // namespace kavolin
