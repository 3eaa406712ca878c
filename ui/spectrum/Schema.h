// The explanatory schemas of the spectrum windows: shared drawing helpers and the paint box.
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <initializer_list>

class QPainter;
struct CaseData;

namespace schema {

// The paint box of both spectrum windows, and the picture drawn into it.
inline constexpr int kWidth = 386;
inline constexpr int kHeight = 264;
inline constexpr QSize kSize { kWidth, kHeight };
// The button-face background the schemas are drawn on.
inline const QColor kButtonFace { 240, 240, 240 };

// Arrowheads: two strokes from (x, y) with the painter's current pen.
void drawArrowUp(QPainter &p, int x, int y); // to (x+3, y+8) and (x-3, y+8)
void drawArrowRight(QPainter &p, int x, int y); // to (x-8, y+3) and (x-8, y-3)
void drawArrowLeft(QPainter &p, int x, int y); // to (x+8, y+3) and (x+8, y-3)

// Black pen of the given style (Qt::SolidLine, Qt::DashLine, Qt::DotLine) and width.
void setPen(QPainter &p, Qt::PenStyle style, int width);
// "Arial" of the given size in points (at 96 dpi), regular or bold.
void setFont(QPainter &p, int pointSize, bool bold = false);
// A line from (x1, y1) to (x2, y2) with the current pen.
void line(QPainter &p, int x1, int y1, int x2, int y2);
// Lines through the given points, one after the other.
void chain(QPainter &p, std::initializer_list<QPoint> points);
// A horizontal dimension from x1 to x2 at y: an arrowhead at each end pointing outwards.
void dimension(QPainter &p, int x1, int x2, int y);
// A text with its top-left corner at (x, y), in the current font, black.
void text(QPainter &p, int x, int y, const QString &s);

// The common start: the whole picture filled with the button face, a one-pixel black frame
// round it, then a solid black pen of width 1 and a regular font.
void beginSchema(QPainter &p);

// The unit texts: the x unit is AxisUnitText; the y unit is "[ - ]" for relative loads, else
// "[MPa]", "[N·m]" or "[N]" by LoadQuantity.
QString xUnitText(const CaseData &c);
QString yUnitText(const CaseData &c);
// "[N]" and "[ - ]" are narrow and stand a few pixels further right than "[MPa]" and "[N·m]".
bool isNarrowYUnit(const QString &yUnit);
// Draws both unit texts in Arial 9: the x unit at xAt, the y unit at yWideAt or yNarrowAt.
void drawUnits(QPainter &p, const CaseData &c, QPoint xAt, QPoint yWideAt, QPoint yNarrowAt);

// Runs `draw` on a fresh picture of the paint box's size.
QImage render(const std::function<void(QPainter &)> &draw);

// The "Schema of a spectrum" of the direct-entry window.
void drawSpectrumSchema(QPainter &p, const CaseData &c);

// The paint box: on every paint it draws its schema into its off-screen picture, then copies
// the picture to the screen in one piece.
class PaintBox : public QWidget {
public:
    PaintBox(std::function<void(QPainter &)> draw, QWidget *parent = nullptr);
    // The picture of the last paint.
    const QImage &picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<void(QPainter &)> m_draw;
    QImage m_picture;
};

} // namespace schema
