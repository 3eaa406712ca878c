// On a dark desktop palette the charts keep their light paper, and their black ink reads on it;
// the coloured captions under them keep their colours and read on panels of their own.
#include "Cases.h"
#include "forms/WindowRegistry.h"
#include "results/DamageChartWindow.h"
#include "results/WoehlerWindow.h"
#include "toolkit/Painting.h"
#include "toolkit/Toolkit.h"

#include "UiTestMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QPalette>
#include <QRandomGenerator>
#include <QRgba64>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>
#include <cmath>

namespace {

double luminance(const QColor &c)
{
    auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

// The ratio as the guidelines write it, with the power function and the exact channels.
double guidelineContrast(const QColor &a, const QColor &b)
{
    const auto channel
        = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    const auto lum = [&channel](const QColor &c) {
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF())
            + 0.0722 * channel(c.blueF());
    };
    const double la = lum(a);
    const double lb = lum(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

class TestChartPaper : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(45, 45, 45));
        dark.setColor(QPalette::Button, QColor(53, 53, 53));
        dark.setColor(QPalette::Base, QColor(30, 30, 30));
        dark.setColor(QPalette::WindowText, Qt::white);
        dark.setColor(QPalette::ButtonText, Qt::white);
        dark.setColor(QPalette::Text, Qt::white);
        QApplication::setPalette(dark);
    }
    void lightPaperOnADarkPalette_data();
    void lightPaperOnADarkPalette();
    void contrastAsThePowerGivesIt();
    void captionsReadOnADarkPalette_data();
    void captionsReadOnADarkPalette();
};

void TestChartPaper::lightPaperOnADarkPalette_data()
{
    QTest::addColumn<bool>("woehler");
    QTest::addColumn<QPoint>("paper"); // a place no line or text covers
    QTest::addColumn<QRect>("ink"); // black text: the x axis caption
    QTest::newRow("Woehler diagram") << true << QPoint(150, 250) << QRect(560, 370, 40, 20);
    QTest::newRow("damage chart") << false << QPoint(300, 300) << QRect(440, 365, 150, 20);
}

void TestChartPaper::lightPaperOnADarkPalette()
{
    QFETCH(bool, woehler);
    QFETCH(QPoint, paper);
    QFETCH(QRect, ink);
    CaseData c = calculatedDefault();
    WindowRegistry f;
    WoehlerWindow diagram(c, f);
    DamageChartWindow chart(c, f);
    QDialog *window = woehler ? static_cast<QDialog *>(&diagram) : &chart;
    QCOMPARE(window->palette().color(QPalette::Button), QColor(53, 53, 53));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto *box = window->findChild<QWidget *>(
        woehler ? QStringLiteral("diagramPicture") : QStringLiteral("chartPicture"));
    QVERIFY(box);
    box->grab();
    const QImage picture = woehler ? diagram.picture() : chart.picture();
    QCOMPARE(picture.pixelColor(paper), QColor(240, 240, 240));
    QCOMPARE(vizo::kPaper, QColor(240, 240, 240));
    int black = 0;
    for (int y = ink.top(); y <= ink.bottom(); ++y)
        for (int x = ink.left(); x <= ink.right(); ++x)
            black += picture.pixelColor(x, y) == QColor(Qt::black);
    QVERIFY(black > 10);
    QVERIFY(contrast(Qt::black, picture.pixelColor(paper)) >= 4.5);
}

void TestChartPaper::captionsReadOnADarkPalette_data()
{
    QTest::addColumn<bool>("woehler");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QColor>("colour");
    const char *const words[] = { "palmgren", "miner", "haibach", "cortenDolan" };
    for (int h = 0; h < 4; ++h) {
        const QColor colour = vizo::kHypothesisColours[h];
        QTest::addRow("damage chart, %s", words[h])
            << false << QStringLiteral("%1Radio").arg(words[h]) << colour;
        QTest::addRow("Woehler diagram, %s", words[h])
            << true << QStringLiteral("%1Check").arg(words[h]) << colour;
    }
    QTest::newRow("Woehler diagram, cumulative spectrum")
        << true << "cumulativeSpectrumRadio" << QColor(255, 0, 0);
}

void TestChartPaper::captionsReadOnADarkPalette()
{
    QFETCH(bool, woehler);
    QFETCH(QString, caption);
    QFETCH(QColor, colour);
    CaseData c = calculatedDefault();
    WindowRegistry f;
    WoehlerWindow diagram(c, f);
    DamageChartWindow chart(c, f);
    QDialog *window = woehler ? static_cast<QDialog *>(&diagram) : &chart;
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto *button = window->findChild<QAbstractButton *>(caption);
    QVERIFY(button);
    const QImage shown = button->grab().toImage();
    // Beside the text, above it: the panel the caption stands on.
    const QColor panel = shown.pixelColor(shown.width() - 1, 0);
    // The ink of the caption, the pixel of its text farthest from the panel: the caption's own
    // colour, but for the edge of the face's smoothing.
    QStyleOptionButton option;
    option.initFrom(button);
    const QRect text = button->style()->subElementRect(qobject_cast<QCheckBox *>(button)
            ? QStyle::SE_CheckBoxContents
            : QStyle::SE_RadioButtonContents,
        &option, button);
    QVERIFY(!text.isEmpty());
    QColor ink = panel;
    const auto distance = [](const QColor &a, const QColor &b) {
        return std::max({ std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
            std::abs(a.blue() - b.blue()) });
    };
    for (int y = text.top(); y <= text.bottom(); ++y)
        for (int x = text.left(); x <= text.right(); ++x)
            if (distance(shown.pixelColor(x, y), panel) > distance(ink, panel))
                ink = shown.pixelColor(x, y);
    QVERIFY2(distance(ink, colour) <= 24, qPrintable(ink.name()));
    QVERIFY2(contrast(colour, panel) >= 4.5,
        qPrintable(QStringLiteral("%1 on %2: %3")
                       .arg(colour.name(), panel.name())
                       .arg(contrast(colour, panel))));
    QVERIFY(qAbs(vizo::contrastRatio(colour, panel) - contrast(colour, panel)) < 0.01);
}

// The ratio without the power function matches the power's to the last digits on any colour,
// and so chooses the same panel: random colours at full depth, every grey, and the channels at
// the foot of the curve and at its ends.
void TestChartPaper::contrastAsThePowerGivesIt()
{
    QList<QColor> colours;
    QRandomGenerator random(20261226);
    for (int i = 0; i < 20000; ++i) {
        const quint64 bits = random.generate64();
        colours << QColor::fromRgba64(
            QRgba64::fromRgba64(quint16(bits), quint16(bits >> 16), quint16(bits >> 32), 0xffff));
    }
    for (int v = 0; v < 256; ++v)
        colours << QColor(v, v, v);
    for (const quint16 v : { 0, 1, 2650, 2651, 2652, 65534, 65535 })
        colours << QColor::fromRgba64(v, v, v) << QColor::fromRgba64(v, 0, 65535);
    for (const QColor &colour : colours) {
        const double expected = guidelineContrast(colour, vizo::kPaper);
        const double got = vizo::contrastRatio(colour, vizo::kPaper);
        QVERIFY2(std::abs(got - expected) <= 1e-13 * expected, qPrintable(colour.name()));
        const QColor panel = expected >= 4.5 ? vizo::kPaper : QColor(Qt::black);
        QCOMPARE(vizo::captionPanel(colour), panel);
    }
}

VIZO_UI_TEST_MAIN(TestChartPaper)
#include "tst_chart_paper.moc"
