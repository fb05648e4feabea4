/*
 * Reads access keys from captions, turns them into Alt shortcuts, strips the "&" markers for
 * display, and picks a default caption for a new button.
 */
#include "controls/AccessKey.h"

namespace orv::controls {

QString accessKeyFromCaption(const QString& caption)
{
    // Positions are 1-based, as the scan below is written.
    const qsizetype length = caption.size();
    if (length == 0)
        return QString();
    qsizetype i = 1;
    while (i + 1 < length) {
        // found is the 1-based position of the "&", which is also the 0-based index of the
        // character after it.
        const qsizetype found = caption.indexOf(QLatin1Char('&'), i - 1) + 1;  // 0 when absent
        // A trailing "&" has no character after it to name.
        if (found == 0 || found == length)
            return QString();
        // For "A&&B&c" the first pass finds "&&" and moves i to 4. The next pass finds the "&" at
        // position 5 and returns "c".
        const QString next = caption.mid(found, 1).toLower();
        if (next != QLatin1String("&"))
            return next;
        i = found + 2;
    }
    return QString();
}

QKeySequence accessKeySequence(const QString& accessKey)
{
    if (accessKey.isEmpty())
        return QKeySequence();
    const QChar upper = accessKey.at(0).toUpper();
    // The upper-case letter's code matches Qt's key code for that letter.
    return QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(upper.unicode())));
}

QString captionText(const QString& caption)
{
    QString text;
    text.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // For "a&&b&c" this gives "a&bc". A lone "&" at the end is dropped.
        if (caption.at(i) == QLatin1Char('&')) {
            if (i + 1 < caption.size() && caption.at(i + 1) == QLatin1Char('&')) {
                text.append(QLatin1Char('&'));
                ++i;
            }
            continue;
        }
        text.append(caption.at(i));
    }
    return text;
}

QString defaultButtonCaption(const QStringList& captionsOnWindow, const QString& ownName)
{
    // Bars surround each caption, so "&OK" is not found inside "&OK2": "|&OK|" does not occur in
    // "|&OK2|".
    QString all = QStringLiteral("|");
    for (const QString& caption : captionsOnWindow)
        all += caption + QLatin1Char('|');
    for (const char* candidate : {"&OK", "&Cancel", "&Apply"}) {
        const QString text = QString::fromLatin1(candidate);
        if (!all.contains(QLatin1Char('|') + text + QLatin1Char('|'), Qt::CaseSensitive))
            return text;
    }
    return ownName;
}

}  // namespace orv::controls
