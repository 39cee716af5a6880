#pragma once
// The help text of the current language in a reader of our own.
#include <QWidget>

class QPushButton;
class QTextBrowser;

namespace kavolin {

struct Station;

class HelpWindow final : public QWidget {
public:
    explicit HelpWindow(Station& station, QWidget* parent = nullptr);
    void retranslate();
    // Loads the help file of the language in force and shows the window in front. False when the
    // file cannot be read; the message has been shown.
    bool open_help();
    // The file shown last.
    const QString& shown_file() const { return file_; }

private:
    Station& s_;
    QTextBrowser* Texte;
    QPushButton* Fermer;
    QString file_;
};

}  // namespace kavolin
