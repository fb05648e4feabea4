#pragma once
// Changes of a Wine prefix's registry made in memory, each one logged for
// the files or the prefix's server: keys created, deleted or cleared, values
// set or deleted. Files that may not be replaced refuse the change.

#include "platform/RegistryBackend.h"
#include "wine/WineHive.h"

#include <string>
#include <string_view>
#include <vector>

namespace orv::wine {

class WineChangeLog;
class WineKeyResolver;
class WinePrefixFiles;
struct WineChange;

class WineKeyEditor {
public:
    WineKeyEditor(WinePrefixFiles& files, WineKeyResolver& keys, WineChangeLog& log)
        : files_(files), keys_(keys), log_(log)
    {
    }

    // Creates the missing levels below base (a new uninstall entry goes to
    // the prefix's own 64-bit key); created tells whether any was.
    LONG create(platform::KeyRef base, const std::vector<std::string>& levels, platform::KeyRef& out,
                bool& created);
    // Deletes target with its subtree (refused while it has subkeys unless
    // wholeTree is set), or with clearOnly empties it.
    LONG remove(platform::KeyRef target, bool wholeTree, bool clearOnly);
    // Sets a value of key (of the key that holds a virtual key's values); one
    // written as it already is (or as it reads: text of odd length), given
    // as data in the calls' form, changes nothing.
    LONG setValue(platform::KeyRef key, WineHive::Value value, std::string_view data);
    // Deletes the value of key whose folded name is fold.
    LONG deleteValue(platform::KeyRef key, const std::string& fold);

private:
    void record(WineChange change);
    // Creates the missing keys of a file's fixed path; returns its id.
    WineHive::Id ensurePlain(int index, std::string_view path);
    void removeReal(platform::KeyRef key);
    void clearReal(platform::KeyRef key);

    WinePrefixFiles& files_;
    WineKeyResolver& keys_;
    WineChangeLog& log_;
};

}  // namespace orv::wine
