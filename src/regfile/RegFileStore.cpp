/*
 * Exports a registry subtree as registry-file text and imports parsed registry files back into the
 * registry. On export, Exporter walks the subtree and feeds each key and its values to a
 * RegFileWriter. exportKey keeps the whole text in memory and returns its bytes. exportKeyToFile
 * gives the writer a sink that streams each UTF-16 piece into an ExportTarget after a byte-order
 * mark, and commits the target only once the walk and the final flush succeed. On import, the file
 * is read and parsed, then applyRegFile makes every change inside one RegistryTransaction that is
 * committed only when every step succeeded. Each failure becomes a message in *error when error is
 * non-null.
 */
#include "regfile/RegFileStore.h"

#include "regapi/CurrentRegistry.h"
#include "regapi/RegistryBulk.h"
#include "regfile/RegFileWriter.h"
#include "regfile/RegRoots.h"
#include "regfile/RegText.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>

#include <bit>
#include <vector>

namespace orv::regfile {
namespace {

// The length is passed explicitly, so the view needs no terminating NUL and may hold embedded
// NULs.
QString fromUtf8(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// A key's full name as a message shows it (control characters escaped).
QString keyName(HKEY root, std::string_view subKey) { return fromUtf8(printable(fullKeyName(root, subKey), 300)); }

// Closes a key handle when it goes out of scope.
class KeyHandle {
public:
    KeyHandle() = default;
    ~KeyHandle() { close(); }
    KeyHandle(const KeyHandle&) = delete;
    KeyHandle& operator=(const KeyHandle&) = delete;
    // Moving leaves the source at 0, so only one of the two handles closes the key; there is no
    // move assignment.
    KeyHandle(KeyHandle&& other) noexcept : key_(other.key_) { other.key_ = 0; }
    HKEY* out() { return &key_; }
    HKEY get() const { return key_; }
    // Resetting to 0 after closing lets close() be called again, or the destructor run afterwards,
    // without closing the key twice.
    void close()
    {
        if (key_)
            RegCloseKey(key_);
        key_ = 0;
    }

private:
    HKEY key_ = 0;
};

class Exporter {
public:
    Exporter(RegFileWriter& writer, HKEY root, QString* error) : writer_(writer), root_(root), error_(error) {}

    // Writes the key named by subKey under root_ and its whole subtree to writer_; on failure it
    // sets *error_ (when non-null) and returns false.
    bool run(const std::string& subKey)
    {
        // One transaction for the whole walk: the export is a consistent
        // picture of the subtree even while other processes write. It
        // changes nothing and is rolled back. Where it cannot begin (a store
        // that cannot be written), the walk goes on without it.
        regapi::RegistryTransaction snapshot;
        KeyHandle top;
        const LONG opened = RegOpenKeyExA(root_, subKey.c_str(), 0, KEY_READ, top.out());
        if (opened == ERROR_FILE_NOT_FOUND)
            return fail(QStringLiteral("the key %1 does not exist").arg(keyName(root_, subKey)));
        if (opened != ERROR_SUCCESS)
            return fail(QStringLiteral("cannot open the key %1: %2").arg(keyName(root_, subKey), statusText(opened)));
        // One trailing backslash is dropped so that joining with a relative path gives "a\b"
        // rather than "a\\b".
        std::string base = subKey;
        if (!base.empty() && base.back() == '\\')
            base.pop_back();

        // A key, its values, then each subkey in enumeration order with its
        // own subtree.
        std::string path, failedPath;
        bool lineBreak = false;
        const LONG walked = regapi::RegWalkTreeA(
            top.get(),
            [&](std::string_view below, const std::vector<platform::NamedValue>& values) {
                // below is the path relative to the top key and is empty for the top key itself,
                // so for subKey "Software\" and below "X" the written path is "Software\X".
                path = base;
                if (!below.empty()) {
                    if (!path.empty())
                        path += '\\';
                    path += below;
                }
                // beginKey refuses a name holding a line break and writes nothing for it; the flag
                // records why the callback returned false.
                if (!writer_.beginKey(root_, path)) {
                    lineBreak = true;
                    return false;
                }
                for (const platform::NamedValue& value : values)
                    writer_.value(value.name, value.type, value.data);
                writer_.endKey();
                return true;
            },
            &failedPath);
        // Checked before the walk's status, so a refused name is reported with its own message
        // rather than as a read failure.
        if (lineBreak) {
            return fail(QStringLiteral("the key %1 has a line break in its name, which a registry file cannot hold")
                            .arg(keyName(root_, path)));
        }
        if (walked != ERROR_SUCCESS) {
            // failedPath is relative to the top key and is joined to base the same way as in the
            // callback, so the message names the full key that could not be read.
            path = base;
            if (!failedPath.empty()) {
                if (!path.empty())
                    path += '\\';
                path += failedPath;
            }
            return fail(QStringLiteral("cannot read the key %1: %2").arg(keyName(root_, path), statusText(walked)));
        }
        return true;
    }

private:
    bool fail(const QString& message)
    {
        if (error_)
            *error_ = message;
        return false;
    }

    RegFileWriter& writer_;
    HKEY root_;
    // May be null, in which case failures only return false.
    QString* error_;
};

// Where an export goes. A regular file, new or existing, is written to a
// temporary file in its folder that takes its place only once complete
// (QSaveFile), so a failure at any point leaves the file as it was; a link is
// followed, and the file keeps its permissions. Anything else that exists
// (a pipe, a terminal) cannot be replaced and is written as the export comes.
class ExportTarget {
public:
    // Chooses the device for fileName; on failure it returns false with the reason in why.
    bool open(const QString& fileName, QString& why)
    {
        const QFileInfo info(fileName);
        QString path = fileName;
        // A link that resolves is replaced through its canonical target, so the temporary file is
        // created beside the real file and the link stays a link.
        if (info.isSymLink() && info.exists())
            path = info.canonicalFilePath();
        // An existing path that is not a regular file (a pipe, a terminal) is opened directly and
        // unbuffered, so each piece reaches it as soon as it is written.
        if (info.exists() && !QFileInfo(path).isFile()) {
            direct_.setFileName(path);
            device_ = &direct_;
            if (!direct_.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
                why = direct_.errorString();
                return false;
            }
            return true;
        }
        // A file without any write permission is read-only for everyone,
        // the superuser included.
        struct stat st {};
        // A stat failure (the file does not exist yet) skips this check and goes on to create a
        // new file.
        if (::stat(QFile::encodeName(path).constData(), &st) == 0 && (st.st_mode & 0222) == 0) {
            why = QStringLiteral("the file is read-only");
            return false;
        }
        saved_.setFileName(path);
        device_ = &saved_;
        if (!saved_.open(QIODevice::WriteOnly)) {
            why = saved_.errorString();
            return false;
        }
        return true;
    }

    // True only when every byte was accepted; a short write counts as a failure.
    bool write(const char* data, qint64 size) { return device_->write(data, size) == size; }

    bool commit(QString& why)
    {
        // For a QSaveFile, commit() moves the temporary file into place; a direct target can only
        // be flushed, since what was written has already gone out.
        const bool ok = device_ == &saved_ ? saved_.commit() : direct_.flush();
        if (!ok)
            why = device_->errorString();
        return ok;
    }

    QString errorString() const { return device_->errorString(); }

private:
    QSaveFile saved_;
    QFile direct_;
    QFileDevice* device_ = nullptr;
};

}  // namespace

// Known codes become words followed by the number, for example 5 gives "access denied (5)"; an
// unknown code such as 1234 gives "error 1234".
QString statusText(LONG status)
{
    const char* what = nullptr;
    switch (status) {
    case ERROR_SUCCESS: what = "success"; break;
    case ERROR_FILE_NOT_FOUND: what = "not found"; break;
    case ERROR_ACCESS_DENIED: what = "access denied"; break;
    case ERROR_INVALID_HANDLE: what = "invalid handle"; break;
    case ERROR_OUTOFMEMORY: what = "out of memory"; break;
    case ERROR_INVALID_PARAMETER: what = "invalid parameter"; break;
    case ERROR_MORE_DATA: what = "more data"; break;
    case ERROR_NO_MORE_ITEMS: what = "no more items"; break;
    case ERROR_DISK_FULL: what = "disk full"; break;
    case ERROR_REGISTRY_IO_FAILED: what = "the registry store cannot be read or written"; break;
    case ERROR_KEY_DELETED: what = "the key was deleted"; break;
    // This code returns early because its text can carry a detail from regapi::registryError(),
    // which is appended only when it is non-empty.
    case ERROR_BADDB: {
        const QString why = regapi::registryError();
        return why.isEmpty() ? QStringLiteral("the registry store cannot be used (1009)")
                             : QStringLiteral("the registry store cannot be used (1009): %1").arg(why);
    }
    default: break;
    }
    if (!what)
        return QStringLiteral("error %1").arg(status);
    return QStringLiteral("%1 (%2)").arg(QLatin1String(what)).arg(status);
}

// The text is parsed as UTF-8; on success root and subKey are set, and on failure they are left
// unchanged and *error quotes the original text.
bool parseKeyArgument(const QString& text, HKEY& root, std::string& subKey, QString* error)
{
    const QByteArray utf8 = text.toUtf8();
    KeyPath path;
    std::string message;
    if (!parseKeyPath(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), path, &message)) {
        if (error)
            *error = QStringLiteral("invalid key \"%1\": %2").arg(text, fromUtf8(message));
        return false;
    }
    root = path.root;
    subKey = std::move(path.subKey);
    return true;
}

// The whole text stays in memory; the bytes start with the byte-order mark added by
// RegFileWriter::bytes().
bool exportKey(HKEY root, const std::string& subKey, std::string& fileBytes, QString* error)
{
    RegFileWriter writer;
    Exporter exporter(writer, root, error);
    if (!exporter.run(subKey))
        return false;
    // fileBytes is assigned only on success and is left untouched otherwise.
    fileBytes = writer.bytes();
    return true;
}

bool exportKeyToFile(const QString& key, const QString& fileName, QString* error)
{
    HKEY root = 0;
    std::string subKey;
    // The key is parsed before the file is touched, so an invalid key leaves the file as it was.
    if (!parseKeyArgument(key, root, subKey, error))
        return false;
    auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("cannot write %1: %2").arg(fileName, why);
        return false;
    };
    if (QFileInfo(fileName).isDir())
        return fail(QStringLiteral("it is a directory"));

