#pragma once
// Captions with access keys: "&OK" shows "OK" with the O underlined and
// answers to Alt+O; "&&" shows a single "&".

#include <QKeySequence>
#include <QString>
#include <QStringList>

namespace orv::controls {

// The access key of a caption as one lower-case character, or an empty
// string when the caption has none. The scan stops before the last
// character, so "&a" has none; a doubled "&" is skipped over.
QString accessKeyFromCaption(const QString& caption);

// The Alt+key sequence for an access key (empty for none).
QKeySequence accessKeySequence(const QString& accessKey);

// The caption as it reads on screen: single "&" removed, "&&" shown as "&".
QString captionText(const QString& caption);

// The caption of a button newly placed beside buttons with the given
// captions: "&OK", else "&Cancel", else "&Apply" (the first not yet used,
// compared exactly), else the button's own name.
QString defaultButtonCaption(const QStringList& captionsOnWindow, const QString& ownName);

}  // namespace orv::controls
