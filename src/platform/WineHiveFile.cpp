// A Wine registry file on disk: reading it, telling whether it changed,
// its new text with every change (unchanged keys copied as they were), and
// replacing it atomically.

#include "WineHive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace orv::platform {

using winereg::nextKeyLine;
using winereg::nextLine;

namespace {

// Writes all size bytes even when write takes fewer at a time; an interrupted call is retried, any
// other failure returns false with errno as write left it.
bool write(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

WineHive::Stamp WineHive::stampOf(const struct stat& st)
{
    // Device and inode tell a file renamed into place from the old one; size and both times, in
    // nanoseconds, catch writes in place. E.g. 2 s and 5 ns become 2000000005.
    return Stamp{std::uint64_t(st.st_dev), std::uint64_t(st.st_ino), std::uint64_t(st.st_size),
                 std::uint64_t(st.st_mtim.tv_sec) * 1000000000ull + std::uint64_t(st.st_mtim.tv_nsec),
                 std::uint64_t(st.st_ctim.tv_sec) * 1000000000ull + std::uint64_t(st.st_ctim.tv_nsec)};
}

QString WineHive::describe(const QString& path, const QString& problem)
{
    return QStringLiteral("Wine registry file \"%1\" %2").arg(QDir::toNativeSeparators(path), problem);
}

bool WineHive::readFile(const QString& path, LargeString& text, Stamp& stamp, QString* error)
{
    const QByteArray native = QFile::encodeName(path);
    // O_CLOEXEC keeps the descriptor from passing into programs this process starts.
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *error = describe(path, QStringLiteral("cannot be opened: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    struct stat st {};
    // Directories, devices and pipes are turned away; their fstat size says nothing about any
    // text.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        *error = describe(path, QStringLiteral("is not a file"));
        return false;
    }
    // The buffer starts at the size fstat gave, so a file that keeps its size is read without
    // growing the buffer.
    text.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (true) {
        ssize_t n;
        if (done < text.size()) {
            n = ::read(fd, text.data() + done, text.size() - done);
        } else {
            // Past the size fstat gave: the file may have grown meanwhile.
            char more[65536];
            n = ::read(fd, more, sizeof more);
            if (n > 0)
                text.append(more, std::size_t(n));
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            *error = describe(path, QStringLiteral("cannot be read: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
            return false;
        }
        if (n == 0)
            break;
        // done counts bytes from both branches; once past the first size, text grows by the same
        // n, so done stays equal to text.size().
        done += static_cast<std::size_t>(n);
    }
    // A file that shrank after fstat leaves an unused tail, which this drops.
    text.resize(done);
    ::close(fd);
    // The stamp comes from the fstat made before reading, so a write landing during the read makes
    // changedOnDisk report a change later.
    stamp = stampOf(st);
    return true;
}

bool WineHive::writable() const
{
    struct stat st {};
    const QByteArray native = QFile::encodeName(path_);
    // A file with no write bit at all is refused even where access would allow writing, as it does
    // for root.
    if (::stat(native.constData(), &st) != 0 || (st.st_mode & 0222) == 0 || ::access(native.constData(), W_OK) != 0)
        return false;
    const QByteArray folder = QFile::encodeName(QFileInfo(path_).absolutePath());
    // The folder needs write and search rights, since save creates a temporary file there and
    // renames it over this one.
    return ::access(folder.constData(), W_OK | X_OK) == 0;
}

LargeString WineHive::serialize(std::vector<std::pair<Id, std::size_t>>* blocks) const
{
    LargeString out;
    // Room for the old text plus a sixteenth, so a few rewritten keys fit without growing the
    // buffer.
    out.reserve(text_.size() + text_.size() / 16 + 4096);
    out.append(text_, 0, headerEnd_);
    // Text without a header starts with the signature line instead.
    if (out.empty()) {
        out = winereg::kSignature;
        out += '\n';
    }
    // Blocks are separated by one empty line.
    auto separate = [&out] {
        // separate makes out end in exactly one empty line: "x" gets "\n\n", "x\n" gets "\n",
        // "x\n\n" nothing.
        if (!out.empty() && out.back() != '\n')
            out += '\n';
        if (out.size() < 2 || out[out.size() - 2] != '\n')
            out += '\n';
    };
    std::u16string path;
    std::vector<std::pair<Id, std::size_t>> stack;  // key, length of path before its name
    // Pushed in reverse, so the first child in fold order is popped first.
    for (auto it = node(kRoot).children.rbegin(); it != node(kRoot).children.rend(); ++it)
        stack.emplace_back(*it, 0);
    if (blocks)
        blocks->clear();
    // The root's own values, should it have any, stand under the empty path.
    const Node& root = node(kRoot);
    // Pushed last, the root is popped first, so its block comes before every other key's.
    if (root.changed ? !root.values.empty() : root.hasBlock)
        stack.emplace_back(kRoot, 0);
    while (!stack.empty()) {
        const auto [key, prefix] = stack.back();
        stack.pop_back();
        const Node& n = node(key);
        // Each entry carries its parent's path length, so cutting path back to it and adding the
        // name gives this key's path without rebuilding it.
        path.resize(prefix);
        if (key != kRoot) {
            if (prefix)
                path += u'\\';
            path += winereg::utf8ToUnits(n.name);
        }
        // A changed key gets a block when it has values, no subkeys (so an empty key is not lost),
        // a class, a link, or had a block before; a changed key holding only subkeys is left to be
        // implied by their paths.
        const bool write = n.changed ? (!n.values.empty() || n.children.empty() || n.hasBlock || n.link || n.hasClass)
                                     : n.hasBlock;
        if (write) {
            separate();
            if (blocks)
                blocks->emplace_back(key, out.size());
            if (!n.changed) {
                // An unchanged key copies its old bytes, including lines this code never parses.
                out.append(text_, n.blockBegin, n.blockEnd - n.blockBegin);
            } else {
                std::string keyLine;
                winereg::appendKeyLine(path, n.modified, keyLine);
                out += keyLine;
                out += "#time=";
                char buffer[24];
                // The time is lowercase hex without padding; e.g. modified 255 gives "#time=ff".
                std::snprintf(buffer, sizeof buffer, "%llx", static_cast<unsigned long long>(n.modified));
                out += buffer;
                out += '\n';
                std::string lines;
                if (const std::u16string* name = n.hasClass ? className(key) : nullptr) {
                    lines += "#class=\"";
                    winereg::appendEscaped(*name, "\"", lines);
                    lines += "\"\n";
                }
                if (n.link)
                    lines += "#link\n";
                for (const Value& value : n.values)
                    winereg::appendValue(value, lines);
                out += lines;
            }
        }
        // The root's children were pushed before the loop.
        if (key == kRoot)
            continue;
        const std::size_t length = path.size();
        // In the order Wine writes them, which differs from the registry's
        // only for some names.
        const bool alike = std::all_of(n.children.begin(), n.children.end(),
                                       [this](Id child) { return winereg::ordersAlike(node(child).name); });
        if (alike) {
            for (auto it = n.children.rbegin(); it != n.children.rend(); ++it)
                stack.emplace_back(*it, length);
        } else {
            std::vector<std::pair<std::string, Id>> ordered;
            ordered.reserve(n.children.size());
            for (Id child : n.children)
                ordered.emplace_back(winereg::orderKey(node(child).name), child);
            std::stable_sort(ordered.begin(), ordered.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            for (auto it = ordered.rbegin(); it != ordered.rend(); ++it)
                stack.emplace_back(it->second, length);
        }
    }
    // The file ends with the last line's newline, without an empty line.
    while (out.size() > 1 && out.back() == '\n' && out[out.size() - 2] == '\n')
        out.pop_back();
    // Trailing empty lines were cut above; output lacking a final newline gets one.
    if (!out.empty() && out.back() != '\n')
        out += '\n';
    return out;
}

bool WineHive::save(QString* error)
{
    std::vector<std::pair<Id, std::size_t>> blocks;
    // blocks records where each written key's block starts in the new text.
    LargeString text = serialize(&blocks);

    const QFileInfo info(path_);
    // The temporary file sits in the same folder, so the rename stays on one file system; the
    // process id keeps two processes' temporaries apart.
    const QString temp = info.absoluteDir().filePath(info.fileName() + QStringLiteral(".orvintale-%1.tmp").arg(::getpid()));
    const QByteArray nativeTemp = QFile::encodeName(temp);
    const QByteArray native = QFile::encodeName(path_);
    struct stat st {};
    // The new file takes the old one's permission bits, or 0644 less the umask when there is no
    // old file.
    const mode_t mode = ::stat(native.constData(), &st) == 0 ? (st.st_mode & 07777) : 0644;
    ::unlink(nativeTemp.constData());
    // A temporary left by an earlier run with the same process id was unlinked just before, so
    // O_EXCL does not trip over it.
    const int fd = ::open(nativeTemp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
        *error = describe(path_, QStringLiteral("cannot be replaced: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    // fsync before the rename puts the new text on disk before the file's name points to it.
    const bool written = write(fd, text.data(), text.size()) && ::fsync(fd) == 0;
    // close can change errno, so the error of write or fsync is kept for the message.
    const int savedErrno = errno;
    if (::close(fd) != 0 || !written) {
        ::unlink(nativeTemp.constData());
        *error = describe(path_, QStringLiteral("cannot be written: %1").arg(QString::fromLocal8Bit(std::strerror(written ? errno : savedErrno))));
        return false;
    }
    // rename replaces the old file in one step, so readers see the old text or the new; on failure
    // the temporary file goes and the old file stays.
    if (::rename(nativeTemp.constData(), native.constData()) != 0) {
        const int renameErrno = errno;
        ::unlink(nativeTemp.constData());
        *error = describe(path_, QStringLiteral("cannot be replaced: %1").arg(QString::fromLocal8Bit(std::strerror(renameErrno))));
        return false;
    }
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    // Syncing the folder makes the rename itself durable; a failure here is not reported, since
    // the file is already replaced.
    if (const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }

    // The new text is the base from now on: every written key points into it.
    for (Node& n : nodes_) {
        // Every key is reset, also those not written, so none keeps offsets into the old text.
        n.changed = false;
        n.hasBlock = false;
    }
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        Node& n = node(blocks[i].first);
        n.blockBegin = blocks[i].second;
        // A block runs to the next block's start, taking its separating empty line along, or to
        // the end of the text.
        n.blockEnd = i + 1 < blocks.size() ? blocks[i + 1].second : text.size();
        n.valuesBegin = nextLine(text, n.blockBegin);
        // Values begin after the key line and its "#" lines (time, class, link).
        while (n.valuesBegin < n.blockEnd && text[n.valuesBegin] == '#')
            n.valuesBegin = nextLine(text, n.valuesBegin);
        n.hasBlock = true;
    }
    text_ = std::move(text);
    // The header ends where the first key line starts.
    headerEnd_ = nextKeyLine(text_, 0);
    changes_ = 0;
    // If stat fails here the old stamp stays, and changedOnDisk will report the file as changed.
    if (::stat(native.constData(), &st) == 0)
        stamp_ = stampOf(st);
    return true;
}

bool WineHive::changedOnDisk() const
{
    struct stat st {};
    const QByteArray native = QFile::encodeName(path_);
    // A file that can no longer be stat'ed counts as changed.
    if (::stat(native.constData(), &st) != 0)
        return true;
    return !(stampOf(st) == stamp_);
}

}  // namespace orv::platform
