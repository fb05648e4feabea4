/*
 * Draws the check box's twelve pictures in code and maps a situation and value to one of them.
 * drawPicture paints a one-pixel frame, an 11 x 11 interior whose shading depends on the
 * situation, and a 7 x 7 mark for the value. checkPictureImage draws all twelve on its first call
 * and keeps them for the rest of the run. The array index, checkPictureFor and the CheckPicture
 * enumeration all use the same order, situation * 3 + value, and must stay in step.
 */
#include "controls/CheckPictures.h"

#include <array>

namespace orv::controls {

namespace {

struct Rgb {
    int r, g, b;
};

// Blends each channel linearly from from (t = 0) to to (t = 1), rounding half up; for example 255
// towards 224 at t = 0.5 gives 255 - 15.5 + 0.5 = 240.
QRgb mix(Rgb from, Rgb to, double t)
{
    auto channel = [t](int a, int b) { return int(a + (b - a) * t + 0.5); };
    return qRgb(channel(from.r, to.r), channel(from.g, to.g), channel(from.b, to.b));
}

constexpr Rgb kFrame{28, 81, 128};
constexpr Rgb kFrameDisabled{202, 200, 187};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kIdleShade{224, 224, 216};
constexpr Rgb kGlowLight{255, 240, 207};
constexpr Rgb kGlowDeep{248, 179, 48};
constexpr Rgb kGlowInnerLight{255, 249, 232};
constexpr Rgb kGlowInnerDeep{252, 210, 122};
constexpr Rgb kPushedDark{176, 176, 167};
constexpr Rgb kPushedLight{242, 241, 234};
constexpr Rgb kGreen{33, 161, 33};
constexpr Rgb kGreenLight{132, 214, 132};
constexpr Rgb kGreyMark{184, 181, 166};

// The tick, 7 x 7, placed at (3, 3).
constexpr std::array<const char*, 7> kTick = {
    "......#",
    ".....##",
    "#...###",
    "##.###.",
    "#####..",
    ".###...",
    "..#....",
};

enum class Inside { Idle, Glow, Pushed, Disabled };
enum class Mark { None, Tick, Square };

QImage drawPicture(Inside inside, Mark mark)
{
    QImage image(kCheckPictureSize, kCheckPictureSize, QImage::Format_RGB32);
    const Rgb frame = inside == Inside::Disabled ? kFrameDisabled : kFrame;
    // Filling the whole image with the frame colour first leaves the outer ring of pixels as the
    // frame, because the loops below paint only pixels 1 to 11.
    image.fill(qRgb(frame.r, frame.g, frame.b));
    for (int y = 1; y <= 11; ++y) {
        for (int x = 1; x <= 11; ++x) {
            // The diagonal runs over 20 steps: (1, 1) gives 0, (11, 11) gives 20 / 20 = 1, and (6,
            // 6) gives 0.5.
            const double t = ((x - 1) + (y - 1)) / 20.0;  // top left 0, bottom right 1
            // The distance to the nearest interior edge: 0 for the ring just inside the frame, 1
            // for the ring inside that, and up to 5 at the centre (6, 6).
            const int ring = std::min(std::min(x - 1, 11 - x), std::min(y - 1, 11 - y));
            QRgb colour = mix(kWhite, kIdleShade, t);
            switch (inside) {
            case Inside::Idle: break;
            // The glow tints only the two outer interior rings; from ring 2 inwards the idle
            // gradient set above is kept.
            case Inside::Glow:
                if (ring == 0)
                    colour = mix(kGlowLight, kGlowDeep, t);
                else if (ring == 1)
                    colour = mix(kGlowInnerLight, kGlowInnerDeep, t);
                break;
            // Runs from dark at the top left to light at the bottom right, the reverse of the idle
            // gradient.
            case Inside::Pushed: colour = mix(kPushedDark, kPushedLight, t); break;
            case Inside::Disabled: colour = qRgb(kWhite.r, kWhite.g, kWhite.b); break;
            }
            image.setPixel(x, y, colour);
        }
    }
    const bool grey = inside == Inside::Disabled;
    // The mark covers pixels 3 to 9 in both directions, which centres it in the 13-pixel picture.
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 7; ++x) {
            // Over the mark's own diagonal: 0 at its top left and 12 / 12 = 1 at its bottom right.
            const double t = (x + y) / 12.0;
            // The tick sets only the cells marked '#' in kTick, while the square fills all 49
            // cells; Mark::None leaves the interior as drawn.
            if (mark == Mark::Tick && kTick[size_t(y)][x] == '#')
                image.setPixel(3 + x, 3 + y, grey ? qRgb(kGreyMark.r, kGreyMark.g, kGreyMark.b)
                                                  : qRgb(kGreen.r, kGreen.g, kGreen.b));
            else if (mark == Mark::Square)
                image.setPixel(3 + x, 3 + y, grey ? qRgb(kGreyMark.r, kGreyMark.g, kGreyMark.b)
                                                  : mix(kGreenLight, kGreen, t));
        }
    }
    return image;
}

}  // namespace

std::optional<CheckPicture> checkPictureFor(CheckSituation situation, int value)
{
    if (value < 0 || value > 2)
        return std::nullopt;
    // Example: Pushed (2) with value 1 gives 2 * 3 + 1 = 7, PushedChecked.
    return CheckPicture(int(situation) * 3 + value);
}

const QImage& checkPictureImage(CheckPicture picture)
{
    // Built once, on the first call, by the static initialiser; later calls return a reference
    // into the same array.
    static const std::array<QImage, 12> pictures = [] {
        std::array<QImage, 12> all;
        const Inside insides[] = {Inside::Idle, Inside::Glow, Inside::Pushed, Inside::Disabled};
        const Mark marks[] = {Mark::None, Mark::Tick, Mark::Square};
        for (int s = 0; s < 4; ++s)
            for (int v = 0; v < 3; ++v)
                all[size_t(s * 3 + v)] = drawPicture(insides[s], marks[v]);
        return all;
    }();
    // No range check: picture must be one of the twelve enumerators.
    return pictures[size_t(picture)];
}

const char* checkPictureName(CheckPicture picture)
{
    static const char* const names[] = {"IdleNoValue",      "IdleChecked",      "IdleGreyed",
                                        "MouseoverNoValue", "MouseoverChecked", "MouseoverGreyed",
                                        "PushedNoValue",    "PushedChecked",    "PushedGreyed",
                                        "DisabledNoValue",  "CheckedDisabled",  "DisabledGrey"};
    // The names are listed in the order of the enumeration, so the enumerator value indexes them
    // directly.
    return names[int(picture)];
}

}  // namespace orv::controls
