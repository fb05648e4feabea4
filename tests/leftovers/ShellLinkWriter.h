#pragma once
// Writes a Windows shortcut (.lnk) as the published shell link format lays
// it out: the 76-byte header, a link info block with the target's local
// path on a fixed volume, the working folder as a counted UTF-16 string and
// the terminal block. Enough for the shortcuts an installer makes.

#include <QByteArray>
#include <QString>

namespace orv::test {

inline QByteArray shellLinkBytes(const QByteArray& localPath, const QString& workingDirectory = {})
{
    QByteArray out;
    auto u16 = [&out](quint16 v) { out.append(char(v & 0xFF)).append(char(v >> 8)); };
    auto u32 = [&out](quint32 v) {
        for (int i = 0; i < 4; ++i)
            out.append(char((v >> (8 * i)) & 0xFF));
    };
    const quint32 hasLinkInfo = 0x02, hasWorkingDir = 0x10, isUnicode = 0x80;
    // Header.
    u32(0x4C);
    out.append(QByteArray::fromHex("0114020000000000C000000000000046"));  // the shell link class
    u32(hasLinkInfo | (workingDirectory.isEmpty() ? 0 : hasWorkingDir) | isUnicode);
    u32(0x20);                        // file attributes: archive
    out.append(QByteArray(24, '\0'));  // creation, access, write times
    u32(0);                           // file size
    u32(0);                           // icon index
    u32(1);                           // show normally
    u16(0);                           // no hot key
    out.append(QByteArray(10, '\0'));  // reserved
    // Link info: a volume id and the local base path.
    const QByteArray volumeId = [] {
        QByteArray v;
        auto put = [&v](quint32 x) {
            for (int i = 0; i < 4; ++i)
                v.append(char((x >> (8 * i)) & 0xFF));
        };
        put(0x11);        // its size
        put(3);           // a fixed drive
        put(0x12345678);  // serial number
        put(0x10);        // the label follows
        v.append('\0');   // an empty label
        return v;
    }();
    const quint32 headerSize = 0x1C;
    const quint32 localOffset = headerSize + quint32(volumeId.size());
    const quint32 suffixOffset = localOffset + quint32(localPath.size()) + 1;
    const quint32 infoSize = suffixOffset + 1;
    u32(infoSize);
    u32(headerSize);
    u32(1);  // volume id and local base path
    u32(headerSize);
    u32(localOffset);
    u32(0);  // no network path
    u32(suffixOffset);
    out.append(volumeId);
    out.append(localPath).append('\0');
    out.append('\0');  // empty common path suffix
    // String data.
    if (!workingDirectory.isEmpty()) {
        u16(quint16(workingDirectory.size()));
        for (QChar c : workingDirectory)
            u16(c.unicode());
    }
    u32(0);  // terminal block
    return out;
}

}  // namespace orv::test
