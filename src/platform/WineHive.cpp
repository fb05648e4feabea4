#include "WineHive.h"

#include "RegistryNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace orv::platform {

struct WineHive::Parsed {
    LargeString text;
    std::size_t headerEnd = 0;
    std::string relativeTo;
    std::string arch;
    LargeVector<Node> nodes;
    std::vector<std::pair<Id, std::u16string>> classNames;
    Stamp stamp;
};

namespace {

constexpr char16_t kLevelBreak = 0xFFFF;

QString describe(const QString& path, const QString& problem)
{
    return QStringLiteral("Wine registry file \"%1\" %2").arg(QDir::toNativeSeparators(path), problem);
}

std::size_t lineEnd(std::string_view text, std::size_t pos)
{
    const std::size_t end = text.find('\n', pos);
    return end == std::string_view::npos ? text.size() : end;
}

std::size_t nextLine(std::string_view text, std::size_t pos)
{
    const std::size_t end = lineEnd(text, pos);
    return end < text.size() ? end + 1 : end;
}

// The start of the next line that begins with '[' at or after pos.
std::size_t nextKeyLine(std::string_view text, std::size_t pos)
{
    if (pos < text.size() && text[pos] == '[' && (pos == 0 || text[pos - 1] == '\n'))
        return pos;
    const std::size_t found = text.find("\n[", pos == 0 ? 0 : pos - 1);
    return found == std::string_view::npos ? text.size() : found + 1;
}

// Parses the value lines of a block into values; a name already there
// (compared without case) is replaced in its place.
void parseValues(std::string_view text, std::size_t begin, std::size_t end, std::vector<winereg::FileValue>& values)
{
    const std::string_view block = text.substr(0, end);
    const bool merging = !values.empty();
    for (std::size_t pos = begin; pos < end;) {
        const char c = block[pos];
        if (c != '"' && c != '@') {
            pos = nextLine(block, pos);
            continue;
        }
        winereg::FileValue value;
        if (!winereg::parseValue(block, pos, value))
            continue;  // a malformed line is left out, as Wine leaves it out
        if (merging) {
            const std::string fold = foldName(value.name);
            const auto same = std::find_if(values.begin(), values.end(),
                                           [&](const winereg::FileValue& e) { return foldName(e.name) == fold; });
            if (same != values.end()) {
                *same = std::move(value);
                continue;
            }
        }
        values.push_back(std::move(value));
    }
}

bool foldedEquals(const std::string& name, std::string_view fold)
{
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c >= 0x80)
            return foldName(name) == fold;
        const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : static_cast<char>(c);
        if (i >= fold.size() || upper != fold[i])
            return false;
    }
    return name.size() == fold.size();
}

// Whether the quoted name starting at text[pos] (after its quote) is fold;
// plain ASCII is compared as it stands, anything escaped is decoded.
bool rawNameMatches(std::string_view text, std::size_t pos, std::string_view fold)
{
    std::size_t i = 0;
    for (; pos < text.size(); ++pos, ++i) {
        const auto c = static_cast<unsigned char>(text[pos]);
        if (c == '"')
            return i == fold.size();
        if (c == '\\' || c >= 0x80)
            break;
        const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : static_cast<char>(c);
        if (i >= fold.size() || upper != fold[i])
            return false;
    }
    std::size_t start = pos - i;
    std::u16string units;
    if (!winereg::decodeEscaped(text, start, '"', units))
        return false;
    return foldName(winereg::unitsToUtf8(units)) == fold;
}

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
    stamp = Stamp{std::uint64_t(st.st_dev), std::uint64_t(st.st_ino), std::uint64_t(st.st_size),
                  std::uint64_t(st.st_mtim.tv_sec) * 1000000000ull + std::uint64_t(st.st_mtim.tv_nsec),
                  std::uint64_t(st.st_ctim.tv_sec) * 1000000000ull + std::uint64_t(st.st_ctim.tv_nsec)};
    return true;
}

