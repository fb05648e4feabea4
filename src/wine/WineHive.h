#pragma once
// One of a Wine prefix's registry files (system.reg, user.reg, userdef.reg)
// as a tree of keys in memory. Loading reads the whole file once and keeps
// its text: keys are found by their lines, values are parsed when first
// asked for, and saving copies the text of every key that did not change,
// so an unchanged key keeps its exact lines. Key ids are never reused and
// survive reloading the file for every key that is still there. Names
// compare as Wine's server compares them (WineNames.h), and the file is
// read as Wine reads it, so that what a save writes reads back the same.

#include "platform/RegistryTypes.h"
#include "wine/LargeAllocator.h"
#include "wine/WineRegFile.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct stat;

namespace orv::wine {

class WineHive {
public:
    using Id = std::int64_t;
    using Value = winereg::FileValue;
    static constexpr Id kRoot = 1;

    // Reads the file at path. Returns null with *error naming the file and
    // the problem when it cannot be read or is not a Wine registry file.
    static std::unique_ptr<WineHive> load(const QString& path, QString* error);
    // Reads a file's text given in memory (for tests and fuzzing); path names
    // it in messages and is the file save() would replace.
    static std::unique_ptr<WineHive> fromText(LargeString text, const QString& path, QString* error);

    const QString& path() const { return path_; }
    // The file's ";; All keys relative to" path, e.g. "REGISTRY\Machine".
    const std::string& relativeTo() const { return relativeTo_; }
    // "win64", "win32" or empty, from the "#arch=" line.
    const std::string& arch() const { return arch_; }
    // Why this process may not replace the file (read-only, on a read-only
    // file system, in a read-only folder, or with other names: hard links);
    // empty when it may. A file that is a symbolic link is written through
    // the link: the file it names is replaced in that file's folder.
    QString unwritable() const;

    bool alive(Id key) const { return key > 0 && key < Id(nodes_.size()) && nodes_[std::size_t(key)].alive; }
    Id parent(Id key) const { return node(key).parent; }
    const std::string& name(Id key) const { return node(key).name; }
    const std::string& fold(Id key) const { return node(key).fold; }
    const std::vector<Id>& children(Id key) const { return node(key).children; }
    bool isLink(Id key) const { return node(key).link; }
    // The child whose folded name (winenames::fold) is folded; 0 when there
    // is none.
    Id findChild(Id parent, std::string_view folded) const;
    // The key at path below the root (levels joined by backslashes, links
    // not followed); 0 when it is missing.
    Id findPath(std::string_view path) const;
    // The key's values in file order, parsed on first use.
    const std::vector<Value>& values(Id key);
    // The value whose folded name is folded, read from the file's text
    // while the key's values are not parsed yet; false when there is none.
    bool findValue(Id key, std::string_view folded, Value& out);
    // Whether the key has a value whose folded name is folded.
    bool hasValue(Id key, std::string_view folded);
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
    // Sets a value: one of the same name (as Wine compares names) keeps its
    // name and place, a new one goes where Wine keeps it, before the first
    // name that sorts after it. Returns the value as stored.
    const Value& putValue(Id key, const Value& value);
    // Deletes the value whose name folds to fold (as Wine compares names);
    // returns its name as stored, or nothing when the key has none such.
    std::optional<std::string> removeValue(Id key, std::string_view fold);
    bool hasChanges() const { return changes_ > 0; }

    // The file's text with every change: unchanged keys as they were read,
    // changed keys written anew with the time of their change, every line
    // ending as the file's first line ends (LF or CR LF).
    LargeString serialize(std::vector<std::pair<Id, std::size_t>>* blocks = nullptr) const;
    // Replacing the file with serialize()'s text, in two steps: prepare()
    // writes a complete new file in the folder of the file it replaces
    // (through a symbolic link: in the linked file's folder), flushed to
    // disk, under a name of the pattern "<file>.orvintale-<pid>.tmp" that
    // this process keeps locked; commit() renames it over the old file, and
    // its text becomes the base of the next save; discard() removes it.
    // prepare() first removes what writers that have gone left under that
    // pattern (their lock is free and their process has ended).
    bool prepare(QString* error);
    bool commit(QString* error);
    void discard();
    bool prepared() const { return pending_ != nullptr; }
    // Removes what writers that have gone left beside the file (see prepare).
    void removeLeftovers() const;
    // prepare() and commit() at once.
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
        bool respelled = false;  // its block's key line spells a level unlike the key tree
    };
    struct Stamp {
        std::uint64_t device = 0, inode = 0, size = 0, mtime = 0, ctime = 0;
        bool operator==(const Stamp&) const = default;
    };
    struct Parsed;
    struct Pending;

    WineHive();
public:
    ~WineHive();
    WineHive(const WineHive&) = delete;
    WineHive& operator=(const WineHive&) = delete;

private:
    // "Wine registry file "<path>" <problem>", for the messages.
    static QString describe(const QString& path, const QString& problem);
    // What tells one version of a file from another.
    static Stamp stampOf(const struct stat& st);
    // Parses the value lines of a block into values; a name already there
    // keeps its first spelling and place and takes the later data.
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
    bool crlf_ = false;  // lines end in CR LF
    std::unique_ptr<Pending> pending_;
};

}  // namespace orv::wine
