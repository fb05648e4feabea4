#pragma once
// Colours as the windows store them (32-bit, red in the low byte, green in
// the second byte, blue in the third; a value with the top bit set names a
// system colour), the twips the windows measure in, and the rounding the
// drawing code relies on.

#include "controls/Twips.h"

#include <QColor>
#include <QPalette>
#include <QtGlobal>

#include <cmath>

namespace orv::controls {

using OleColor = quint32;

constexpr OleColor rgb(int red, int green, int blue)
{
    return OleColor(red & 0xFF) | (OleColor(green & 0xFF) << 8) | (OleColor(blue & 0xFF) << 16);
}

// System colours by index (the top bit set), as far as the controls use them.
constexpr OleColor kSystemColorFlag = 0x80000000u;
constexpr OleColor kSysWindow = kSystemColorFlag | 5;
constexpr OleColor kSysWindowText = kSystemColorFlag | 8;
constexpr OleColor kSysButtonFace = kSystemColorFlag | 15;
constexpr OleColor kSysButtonText = kSystemColorFlag | 18;

// The colour a stored value stands for; system colours come from palette.
QColor toQColor(OleColor color, const QPalette& palette);
// The stored form of a plain colour (alpha is dropped).
OleColor fromQColor(const QColor& color);

// Rounds to the nearest integer, halves to the even neighbour.
inline long long roundHalfEven(double value)
{
    return static_cast<long long>(std::nearbyint(value));
}

// The pixel length a twips length shows as (nearest pixel, halves to even).
inline int twipsToPixels(double twips)
{
    return static_cast<int>(roundHalfEven(twips / kTwipsPerPixel));
}
inline int pixelsToTwips(int pixels)
{
    return pixels * kTwipsPerPixel;
}

}  // namespace orv::controls