bool WineHive::parse(LargeString text, Parsed& out, QString* error, const QString& path)
{
    const std::string_view t(text);
    if (!t.starts_with(winereg::kSignature)) {
        *error = describe(path, QStringLiteral("is not a Wine registry file (its first line is not \"%1\")")
                                    .arg(QLatin1String(winereg::kSignature.data(), qsizetype(winereg::kSignature.size()))));
        return false;
    }
    out.headerEnd = nextKeyLine(t, 0);
    for (std::size_t pos = 0; pos < out.headerEnd; pos = nextLine(t, pos)) {
        const std::string_view line = t.substr(pos, lineEnd(t, pos) - pos);
        if (line.starts_with(winereg::kRelativeTo)) {
            std::size_t at = pos + winereg::kRelativeTo.size();
            std::u16string units;
            winereg::decodeEscaped(t, at, '\n', units, true);
            for (char16_t& u : units)
                if (u == kLevelBreak)
                    u = u'\\';
            out.relativeTo = winereg::unitsToUtf8(units);
            while (!out.relativeTo.empty() && (out.relativeTo.back() == '\r' || out.relativeTo.back() == ' '))
                out.relativeTo.pop_back();
        } else if (line.starts_with("#arch=")) {
            out.arch = std::string(line.substr(6));
            while (!out.arch.empty() && (out.arch.back() == '\r' || out.arch.back() == ' '))
                out.arch.pop_back();
        }
    }

    LargeVector<Node>& nodes = out.nodes;
    std::size_t keyLines = 0;
    for (const char* at = text.data() + out.headerEnd; at && at < text.data() + text.size();) {
        at = static_cast<const char*>(std::memchr(at, '[', std::size_t(text.data() + text.size() - at)));
        if (at)
            ++keyLines, ++at;
    }
    nodes.reserve(keyLines + keyLines / 4 + 16);
    nodes.emplace_back();  // id 0: no key
    nodes.back().alive = false;
    nodes.emplace_back();  // the root
    // The levels of the previous key line and their ids: consecutive lines
    // share most of their path, which is then not looked up again.
    std::u16string units;

    auto childOf = [&nodes](Id parent, std::string name, std::string fold) -> Id {
        const std::vector<Id>& children = nodes[std::size_t(parent)].children;
        std::size_t index = children.size();
        // Wine writes keys in order, so a new key usually comes last.
        if (!children.empty() && !(nodes[std::size_t(children.back())].fold < fold)) {
            const auto at = std::lower_bound(children.begin(), children.end(), fold, [&nodes](Id a, const std::string& f) {
                return nodes[std::size_t(a)].fold < f;
            });
            if (at != children.end() && nodes[std::size_t(*at)].fold == fold)
                return *at;
            index = std::size_t(at - children.begin());
        }
        const Id id = Id(nodes.size());
        Node child;
        child.name = std::move(name);
        child.fold = std::move(fold);
        child.parent = parent;
        child.valuesLoaded = true;  // a key without a block of its own has no values
        nodes.push_back(std::move(child));
        std::vector<Id>& list = nodes[std::size_t(parent)].children;
        list.insert(list.begin() + std::ptrdiff_t(index), id);
        return id;
    };
    // The levels of the previous key line: consecutive lines share most of
    // their path, which is then not looked up again.
    std::vector<Id> previousIds;
    std::vector<std::string> names;

    for (std::size_t pos = out.headerEnd; pos < t.size();) {
        const std::size_t lineStart = pos;
        std::size_t at = pos + 1;
        names.clear();
        // Plain ASCII with no escape but the level separator "\\\\" is split
        // where it stands; anything else is decoded first.
        bool plain = true;
        std::size_t levelStart = at;
        for (; at < t.size(); ++at) {
            const auto c = static_cast<unsigned char>(t[at]);
            if (c == ']' || c == '\n' || c >= 0x80)
                break;
            if (c == '\\') {
                if (at + 1 >= t.size() || t[at + 1] != '\\') {
                    plain = false;
                    break;
                }
                if (at > levelStart)
                    names.emplace_back(t.substr(levelStart, at - levelStart));
                ++at;
                levelStart = at + 1;
            }
        }
        if (plain && at < t.size() && t[at] == ']') {
            if (at > levelStart)
                names.emplace_back(t.substr(levelStart, at - levelStart));
        } else {
            names.clear();
            at = pos + 1;
            units.clear();
            if (!winereg::decodeEscaped(t, at, ']', units, true)) {
                pos = nextKeyLine(t, nextLine(t, pos));  // a malformed key line and its values are left out
                continue;
            }
            for (std::size_t begin = 0; begin <= units.size();) {
                std::size_t end = units.find(kLevelBreak, begin);
                if (end == std::u16string::npos)
                    end = units.size();
                if (end > begin)  // an empty level (a doubled separator) is skipped
                    names.push_back(winereg::unitsToUtf8(std::u16string_view(units).substr(begin, end - begin)));
                begin = end + 1;
            }
        }
        Id current = kRoot;
        bool same = true;
        for (std::size_t depth = 0; depth < names.size(); ++depth) {
            if (same && depth < previousIds.size() && nodes[std::size_t(previousIds[depth])].name == names[depth]) {
                current = previousIds[depth];
                continue;
            }
            same = false;
            std::string fold = foldName(names[depth]);
            current = childOf(current, std::move(names[depth]), std::move(fold));
            previousIds.resize(depth);
            previousIds.push_back(current);
        }
        previousIds.resize(names.size());

        pos = nextLine(t, at);
        std::size_t valuesBegin = pos;
        bool link = false, hasClass = false;
        std::u16string className;
        while (valuesBegin < t.size() && t[valuesBegin] == '#') {
            const std::string_view line = t.substr(valuesBegin, lineEnd(t, valuesBegin) - valuesBegin);
            if (line.starts_with("#link")) {
                link = true;
            } else if (line.starts_with("#class=\"")) {
                std::size_t c = valuesBegin + 8;
                if (winereg::decodeEscaped(t, c, '"', className))
                    hasClass = true;
            }
            valuesBegin = nextLine(t, valuesBegin);
        }
        const std::size_t blockEnd = nextKeyLine(t, valuesBegin);
        Node& key = nodes[std::size_t(current)];
        if (key.hasBlock) {
            // A second block for the same key: both are read now, a later
            // value of a name replacing the earlier, and the key is written
            // anew when the file is saved.
            if (!key.valuesLoaded) {
                key.values.clear();
                parseValues(t, key.valuesBegin, key.blockEnd, key.values);
            }
            parseValues(t, valuesBegin, blockEnd, key.values);
            key.valuesLoaded = true;
            key.changed = true;
            key.modified = winereg::fileTimeNow();
        } else {
            key.blockBegin = lineStart;
            key.valuesBegin = valuesBegin;
            key.blockEnd = blockEnd;
            key.valuesLoaded = false;
            key.hasBlock = true;
        }
        key.link = key.link || link;
        if (hasClass) {
            key.hasClass = true;
            out.classNames.emplace_back(current, std::move(className));
        }
        pos = blockEnd;
    }
    out.text = std::move(text);
    return true;
}

