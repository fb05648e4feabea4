#pragma once
// The twelve 13 x 13 pictures of the image check box, drawn once in code in
// the XP check-box style: dark blue frame around a white box; a green tick
// (checked) or green square (greyed); an orange-yellow glow inside the frame
// under the mouse; a grey gradient inside while pressed; grey throughout
// when disabled.

#include <QImage>

#include <optional>

namespace orv::controls {

enum class CheckPicture {
    IdleNoValue,
    IdleChecked,
    IdleGreyed,
    MouseoverNoValue,
    MouseoverChecked,
    MouseoverGreyed,
    PushedNoValue,
    PushedChecked,
    PushedGreyed,
    DisabledNoValue,
    CheckedDisabled,
    DisabledGrey,
};

enum class CheckSituation { Idle, Mouseover, Pushed, Disabled };

constexpr int kCheckPictureSize = 13;

// The picture of a situation for value 0, 1 or 2; none for other values.
std::optional<CheckPicture> checkPictureFor(CheckSituation situation, int value);

const QImage& checkPictureImage(CheckPicture picture);

const char* checkPictureName(CheckPicture picture);

}  // namespace orv::controls
