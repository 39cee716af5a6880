#pragma once
// Image_spectre: the engine's spectrum painted into an image sized once, so that a block's
// drawing allocates nothing. A press anywhere on it is handed on with its column.
#include <QImage>
#include <QWidget>
#include <functional>

class QPainter;

namespace kavolin {

struct SpectrumState;

// The axis band at the top of the image: the frequencies over aqua, each number over the grid
// line it names. The waterfall shows the same band over its lines.
QFont spectrum_axis_font();
void paint_spectrum_axis(QPainter& p, const SpectrumState& sp, int width);

// An image sized once and painted as it stands; a press anywhere on it is handed on with its
// column. The spectrum and the waterfall are both one.
class PressableImage : public QWidget {
public:
    std::function<void(int x)> pressed;
    const QImage& image() const { return image_; }

protected:
    explicit PressableImage(QWidget* parent);
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

    QImage image_;
};

class SpectrumImage final : public PressableImage {
public:
    explicit SpectrumImage(QWidget* parent = nullptr);

    // The image takes this size (pixels) for good; returns the height of the axis text.
    int set_image_size(int width, int height);
    // Applies what the engine's last operation painted, in the engine's order.
    void apply(const SpectrumState& sp);

private:
    void draw_grid_and_curve(QPainter& p, const SpectrumState& sp);

    QFont axis_font_;
    QPolygon curve_;      // reused: sized to the widest curve once
    QPolygon previous_;
};

}  // namespace kavolin
