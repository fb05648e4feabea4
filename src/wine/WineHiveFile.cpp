// A Wine registry file on disk: reading it, telling whether it changed,
// its new text with every change (unchanged keys copied as they were), and
// replacing it atomically, through a symbolic link where it is one.

#include "platform/TextCodec.h"
#include "wine/WineHive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace orv::wine {

using winereg::nextKeyLine;
using winereg::nextLine;

namespace {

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
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *error = describe(path, QStringLiteral("cannot be opened: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        *error = describe(path, QStringLiteral("is not a file"));
        return false;
    }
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
        done += static_cast<std::size_t>(n);
    }
    text.resize(done);
    ::close(fd);
    stamp = stampOf(st);
    return true;
}

namespace {

QString errnoText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// The file a path names, through symbolic links; the path itself when it
// names nothing.
QByteArray targetOf(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    char* resolved = ::realpath(native.constData(), nullptr);
    QByteArray target = resolved ? QByteArray(resolved) : native;
    std::free(resolved);
    return target;
}

QByteArray folderOf(const QByteArray& file)
{
    const qsizetype slash = file.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : file.left(slash);
}

QByteArray nameOf(const QByteArray& file) { return file.mid(file.lastIndexOf('/') + 1); }

QByteArray tempSuffix(pid_t pid) { return ".orvintale-" + QByteArray::number(pid) + ".tmp"; }

// The process id in a name "<file>.orvintale-<pid>.tmp"; 0 when the name
// is not of that pattern.
pid_t writerOf(std::string_view entry, std::string_view file)
{
    constexpr std::string_view middle = ".orvintale-", end = ".tmp";
    if (entry.size() <= file.size() + middle.size() + end.size() || !entry.starts_with(file) ||
        !entry.substr(file.size()).starts_with(middle) || !entry.ends_with(end))
        return 0;
    const std::string_view digits = entry.substr(file.size() + middle.size(),
                                                 entry.size() - file.size() - middle.size() - end.size());
    if (digits.size() > 9)
        return 0;
    pid_t pid = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return 0;
        pid = pid * 10 + (c - '0');
    }
    return pid;
}

}  // namespace

QString WineHive::unwritable() const
{
    const QByteArray target = targetOf(path_);
    const QString shown = target == QFile::encodeName(path_)
                              ? QString()
                              : QStringLiteral(" (through the link to \"%1\")").arg(QFile::decodeName(target));
    struct stat st {};
    if (::stat(target.constData(), &st) != 0)
        return describe(path_, QStringLiteral("cannot be found%1: %2").arg(shown, errnoText(errno)));
    if (st.st_nlink > 1)
        return describe(path_, QStringLiteral("%1has other names as well (hard links, %2 names in all): a new file "
                                              "in its place would part it from them, and writing it in place could "
                                              "leave it half-written. Give it a file of its own to change it here")
                                   .arg(shown.isEmpty() ? QString() : shown.mid(1) + u' ')
                                   .arg(qulonglong(st.st_nlink)));
    if ((st.st_mode & 0222) == 0)
        return describe(path_, QStringLiteral("is read-only%1").arg(shown));
    if (::access(target.constData(), W_OK) != 0)
        return describe(path_, errno == EROFS ? QStringLiteral("is on a file system mounted read-only%1").arg(shown)
                                              : QStringLiteral("is read-only for this user%1").arg(shown));
    const QByteArray folder = folderOf(target);
    if (::access(folder.constData(), W_OK | X_OK) != 0)
        return describe(path_, errno == EROFS
                                   ? QStringLiteral("is on a file system mounted read-only%1").arg(shown)
                                   : QStringLiteral("is in a folder that is read-only for this user (\"%1\")")
                                         .arg(QFile::decodeName(folder)));
    return {};
}

