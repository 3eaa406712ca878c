#include "spectrum/Schema.h"

#include "core/Global.h"
#include "main/Toolkit.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace schema {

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

void setPen(QPainter &p, Qt::PenStyle style, int width)
{
    QPen pen(Qt::black);
    pen.setStyle(style);
    pen.setWidth(width);
    // Both ends drawn, as a line from a point and its arrowhead strokes meet at that point.
    pen.setCapStyle(Qt::SquareCap);
    p.setPen(pen);
}

void setFont(QPainter &p, int pointSize, bool bold)
{
    // The picture is drawn at 96 dpi whatever the screen, so the points go to pixels here.
    const int pixels = static_cast<int>(std::lround(pointSize * 96.0 / 72.0));
    p.setFont(vizo::uiFont(vizo::FontFace::Arial, pixels, bold));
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

void dimension(QPainter &p, int x1, int x2, int y)
{
    drawArrowLeft(p, x1, y);
    line(p, x1, y, x2, y);
    drawArrowRight(p, x2, y);
}

void text(QPainter &p, int x, int y, const QString &s)
{
    const QPen old = p.pen();
    p.setPen(Qt::black);
    p.drawText(x, y + QFontMetrics(p.font()).ascent(), s);
    p.setPen(old);
}

void beginSchema(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(0, 0, kWidth, kHeight, kButtonFace);
    setPen(p, Qt::SolidLine, 1);
    p.setBrush(Qt::NoBrush);
    p.drawRect(0, 0, kWidth - 1, kHeight - 1);
    setFont(p, 9);
}

QString xUnitText(const CaseData &c) { return QString::fromStdString(c.AxisUnitText); }

QString yUnitText(const CaseData &c)
{
    if (!c.AbsoluteInput)
        return QStringLiteral("[ - ]");
    switch (c.LoadQuantity) {
    case 'M':
        return QStringLiteral("[N\u00B7m]");
    case 'N':
        return QStringLiteral("[N]");
    default:
        return QStringLiteral("[MPa]");
    }
}

bool isNarrowYUnit(const QString &yUnit)
{
    return yUnit == QLatin1String("[N]") || yUnit == QLatin1String("[ - ]");
}

void drawUnits(QPainter &p, const CaseData &c, QPoint xAt, QPoint yWideAt, QPoint yNarrowAt)
{
    setFont(p, 9);
    text(p, xAt.x(), xAt.y(), xUnitText(c));
    const QString y = yUnitText(c);
    const QPoint at = isNarrowYUnit(y) ? yNarrowAt : yWideAt;
    text(p, at.x(), at.y(), y);
}

QImage render(const std::function<void(QPainter &)> &draw)
{
    QImage picture(kSize, QImage::Format_RGB32);
    picture.fill(kButtonFace);
    QPainter p(&picture);
    draw(p);
    return picture;
}

PaintBox::PaintBox(std::function<void(QPainter &)> draw, QWidget *parent)
    : QWidget(parent)
    , m_draw(std::move(draw))
    , m_picture(kSize, QImage::Format_RGB32)
{
    setFixedSize(kSize);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PaintBox::paintEvent(QPaintEvent *)
{
    {
        QPainter off(&m_picture);
        m_draw(off);
    }
    QPainter screen(this);
    screen.drawImage(0, 0, m_picture);
}

} // namespace schema