std::unique_ptr<WineHive> WineHive::load(const QString& path, QString* error)
{
    Parsed parsed;
    LargeString text;
    if (!readFile(path, text, parsed.stamp, error) || !parse(std::move(text), parsed, error, path))
        return nullptr;
    std::unique_ptr<WineHive> hive(new WineHive);
    hive->path_ = path;
    hive->adopt(std::move(parsed));
    return hive;
}

void WineHive::adopt(Parsed&& parsed)
{
    text_ = std::move(parsed.text);
    headerEnd_ = parsed.headerEnd;
    relativeTo_ = std::move(parsed.relativeTo);
    arch_ = std::move(parsed.arch);
    nodes_ = std::move(parsed.nodes);
    classNames_ = std::move(parsed.classNames);
    stamp_ = parsed.stamp;
    changes_ = 0;
    for (const Node& n : nodes_)
        changes_ += n.changed ? 1 : 0;
}

bool WineHive::writable() const
{
    struct stat st {};
    const QByteArray native = QFile::encodeName(path_);
    if (::stat(native.constData(), &st) != 0 || (st.st_mode & 0222) == 0 || ::access(native.constData(), W_OK) != 0)
        return false;
    const QByteArray folder = QFile::encodeName(QFileInfo(path_).absolutePath());
    return ::access(folder.constData(), W_OK | X_OK) == 0;
}

