#pragma once
// One of a Wine prefix's registry files (system.reg, user.reg, userdef.reg)
// as a tree of keys in memory. Loading reads the whole file once and keeps
// its text: keys are found by their lines, values are parsed when first
// asked for, and saving copies the text of every key that did not change,
// so an unchanged key keeps its exact lines. Key ids are never reused and
// survive reloading the file for every key that is still there.

#include "LargeAllocator.h"
#include "RegistryApi.h"
#include "WineRegFile.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct stat;

namespace orv::platform {

class WineHive {
public:
    using Id = std::int64_t;
    using Value = winereg::FileValue;
    static constexpr Id kRoot = 1;

    // Reads the file at path. Returns null with *error naming the file and
    // the problem when it cannot be read or is not a Wine registry file.
    static std::unique_ptr<WineHive> load(const QString& path, QString* error);

    const QString& path() const { return path_; }
    // The file's ";; All keys relative to" path, e.g. "REGISTRY\Machine".
    const std::string& relativeTo() const { return relativeTo_; }
    // "win64", "win32" or empty, from the "#arch=" line.
    const std::string& arch() const { return arch_; }
    // Whether this process may replace the file (file and folder writable).
    bool writable() const;

    bool alive(Id key) const { return key > 0 && key < Id(nodes_.size()) && nodes_[std::size_t(key)].alive; }
    Id parent(Id key) const { return node(key).parent; }
    const std::string& name(Id key) const { return node(key).name; }
    const std::string& fold(Id key) const { return node(key).fold; }
    const std::vector<Id>& children(Id key) const { return node(key).children; }
    bool isLink(Id key) const { return node(key).link; }
    // The child whose upper-cased name is fold; 0 when there is none.
    Id findChild(Id parent, std::string_view fold) const;
    // The key at path below the root (levels joined by backslashes, links
    // not followed); 0 when it is missing.
    Id findPath(std::string_view path) const;
    // The key's values in file order, parsed on first use.
    const std::vector<Value>& values(Id key);
    // The value whose upper-cased name is fold, read from the file's text
    // while the key's values are not parsed yet; false when there is none.
    bool findValue(Id key, std::string_view fold, Value& out);
    // Whether the key has a value whose upper-cased name is fold.
    bool hasValue(Id key, std::string_view fold);
    // The key's path below the root, levels joined by backslashes.
    std::string keyPath(Id key) const;

    // Changes in memory. Each marks the keys it changes (a key whose
    // subkeys change counts as changed); save() writes them.
    Id addChild(Id parent, std::string_view name);
    // The key at path below the root, its missing levels added.
    Id addPath(std::string_view path);
    void removeTree(Id key);
    void clearKey(Id key);
    // The values for changing; marks the key changed.
    std::vector<Value>& editValues(Id key);
    // Sets a value: one of the same name (without regard to case) keeps
    // its name and place, a new one goes where Wine keeps it, before the
    // first name that sorts after it. Returns the value as stored.
    const Value& putValue(Id key, const Value& value);
    bool hasChanges() const { return changes_ > 0; }

    // The file's text with every change: unchanged keys as they were read,
    // changed keys written anew with the time of their change.
    LargeString serialize(std::vector<std::pair<Id, std::size_t>>* blocks = nullptr) const;
    // Replaces the file with serialize()'s text: a complete new file in the
    // same folder, flushed to disk, renamed over the old one. The new text
    // becomes the base of the next save.
    bool save(QString* error);

    // Whether the file on disk is no longer the one last read or written.
    bool changedOnDisk() const;
    // Reads the file again, dropping unsaved changes. Keys still present
    // keep their ids; keys gone are dead.
    bool reload(QString* error);

private:
    struct Node {
        std::string name;
        std::string fold;
        Id parent = 0;
        std::vector<Id> children;  // sorted by fold
        std::vector<Value> values;
        std::size_t blockBegin = 0, valuesBegin = 0, blockEnd = 0;  // in text_, when hasBlock
        std::uint64_t modified = 0;  // FILETIME of the change, when changed
        bool hasBlock = false;
        bool valuesLoaded = false;
        bool changed = false;
        bool alive = true;
        bool link = false;
        bool hasClass = false;
    };
    struct Stamp {
        std::uint64_t device = 0, inode = 0, size = 0, mtime = 0, ctime = 0;
        bool operator==(const Stamp&) const = default;
    };
    struct Parsed;

    WineHive() = default;
    // "Wine registry file "<path>" <problem>", for the messages.
    static QString describe(const QString& path, const QString& problem);
    // What tells one version of a file from another.
    static Stamp stampOf(const struct stat& st);
    // Parses the value lines of a block into values; a name already there
    // (compared without case) is replaced in its place.
    static void parseValues(std::string_view text, std::size_t begin, std::size_t end, std::vector<Value>& values);
    const Node& node(Id key) const { return nodes_[std::size_t(key)]; }
    Node& node(Id key) { return nodes_[std::size_t(key)]; }
    void loadValues(Node& n) const;
    void touch(Id key);
    void insertChild(Id parent, Id child);
    static bool parse(LargeString text, Parsed& out, QString* error, const QString& path);
    static bool readFile(const QString& path, LargeString& text, Stamp& stamp, QString* error);
    const std::u16string* className(Id key) const;
    void adopt(Parsed&& parsed);

    QString path_;
    LargeString text_;
    std::size_t headerEnd_ = 0;
    std::string relativeTo_;
    std::string arch_;
    LargeVector<Node> nodes_;
    std::vector<std::pair<Id, std::u16string>> classNames_;  // the few keys that have one
    Stamp stamp_;
    std::size_t changes_ = 0;
};

}  // namespace orv::platform
