#pragma once
// Image_spectre's place in the reception/transmission window: the spectrum (as specified, and
// the default) or the waterfall of the same frames, and the button that brings the other. A
// press on either tunes as the spectrum's press does. The choice is kept in kavolin.conf; with
// the waterfall the band scan runs.
#include <QWidget>
#include <cstdint>
#include <functional>

class QPushButton;
class QStackedLayout;

namespace kavolin {

struct Station;
struct SpectrumState;
class SpectrumImage;
class WaterfallImage;

class SpectrumPlace final : public QWidget {
public:
    explicit SpectrumPlace(Station& station, QWidget* parent = nullptr);

    // Both images take this size for good; returns the height of the axis text.
    int set_image_size(int width, int height);
    // What the engine's last operation painted, and the waterfall's line for a new spectrum.
    void apply(const SpectrumState& sp);
    // The view the station's settings hold, with the band scan started for the waterfall.
    void show_chosen();
    void retranslate(uint8_t langue);

    // The switch, for the window to place beside the spectrum's titles.
    QPushButton* button() const { return button_; }
    SpectrumImage* spectrum() const { return spectrum_; }
    WaterfallImage* waterfall() const { return waterfall_; }

    std::function<void(int x)> pressed;  // a press on the image at column x
    std::function<void()> switched;      // the view changed

private:
    void show_view(bool waterfall);

    Station& s_;
    QStackedLayout* stack_ = nullptr;
    SpectrumImage* spectrum_ = nullptr;
    WaterfallImage* waterfall_ = nullptr;
    QPushButton* button_ = nullptr;
};

}  // namespace kavolin
