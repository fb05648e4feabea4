/*
 * Checks typed and generated backup file names, and reads and writes the .reg files of one backup
 * folder: the program's own, or one per Wine prefix. Names pass through checkBackupName or
 * entryBackupFileName before save(). files() lists what the backup manager shows, and contains()
 * keeps generated names from being reused. Writes go through QSaveFile, so a failed write leaves
 * the old file in place.
 */
#include "backups/BackupFolder.h"

#include "platform/ProgramFolder.h"
#include "product/RegistryOrigin.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace orv::backups {
namespace {

// The longest file name the file systems take, in bytes.
constexpr qsizetype kMaxFileNameBytes = 255;

// C0 controls, DEL and the C1 range 0x80-0x9F.
bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

bool isRefusedCharacter(char32_t c)
{
    switch (c) {
    case U'/': case U'\\': case U':': case U'*': case U'?': case U'"': case U'<': case U'>': case U'|': return true;
    default: return isControl(c);
    }
}

// A character as a message shows it: control characters as \xNN.
QString shown(char32_t c)
{
    // A tab shows as \x09, so an invisible character can still be seen in the message.
    if (isControl(c))
        return QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'));
    return QString::fromUcs4(&c, 1);
}

QString shownName(const QString& name)
{
    QString out;
    for (const char32_t c : name.toUcs4())
        out += shown(c);
    return out;
}

// text cut to at most maxBytes of UTF-8, never inside a character.
QString fitUtf8(const QString& text, qsizetype maxBytes)
{
    QString out;
    qsizetype bytes = 0;
    for (const char32_t c : text.toUcs4()) {
        // UTF-8 length of the code point: "é" takes 2 bytes, so with one byte of room left it is
        // dropped, not cut.
        const qsizetype n = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        if (bytes + n > maxBytes)
            break;
        bytes += n;
        out += QString::fromUcs4(&c, 1);
    }
    return out;
}

}  // namespace

BackupName checkBackupName(const QString& typed)
{
    const QString hint = QStringLiteral("Type a plain file name, such as \"myapp\"; it is saved in the backup folder.");
    auto refuse = [&](const QString& why) {
        return BackupName{QString(), QStringLiteral("The name \"%1\" cannot be used for a backup: %2\r\n%3")
                                         .arg(shownName(typed), why, hint)};
    };
    // A name of spaces only is asked for again, not refused.
    if (typed.trimmed().isEmpty())
        return {QString(), QStringLiteral("Type a name for the backup.\r\n") + hint};
    // Only the first refused character is named in the message.
    for (const char32_t c : typed.toUcs4()) {
        if (!isRefusedCharacter(c))
            continue;
        if (c == U'/' || c == U'\\')
            return refuse(QStringLiteral("it holds a path separator (%1).").arg(shown(c)));
        if (c == U':')
            return refuse(QStringLiteral("it holds a colon (:)."));
        if (c == U'*' || c == U'?')
            return refuse(QStringLiteral("it holds a wildcard (%1).").arg(shown(c)));
        if (isControl(c))
            return refuse(QStringLiteral("it holds a control character (%1).").arg(shown(c)));
        return refuse(QStringLiteral("it holds %1, which a file name may not hold.").arg(shown(c)));
    }
    if (typed.contains(QStringLiteral("..")))
        return refuse(QStringLiteral("it holds \"..\"."));
    // Lowercased before the length check: "MyApp" becomes "myapp.reg", and the 255-byte limit
    // applies to that UTF-8 form.
    const QString fileName = typed.toLower() + QStringLiteral(".reg");
    if (fileName.toUtf8().size() > kMaxFileNameBytes)
        return refuse(QStringLiteral("it is too long for a file name."));
    return {fileName, QString()};
}

