// The "Schema of a cumulative spectrum" of the formula window.
#pragma once

class QPainter;
struct CaseData;

namespace schema {

// Draws the whole schema, frame and unit texts included, into a picture of the paint box's size.
void drawCumulativeSchema(QPainter &p, const CaseData &c);

} // namespace schema
