// The key tree of a Wine registry file: keys found by name, values read
// from the key's lines when first asked for, and changes in memory.

#include "wine/WineHive.h"

#include "platform/RegistryNames.h"
#include "platform/TextCodec.h"
#include "wine/WineNames.h"

#include <algorithm>

namespace orv::wine {

using winereg::lineContent;
using winereg::nextLine;
using winenames::isFold;

namespace {

// Whether the quoted name starting at text[pos] (after its quote) folds to
// folded; plain ASCII is compared as it stands, anything escaped is decoded.
bool rawNameMatches(std::string_view text, std::size_t pos, std::string_view folded)
{
    // A fast pass compares unescaped ASCII directly, lowering only A–Z. For a quoted name Foo and
    // folded "foo", i reaches 3 at the closing quote, and 3 equals the size of folded.
    std::size_t i = 0;
    for (; pos < text.size(); ++pos, ++i) {
        const auto c = static_cast<unsigned char>(text[pos]);
        if (c == '"')
            return i == folded.size();
        if (c == '\\' || c >= 0x80)
            break;
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c);
        if (i >= folded.size() || lower != folded[i])
            return false;
    }
    // A backslash or a byte of 0x80 or more stops the fast pass. The name is then decoded again
    // from just after its opening quote.
    std::size_t start = pos - i;
    std::u16string units;
    if (!winereg::decodeEscaped(text, start, '"', units))
        return false;
    return winenames::fold(platform::utf16ToUtf8(units)) == folded;
}

// Whether the value line at lineStart names folded.
bool lineNames(std::string_view text, std::size_t lineStart, std::string_view folded)
{
    const std::size_t at = lineContent(text, lineStart);
    if (at >= text.size())
        return false;
    // An "@" line matches only the empty folded name.
    return (text[at] == '"' && rawNameMatches(text, at + 1, folded)) || (text[at] == '@' && folded.empty());
}

// Whether the block's lines from begin may hold hex data: only hex data
// goes on over a line's end, and each of its values says "hex". Without,
// each line stands for itself.
bool hasHexData(std::string_view block, std::size_t begin)
{
    // The search runs to the end of the view. Callers cut that view at the key's blockEnd.
    return block.find("hex", begin) != std::string_view::npos;
}

// A value line is one whose first content character is a quote or "@".
bool isValueLine(std::string_view text, std::size_t lineStart)
{
    const std::size_t at = lineContent(text, lineStart);
    return at < text.size() && (text[at] == '"' || text[at] == '@');
}

}  // namespace

// Parses the value lines of a block into values. A name already there
// (as Wine compares names) keeps its first spelling and its place and takes
// the later data, as Wine reads it.
void WineHive::parseValues(std::string_view text, std::size_t begin, std::size_t end, std::vector<Value>& values)
{
    // The view ends at end, so every helper called below stops at this key's block instead of
    // reading into the next key.
    const std::string_view block = text.substr(0, end);
    // Wine writes values in order, so that a name usually sorts after the
    // one before it and cannot be there already.
    std::string last = values.empty() ? std::string() : winenames::fold(values.back().name);
    // Stays true while the names arrive in strictly rising folded order. A name then sorts after
    // every name already kept and cannot be a duplicate, so no search is needed. This starts false
    // when two or more values are already there.
    bool ordered = values.size() <= 1;
    for (std::size_t pos = begin; pos < end;) {
        if (!isValueLine(block, pos)) {
            pos = nextLine(block, pos);
            continue;
        }
        winereg::FileValue value;
        if (!winereg::parseValue(block, pos, value))
            continue;  // a line without a name and "=" is left out, as Wine leaves it out
        std::string folded = winenames::fold(value.name);
        // For example, with "a" and then "b" kept, a later "A" folds to "a", which is not greater
        // than "b". The search below then finds "a" and gives it the new type and data.
        if (!(ordered && (values.empty() || folded > last))) {
            const auto same = std::find_if(values.begin(), values.end(),
                                           [&](const winereg::FileValue& e) { return isFold(e.name, folded); });
            if (same != values.end()) {
                same->type = value.type;
                same->raw = std::move(value.raw);
                continue;
            }
            // After one name comes out of order, every later name is searched as well.
            ordered = false;
        }
        last = std::move(folded);
        values.push_back(std::move(value));
    }
}

