#pragma once
// Window layouts give each label a fixed room drawn for the fonts of the
// platform they were designed on. Where fontconfig substitutes a wider family
// (Tahoma and Verdana become DejaVu Sans on a default desktop), a text that
// would be cut is drawn a little smaller instead, so that it shows whole.

#include <QList>
#include <QString>

class QAbstractButton;
class QLabel;
class QWidget;

namespace orv::ui {

// Sets label's text: in the label's designed font (its font at the first
// call) when the text fits the label's width, otherwise in the largest
// smaller size, in quarter points down to 6 points, that fits.
void setFittedText(QLabel* label, const QString& text);

// The same rule for a control that draws its own caption: widget's font, in
// its designed size or the largest smaller one, so that text fits `room`
// pixels. The caller then sets the text.
void fitFontTo(QWidget* widget, const QString& text, int room);

// The same for standard buttons (option buttons, check boxes) whose captions
// are already set: each caption with its indicator fits its button's width,
// and buttons fitted together share one size, so that a group of option
// buttons reads evenly.
void fitButtonTexts(const QList<QAbstractButton*>& buttons);

}  // namespace orv::ui
