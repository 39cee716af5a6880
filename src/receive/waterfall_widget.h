#pragma once
// The waterfall in Image_spectre's place: the same 200 to 2500 Hz as the spectrum, the newest
// line at the top, one line a block. The lines live in an image sized once that scrolls by
// moving its rows down one; the mark and space markers are drawn over it, where the receiver
// is tuned now. A press anywhere on it is handed on with its column, as the spectrum's is.
#include "receive/spectrum_widget.h"
#include "receive/waterfall.h"

namespace kavolin {

struct Station;

class WaterfallImage final : public PressableImage {
public:
    explicit WaterfallImage(const Station& station, QWidget* parent = nullptr);

    // The image takes this size (pixels) for good.
    void set_image_size(int width, int height);
    // With the spectrum's set-up: its axis band at the top, no history below.
    void set_up();
    // A line for the spectrum the engine has computed since the last one, if any.
    void follow();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const Station& s_;
    WaterfallLine line_;
    uint32_t frames_seen_ = 0;
};

}  // namespace kavolin