WineHive::Id WineHive::findChild(Id parent, std::string_view fold) const
{
    const std::vector<Id>& list = node(parent).children;
    const auto at = std::lower_bound(list.begin(), list.end(), fold,
                                     [this](Id a, std::string_view f) { return std::string_view(node(a).fold) < f; });
    return at != list.end() && node(*at).fold == fold ? *at : 0;
}

void WineHive::loadValues(Node& n) const
{
    if (n.valuesLoaded)
        return;
    n.valuesLoaded = true;
    n.values.clear();
    parseValues(text_, n.valuesBegin, n.blockEnd, n.values);
}

const std::vector<WineHive::Value>& WineHive::values(Id key)
{
    Node& n = node(key);
    loadValues(n);
    return n.values;
}

std::string WineHive::keyPath(Id key) const
{
    std::vector<const std::string*> names;
    for (Id k = key; k != kRoot && k > 0; k = node(k).parent)
        names.push_back(&node(k).name);
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!path.empty())
            path += '\\';
        path += **it;
    }
    return path;
}

void WineHive::touch(Id key)
{
    Node& n = node(key);
    loadValues(n);
    if (!n.changed)
        ++changes_;
    n.changed = true;
    n.modified = winereg::fileTimeNow();
}

void WineHive::insertChild(Id parent, Id child)
{
    std::vector<Id>& list = node(parent).children;
    const std::string& fold = node(child).fold;
    const auto at = std::lower_bound(list.begin(), list.end(), fold,
                                     [this](Id a, const std::string& f) { return node(a).fold < f; });
    list.insert(at, child);
}

WineHive::Id WineHive::addChild(Id parent, std::string_view name)
{
    Node child;
    child.name = std::string(name);
    child.fold = foldName(name);
    child.parent = parent;
    child.valuesLoaded = true;
    const Id id = Id(nodes_.size());
    nodes_.push_back(std::move(child));
    insertChild(parent, id);
    touch(id);
    touch(parent);
    return id;
}

void WineHive::removeTree(Id key)
{
    const Id parent = node(key).parent;
    std::vector<Id>& siblings = node(parent).children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), key), siblings.end());
    std::vector<Id> pending{key};
    while (!pending.empty()) {
        const Id k = pending.back();
        pending.pop_back();
        Node& n = node(k);
        pending.insert(pending.end(), n.children.begin(), n.children.end());
        if (n.changed)
            --changes_;
        n = Node{};
        n.alive = false;
    }
    touch(parent);
}

bool WineHive::findValue(Id key, std::string_view fold, Value& out)
{
    Node& n = node(key);
    if (n.valuesLoaded) {
        for (const Value& value : n.values) {
            if (foldedEquals(value.name, fold)) {
                out = value;
                return true;
            }
        }
        return false;
    }
    // The block's lines, without parsing the values of other names.
    const std::string_view block = std::string_view(text_).substr(0, n.blockEnd);
    for (std::size_t pos = n.valuesBegin; pos < n.blockEnd;) {
        const char c = block[pos];
        if ((c == '"' && rawNameMatches(block, pos + 1, fold)) || (c == '@' && fold.empty()))
            return winereg::parseValue(block, pos, out);
        pos = nextLine(block, pos);
    }
    return false;
}

