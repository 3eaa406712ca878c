// The pictures at the screen's device pixel ratio: drawn at the screen's own pixels, not drawn at
// scale 1 and enlarged, and copied or saved at no fewer pixels than the screen shows. ctest runs
// this program at the scales 1, 1.25, 1.5 and 2 (QT_SCALE_FACTOR).
#include "Cases.h"
#include "MainWindowFixture.h"
#include "results/DamageChartWindow.h"
#include "spectrum/HistoryDialog.h"
#include "toolkit/Painting.h"

#include "UiTestMain.h"

#include <QAction>
#include <QClipboard>
#include <QPainter>
#include <QRandomGenerator>
#include <QScreen>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <memory>

namespace {

// The pixels of a picture of `size` at `ratio`: a part pixel at the edge counts whole.
QSize pixelsAt(QSize size, qreal ratio)
{
    return { int(std::ceil(size.width() * ratio - 1e-9)),
        int(std::ceil(size.height() * ratio - 1e-9)) };
}

QImage plain(const QImage &image)
{
    QImage out = image.convertToFormat(QImage::Format_RGB32);
    out.setDevicePixelRatio(1);
    return out;
}

// How many pixels differ between two pictures of one size.
int differences(const QImage &a, const QImage &b)
{
    const QImage x = plain(a);
    const QImage y = plain(b);
    int n = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col)
            n += x.pixel(col, row) != y.pixel(col, row);
    return n;
}

// The window the row names, shown on the calculated default case, with its picture painted.
struct Shown {
    std::unique_ptr<QWidget> owned; // a window the fixture does not own
    QWidget *window = nullptr;
    vizo::PaintBox *box = nullptr;
};

Shown showPicture(MainWindowFixture &m, const QString &name)
{
    Shown s;
    if (name == "damageChartWindow")
        s.owned = std::make_unique<DamageChartWindow>(m.c, m.f, m.f.mainWindow);
    else if (name == "historyDialog")
        s.owned
            = std::make_unique<HistoryDialog>(m.c, m.f, *m.f.directSpectrum, m.f.directSpectrum);
    if (s.owned)
        s.window = s.owned.get();
    else if (name == "woehlerWindow")
        s.window = m.f.woehler;
    else if (name == "directSpectrumWindow")
        s.window = m.f.directSpectrum;
    else
        s.window = m.f.formulaSpectrum;
    s.window->show();
    if (!QTest::qWaitForWindowExposed(s.window))
        return {};
    // The picture's own action leads to it, whatever the window calls its picture.
    const QObject *copy = s.window->findChild<QAction *>(QStringLiteral("CopyPicture"));
    s.box = copy ? static_cast<vizo::PaintBox *>(copy->parent()) : nullptr;
    if (s.box)
        s.box->repaint();
    return s;
}

qreal screenRatio() { return QGuiApplication::primaryScreen()->devicePixelRatio(); }

// A drawing of a few translucent rectangles in random places and colours that leaves most of
// the sheet bare, so that the sheet under it shows in the picture.
std::function<void(QPainter &)> scatteredRectangles(quint32 seed, QSize size)
{
    return [seed, size](QPainter &p) {
        QRandomGenerator random(seed);
        for (int n = 0; n < 6; ++n) {
            const int x = random.bounded(size.width());
            const int y = random.bounded(size.height());
            const QColor colour(random.bounded(256), random.bounded(256), random.bounded(256),
                random.bounded(64, 256));
            p.fillRect(
                QRectF(x + 0.3, y + 0.6, random.bounded(1, 40), random.bounded(1, 40)), colour);
        }
    };
}

// The picture a box holds after `paints` paints: one blank sheet at the ratio, drawn on that
// many times.
QImage paintedSheet(
    QSize size, qreal ratio, const std::function<void(QPainter &)> &draw, int paints)
{
    QImage sheet(pixelsAt(size, ratio), QImage::Format_RGB32);
    sheet.setDevicePixelRatio(ratio);
    sheet.fill(vizo::kPaper);
    for (int n = 0; n < paints; ++n) {
        QPainter p(&sheet);
        draw(p);
    }
    return sheet;
}

} // namespace

class TestHidpiPictures : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    void pictures()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("damage chart") << "damageChartWindow";
        QTest::newRow("Woehler diagram") << "woehlerWindow";
        QTest::newRow("spectrum schema of the grid") << "directSpectrumWindow";
        QTest::newRow("spectrum schema of the parameters") << "formulaSpectrumWindow";
        QTest::newRow("counted spectrum of a history") << "historyDialog";
    }

