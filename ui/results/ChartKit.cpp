#include "results/ChartKit.h"

#include <QFontMetrics>
#include <QPainter>

namespace vizo::results {

void textOut(QPainter &p, int x, int y, const QString &text)
{
    const QFontMetrics metrics = p.fontMetrics();
    if (p.backgroundMode() == Qt::OpaqueMode)
        p.fillRect(QRect(x, y, metrics.horizontalAdvance(text), metrics.height()), p.background());
    p.drawText(x, y + metrics.ascent(), text);
}

PaintBox::PaintBox(QWidget *parent, int width, int height)
    : QWidget(parent)
    , m_picture(width, height, QImage::Format_RGB32)
{
    setObjectName(QStringLiteral("PaintBox1"));
    resize(width, height);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PaintBox::paintEvent(QPaintEvent *)
{
    if (render)
        render(m_picture);
    QPainter(this).drawImage(0, 0, m_picture);
}

} // namespace vizo::results