    ExportTarget target;
    QString why;
    if (!target.open(fileName, why))
        return fail(why);
    RegFileWriter writer;
    // Each piece the writer hands on is written to the target as UTF-16LE: copied as it is on a
    // little-endian host, otherwise byte-swapped unit by unit.
    writer.setSink([&](std::u16string_view piece) {
        if constexpr (std::endian::native == std::endian::little) {
            return target.write(reinterpret_cast<const char*>(piece.data()), static_cast<qint64>(piece.size() * 2));
        } else {
            std::string bytes;
            for (const char16_t u : piece) {
                bytes.push_back(static_cast<char>(u & 0xFF));
                bytes.push_back(static_cast<char>(u >> 8));
            }
            return target.write(bytes.data(), static_cast<qint64>(bytes.size()));
        }
    });
    // The mark goes straight to the target ahead of any text; the writer's header is still held in
    // its first chunk and is only handed to the sink at a later flush.
    if (!target.write("\xFF\xFE", 2))
        return fail(target.errorString());
    Exporter exporter(writer, root, error);
    // A failed walk returns without commit; for a QSaveFile target the temporary file is
    // discarded, and *error keeps the Exporter's own message rather than one about writing.
    if (!exporter.run(subKey))
        return false;
    // flush() hands over the last, partly filled chunk and also reports any earlier piece the sink
    // rejected.
    if (!writer.flush())
        return fail(target.errorString());
    if (!target.commit(why))
        return fail(why);
    return true;
}

