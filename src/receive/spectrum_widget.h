#pragma once
// Image_spectre: the engine's spectrum painted into an image sized once, so that a block's
// drawing allocates nothing. A press anywhere on it is handed on with its column.
#include <QImage>
#include <QWidget>
#include <functional>

namespace kavolin {

struct SpectrumState;

class SpectrumImage final : public QWidget {
public:
    explicit SpectrumImage(QWidget* parent = nullptr);

    // The image takes this size (pixels) for good; returns the height of the axis text.
    int set_image_size(int width, int height);
    // Applies what the engine's last operation painted, in the engine's order.
    void apply(const SpectrumState& sp);

    std::function<void(int x)> pressed;
    const QImage& image() const { return image_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

private:
    void draw_axis_labels(QPainter& p, const SpectrumState& sp);
    void draw_grid_and_curve(QPainter& p, const SpectrumState& sp);

    QImage image_;
    QFont axis_font_;
    QPolygon curve_;      // reused: sized to the widest curve once
    QPolygon previous_;
};

}  // namespace kavolin
