#pragma once
// The one-line password boxes of the protection windows: light grey,
// Tahoma 8.25, every character shown as the given mask character.

#include <QLineEdit>

namespace orv::protection {

inline QLineEdit* newPasswordBox(QChar mask, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setEchoMode(QLineEdit::Password);
    box->setStyleSheet(QStringLiteral("QLineEdit { background: #E0E0E0; lineedit-password-character: %1; }")
                           .arg(int(mask.unicode())));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    box->setFont(tahoma);
    // Nothing typed here may leave through the clipboard or drag and drop.
    box->setContextMenuPolicy(Qt::NoContextMenu);
    box->setDragEnabled(false);
    return box;
}

}  // namespace orv::protection
