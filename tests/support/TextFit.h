#pragma once
// Finds the labels and standard buttons of a window whose text does not fit
// the room they are given, with the fonts this machine really has (the
// offscreen platform uses fontconfig, as the desktop does).

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QStringList>
#include <QWidget>

namespace orv::test {

inline QStringList textsThatDoNotFit(const QWidget* root)
{
    QStringList cut;
    for (const QLabel* label : root->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(root) || label->text().isEmpty() || !label->pixmap().isNull())
            continue;
        const QRect room = label->contentsRect();
        const QFontMetrics metrics(label->font());
        QString text = label->text();
        if (label->textFormat() != Qt::RichText && !Qt::mightBeRichText(text))
            text.remove(u'&');
        const int flags = int(label->alignment()) | (label->wordWrap() ? int(Qt::TextWordWrap) : 0);
        const QRect needed = metrics.boundingRect(room, flags, text);
        if (needed.width() > room.width() || needed.height() > room.height())
            cut << QStringLiteral("%1 \"%2\": needs %3x%4, has %5x%6")
                       .arg(label->objectName(), label->text())
                       .arg(needed.width())
                       .arg(needed.height())
                       .arg(room.width())
                       .arg(room.height());
    }
    for (const QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(root) || button->text().isEmpty())
            continue;
        const QSize needed = button->sizeHint();
        if (needed.width() > button->width())
            cut << QStringLiteral("%1 \"%2\": needs %3 wide, has %4")
                       .arg(button->objectName(), button->text())
                       .arg(needed.width())
                       .arg(button->width());
    }
    return cut;
}

}  // namespace orv::test
