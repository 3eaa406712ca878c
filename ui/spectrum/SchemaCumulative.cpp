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
    setPen(p, Qt::SolidLine, 1);
    line(p, 36, 180, 355, 180);
    drawArrowRight(p, 355, 180);
    line(p, 68, 188, 68, 10);
    drawArrowUp(p, 68, 10);

    // The step curve: N_3 = N_p, N_2, N_1.
    setPen(p, Qt::SolidLine, 2);
    chain(p, { { 68, 60 }, { 100, 60 }, { 100, 100 } });
    chain(p, { { 68, 100 }, { 180, 100 }, { 180, 140 } });
    chain(p, { { 68, 140 }, { 212, 140 }, { 212, 180 } });

    setPen(p, Qt::SolidLine, 1);
    setFont(p, 10);
    text(p, 280, 70, QStringLiteral("i = p = 3"));
    text(p, 280, 110, QStringLiteral("i = 2"));
    text(p, 280, 150, QStringLiteral("i = 1"));
    setFont(p, 8);
    text(p, 323, 102, QStringLiteral("(number"));
    text(p, 323, 117, QStringLiteral("of level)"));
    setFont(p, 12);
    text(p, 140, 5, QStringLiteral("Schema of a cumulative spectrum"));
    setFont(p, 10);
    text(p, 200, 25, QStringLiteral("(Example for p = 3)"));
    setFont(p, 8);
    text(p, 230, 240, QStringLiteral("S - absolute load"));
    text(p, 230, 220, QStringLiteral("S - relative load (0 - 1)"));
    text(p, 230, 207, QStringLiteral("_"));
    setFont(p, 10, true);
    text(p, 46, 2, QStringLiteral("y"));
    text(p, 335, 183, QStringLiteral("x"));
    drawUnits(p, c, { 323, 200 }, { 32, 22 }, { 41, 22 });

    setPen(p, Qt::DotLine, 1);
    line(p, 100, 180, 100, 100);
    line(p, 180, 180, 180, 140);

    // Extension lines and the dimensions of N_p, N_2 and N_1.
    setPen(p, Qt::SolidLine, 1);
    line(p, 68, 180, 68, 258);
    line(p, 100, 180, 100, 210);
    line(p, 180, 180, 180, 234);
    line(p, 212, 180, 212, 258);
    drawArrowRight(p, 68, 204);
    drawArrowLeft(p, 100, 204);
    line(p, 57, 204, 117, 204);
    dimension(p, 68, 180, 228);
    dimension(p, 68, 212, 252);

    setFont(p, 9);
    text(p, 113, 210, QStringLiteral("N"));
    text(p, 135, 235, QStringLiteral("N"));
    setFont(p, 7);
    text(p, 122, 216, QStringLiteral("2"));
    text(p, 145, 240, QStringLiteral("1"));
    setFont(p, 9);
    text(p, 53, 185, QStringLiteral("N   = N"));
    setFont(p, 7);
    text(p, 63, 192, QStringLiteral("3"));
    text(p, 92, 191, QStringLiteral("p"));

    // The relative levels on the y axis; the text keeps its decimal comma.
    setFont(p, 9);
    setPen(p, Qt::SolidLine, 1);
    line(p, 68, 160, 60, 160);
    text(p, 31, 153, QStringLiteral("S  = 0"));
    text(p, 31, 140, QStringLiteral("_"));
    line(p, 68, 120, 60, 120);
    text(p, 22, 113, QStringLiteral("S  = 0,5"));
    text(p, 22, 100, QStringLiteral("_"));
    line(p, 68, 80, 60, 80);
    text(p, 31, 73, QStringLiteral("S  = 1"));
    text(p, 31, 60, QStringLiteral("_"));
    setFont(p, 7);
    text(p, 39, 159, QStringLiteral("1"));
    text(p, 31, 119, QStringLiteral("2"));
    text(p, 40, 77, QStringLiteral("p"));
    setFont(p, 9);
    text(p, 8, 170, QStringLiteral("S"));
    text(p, 8, 50, QStringLiteral("S"));
    setFont(p, 7);
    text(p, 18, 174, QStringLiteral("min"));
    text(p, 18, 54, QStringLiteral("max"));

    setPen(p, Qt::DotLine, 1);
    line(p, 68, 60, 38, 60);
}

} // namespace schema
