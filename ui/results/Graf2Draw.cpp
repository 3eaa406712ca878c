#include "results/Graf2Draw.h"

#include "core/Global.h"
#include "core/NumberText.h"
#include "main/Toolkit.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vizo::damagechart {

int hypothesisOf(char letter)
{
    switch (letter) {
    case 'P':
        return Palmgren;
    case 'H':
        return Haibach;
    case 'C':
        return CortenDolan;
    default:
        return Miner;
    }
}

char letterOf(int hypothesis)
{
    static const char letters[] = { 'P', 'M', 'H', 'C' };
    return letters[std::clamp(hypothesis, 0, 3)];
}

int levelStep(int p)
{
    if (p <= 5)
        return 60;
    if (p <= 10)
        return 30;
    if (p <= 15)
        return 20;
    return 15;
}

Geometry geometry(const CaseData &c, int hypothesis)
{
    Geometry g;
    const int h = std::clamp(hypothesis, 0, 3);
    const int p = std::clamp<int>(c.LevelCount, 0, 20);
    const auto &damage = c.LevelDamage[h];

    double largest = 0;
    for (int k = 0; k < p; ++k)
        largest = std::max(largest, damage[k] > 0 ? damage[k] : 0.0);
    g.scale = largest <= 1e-8 ? 0.0 : 500.0 / largest;
    g.step = levelStep(p);

    for (int m = 1; m <= p; ++m) {
        const int y = 350 - m * g.step;
        g.levelY.push_back(y);
        g.labelX.push_back(m >= 10 ? 22 : 33);
        const auto x = results::toPixel(g.scale * damage[m - 1]);
        g.points.push_back(x ? std::optional<Pixel>(Pixel { *x + 50, y }) : std::nullopt);
    }

    // Compared as doubles: a tiny largest damage gives a scale far beyond any pixel.
    const double u = results::rnd(g.scale);
    if (u > 5 && u < 580)
        g.failureX = static_cast<int>(u) + 50;
    return g;
}

namespace {

    const char *const kTitles[] = { "PALMGREN", "MINER", "HAIBACH", "CORTEN - DOLAN" };

    QFont chartFont(int points, bool bold = false)
    {
        return uiFont(FontFace::CourierNew, results::pointsToPixels(points), bold);
    }

} // namespace

void draw(QPainter &p, const CaseData &c, int hypothesis, const QColor &background)
{
    using results::textOut;
    const int h = std::clamp(hypothesis, 0, 3);
    const QColor colour = results::kHypothesisColours[h];

    p.fillRect(p.viewport(), background);
    p.setBackground(background);
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, 1));

    p.setFont(chartFont(12, true));
    const char *const word = "Level";
    for (int i = 0; i < 5; ++i)
        textOut(p, 5, 4 + 20 * i, QString(QChar::fromLatin1(word[i])));
    textOut(p, 440, 365, QStringLiteral("Damage on level"));
    p.setFont(chartFont(12));

    p.drawLine(40, 350, 640, 350);
    p.drawLine(640, 350, 627, 355);
    p.drawLine(640, 350, 627, 345);
    p.drawLine(50, 358, 50, 10);
    p.drawLine(50, 10, 55, 23);
    p.drawLine(50, 10, 45, 23);

    // The hypothesis colour is for the lines; the title is a text like every other, black.
    p.setFont(chartFont(14, true));
    textOut(p, 480, 20, QString::fromLatin1(kTitles[h]));
    p.setFont(chartFont(12));

    const Geometry g = geometry(c, h);
    const auto &damage = c.LevelDamage[h];
    std::optional<Pixel> last;
    p.setBrush(background);
    for (std::size_t k = 0; k < g.points.size(); ++k) {
        const int m = static_cast<int>(k) + 1;
        const int y = g.levelY[k];
        const auto &pt = g.points[k];
        if (pt) {
            p.setPen(QPen(colour, 2));
            if (last)
                p.drawLine(last->x, last->y, pt->x, pt->y);
            p.setPen(QPen(colour, 3));
            p.drawEllipse(pt->x - 3, pt->y - 3, 6, 6);
        }
        p.setPen(Qt::black);
        textOut(p, g.labelX[k], y - 10, QString::number(m));
        if (pt) {
            textOut(p, pt->x + 10, y - 10, QString::fromStdString(FormatFixed(damage[k], 1, 4)));
            last = pt;
        }
    }
    p.setBrush(Qt::NoBrush);

    if (g.failureX) {
        p.setPen(QPen(Qt::black, 1, Qt::DashLine));
        p.drawLine(*g.failureX, 350, *g.failureX, 20);
        p.setPen(Qt::black);
        textOut(p, *g.failureX - 10, 353, QStringLiteral("D=1"));
    }
}

} // namespace vizo::damagechart
