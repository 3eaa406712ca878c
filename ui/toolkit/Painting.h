// What every picture shares: the paint box, pens, fonts, texts, arrowheads and the chart axes.
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <initializer_list>

class QPainter;

namespace vizo {

// Palmgren, Miner, Haibach, Corten-Dolan.
inline const std::array<QColor, 4> kHypothesisColours { QColor(0, 0, 255), QColor(0, 128, 0),
    QColor(255, 0, 0), QColor(128, 0, 128) };

// Font sizes of the pictures are given in points; the pictures are laid out at 96 dpi.
constexpr int pointsToPixels(int points) { return (points * 96 + 36) / 72; }

// "Arial" (Liberation Sans) or "Courier New" (Liberation Mono) of a size in points.
void setArialFont(QPainter &p, int pointSize, bool bold = false);
QFont courierFont(int pointSize, bool bold = false);

// A pen of the given colour, width and style.
void setPen(QPainter &p, const QColor &colour, int width, Qt::PenStyle style = Qt::SolidLine);

// A line from (x1, y1) to (x2, y2) with the current pen.
void line(QPainter &p, int x1, int y1, int x2, int y2);
// Lines through the given points, one after the other.
void chain(QPainter &p, std::initializer_list<QPoint> points);

// Arrowheads: two strokes from (x, y) with the painter's current pen.
void drawArrowUp(QPainter &p, int x, int y); // to (x+3, y+8) and (x-3, y+8)
void drawArrowRight(QPainter &p, int x, int y); // to (x-8, y+3) and (x-8, y-3)
void drawArrowLeft(QPainter &p, int x, int y); // to (x+8, y+3) and (x+8, y-3)
// A horizontal dimension from x1 to x2 at y: an arrowhead at each end pointing outwards.
void dimension(QPainter &p, int x1, int x2, int y);

// The axes of both result charts: x from 40 to 640 at y = 350, y from 358 up to 10 at x = 50,
// each with its arrowhead.
void drawChartAxes(QPainter &p);

// Writes `text` with its top left corner at (x, y) in the current pen, on the painter's
// background when that is opaque.
void textOut(QPainter &p, int x, int y, const QString &text);
// The same in black whatever the pen.
void blackText(QPainter &p, int x, int y, const QString &text);

// The contrast of two colours as the Web Content Accessibility Guidelines 2 measure it: the
// ratio of their relative luminances, each plus 0.05, from 1 (the same) to 21 (black on white).
double contrastRatio(const QColor &a, const QColor &b);
// The panel a caption of `colour` reads on at 4.5:1 or more: the charts' paper, or black for a
// colour too light for the paper (pure red reaches 4.0:1 on white, 5.3:1 on black).
QColor captionPanel(const QColor &colour);
// A control's caption in `colour` on a panel of its own (captionPanel), so that it reads
// whatever the desktop's palette; its check mark or dot is drawn as on a light palette.
void setCaptionColour(QWidget *w, const QColor &colour);

// Runs `draw` on a fresh picture of the given size, filled with `background`.
QImage render(QSize size, const QColor &background, const std::function<void(QPainter &)> &draw);

// A paint box: every paint draws the picture afresh into its off-screen image through `draw`,
// then copies the image to the screen in one piece. Its context menu copies the picture
// ("Copy picture", also Ctrl+C in its window) and saves it ("Save picture..."), each drawn
// afresh by the same `draw`, so what leaves the window is what the window shows.
class PaintBox : public QWidget {
public:
    PaintBox(QSize size, std::function<void(QPainter &)> draw, QWidget *parent = nullptr);
    // The picture of the last paint, drawn at the screen's device pixel ratio: the box's size
    // in device-independent pixels, that ratio times as many pixels. Before the first paint, a
    // blank sheet of the box's size.
    const QImage &picture() const;

    // The picture drawn afresh at `scale` times the box's resolution: the box's size in
    // device-independent pixels, `scale` times as many pixels.
    QImage renderPicture(qreal scale) const;
    // The picture as SVG: the box's size at 96 dpi.
    QByteArray svgPicture() const;
    // The scale of a copied or saved picture: twice the box's resolution, or the screen's
    // device pixel ratio where that is more.
    qreal exportScale() const;
    // Writes the picture to `fileName`: SVG when the name ends in ".svg", otherwise PNG at
    // exportScale(). The old file is replaced only by a complete picture; throws
    // std::runtime_error naming the file and the reason when that fails.
    void savePicture(const QString &fileName) const;
    // The picture at exportScale() on the clipboard.
    void copyPicture() const;
    // The save dialog, then savePicture; ".png" is added to a name typed without a suffix.
    void savePictureAs();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<void(QPainter &)> m_draw;
    // Made at the first paint or the first look at it, not with the box: a window that is
    // built and never opened holds no pixels for its pictures.
    mutable QImage m_picture;
    QSize m_sheetSize;
};

} // namespace vizo
