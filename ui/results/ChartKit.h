// What the results windows share: hypothesis colours, safe pixel rounding, the paint box.
#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

#include <array>
#include <cmath>
#include <functional>
#include <optional>

class QPainter;

namespace vizo::results {

// Palmgren, Miner, Haibach, Corten-Dolan.
inline const std::array<QColor, 4> kHypothesisColours { QColor(0, 0, 255), QColor(0, 128, 0),
    QColor(255, 0, 0), QColor(128, 0, 128) };

// Font sizes of the charts are given in points; the pictures are laid out at 96 dpi.
constexpr int pointsToPixels(int points) { return (points * 96 + 36) / 72; }

// Nearest integer, an exact half to the even neighbour; independent of the rounding mode.
inline double rnd(double v)
{
    double f = std::floor(v);
    const double rest = v - f;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(f, 2.0) != 0.0))
        f += 1.0;
    return f;
}

// Coordinates beyond this lie far outside every picture; refusing them keeps the int arithmetic
// of the painting safe.
constexpr double kPixelLimit = 1 << 20;

// rnd(v) as a pixel coordinate, or nothing when v is not finite or lies beyond kPixelLimit.
inline std::optional<int> toPixel(double v)
{
    if (!std::isfinite(v))
        return std::nullopt;
    const double r = rnd(v);
    if (r < -kPixelLimit || r > kPixelLimit)
        return std::nullopt;
    return static_cast<int>(r);
}

struct Pixel {
    int x = 0;
    int y = 0;
    bool operator==(const Pixel &) const = default;
};

// Writes `text` with its top left corner at (x, y), on the painter's background when opaque.
void textOut(QPainter &p, int x, int y, const QString &text);

// A paint box: every paint renders the picture afresh through `render`, then copies it to the
// screen in one piece.
class PaintBox : public QWidget {
public:
    PaintBox(QWidget *parent, int width, int height);
    std::function<void(QImage &)> render;
    const QImage &picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_picture;
};

} // namespace vizo::results