WineHive::Id WineHive::findChild(Id parent, std::string_view folded) const
{
    // The children are kept sorted by fold (see insertChild), so a binary search finds the name. 0
    // is returned for a miss because ids start at kRoot, which is 1.
    const std::vector<Id>& list = node(parent).children;
    const auto at = std::lower_bound(list.begin(), list.end(), folded,
                                     [this](Id a, std::string_view f) { return std::string_view(node(a).fold) < f; });
    return at != list.end() && node(*at).fold == folded ? *at : 0;
}

WineHive::Id WineHive::findPath(std::string_view path) const
{
    std::vector<std::string_view> levels;
    platform::splitKeyPath(path, levels);
    // When the split gives no levels, the root itself is returned.
    Id id = kRoot;
    for (std::string_view level : levels) {
        id = findChild(id, winenames::fold(level));
        if (!id)
            return 0;
    }
    return id;
}

void WineHive::loadValues(Node& n) const
{
    if (n.valuesLoaded)
        return;
    // The flag is set before parsing, and the vector is cleared so that parsing starts from an
    // empty list.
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
    // This walks up the parent ids and stops at the root or at 0. For example, C under B under A
    // gives "A\B\C", and the root itself gives an empty string.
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
    // Values are loaded before the key is marked. A changed key is written from its values vector,
    // not from the text, so that vector must already hold the file's values.
    loadValues(n);
    // changes_ counts each changed key once, no matter how often it is touched.
    if (!n.changed)
        ++changes_;
    n.changed = true;
    n.modified = winereg::fileTimeNow();
}

void WineHive::insertChild(Id parent, Id child)
{
    std::vector<Id>& list = node(parent).children;
    const std::string& fold = node(child).fold;
    // lower_bound places the child before any child with the same fold. addPath checks findChild
    // first.
    const auto at = std::lower_bound(list.begin(), list.end(), fold,
                                     [this](Id a, const std::string& f) { return node(a).fold < f; });
    list.insert(at, child);
}

WineHive::Id WineHive::addChild(Id parent, std::string_view name)
{
    Node child;
    child.name = std::string(name);
    child.fold = winenames::fold(name);
    child.parent = parent;
    // A new key has no block in the text, so there is nothing to parse.
    child.valuesLoaded = true;
    // The id is the key's index in nodes_. The vector only grows, so ids are never reused.
    // References taken before push_back may be invalid after it, which is why node() is called
    // again afterwards.
    const Id id = Id(nodes_.size());
    nodes_.push_back(std::move(child));
    insertChild(parent, id);
    touch(id);
    // The parent is touched too, because a key whose subkeys change counts as changed.
    touch(parent);
    return id;
}

WineHive::Id WineHive::addPath(std::string_view path)
{
    std::vector<std::string_view> levels;
    platform::splitKeyPath(path, levels);
    Id id = kRoot;
    for (std::string_view level : levels) {
        const Id child = findChild(id, winenames::fold(level));
        // Existing levels are reused, whatever their spelling. Missing levels are added with the
        // spelling used in path.
        id = child ? child : addChild(id, level);
    }
    return id;
}

void WineHive::removeTree(Id key)
{
    const Id parent = node(key).parent;
    std::vector<Id>& siblings = node(parent).children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), key), siblings.end());
    // The subtree is walked with an explicit stack. Each node is reset in place, which keeps its
    // index taken and dead. changes_ is lowered for each changed key, so it counts only live
    // changed keys.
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

