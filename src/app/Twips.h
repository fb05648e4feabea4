#pragma once
// Window positions and sizes are given in twips: 15 twips to a pixel.

#include <QRect>

namespace orv::app {

inline constexpr int kTwipsPerPixel = 15;

constexpr QRect twips(int x, int y, int width, int height)
{
    return QRect(x / kTwipsPerPixel, y / kTwipsPerPixel, width / kTwipsPerPixel, height / kTwipsPerPixel);
}

}  // namespace orv::app
