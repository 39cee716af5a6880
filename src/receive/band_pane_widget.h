#pragma once
// The "Band" pane beside the received pane, shown with the waterfall: one line per signal the
// band scan follows, its tones, speed, the call it is spotted as and the last characters it
// copied, as they come. A click on a line tunes the receiver to that signal and puts its call
// in the log's Call field. A choice beside the title serves the spots to cluster clients.
#include <QWidget>
#include <cstdint>
#include <functional>

class QCheckBox;
class QLabel;
class QListWidget;

namespace kavolin {

struct Station;

class BandPane final : public QWidget {
public:
    explicit BandPane(Station& station, QWidget* parent = nullptr);

    // Characters a line shows of what its signal copied, the latest.
    static constexpr std::size_t kLastCharacters = 32;  // the line fits the pane beside the call

    // The lines as the band scan's signals stand now; none when it does not run.
    void refresh();
    void retranslate(uint8_t langue);

    // A click on a line, at that character of its text: the window picks the word there.
    std::function<void(const QString& line, int position)> word_clicked;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Station& s_;
    QLabel* title_ = nullptr;
    QCheckBox* serve_ = nullptr;
    QLabel* serving_ = nullptr;
    QListWidget* list_ = nullptr;
};

}  // namespace kavolin