QString entryBackupFileName(const QString& what, const QString& key, const QDateTime& when)
{
    QString safe;
    for (const char32_t c : key.toLower().toUcs4())
        safe += isRefusedCharacter(c) ? QStringLiteral("_") : QString::fromUcs4(&c, 1);
    const QString prefix = what + u'-';
    const QString suffix = u'-' + when.toString(QStringLiteral("yyyyMMdd-HHmmss")) + QStringLiteral(".reg");
    // Room for a "-nn" that tells apart two backups of one second.
    const qsizetype room = kMaxFileNameBytes - prefix.size() - suffix.size() - 3;
    return prefix + fitUtf8(safe, room) + suffix;
}

BackupFolder::BackupFolder(QString path) : path_(std::move(path)) {}

BackupFolder BackupFolder::ofProgram()
{
    const product::RegistryOrigin origin = product::RegistryOrigin::current();
    if (origin.isWinePrefix())
        return ofWinePrefix(origin.prefix());
    return BackupFolder(platform::programFile(QStringLiteral("Backup Registry")));
}

BackupFolder BackupFolder::ofWinePrefix(const QString& prefix)
{
    const QString path = product::RegistryOrigin::winePrefix(prefix).prefix();
    QString name = QFileInfo(path).fileName();
    // A folder such as ".wine" becomes "prefix.wine", which keeps the backup folder from having a
    // hidden name; an empty one becomes "prefix".
    if (name.isEmpty() || name.startsWith(u'.'))
        name = QStringLiteral("prefix") + name;
    // The first 12 hex digits of the path's SHA-256 keep apart two prefixes whose folders share a
    // name.
    const QByteArray hash = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex().left(12);
    return BackupFolder(platform::programFile(QStringLiteral("Wine Prefix Backups/") + name + u'-' +
                                              QString::fromLatin1(hash)));
}

bool BackupFolder::create() const
{
    return QDir().mkpath(path_);
}

QStringList BackupFolder::files() const
{
    QStringList names = QDir(path_).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    names.erase(std::remove_if(names.begin(), names.end(),
                               [](const QString& name) {
                                   return !name.endsWith(QStringLiteral(".reg"), Qt::CaseInsensitive);
                               }),
                names.end());
    // Case-insensitive order with a case-sensitive tie-break, so "A.reg" comes before "a.reg" and
    // the order is total.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

QString BackupFolder::filePath(const QString& fileName) const
{
    return path_ + u'/' + fileName;
}

bool BackupFolder::contains(const QString& fileName) const
{
    const QFileInfo info(filePath(fileName));
    // A dangling link counts as present, so a generated name never lands on it.
    return info.exists() || info.isSymLink();
}

bool BackupFolder::save(const QString& fileName, const QByteArray& bytes, QString* error) const
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (!create())
        return fail(QStringLiteral("cannot create the folder %1").arg(path_));
    const QString path = filePath(fileName);
    // QSaveFile writes to where a link points: a link is taken away first
    // (and put back when the file cannot be written).
    const std::filesystem::path onDisk(QFile::encodeName(path).toStdString());
    std::error_code failure;
    std::filesystem::path link;
    // The link's target is read before removing it, so it can be re-created if the write fails.
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(onDisk, failure))) {
        link = std::filesystem::read_symlink(onDisk, failure);
        if (failure || !std::filesystem::remove(onDisk, failure))
            return fail(QStringLiteral("the link %1 cannot be replaced: %2")
                            .arg(path, QString::fromStdString(failure.message())));
    }
    QSaveFile file(path);
    // A failed open, a short write or a failed commit discards the temporary file, and the error
    // is read before cancelWriting().
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        const QString why = file.errorString();
        file.cancelWriting();
        if (!link.empty())
            std::filesystem::create_symlink(link, onDisk, failure);
        return fail(why);
    }
    return true;
}

bool BackupFolder::remove(const QString& fileName, QString* error) const
{
    QFile file(filePath(fileName));
    // On failure the reason is QFile's own errorString().
    if (file.remove())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

}  // namespace orv::backups
