// The "Schema of a cumulative spectrum": the step curve of cumulative counts under the levels of
// the substitution, S-bar 0, 0.5 and 1 between Smin and Smax.
#include "spectrum/SchemaCumulative.h"

#include "spectrum/Schema.h"

#include <QPainter>

namespace schema {

void drawCumulativeSchema(QPainter &p, const CaseData &c)
{
    beginSchema(p);

    // Axes.
    setPen(p, Qt::black, 1, Qt::SolidLine);
    line(p, 36, 180, 355, 180);
    drawArrowRight(p, 355, 180);
    line(p, 68, 188, 68, 10);
    drawArrowUp(p, 68, 10);

    // The step curve: N_3 = N_p, N_2, N_1.
    setPen(p, Qt::black, 2, Qt::SolidLine);
    chain(p, { { 68, 60 }, { 100, 60 }, { 100, 100 } });
    chain(p, { { 68, 100 }, { 180, 100 }, { 180, 140 } });
    chain(p, { { 68, 140 }, { 212, 140 }, { 212, 180 } });

    setPen(p, Qt::black, 1, Qt::SolidLine);
    setArialFont(p, 10);
    blackText(p, 280, 70, QStringLiteral("i = p = 3"));
    blackText(p, 280, 110, QStringLiteral("i = 2"));
    blackText(p, 280, 150, QStringLiteral("i = 1"));
    setArialFont(p, 8);
    blackText(p, 323, 102, QStringLiteral("(number"));
    blackText(p, 323, 117, QStringLiteral("of level)"));
    setArialFont(p, 12);
    blackText(p, 140, 5, QStringLiteral("Schema of a cumulative spectrum"));
    setArialFont(p, 10);
    blackText(p, 200, 25, QStringLiteral("(Example for p = 3)"));
    setArialFont(p, 8);
    blackText(p, 230, 240, QStringLiteral("S - absolute load"));
    blackText(p, 230, 220, QStringLiteral("S - relative load (0 - 1)"));
    blackText(p, 230, 207, QStringLiteral("_"));
    setArialFont(p, 10, true);
    blackText(p, 46, 2, QStringLiteral("y"));
    blackText(p, 335, 183, QStringLiteral("x"));
    drawUnits(p, c, { 323, 200 }, { 32, 22 }, { 41, 22 });

    setPen(p, Qt::black, 1, Qt::DotLine);
    line(p, 100, 180, 100, 100);
    line(p, 180, 180, 180, 140);

    // Extension lines and the dimensions of N_p, N_2 and N_1.
    setPen(p, Qt::black, 1, Qt::SolidLine);
    line(p, 68, 180, 68, 258);
    line(p, 100, 180, 100, 210);
    line(p, 180, 180, 180, 234);
    line(p, 212, 180, 212, 258);
    drawArrowRight(p, 68, 204);
    drawArrowLeft(p, 100, 204);
    line(p, 57, 204, 117, 204);
    dimension(p, 68, 180, 228);
    dimension(p, 68, 212, 252);

    setArialFont(p, 9);
    blackText(p, 113, 210, QStringLiteral("N"));
    blackText(p, 135, 235, QStringLiteral("N"));
    setArialFont(p, 7);
    blackText(p, 122, 216, QStringLiteral("2"));
    blackText(p, 145, 240, QStringLiteral("1"));
    setArialFont(p, 9);
    blackText(p, 53, 185, QStringLiteral("N   = N"));
    setArialFont(p, 7);
    blackText(p, 63, 192, QStringLiteral("3"));
    blackText(p, 92, 191, QStringLiteral("p"));

    // The relative levels on the y axis; the text keeps its decimal comma.
    setArialFont(p, 9);
    setPen(p, Qt::black, 1, Qt::SolidLine);
    line(p, 68, 160, 60, 160);
    blackText(p, 31, 153, QStringLiteral("S  = 0"));
    blackText(p, 31, 140, QStringLiteral("_"));
    line(p, 68, 120, 60, 120);
    blackText(p, 22, 113, QStringLiteral("S  = 0,5"));
    blackText(p, 22, 100, QStringLiteral("_"));
    line(p, 68, 80, 60, 80);
    blackText(p, 31, 73, QStringLiteral("S  = 1"));
    blackText(p, 31, 60, QStringLiteral("_"));
    setArialFont(p, 7);
    blackText(p, 39, 159, QStringLiteral("1"));
    blackText(p, 31, 119, QStringLiteral("2"));
    blackText(p, 40, 77, QStringLiteral("p"));
    setArialFont(p, 9);
    blackText(p, 8, 170, QStringLiteral("S"));
    blackText(p, 8, 50, QStringLiteral("S"));
    setArialFont(p, 7);
    blackText(p, 18, 174, QStringLiteral("min"));
    blackText(p, 18, 54, QStringLiteral("max"));

    setPen(p, Qt::black, 1, Qt::DotLine);
    line(p, 68, 60, 38, 60);
}

} // namespace schema
