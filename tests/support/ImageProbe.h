// Pixel probes shared by the drawing tests.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

// How many pixels of the rectangle have exactly this colour.
inline int count(const QImage &image, const QRect &area, const QColor &colour)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += image.pixelColor(x, y) == colour;
    return n;
}