bool WineHive::hasValue(Id key, std::string_view fold)
{
    const Node& n = node(key);
    if (n.valuesLoaded)
        return std::any_of(n.values.begin(), n.values.end(), [&](const Value& v) { return foldedEquals(v.name, fold); });
    const std::string_view block = std::string_view(text_).substr(0, n.blockEnd);
    for (std::size_t pos = n.valuesBegin; pos < n.blockEnd; pos = nextLine(block, pos)) {
        const char c = block[pos];
        if ((c == '"' && rawNameMatches(block, pos + 1, fold)) || (c == '@' && fold.empty()))
            return true;
    }
    return false;
}

void WineHive::clearKey(Id key)
{
    const std::vector<Id> children = node(key).children;
    for (Id child : children)
        removeTree(child);
    touch(key);
    node(key).values.clear();
}

std::vector<WineHive::Value>& WineHive::editValues(Id key)
{
    touch(key);
    return node(key).values;
}

const std::u16string* WineHive::className(Id key) const
{
    for (const auto& [id, name] : classNames_)
        if (id == key)
            return &name;
    return nullptr;
}

LargeString WineHive::serialize(std::vector<std::pair<Id, std::size_t>>* blocks) const
{
    LargeString out;
    out.reserve(text_.size() + text_.size() / 16 + 4096);
    out.append(text_, 0, headerEnd_);
    if (out.empty()) {
        out = winereg::kSignature;
        out += '\n';
    }
    // Blocks are separated by one empty line.
    auto separate = [&out] {
        if (!out.empty() && out.back() != '\n')
            out += '\n';
        if (out.size() < 2 || out[out.size() - 2] != '\n')
            out += '\n';
    };
    std::u16string path;
    std::vector<std::pair<Id, std::size_t>> stack;  // key, length of path before its name
    for (auto it = node(kRoot).children.rbegin(); it != node(kRoot).children.rend(); ++it)
        stack.emplace_back(*it, 0);
    if (blocks)
        blocks->clear();
    // The root's own values, should it have any, stand under the empty path.
    const Node& root = node(kRoot);
    if (root.changed ? !root.values.empty() : root.hasBlock)
        stack.emplace_back(kRoot, 0);
    while (!stack.empty()) {
        const auto [key, prefix] = stack.back();
        stack.pop_back();
        const Node& n = node(key);
        path.resize(prefix);
        if (key != kRoot) {
            if (prefix)
                path += u'\\';
            path += winereg::utf8ToUnits(n.name);
        }
        const bool write = n.changed ? (!n.values.empty() || n.children.empty() || n.hasBlock || n.link || n.hasClass)
                                     : n.hasBlock;
        if (write) {
            separate();
            if (blocks)
                blocks->emplace_back(key, out.size());
            if (!n.changed) {
                out.append(text_, n.blockBegin, n.blockEnd - n.blockBegin);
            } else {
                std::string keyLine;
                winereg::appendKeyLine(path, n.modified, keyLine);
                out += keyLine;
                out += "#time=";
                char buffer[24];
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
    if (!out.empty() && out.back() != '\n')
        out += '\n';
    return out;
}

bool WineHive::save(QString* error)
{
    std::vector<std::pair<Id, std::size_t>> blocks;
    LargeString text = serialize(&blocks);

    const QFileInfo info(path_);
    const QString temp = info.absoluteDir().filePath(info.fileName() + QStringLiteral(".orvintale-%1.tmp").arg(::getpid()));
    const QByteArray nativeTemp = QFile::encodeName(temp);
    const QByteArray native = QFile::encodeName(path_);
    struct stat st {};
    const mode_t mode = ::stat(native.constData(), &st) == 0 ? (st.st_mode & 07777) : 0644;
    ::unlink(nativeTemp.constData());
    const int fd = ::open(nativeTemp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
        *error = describe(path_, QStringLiteral("cannot be replaced: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    const bool written = write(fd, text.data(), text.size()) && ::fsync(fd) == 0;
    const int savedErrno = errno;
    if (::close(fd) != 0 || !written) {
        ::unlink(nativeTemp.constData());
        *error = describe(path_, QStringLiteral("cannot be written: %1").arg(QString::fromLocal8Bit(std::strerror(written ? errno : savedErrno))));
        return false;
    }
    if (::rename(nativeTemp.constData(), native.constData()) != 0) {
        const int renameErrno = errno;
        ::unlink(nativeTemp.constData());
        *error = describe(path_, QStringLiteral("cannot be replaced: %1").arg(QString::fromLocal8Bit(std::strerror(renameErrno))));
        return false;
    }
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    if (const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }

    // The new text is the base from now on: every written key points into it.
    for (Node& n : nodes_) {
        n.changed = false;
        n.hasBlock = false;
    }
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        Node& n = node(blocks[i].first);
        n.blockBegin = blocks[i].second;
        n.blockEnd = i + 1 < blocks.size() ? blocks[i + 1].second : text.size();
        n.valuesBegin = nextLine(text, n.blockBegin);
        while (n.valuesBegin < n.blockEnd && text[n.valuesBegin] == '#')
            n.valuesBegin = nextLine(text, n.valuesBegin);
        n.hasBlock = true;
    }
    text_ = std::move(text);
    headerEnd_ = nextKeyLine(text_, 0);
    changes_ = 0;
    if (::stat(native.constData(), &st) == 0)
        stamp_ = Stamp{std::uint64_t(st.st_dev), std::uint64_t(st.st_ino), std::uint64_t(st.st_size),
                       std::uint64_t(st.st_mtim.tv_sec) * 1000000000ull + std::uint64_t(st.st_mtim.tv_nsec),
                       std::uint64_t(st.st_ctim.tv_sec) * 1000000000ull + std::uint64_t(st.st_ctim.tv_nsec)};
    return true;
}

bool WineHive::changedOnDisk() const
{
    struct stat st {};
    const QByteArray native = QFile::encodeName(path_);
    if (::stat(native.constData(), &st) != 0)
        return true;
    const Stamp now{std::uint64_t(st.st_dev), std::uint64_t(st.st_ino), std::uint64_t(st.st_size),
                    std::uint64_t(st.st_mtim.tv_sec) * 1000000000ull + std::uint64_t(st.st_mtim.tv_nsec),
                    std::uint64_t(st.st_ctim.tv_sec) * 1000000000ull + std::uint64_t(st.st_ctim.tv_nsec)};
    return !(now == stamp_);
}

bool WineHive::reload(QString* error)
{
    Parsed parsed;
    LargeString text;
    if (!readFile(path_, text, parsed.stamp, error) || !parse(std::move(text), parsed, error, path_))
        return false;

    // Match the new keys with the old by path: a key still there keeps its
    // id, a new key gets a fresh one.
    std::vector<Id> finalId(parsed.nodes.size(), 0);
    finalId[kRoot] = kRoot;
    Id next = Id(nodes_.size());
    std::vector<std::pair<Id, Id>> pending{{kRoot, kRoot}};  // new id, old id (0: none)
    while (!pending.empty()) {
        const auto [fresh, old] = pending.back();
        pending.pop_back();
        for (Id child : parsed.nodes[std::size_t(fresh)].children) {
            const Id match = old ? findChild(old, parsed.nodes[std::size_t(child)].fold) : 0;
            finalId[std::size_t(child)] = match ? match : next++;
            pending.emplace_back(child, match);
        }
    }
    LargeVector<Node> merged;
    merged.resize(std::size_t(next));
    for (Node& n : merged)
        n.alive = false;
    for (std::size_t i = 1; i < parsed.nodes.size(); ++i) {
        Node& n = parsed.nodes[i];
        if (!finalId[i])
            continue;  // unreachable: not part of the tree
        n.parent = i == std::size_t(kRoot) ? 0 : finalId[std::size_t(n.parent)];
        for (Id& child : n.children)
            child = finalId[std::size_t(child)];
        merged[std::size_t(finalId[i])] = std::move(n);
    }
    parsed.nodes = std::move(merged);
    adopt(std::move(parsed));
    return true;
}

}  // namespace orv::platform