private slots:
    // The scale ctest asks for is the one the windows get, so no run passes at scale 1 unseen.
    void runsAtTheScaleAsked()
    {
        const QByteArray asked = qgetenv("QT_SCALE_FACTOR");
        if (asked.isEmpty())
            QSKIP("no scale asked for: the screen's own");
        QCOMPARE(screenRatio(), asked.toDouble());
    }

    // A box not yet painted holds a blank sheet of its size; its first paint draws on a blank
    // sheet at the screen's ratio, and each later paint on what the one before left.
    void blankSheetUntilTheFirstPaint_data()
    {
        QTest::addColumn<bool>("lookedAtFirst");
        QTest::newRow("picture first looked at after the paint") << false;
        QTest::newRow("picture looked at before the paint") << true;
    }
    void blankSheetUntilTheFirstPaint()
    {
        QFETCH(bool, lookedAtFirst);
        for (quint32 seed = 1; seed <= 12; ++seed) {
            const QSize size(40 + int(seed) * 7, 30 + int(seed) * 5);
            const auto draw = scatteredRectangles(seed, size);
            int paints = 0;
            vizo::PaintBox box(size, [&](QPainter &p) {
                ++paints;
                draw(p);
            });
            if (lookedAtFirst) {
                const QImage before = box.picture();
                QCOMPARE(before.devicePixelRatio(), 1.0);
                QCOMPARE(differences(before, paintedSheet(size, 1, draw, 0)), 0);
            }
            box.show();
            QVERIFY(QTest::qWaitForWindowExposed(&box));
            box.repaint();
            box.repaint();
            const qreal ratio = box.devicePixelRatioF();
            QVERIFY(paints >= 2);
            QCOMPARE(box.picture().devicePixelRatio(), ratio);
            QCOMPARE(differences(box.picture(), paintedSheet(size, ratio, draw, paints)), 0);
        }
    }

    void drawnAtTheScreensPixels_data() { pictures(); }
    void drawnAtTheScreensPixels()
    {
        QFETCH(QString, window);
        MainWindowFixture m(true);
        m.c = calculatedDefault();
        const Shown s = showPicture(m, window);
        QVERIFY(s.box);
        const qreal ratio = s.box->devicePixelRatioF();
        QCOMPARE(ratio, screenRatio());
        const QImage picture = s.box->picture();
        QCOMPARE(picture.devicePixelRatio(), ratio);
        QCOMPARE(picture.size(), pixelsAt(s.box->size(), ratio));
        // The routine drawn afresh at that ratio is the same picture, pixel for pixel.
        QCOMPARE(differences(picture, s.box->renderPicture(ratio)), 0);
        if (ratio == 1)
            return;
        // Lines and texts finer than a pixel of scale 1: not the picture of scale 1 enlarged.
        const QImage enlarged = s.box->renderPicture(1).scaled(
            picture.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
        QVERIFY2(differences(picture, enlarged) > 100,
            qPrintable(QString::number(differences(picture, enlarged))));
    }

    // What the screen shows of the box is the picture, pixel for pixel: no second enlargement.
    void shownUnscaled_data() { pictures(); }
    void shownUnscaled()
    {
        QFETCH(QString, window);
        MainWindowFixture m(true);
        m.c = calculatedDefault();
        const Shown s = showPicture(m, window);
        QVERIFY(s.box);
        const QImage picture = plain(s.box->picture());
        const QImage grabbed = plain(s.box->grab().toImage());
        const QRect common = QRect(QPoint(0, 0), picture.size()).intersected(grabbed.rect());
        QVERIFY(common.width() >= picture.width() - 1 && common.height() >= picture.height() - 1);
        QCOMPARE(differences(picture.copy(common), grabbed.copy(common)), 0);
    }

    void copiedAndSavedAtNoFewerPixels_data() { pictures(); }
    void copiedAndSavedAtNoFewerPixels()
    {
        QFETCH(QString, window);
        MainWindowFixture m(true);
        m.c = calculatedDefault();
        const Shown s = showPicture(m, window);
        QVERIFY(s.box);
        const qreal ratio = s.box->devicePixelRatioF();
        const qreal scale = std::max<qreal>(2, ratio);
        QCOMPARE(s.box->exportScale(), scale);

        QGuiApplication::clipboard()->clear();
        s.box->copyPicture();
        const QImage copied = QGuiApplication::clipboard()->image();
        QCOMPARE(copied.size(), pixelsAt(s.box->size(), scale));
        if (ratio == scale)
            QCOMPARE(differences(copied, s.box->picture()), 0);

        const QString file = m_dir.filePath(window + ".png");
        s.box->savePicture(file);
        QImage png;
        QVERIFY(png.load(file, "PNG"));
        QCOMPARE(png.size(), pixelsAt(s.box->size(), scale));
        QCOMPARE(png.dotsPerMeterX(), qRound(96 * scale / 0.0254));
        QCOMPARE(differences(png, copied), 0);
    }
};

VIZO_UI_TEST_MAIN(TestHidpiPictures)

#include "tst_hidpi_pictures.moc"
