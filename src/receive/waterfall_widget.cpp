/*
 * Keeps the waterfall as one image: a new spectrum frame pushes the rows below the axis band down
 * by one and fills the row this frees, while painting draws the mark and space lines over the
 * widget and leaves the image alone. Until set_image_size has made the image, set_up and follow
 * return at once.
 */
#include "receive/waterfall_widget.h"

#include <QPainter>
#include <cstring>

#include "receive/spectrum.h"
#include "receive/spectrum_widget.h"
#include "station/station.h"

namespace kavolin {

WaterfallImage::WaterfallImage(const Station& station, QWidget* parent) : PressableImage(parent), s_(station) {}

void WaterfallImage::set_image_size(int width, int height)
{
    image_ = QImage(width, height, QImage::Format_RGB32);
    setFixedSize(width, height);
    set_up();
}

void WaterfallImage::set_up()
{
    if (image_.isNull()) return;
    image_.fill(line_.colour(WaterfallLine::kBlackOverFloor));
    QPainter p(&image_);
    paint_spectrum_axis(p, s_.spectrum, image_.width());
    line_.reset();
    // Taking the present count keeps follow from drawing a frame that was computed before the
    // set-up.
    frames_seen_ = s_.spectrum.frames;
    update();
}

void WaterfallImage::follow()
{
    const SpectrumState& sp = s_.spectrum;
    if (image_.isNull() || sp.frames == frames_seen_) return;
    frames_seen_ = sp.frames;
    const int top = std::clamp(sp.text_height, 0, image_.height() - 1);
    const int width = std::min(image_.width(), sp.width);
    // The history moves down a row as it is; only the new line is drawn.
    const auto row = static_cast<std::size_t>(image_.bytesPerLine());
    uchar* bits = image_.bits();
    // Source and destination overlap, hence memmove; the bottom row is lost. With a height of 200
    // and top at 20, rows 20 to 198 move to 21 to 199.
    std::memmove(bits + (top + 1) * row, bits + top * row, (image_.height() - top - 1) * row);
    std::memcpy(bits + top * row, line_.draw(sp, s_.fourier), static_cast<std::size_t>(width) * sizeof(uint32_t));
    update();
}

void WaterfallImage::paintEvent(QPaintEvent* e)
{
    PressableImage::paintEvent(e);
    QPainter p(this);
    // Where the receiver listens: the mark solid, the space dashed.
    const int top = s_.spectrum.text_height;
    p.setPen(QPen(Qt::red, 1, Qt::SolidLine));
    const int mark = spectrum_column(s_, s_.params.mark);
    p.drawLine(mark, top, mark, height() - 1);
    p.setPen(QPen(Qt::red, 1, Qt::DashLine));
    const int space = spectrum_column(s_, s_.params.space);
    p.drawLine(space, top, space, height() - 1);
}

}  // namespace kavolin
