/*
 * Replays the engine's paint instructions into an off-screen image, which paint events then copy
 * to the screen. SpectrumImage::apply() touches just the parts named by the flags in the state's
 * paint member, so what earlier calls drew stays and each call builds on the last.
 * set_image_size() has to come first, since apply() does nothing without an image.
 */
#include "receive/spectrum_widget.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QStringList>
#include <algorithm>

#include "receive/spectrum.h"

namespace kavolin {

namespace {

const QColor kAqua(0, 255, 255);

// Right and bottom are exclusive: left 10 and right 14 give a width of 4, columns 10 to 13.
QRect filled(const SpectrumRect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

void fill_points(QPolygon& poly, const std::array<SpectrumPoint, kMaxCurvePoints>& points, int count)
{
    for (int i = 0; i < count; ++i) poly.setPoint(i, points[static_cast<std::size_t>(i)].x,
                                                   points[static_cast<std::size_t>(i)].y);
}

}  // namespace

QFont spectrum_axis_font()
{
    QFont f;
    f.setBold(true);
    f.setPointSize(6);
    return f;
}

void paint_spectrum_axis(QPainter& p, const SpectrumState& sp, int width)
{
    p.fillRect(0, 0, width, sp.text_height, kAqua);
    p.setFont(spectrum_axis_font());
    p.setPen(Qt::blue);
    // Each number of the axis text over the grid line it names, whatever the font's widths.
    constexpr int kLabelledLines[] = {0, 3, 8, 13, 18, 23};
    const QStringList numbers = QString::fromLatin1(kSpectrumAxisText).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (int i = 0; i < numbers.size() && i < 6; ++i) {
        const int x = sp.vertical_lines[static_cast<std::size_t>(kLabelledLines[i])].x1;
        const int w = p.fontMetrics().horizontalAdvance(numbers[i]);
        // Centred on the line but kept inside the image: a 12-pixel number for column 2 would
        // start at -4 and is moved to 0. The image must be at least as wide as the number, or the
        // clamp's bounds cross.
        const int left = std::clamp(x - w / 2, 0, width - w);
        p.drawText(QRect(left, 0, w, sp.text_height), Qt::AlignLeft | Qt::AlignTop, numbers[i]);
    }
}

PressableImage::PressableImage(QWidget* parent) : QWidget(parent) { setCursor(Qt::CrossCursor); }

void PressableImage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, image_);
}

void PressableImage::mousePressEvent(QMouseEvent* e)
{
    if (isEnabled() && pressed) pressed(e->position().toPoint().x());
}

// Both polygons have their full length from the start, because fill_points() overwrites existing
// points and does not resize.
SpectrumImage::SpectrumImage(QWidget* parent) : PressableImage(parent), curve_(kMaxCurvePoints), previous_(kMaxCurvePoints)
{
    axis_font_ = spectrum_axis_font();
}

int SpectrumImage::set_image_size(int width, int height)
{
    image_ = QImage(width, height, QImage::Format_RGB32);
    image_.fill(Qt::white);
    setFixedSize(width, height);
    return QFontMetrics(axis_font_).height();
}

void SpectrumImage::draw_grid_and_curve(QPainter& p, const SpectrumState& sp)
{
    p.setPen(QPen(Qt::blue, 1, Qt::DotLine));
    for (const SpectrumLine& l : sp.horizontal_lines) p.drawLine(l.x1, l.y1, l.x2, l.y2);
    for (const SpectrumLine& l : sp.vertical_lines) p.drawLine(l.x1, l.y1, l.x2, l.y2);
    if (sp.curve_points <= 0) return;
    fill_points(curve_, sp.curve, sp.curve_points);
    p.setPen(QPen(Qt::red, 1, Qt::SolidLine));
    // The count is passed because the polygon keeps its full length, and points of an earlier,
    // longer curve may remain past the end.
    p.drawPolyline(curve_.constData(), sp.curve_points);
}

void SpectrumImage::apply(const SpectrumState& sp)
{
    if (image_.isNull()) return;
    const SpectrumPaint& what = sp.paint;
    QPainter p(&image_);
    if (what.set_up) {
        paint_spectrum_axis(p, sp, image_.width());
        p.fillRect(filled({sp.plot.left, sp.plot.top, sp.plot.right + 1, sp.plot.bottom + 1}), Qt::white);
    }
    // The old curve is wiped by drawing the same points in white at the same pen width. That also
    // cuts the grid where the two crossed, so the grid comes later, with the new curve on top.
    if (what.erase_curve && sp.previous_points > 0) {
        fill_points(previous_, sp.previous_curve, sp.previous_points);
        p.setPen(QPen(Qt::white, 1, Qt::SolidLine));
        p.drawPolyline(previous_.constData(), sp.previous_points);
    }
    if (what.erase_band) p.fillRect(filled(sp.band_erase), Qt::white);
    if (what.fill_band) p.fillRect(filled(sp.band), kAqua);
    if (what.grid_and_curve) draw_grid_and_curve(p, sp);
    p.end();
    update();
}


}  // namespace kavolin