// Changes are made in file order: a key marked remove has its whole tree deleted, and any other
// key is created or opened before its values are deleted or set.
bool applyRegFile(const ParsedRegFile& file, const QString& fileName, QString* error)
{
    auto fail = [&](int line, const QString& message) {
        if (error)
            *error = QStringLiteral("%1:%2: %3; nothing of the file was applied").arg(fileName).arg(line).arg(message);
        return false;
    };
    regapi::RegistryTransaction transaction;
    // Unlike export, import does not go on without a transaction, because all-or-nothing depends
    // on it.
    if (transaction.status() != ERROR_SUCCESS) {
        if (error) {
            *error = QStringLiteral("%1: cannot start a change of the registry: %2; nothing of the file was applied")
                         .arg(fileName, statusText(transaction.status()));
        }
        // Every return before commit leaves the transaction uncommitted, which is why each failure
        // message says nothing was applied.
        return false;
    }
    // Declared outside the loops so that its capacity is reused for every run of value writes.
    std::vector<platform::ValueWrite> writes;
    for (const KeyChange& key : file.keys) {
        if (key.remove) {
            const LONG rc = RegDeleteTreeA(key.root, key.subKey.c_str());
            // Deleting a key that does not exist is not an error, so a file that removes a missing
            // key still applies.
            if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND)
                return fail(key.line, QStringLiteral("cannot delete the key %1: %2")
                                          .arg(keyName(key.root, key.subKey), statusText(rc)));
            continue;
        }
        KeyHandle handle;
        DWORD disposition = 0;
        LONG rc = RegCreateKeyExA(key.root, key.subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                  nullptr, handle.out(), &disposition);
        if (rc != ERROR_SUCCESS)
            return fail(key.line, QStringLiteral("cannot create the key %1: %2")
                                      .arg(keyName(key.root, key.subKey), statusText(rc)));
        auto valueFailed = [&](const ValueChange& value, LONG status) {
            const QString name = value.name.empty() ? QStringLiteral("default value")
                                                    : QStringLiteral("value \"%1\"").arg(fromUtf8(printable(value.name, 80)));
            return fail(value.line, QStringLiteral("cannot %1 the %2 of %3: %4")
                                        .arg(value.remove ? QStringLiteral("delete") : QStringLiteral("set"), name,
                                             keyName(key.root, key.subKey), statusText(status)));
        };
        // v moves forward by a whole run at a time, for example values set a, set b, delete c, set
        // d give one batch {a, b}, then delete c, then the batch {d}.
        for (std::size_t v = 0; v < key.values.size();) {
            const ValueChange& value = key.values[v];
            if (value.remove) {
                rc = RegDeleteValueA(handle.get(), value.name.c_str());
                // A value that is already absent counts as deleted.
                if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND)
                    return valueFailed(value, rc);
                ++v;
                continue;
            }
            // The values set one after another go to the store in one call.
            writes.clear();
            for (std::size_t end = v; end < key.values.size() && !key.values[end].remove; ++end)
                writes.push_back(platform::ValueWrite{key.values[end].name, key.values[end].type, key.values[end].data});
            std::size_t failed = 0;
            rc = regapi::RegSetValuesA(handle.get(), writes, &failed);
            if (rc != ERROR_SUCCESS)
                return valueFailed(key.values[v + failed], rc);
            v += writes.size();
        }
    }
    const LONG rc = transaction.commit();
    if (rc != ERROR_SUCCESS) {
        if (error) {
            *error = QStringLiteral("%1: cannot save the changes to the registry: %2; nothing of the file was applied")
                         .arg(fileName, statusText(rc));
        }
        return false;
    }
    return true;
}

