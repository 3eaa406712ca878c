#include "toolkit/Painting.h"

#include "toolkit/Toolkit.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>

namespace vizo {

void setArialFont(QPainter &p, int pointSize, bool bold)
{
    p.setFont(uiFont(FontFace::Arial, pointsToPixels(pointSize), bold));
}

QFont courierFont(int pointSize, bool bold)
{
    return uiFont(FontFace::CourierNew, pointsToPixels(pointSize), bold);
}

void setPen(QPainter &p, const QColor &colour, int width, Qt::PenStyle style)
{
    // Square caps: both ends drawn, as a line from a point and its arrowhead strokes meet there.
    p.setPen(QPen(colour, width, style, Qt::SquareCap));
}

void line(QPainter &p, int x1, int y1, int x2, int y2) { p.drawLine(x1, y1, x2, y2); }

void chain(QPainter &p, std::initializer_list<QPoint> points)
{
    const QPoint *prev = nullptr;
    for (const QPoint &pt : points) {
        if (prev)
            line(p, prev->x(), prev->y(), pt.x(), pt.y());
        prev = &pt;
    }
}

void drawArrowUp(QPainter &p, int x, int y)
{
    line(p, x, y, x + 3, y + 8);
    line(p, x, y, x - 3, y + 8);
}

void drawArrowRight(QPainter &p, int x, int y)
{
    line(p, x, y, x - 8, y + 3);
    line(p, x, y, x - 8, y - 3);
}

void drawArrowLeft(QPainter &p, int x, int y)
{
    line(p, x, y, x + 8, y + 3);
    line(p, x, y, x + 8, y - 3);
}

void dimension(QPainter &p, int x1, int x2, int y)
{
    drawArrowLeft(p, x1, y);
    line(p, x1, y, x2, y);
    drawArrowRight(p, x2, y);
}

void drawChartAxes(QPainter &p)
{
    p.drawLine(40, 350, 640, 350);
    p.drawLine(640, 350, 627, 355);
    p.drawLine(640, 350, 627, 345);
    p.drawLine(50, 358, 50, 10);
    p.drawLine(50, 10, 55, 23);
    p.drawLine(50, 10, 45, 23);
}

void textOut(QPainter &p, int x, int y, const QString &text)
{
    const QFontMetrics metrics = p.fontMetrics();
    if (p.backgroundMode() == Qt::OpaqueMode)
        p.fillRect(QRect(x, y, metrics.horizontalAdvance(text), metrics.height()), p.background());
    p.drawText(x, y + metrics.ascent(), text);
}

void blackText(QPainter &p, int x, int y, const QString &text)
{
    const QPen old = p.pen();
    p.setPen(Qt::black);
    textOut(p, x, y, text);
    p.setPen(old);
}

void setTextColour(QWidget *w, const QColor &colour)
{
    QPalette palette = w->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    w->setPalette(palette);
}

QImage render(QSize size, const QColor &background, const std::function<void(QPainter &)> &draw)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(background);
    QPainter p(&picture);
    draw(p);
    return picture;
}

PaintBox::PaintBox(QSize size, std::function<void(QPainter &)> draw, QWidget *parent)
    : QWidget(parent)
    , m_draw(std::move(draw))
    , m_picture(size, QImage::Format_RGB32)
{
    setObjectName(QStringLiteral("PaintBox1"));
    setFixedSize(size);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PaintBox::paintEvent(QPaintEvent *)
{
    // A drawing that fails ends its painter before the error is reported.
    runGuarded([this] {
        {
            QPainter off(&m_picture);
            m_draw(off);
        }
        QPainter(this).drawImage(0, 0, m_picture);
    });
}

} // namespace vizo