bool WineHive::findValue(Id key, std::string_view folded, Value& out)
{
    Node& n = node(key);
    if (n.valuesLoaded) {
        for (const Value& value : n.values) {
            if (isFold(value.name, folded)) {
                out = value;
                return true;
            }
        }
        return false;
    }
    // The block's lines, without parsing the values of other names. A name
    // that stands twice keeps its first spelling and takes the last data.
    const std::string_view block = std::string_view(text_).substr(0, n.blockEnd);
    // In a block that may hold hex data, a value line is skipped with afterValue, because that
    // data may run on over several lines.
    const bool hex = hasHexData(block, n.valuesBegin);
    bool found = false;
    for (std::size_t pos = n.valuesBegin; pos < n.blockEnd;) {
        if (!lineNames(block, pos, folded)) {
            pos = hex && isValueLine(block, pos) ? winereg::afterValue(block, pos) : nextLine(block, pos);
            continue;
        }
        Value value;
        if (!winereg::parseValue(block, pos, value))
            continue;
        // A repeated name keeps its first spelling and takes the later data, as parseValues does.
        if (found) {
            out.type = value.type;
            out.raw = std::move(value.raw);
        } else {
            out = std::move(value);
            found = true;
        }
    }
    return found;
}

bool WineHive::hasValue(Id key, std::string_view folded)
{
    const Node& n = node(key);
    if (n.valuesLoaded)
        return std::any_of(n.values.begin(), n.values.end(), [&](const Value& v) { return isFold(v.name, folded); });
    const std::string_view block = std::string_view(text_).substr(0, n.blockEnd);
    const bool hex = hasHexData(block, n.valuesBegin);
    for (std::size_t pos = n.valuesBegin; pos < n.blockEnd;) {
        if (lineNames(block, pos, folded)) {
            const std::string_view line = block.substr(pos, winereg::lineEnd(block, pos) - pos);
            // A line that names the value but has no data does not count, and the scan goes on.
            if (winereg::valueDataStart(line) != std::string_view::npos)
                return true;
            pos = nextLine(block, pos);
        } else {
            pos = hex && isValueLine(block, pos) ? winereg::afterValue(block, pos) : nextLine(block, pos);
        }
    }
    return false;
}

void WineHive::clearKey(Id key)
{
    // The children are copied first, because removeTree erases each child from this very list
    // while it is iterated.
    const std::vector<Id> children = node(key).children;
    for (Id child : children)
        removeTree(child);
    // touch comes before the clear. touch loads unloaded values, and clearing first would let that
    // load bring the file's values back.
    touch(key);
    node(key).values.clear();
}

std::vector<WineHive::Value>& WineHive::editValues(Id key)
{
    // The returned vector is the one serialize writes for a changed key.
    touch(key);
    return node(key).values;
}

const WineHive::Value& WineHive::putValue(Id key, const Value& value)
{
    std::vector<Value>& values = editValues(key);
    const std::string folded = winenames::fold(value.name);
    const auto same =
        std::find_if(values.begin(), values.end(), [&](const Value& v) { return isFold(v.name, folded); });
    if (same != values.end()) {
        same->type = value.type;
        same->raw = value.raw;
        return *same;
    }
    // The new value goes before the first name whose fold sorts after it, or at the end if none
    // does. For example, with "a" and "c" kept, putting "B" (fold "b") places it between them.
    const auto at =
        std::find_if(values.begin(), values.end(), [&](const Value& v) { return winenames::fold(v.name) > folded; });
    return *values.insert(at, value);
}

std::optional<std::string> WineHive::removeValue(Id key, std::string_view fold)
{
    const std::vector<Value>& stored = node(key).values;
    // The search runs before editValues, so a name that is not there leaves the key unmarked.
    const auto same = std::find_if(stored.begin(), stored.end(), [&](const Value& v) { return isFold(v.name, fold); });
    if (same == stored.end())
        return std::nullopt;
    std::vector<Value>& values = editValues(key);
    std::string name = std::move(values[std::size_t(same - stored.begin())].name);
    values.erase(values.begin() + (same - stored.begin()));
    return name;
}

const std::u16string* WineHive::className(Id key) const
{
    // This is a linear scan, since only a few keys have a class name.
    for (const auto& [id, name] : classNames_)
        if (id == key)
            return &name;
    return nullptr;
}

}  // namespace orv::wine
