#pragma once
#include <QImage>

#include <cstdlib>

// How many pixels of `image` are within `tolerance` of `colour` in each of
// red, green and blue: enough to tell that something of that colour is drawn
// on a screenshot, whatever the scaler did to its edges.
inline int pixelsNear(const QImage &image, QRgb colour, int tolerance = 24)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            count += std::abs(qRed(p) - qRed(colour)) < tolerance && std::abs(qGreen(p) - qGreen(colour)) < tolerance
                     && std::abs(qBlue(p) - qBlue(colour)) < tolerance;
        }
    return count;
}
