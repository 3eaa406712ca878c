// The explanatory schemas of the spectrum windows: their picture, frame and unit texts.
#pragma once

#include "toolkit/Painting.h"
#include "toolkit/Toolkit.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>

#include <functional>

class QPainter;
struct CaseData;

namespace schema {

using namespace vizo; // the schemas are drawn with the toolkit's pens, fonts and arrowheads

// The paint box of both spectrum windows, and the picture drawn into it.
inline constexpr int kWidth = 386;
inline constexpr int kHeight = 264;
inline constexpr QSize kSize { kWidth, kHeight };
// The paper the schemas are drawn on: the charts' light paper, on any palette.
inline const QColor kButtonFace = vizo::kPaper;

// The common start: the whole picture filled with the button face, a one-pixel black frame
// round it, then a solid black pen of width 1 and a regular font.
void beginSchema(QPainter &p);

// The unit texts: the x unit is AxisUnitText; the y unit is "[ - ]" for relative loads, else
// the unit of the load quantity.
QString xUnitText(const CaseData &c);
QString yUnitText(const CaseData &c);
// "[N]" and "[ - ]" are narrow and stand a few pixels further right than "[MPa]" and "[N·m]".
bool isNarrowYUnit(const QString &yUnit);
// Draws both unit texts in Arial 9: the x unit at xAt, the y unit at yWideAt or yNarrowAt.
void drawUnits(QPainter &p, const CaseData &c, QPoint xAt, QPoint yWideAt, QPoint yNarrowAt);

// Runs `draw` on a fresh picture of the paint box's size.
inline QImage render(const std::function<void(QPainter &)> &draw)
{
    return vizo::render(kSize, kButtonFace, draw);
}

// The "Schema of a spectrum" of the direct-entry window.
void drawSpectrumSchema(QPainter &p, const CaseData &c);

} // namespace schema
