#pragma once
// What the trash's note (.trashinfo) of an item says: where the item was
// taken from, its Path key percent-decoded as the trash format asks.

#include "support/Files.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace orv::test {

// The original path that the note info names; empty when it names none.
inline QString trashedFrom(const QString& info)
{
    const QByteArray text = readFile(info);
    const qsizetype at = text.indexOf("\nPath=");
    return at < 0 ? QString() : QUrl::fromPercentEncoding(text.mid(at + 6, text.indexOf('\n', at + 1) - at - 6));
}

}  // namespace orv::test