// A parse error is reported with the line the parser gives, and nothing is applied in that case.
bool importRegBytes(std::string_view bytes, const QString& fileName, QString* error)
{
    ParsedRegFile parsed;
    ParseError parseError;
    if (!parseRegFile(bytes, parsed, parseError)) {
        if (error) {
            *error = QStringLiteral("%1:%2: %3; nothing of the file was applied")
                         .arg(fileName)
                         .arg(parseError.line)
                         .arg(fromUtf8(parseError.message));
        }
        return false;
    }
    return applyRegFile(parsed, fileName, error);
}

bool importRegFile(const QString& fileName, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("cannot read %1: %2").arg(fileName, why);
        return false;
    };
    // These checks give plain messages for the common wrong paths before an open is attempted.
    const QFileInfo info(fileName);
    if (!info.exists())
        return fail(QStringLiteral("no such file"));
    if (info.isDir())
        return fail(QStringLiteral("it is a directory"));
    if (!info.isFile())
        return fail(QStringLiteral("not a regular file"));
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    const QByteArray bytes = file.readAll();
    // readAll() does not report a failure by itself, so the device's error state is checked to
    // avoid applying a partly read file.
    if (file.error() != QFileDevice::NoError)
        return fail(file.errorString());
    return importRegBytes(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), fileName, error);
}

}  // namespace orv::regfile
