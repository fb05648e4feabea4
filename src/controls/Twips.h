#pragma once
// Window and control positions are given in twips: 15 twips to a pixel.

#include <QRect>

namespace orv::controls {

inline constexpr int kTwipsPerPixel = 15;

// A rectangle given in twips, in whole pixels (each length cut down).
constexpr QRect twips(int x, int y, int width, int height)
{
    return QRect(x / kTwipsPerPixel, y / kTwipsPerPixel, width / kTwipsPerPixel, height / kTwipsPerPixel);
}

}  // namespace orv::controls
