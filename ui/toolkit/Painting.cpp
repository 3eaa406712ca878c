#include "toolkit/Painting.h"

#include "toolkit/Toolkit.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <QtMath>

#include <algorithm>

#include <stdexcept>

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

namespace {
    // The fifth root of x in (0, 1]: Newton's steps from 1 fall monotonically onto it, so the
    // first step that no longer falls ends them.
    double fifthRoot(double x)
    {
        double y = 1.0;
        for (;;) {
            const double y2 = y * y;
            const double next = (4.0 * y + x / (y2 * y2)) / 5.0;
            if (!(next < y))
                return y;
            y = next;
        }
    }

    // An sRGB channel made linear. Above the foot the power 2.4 is t^2 times the fifth root of
    // t^2, in plain arithmetic: the windows set their caption panels as they are made, and the
    // power function's code and tables, once touched, are an eighth of a megabyte of the start.
    double linearChannel(double v)
    {
        if (v <= 0.04045)
            return v / 12.92;
        const double t = (v + 0.055) / 1.055;
        const double t2 = t * t;
        return t2 * fifthRoot(t2);
    }

    double luminance(const QColor &c)
    {
        return 0.2126 * linearChannel(c.redF()) + 0.7152 * linearChannel(c.greenF())
            + 0.0722 * linearChannel(c.blueF());
    }
}

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor captionPanel(const QColor &colour)
{
    // The ratio small texts need (WCAG 2, success criterion 1.4.3).
    constexpr double kReadable = 4.5;
    return contrastRatio(colour, kPaper) >= kReadable ? kPaper : QColor(Qt::black);
}

void setCaptionColour(QWidget *w, const QColor &colour)
{
    QPalette palette = w->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    // Buttons fill their background from the button role, labels from the window role.
    palette.setColor(QPalette::Window, captionPanel(colour));
    palette.setColor(QPalette::Button, captionPanel(colour));
    // The box or circle of the control light with a dark mark, on either panel.
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    w->setPalette(palette);
    w->setAutoFillBackground(true);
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
    , m_sheetSize(size)
{
    setObjectName(QStringLiteral("picture"));
    setFixedSize(size);
    setAttribute(Qt::WA_OpaquePaintEvent);

    // Ctrl+C anywhere in the window but a field (which copies its own text first).
    auto *copy = new QAction(QStringLiteral("Copy picture"), this);
    copy->setObjectName(QStringLiteral("CopyPicture"));
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WindowShortcut);
    connect(copy, &QAction::triggered, this, guarded([this] { copyPicture(); }));
    auto *save = new QAction(QStringLiteral("Save picture..."), this);
    save->setObjectName(QStringLiteral("SavePicture"));
    connect(save, &QAction::triggered, this, guarded([this] { savePictureAs(); }));
    addActions({ copy, save });
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

namespace {
    // At least twice the pixels of a screen at scale 1: sharp when printed or shown on a
    // high-resolution screen.
    constexpr qreal kExportScale = 2;

    // The pixels of a picture of `size` drawn at `ratio`: a part pixel at the edge is whole.
    QSize pixelsOf(QSize size, qreal ratio)
    {
        return { qCeil(size.width() * ratio - 1e-9), qCeil(size.height() * ratio - 1e-9) };
    }

    void writeWhole(const QString &fileName, const QByteArray &bytes)
    {
        QSaveFile file(fileName);
        const auto failure = [&](const char *what) {
            return std::runtime_error(
                QStringLiteral("%1 \"%2\": %3")
                    .arg(QString::fromUtf8(what), fileName, file.errorString())
                    .toStdString());
        };
        if (!file.open(QIODevice::WriteOnly))
            throw failure("The picture cannot be saved as");
        if (file.write(bytes) != bytes.size()) {
            file.cancelWriting();
            throw failure("The picture could not be written to");
        }
        if (!file.commit())
            throw failure("The picture could not be written to");
    }
}

const QImage &PaintBox::picture() const
{
    if (m_picture.isNull()) {
        m_picture = QImage(m_sheetSize, QImage::Format_RGB32);
        m_picture.fill(kPaper);
    }
    return m_picture;
}

qreal PaintBox::exportScale() const { return std::max(kExportScale, devicePixelRatioF()); }

QImage PaintBox::renderPicture(qreal scale) const
{
    QImage image(pixelsOf(size(), scale), QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    // Under what the drawing leaves unpainted, as the window's own background.
    image.fill(palette().color(QPalette::Window));
    QPainter p(&image);
    m_draw(p);
    return image;
}

QByteArray PaintBox::svgPicture() const
{
    QBuffer buffer;
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size());
    generator.setViewBox(QRect(QPoint(0, 0), size()));
    // The pictures are laid out at 96 dpi, so their fonts keep their sizes.
    generator.setResolution(96);
    generator.setTitle(window()->windowTitle());
    {
        QPainter p(&generator);
        m_draw(p);
    }
    return buffer.data();
}

void PaintBox::savePicture(const QString &fileName) const
{
    if (fileName.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
        writeWhole(fileName, svgPicture());
        return;
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    const qreal scale = exportScale();
    QImage image = renderPicture(scale);
    // 96 dpi times the scale in the file, so a viewer that honours it shows the picture at the
    // window's size.
    image.setDotsPerMeterX(qRound(96 * scale / 0.0254));
    image.setDotsPerMeterY(qRound(96 * scale / 0.0254));
    if (!image.save(&buffer, "PNG"))
        throw std::runtime_error("The picture could not be made");
    writeWhole(fileName, png);
}

void PaintBox::copyPicture() const
{
    QGuiApplication::clipboard()->setImage(renderPicture(exportScale()));
}

void PaintBox::savePictureAs()
{
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setWindowTitle(QStringLiteral("Save picture"));
    const QString png = QStringLiteral("PNG image (*.png)");
    const QString svg = QStringLiteral("SVG drawing (*.svg)");
    dialog.setNameFilters({ png, svg });
    dialog.setDefaultSuffix(QStringLiteral("png"));
    // A name typed without a suffix gets the chosen type's; a typed suffix chooses the type.
    connect(&dialog, &QFileDialog::filterSelected, &dialog,
        guarded([&dialog, svg](const QString &filter) {
            dialog.setDefaultSuffix(filter == svg ? QStringLiteral("svg") : QStringLiteral("png"));
        }));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    savePicture(dialog.selectedFiles().constFirst());
}

void PaintBox::paintEvent(QPaintEvent *)
{
    // A drawing that fails ends its painter before the error is reported.
    runGuarded([this] {
        // Drawn at the screen's own pixels: a picture drawn at scale 1 and enlarged is blurred.
        const qreal ratio = devicePixelRatioF();
        if (m_picture.devicePixelRatio() != ratio || m_picture.size() != pixelsOf(size(), ratio)) {
            m_picture = QImage(pixelsOf(size(), ratio), QImage::Format_RGB32);
            m_picture.setDevicePixelRatio(ratio);
            m_picture.fill(kPaper);
        }
        {
            QPainter off(&m_picture);
            m_draw(off);
        }
        QPainter(this).drawImage(0, 0, m_picture);
    });
}

} // namespace vizo