void WineHive::removeLeftovers() const
{
    const QByteArray target = targetOf(path_);
    const QByteArray folder = folderOf(target);
    const QByteArray file = nameOf(target);
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return;
    const int at = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const pid_t pid = writerOf(entry->d_name, std::string_view(file.constData(), std::size_t(file.size())));
        // This process's own is its own business; one whose process still
        // runs may be at work (or its id went to another process: it stays).
        if (pid <= 0 || pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH)
            continue;
        const int fd = ::openat(at, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened {}, named {};
        // A writer at work holds its file locked; remove it only while
        // holding the lock, and only while the name still names that file.
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(at, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_ino == opened.st_ino &&
            named.st_dev == opened.st_dev)
            ::unlinkat(at, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

LargeString WineHive::serialize(std::vector<std::pair<Id, std::size_t>>* blocks) const
{
    const std::string_view eol = crlf_ ? "\r\n" : "\n";
    LargeString out;
    out.reserve(text_.size() + text_.size() / 16 + 4096);
    out.append(text_, 0, headerEnd_);
    if (out.empty()) {
        out = winereg::kSignature;
        out += eol;
    }
    // Text written here has "\n" line ends, made "\r\n" for a CR LF file.
    auto appendLines = [&](std::string_view lines) {
        if (!crlf_) {
            out += lines;
            return;
        }
        for (const char c : lines) {
            if (c == '\n')
                out += '\r';
            out += c;
        }
    };
    // Whether the text ends in an empty line (blanks only) after another line.
    auto endsBlank = [&out] {
        if (out.empty() || out.back() != '\n')
            return false;
        for (std::size_t i = out.size() - 1; i > 0; --i) {
            if (out[i - 1] == '\n')
                return true;
            if (!winereg::isBlank(out[i - 1]))
                return false;
        }
        return false;
    };
    // Blocks are separated by one empty line.
    auto separate = [&] {
        if (out.back() != '\n')
            out += eol;
        if (!endsBlank())
            out += eol;
    };
    std::string path;  // escaped as in a key line
    std::vector<std::pair<Id, std::size_t>> stack;  // key, length of path before its name
    for (auto it = node(kRoot).children.rbegin(); it != node(kRoot).children.rend(); ++it)
        stack.emplace_back(*it, 0);
    if (blocks)
        blocks->clear();
    // The root's own values, should it have any, stand under the empty path.
    const Node& root = node(kRoot);
    if (root.changed ? (!root.values.empty() || root.hasBlock || root.link || root.hasClass) : root.hasBlock)
        stack.emplace_back(kRoot, 0);
    std::string lines;
    while (!stack.empty()) {
        const auto [key, prefix] = stack.back();
        stack.pop_back();
        const Node& n = node(key);
        path.resize(prefix);
        if (key != kRoot) {
            if (prefix)
                path += "\\\\";
            winereg::appendEscaped(platform::utf8ToUtf16(n.name), "[]", path);
        }
        const bool write = n.changed ? (!n.values.empty() || n.children.empty() || n.hasBlock || n.link || n.hasClass)
                                     : n.hasBlock;
        if (write) {
            separate();
            if (blocks)
                blocks->emplace_back(key, out.size());
            if (!n.changed && !n.respelled) {
                out.append(text_, n.blockBegin, n.blockEnd - n.blockBegin);
            } else if (!n.changed) {
                // Its key line spells a level another way than the key's first
                // line did: the line names the key as it is kept, the rest of
                // the block stays as it was.
                std::size_t at = winereg::lineContent(text_, n.blockBegin) + 1;
                std::u16string ignored;
                winereg::decodeEscaped(text_, at, ']', ignored);
                lines.assign(1, '[');
                lines += path;
                appendLines(lines);
                out.append(text_, at, n.blockEnd - at);
            } else {
                lines.clear();
                winereg::appendKeyLine(path, n.modified, lines);
                lines += "#time=";
                char buffer[24];
                std::snprintf(buffer, sizeof buffer, "%llx", static_cast<unsigned long long>(n.modified));
                lines += buffer;
                lines += '\n';
                if (const std::u16string* name = n.hasClass ? className(key) : nullptr) {
                    lines += "#class=\"";
                    winereg::appendEscaped(*name, "\"", lines);
                    lines += "\"\n";
                }
                if (n.link)
                    lines += "#link\n";
                for (const Value& value : n.values)
                    winereg::appendValue(value, lines);
                appendLines(lines);
            }
        }
        if (key == kRoot)
            continue;
        // Subkeys in the order Wine keeps and writes them.
        const std::size_t length = path.size();
        for (auto it = n.children.rbegin(); it != n.children.rend(); ++it)
            stack.emplace_back(*it, length);
    }
    // The file ends with the last line's line end, without an empty line.
    while (endsBlank()) {
        std::size_t start = out.size() - 1;
        while (out[start - 1] != '\n')
            --start;
        out.resize(start);
    }
    if (out.back() != '\n')
        out += eol;
    return out;
}

struct WineHive::Pending {
    LargeString text;
    std::vector<std::pair<Id, std::size_t>> blocks;
    QByteArray target;  // the file replaced (through links)
    QByteArray temp;    // the new file beside it
    int fd = -1;        // open, and locked, until committed or discarded
};

WineHive::WineHive() = default;

WineHive::~WineHive() { discard(); }

bool WineHive::prepare(QString* error)
{
    discard();
    auto pending = std::make_unique<Pending>();
    pending->target = targetOf(path_);
    struct stat st {};
    const bool exists = ::stat(pending->target.constData(), &st) == 0;
    if (exists && st.st_nlink > 1) {
        *error = unwritable();
        return false;
    }
    const mode_t mode = exists ? (st.st_mode & 07777) : 0644;
    removeLeftovers();
    pending->text = serialize(&pending->blocks);
    pending->temp = pending->target + tempSuffix(::getpid());
    const char* temp = pending->temp.constData();
    ::unlink(temp);  // this process's own, should a failed write have left one
    const int fd = ::open(temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
        *error = describe(path_, QStringLiteral("cannot be replaced: %1").arg(errnoText(errno)));
        return false;
    }
    // Held until the file is renamed or removed: a later writer that finds
    // the file left behind leaves it alone while this lock is held.
    ::flock(fd, LOCK_EX);
    const bool written = write(fd, pending->text.data(), pending->text.size()) && ::fsync(fd) == 0;
    if (!written) {
        const int savedErrno = errno;
        ::unlink(temp);
        ::close(fd);
        *error = describe(path_, QStringLiteral("cannot be written: %1").arg(errnoText(savedErrno)));
        return false;
    }
    pending->fd = fd;
    pending_ = std::move(pending);
    return true;
}

void WineHive::discard()
{
    if (!pending_)
        return;
    if (pending_->fd >= 0) {
        ::unlink(pending_->temp.constData());
        ::close(pending_->fd);
    }
    pending_.reset();
}

bool WineHive::commit(QString* error)
{
    if (!pending_) {
        *error = describe(path_, QStringLiteral("has no new text to replace it"));
        return false;
    }
    if (::rename(pending_->temp.constData(), pending_->target.constData()) != 0) {
        *error = describe(path_, QStringLiteral("cannot be replaced: %1").arg(errnoText(errno)));
        discard();
        return false;
    }
    const QByteArray folder = folderOf(pending_->target);
    if (const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    ::close(pending_->fd);
    std::unique_ptr<Pending> done = std::move(pending_);

    // The new text is the base from now on: every written key points into it.
    for (Node& n : nodes_) {
        n.changed = false;
        n.hasBlock = false;
        n.respelled = false;
    }
    const std::vector<std::pair<Id, std::size_t>>& blocks = done->blocks;
    LargeString& text = done->text;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        Node& n = node(blocks[i].first);
        n.blockBegin = blocks[i].second;
        n.blockEnd = i + 1 < blocks.size() ? blocks[i + 1].second : text.size();
        n.valuesBegin = nextLine(text, n.blockBegin);
        while (n.valuesBegin < n.blockEnd && text[winereg::lineContent(text, n.valuesBegin)] == '#')
            n.valuesBegin = nextLine(text, n.valuesBegin);
        n.hasBlock = true;
    }
    text_ = std::move(text);
    headerEnd_ = nextKeyLine(text_, 0);
    changes_ = 0;
    struct stat st {};
    if (::stat(QFile::encodeName(path_).constData(), &st) == 0)
        stamp_ = stampOf(st);
    return true;
}

bool WineHive::save(QString* error) { return prepare(error) && commit(error); }

bool WineHive::changedOnDisk() const
{
    struct stat st {};
    const QByteArray native = QFile::encodeName(path_);
    if (::stat(native.constData(), &st) != 0)
        return true;
    return !(stampOf(st) == stamp_);
}

}  // namespace orv::wine
