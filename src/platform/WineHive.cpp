// The key tree of a Wine registry file: keys found by name, values read
// from the key's lines when first asked for, and changes in memory.

#include "WineHive.h"

#include "RegistryNames.h"

#include <algorithm>

namespace orv::platform {

using winereg::nextLine;

namespace {

// Whether the quoted name starting at text[pos] (after its quote) is fold;
// plain ASCII is compared as it stands, anything escaped is decoded.
bool rawNameMatches(std::string_view text, std::size_t pos, std::string_view fold)
{
    // i counts the name's characters compared so far, so that pos - i is where the name starts if
    // the fast comparison has to give up.
    std::size_t i = 0;
    for (; pos < text.size(); ++pos, ++i) {
        const auto c = static_cast<unsigned char>(text[pos]);
        if (c == '"')
            return i == fold.size();
        // An escape or a byte of a multibyte character cannot be compared with fold byte by byte,
        // so the loop stops and the whole name is decoded below.
        if (c == '\\' || c >= 0x80)
            break;
        const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : static_cast<char>(c);
        // A different character, or a name already longer than fold, cannot match; e.g. the name
        // "Paths" against fold "PATH" fails at i == 4.
        if (i >= fold.size() || upper != fold[i])
            return false;
    }
    // Back to the name's first character: for a name "ab\..." the loop stops at the backslash with
    // i == 2, so start is two bytes earlier.
    std::size_t start = pos - i;
    std::u16string units;
    if (!winereg::decodeEscaped(text, start, '"', units))
        return false;
    // The decoded units go back to UTF-8 and through foldName, so an escaped spelling of a name
    // compares like a plain one.
    return foldName(winereg::unitsToUtf8(units)) == fold;
}

}  // namespace

// Parses the value lines of a block into values; a name already there
// (compared without case) is replaced in its place.
void WineHive::parseValues(std::string_view text, std::size_t begin, std::size_t end, std::vector<Value>& values)
{
    // Cutting the text at end keeps parsing from running past the block into the next key.
    const std::string_view block = text.substr(0, end);
    // Only values that came in already filled need the search for an equal name; an empty vector
    // is filled by plain appending.
    const bool merging = !values.empty();
    for (std::size_t pos = begin; pos < end;) {
        const char c = block[pos];
        // Lines that start with neither a quote nor '@', such as the "#" lines, hold no value and
        // are stepped over.
        if (c != '"' && c != '@') {
            pos = nextLine(block, pos);
            continue;
        }
        winereg::FileValue value;
        if (!winereg::parseValue(block, pos, value))
            continue;  // a malformed line is left out, as Wine leaves it out
        // When merging, a later line whose name differs only in case, e.g. "A" after a stored "a",
        // replaces that value in its place instead of adding a second one.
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

WineHive::Id WineHive::findChild(Id parent, std::string_view fold) const
{
    const std::vector<Id>& list = node(parent).children;
    // children is kept sorted by fold by insertChild, so a binary search finds the first id whose
    // fold is not less than fold.
    const auto at = std::lower_bound(list.begin(), list.end(), fold,
                                     [this](Id a, std::string_view f) { return std::string_view(node(a).fold) < f; });
    // 0 is never a live id, since alive needs key > 0, so it serves as "not found".
    return at != list.end() && node(*at).fold == fold ? *at : 0;
}

WineHive::Id WineHive::findPath(std::string_view path) const
{
    std::vector<std::string_view> levels;
    splitKeyPath(path, levels);
    // The walk starts at the root; with no levels the root itself comes back, and the first
    // missing level ends it with 0.
    Id id = kRoot;
    for (std::string_view level : levels) {
        id = findChild(id, foldName(level));
        if (!id)
            return 0;
    }
    return id;
}

void WineHive::loadValues(Node& n) const
{
    if (n.valuesLoaded)
        return;
    // The flag is set so that the key is parsed once; the clear leaves values empty, so
    // parseValues appends without merging.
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
    // The walk stops at the root, whose name is not part of the path, or at parent 0; e.g. a key
    // "Wine" under "Software" under the root collects {Wine, Software}, joined in reverse as
    // "Software\Wine".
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
    // Values are loaded before the key is marked changed, because a changed key is written from
    // its parsed values, not from its old lines; without this a key never read would lose its
    // values.
    loadValues(n);
    // changes_ counts changed keys, not calls, so a key touched twice counts once, while modified
    // moves to the time of each change.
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
    // Inserting at lower_bound keeps the list sorted by fold, which findChild's binary search
    // depends on.
    list.insert(at, child);
}

WineHive::Id WineHive::addChild(Id parent, std::string_view name)
{
    Node child;
    child.name = std::string(name);
    child.fold = foldName(name);
    child.parent = parent;
    // A new key has no lines in the text to parse, so its empty values count as loaded.
    child.valuesLoaded = true;
    // Ids are positions in nodes_ and only grow, so an id of a removed key is not given out again.
    const Id id = Id(nodes_.size());
    nodes_.push_back(std::move(child));
    insertChild(parent, id);
    touch(id);
    touch(parent);
    return id;
}

WineHive::Id WineHive::addPath(std::string_view path)
{
    std::vector<std::string_view> levels;
    splitKeyPath(path, levels);
    Id id = kRoot;
    for (std::string_view level : levels) {
        const Id child = findChild(id, foldName(level));
        // Existing levels keep their stored spelling; only missing ones are added, spelled as in
        // path.
        id = child ? child : addChild(id, level);
    }
    return id;
}

void WineHive::removeTree(Id key)
{
    const Id parent = node(key).parent;
    std::vector<Id>& siblings = node(parent).children;
    // The key leaves its parent's list first; then its subtree is walked with an explicit stack
    // instead of recursion.
    siblings.erase(std::remove(siblings.begin(), siblings.end(), key), siblings.end());
    std::vector<Id> pending{key};
    while (!pending.empty()) {
        const Id k = pending.back();
        pending.pop_back();
        Node& n = node(k);
        pending.insert(pending.end(), n.children.begin(), n.children.end());
        // A changed key leaving the tree no longer counts, so hasChanges reflects only keys still
        // there.
        if (n.changed)
            --changes_;
        // The slot is emptied but kept, so the id stays dead and later ids keep their positions.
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
            if (isFoldedName(value.name, fold)) {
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
        // '@' starts the default value, matched by an empty fold; only the line that matches is
        // parsed.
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
        return std::any_of(n.values.begin(), n.values.end(), [&](const Value& v) { return isFoldedName(v.name, fold); });
    const std::string_view block = std::string_view(text_).substr(0, n.blockEnd);
    // The same scan as findValue's, but no line is parsed at all.
    for (std::size_t pos = n.valuesBegin; pos < n.blockEnd; pos = nextLine(block, pos)) {
        const char c = block[pos];
        if ((c == '"' && rawNameMatches(block, pos + 1, fold)) || (c == '@' && fold.empty()))
            return true;
    }
    return false;
}

void WineHive::clearKey(Id key)
{
    // A copy, because removeTree erases each child from this very list while it is being walked.
    const std::vector<Id> children = node(key).children;
    for (Id child : children)
        removeTree(child);
    // touch comes before the clear: it loads values from the text if needed, and loading after the
    // clear would bring them back.
    touch(key);
    node(key).values.clear();
}

std::vector<WineHive::Value>& WineHive::editValues(Id key)
{
    // Touching first makes sure the values are loaded and that saving writes the key from them.
    touch(key);
    return node(key).values;
}

const WineHive::Value& WineHive::putValue(Id key, const Value& value)
{
    std::vector<Value>& values = editValues(key);
    const std::string fold = foldName(value.name);
    const auto same =
        std::find_if(values.begin(), values.end(), [&](const Value& v) { return isFoldedName(v.name, fold); });
    // A name differing only in case keeps the stored spelling: setting "PATH" over "Path" changes
    // type and data only.
    if (same != values.end()) {
        same->type = value.type;
        same->raw = value.raw;
        return *same;
    }
    // The new value goes before the first name whose orderKey is greater, or at the end when none
    // is.
    const std::string order = winereg::orderKey(value.name);
    const auto at = std::find_if(values.begin(), values.end(),
                                 [&](const Value& v) { return winereg::orderKey(v.name) > order; });
    // The returned reference points into the vector and holds only until the key's values next
    // change in size.
    return *values.insert(at, value);
}

const std::u16string* WineHive::className(Id key) const
{
    for (const auto& [id, name] : classNames_)
        if (id == key)
            return &name;
    return nullptr;
}

}  // namespace orv::platform
