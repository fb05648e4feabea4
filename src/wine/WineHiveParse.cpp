// Reading a Wine registry file's text into the key tree: the header, the
// key lines as a tree, each key's block of lines; and reading the file
// again with the ids of the keys that stay.

#include "wine/WineHive.h"

#include "platform/TextCodec.h"
#include "wine/WineNames.h"

#include <algorithm>
#include <cstring>

namespace orv::wine {

using winereg::lineContent;
using winereg::lineEnd;
using winereg::nextKeyLine;
using winereg::nextLine;

struct WineHive::Parsed {
    LargeString text;
    std::size_t headerEnd = 0;
    std::string relativeTo;
    std::string arch;
    LargeVector<Node> nodes;
    std::vector<std::pair<Id, std::u16string>> classNames;
    Stamp stamp;
    bool crlf = false;
};

namespace {

bool isValueLine(std::string_view t, std::size_t lineStart)
{
    const std::size_t at = lineContent(t, lineStart);
    return at < t.size() && (t[at] == '"' || t[at] == '@');
}

// Whether the lines from begin to end hold nothing but blanks.
bool blankLines(std::string_view t, std::size_t begin, std::size_t end)
{
    for (std::size_t at = begin; at < end; at = nextLine(t, at)) {
        if (lineContent(t, at) < lineEnd(t, at))
            return false;
    }
    return true;
}

// Where the block whose values start at valuesBegin ends: at the next key
// line that no value of the block takes. Hex data goes on over a line's end
// after a backslash and takes the next line whatever it holds, so a key
// line whose last line before it (empty lines aside) is hex data with a
// backslash is looked at closely: the block's values are read up to it.
// *unclean is set when the block's text does not end cleanly: a value ends
// in a backslash with no line after it (the file ends there), or in a
// backslash that took the block's last, empty lines, which a writer drops
// at the end of a file.
std::size_t blockEnd(std::string_view t, std::size_t valuesBegin, bool& unclean)
{
    std::size_t scanned = valuesBegin;  // the values are read up to here
    std::size_t from = valuesBegin;
    std::size_t lastEnd = valuesBegin;  // where the last value read ended
    bool lastTookEmptyLine = false;
    while (true) {
        const std::size_t key = nextKeyLine(t, from);
        // The last line before the key line that is not blank.
        std::size_t end = key;
        std::size_t start = valuesBegin;
        bool found = false;
        while (end > valuesBegin) {
            const std::size_t stop = t[end - 1] == '\n' ? end - 1 : end;
            const std::size_t newline = stop > valuesBegin ? t.rfind('\n', stop - 1) : std::string_view::npos;
            start = newline == std::string_view::npos || newline < valuesBegin ? valuesBegin : newline + 1;
            if (lineContent(t, start) < stop) {
                end = stop;
                found = true;
                break;
            }
            end = start;
        }
        if (!found || !winereg::mayGoOn(t.substr(start, end - start)))
            return key;
        while (scanned < key) {
            if (isValueLine(t, scanned)) {
                winereg::FileValue value;
                winereg::ValueEnding ending;
                winereg::parseValue(t, scanned, value, &ending);
                unclean = unclean || ending.dangling;
                lastTookEmptyLine = ending.tookEmptyLine;
                lastEnd = scanned;
            } else {
                scanned = nextLine(t, scanned);
            }
        }
        if (scanned == key) {
            unclean = unclean || (lastTookEmptyLine && blankLines(t, std::min(lastEnd, key), key));
            return key;
        }
        from = scanned;  // the key line was taken: the block goes on
    }
}

}  // namespace

bool WineHive::parse(LargeString text, Parsed& out, QString* error, const QString& path)
{
    const std::string_view t(text);
    if (!t.starts_with(winereg::kSignature)) {
        *error = describe(path, QStringLiteral("is not a Wine registry file (its first line is not \"%1\")")
                                    .arg(QLatin1String(winereg::kSignature.data(), qsizetype(winereg::kSignature.size()))));
        return false;
    }
    out.headerEnd = nextKeyLine(t, 0);
    const std::size_t firstEnd = lineEnd(t, 0);
    out.crlf = firstEnd > 0 && t[firstEnd - 1] == '\r';
    for (std::size_t pos = 0; pos < out.headerEnd; pos = nextLine(t, pos)) {
        const std::string_view line = t.substr(pos, lineEnd(t, pos) - pos);
        if (line.starts_with(winereg::kRelativeTo)) {
            std::size_t at = pos + winereg::kRelativeTo.size();
            std::u16string units;
            winereg::decodeEscaped(t, at, '\n', units);
            out.relativeTo = platform::utf16ToUtf8(units);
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

    // The child of parent named name (as Wine compares names), added when
    // missing; *respelled is set when it stands under another spelling.
    auto childOf = [&nodes](Id parent, const std::string& name, bool& respelled) -> Id {
        std::string fold = winenames::fold(name);
        const std::vector<Id>& children = nodes[std::size_t(parent)].children;
        std::size_t index = children.size();
        // Wine writes keys in order, so a new key usually comes last.
        if (!children.empty() && !(nodes[std::size_t(children.back())].fold < fold)) {
            const auto at = std::lower_bound(children.begin(), children.end(), fold, [&nodes](Id a, const std::string& f) {
                return nodes[std::size_t(a)].fold < f;
            });
            if (at != children.end() && nodes[std::size_t(*at)].fold == fold) {
                respelled = respelled || nodes[std::size_t(*at)].name != name;
                return *at;
            }
            index = std::size_t(at - children.begin());
        }
        const Id id = Id(nodes.size());
        Node child;
        child.name = name;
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
        std::size_t at = lineContent(t, pos) + 1;  // after the "["
        const std::size_t nameBegin = at;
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
            at = nameBegin;
            units.clear();
            if (!winereg::decodeEscaped(t, at, ']', units)) {
                pos = nextKeyLine(t, nextLine(t, pos));  // a malformed key line and its values are left out
                continue;
            }
            for (std::size_t begin = 0; begin <= units.size();) {
                std::size_t end = units.find(u'\\', begin);
                if (end == std::u16string::npos)
                    end = units.size();
                if (end > begin)  // an empty level (a doubled separator) is skipped
                    names.push_back(platform::utf16ToUtf8(std::u16string_view(units).substr(begin, end - begin)));
                begin = end + 1;
            }
        }
        Id current = kRoot;
        bool same = true;
        bool respelled = false;  // a level stands under another spelling already
        for (std::size_t depth = 0; depth < names.size(); ++depth) {
            if (same && depth < previousIds.size() && nodes[std::size_t(previousIds[depth])].name == names[depth]) {
                current = previousIds[depth];
                continue;
            }
            same = false;
            current = childOf(current, names[depth], respelled);
            previousIds.resize(depth);
            previousIds.push_back(current);
        }
        previousIds.resize(names.size());

        pos = nextLine(t, at);
        std::size_t valuesBegin = pos;
        bool link = false, hasClass = false;
        std::u16string className;
        for (std::size_t content = lineContent(t, valuesBegin); content < t.size() && t[content] == '#';
             content = lineContent(t, valuesBegin)) {
            const std::string_view line = t.substr(content, lineEnd(t, content) - content);
            if (line.starts_with("#link")) {
                link = true;
            } else if (line.starts_with("#class=\"")) {
                std::size_t c = content + 8;
                if (winereg::decodeEscaped(t, c, '"', className))
                    hasClass = true;
            }
            valuesBegin = nextLine(t, valuesBegin);
        }
        bool unclean = false;
        const std::size_t end = blockEnd(t, valuesBegin, unclean);
        Node& key = nodes[std::size_t(current)];
        if (key.hasBlock) {
            // A second block for the same key: both are read now, a later
            // value of a name taking the earlier one's place, and the key
            // is written anew when the file is saved.
            if (!key.valuesLoaded) {
                key.values.clear();
                parseValues(t, key.valuesBegin, key.blockEnd, key.values);
            }
            parseValues(t, valuesBegin, end, key.values);
            key.valuesLoaded = true;
            key.changed = true;
            key.modified = winereg::fileTimeNow();
        } else {
            key.blockBegin = lineStart;
            key.valuesBegin = valuesBegin;
            key.blockEnd = end;
            key.valuesLoaded = false;
            key.hasBlock = true;
            key.respelled = respelled;
            if (unclean) {
                // Its last value ends in a backslash: copied as it stands
                // before another block (or to the end of the file), it would
                // take that block's key line (or have no line after it).
                // Written anew, it ends cleanly, as Wine read it.
                parseValues(t, valuesBegin, end, key.values);
                key.valuesLoaded = true;
                key.changed = true;
                key.modified = winereg::fileTimeNow();
            }
        }
        key.link = key.link || link;
        if (hasClass) {
            key.hasClass = true;
            out.classNames.emplace_back(current, std::move(className));
        }
        pos = end;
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

std::unique_ptr<WineHive> WineHive::fromText(LargeString text, const QString& path, QString* error)
{
    Parsed parsed;
    if (!parse(std::move(text), parsed, error, path))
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
    crlf_ = parsed.crlf;
    changes_ = 0;
    for (const Node& n : nodes_)
        changes_ += n.changed ? 1 : 0;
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

}  // namespace orv::wine
