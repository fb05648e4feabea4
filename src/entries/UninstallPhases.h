#pragma once
// The two phases of the uninstall window frmUninstall. It opens asking for
// confirmation; "&Uninstall" starts the entry's uninstaller and, once it has
// started, moves it to the clean-up phase, where "Clear" removes the
// registration once the user says the uninstaller has done its work. An
// uninstaller that could not be started leaves it asking. There is no way
// back, and "Clear" exists only in the clean-up phase. "&Cancel" closes the
// window in either.

#include <functional>

namespace orv::entries {

class UninstallPhases {
public:
    enum class Phase { Confirmation, CleanUp };

    // Which parts of the window are shown.
    struct Shown {
        bool picture = false;          // image1
        bool question = false;         // LblInfomasi2, "Are you sure to uninstall this program ?"
        bool displayName = false;      // TxtDname
        bool uninstallButton = false;  // LblUninstall, "&Uninstall"
        bool instruction = false;      // LblInfomasi, what "Clear" and "Cancel" do
        bool clearButton = false;      // LblBersihkan, "Clear"
        bool cancelButton = false;     // LblBatal, "&Cancel"
        bool operator==(const Shown&) const = default;
    };

    Phase phase() const { return phase_; }
    Shown shown() const;

    // "&Uninstall": in the confirmation phase, runs launch (which starts the
    // uninstaller and tells whether it started) and moves to the clean-up
    // phase when it did; returns whether the phase changed. A press in the
    // clean-up phase (the button is hidden by then) launches nothing.
    bool uninstall(const std::function<bool()>& launch);

    // Whether "Clear" may remove the registration now.
    bool canClear() const { return phase_ == Phase::CleanUp; }

private:
    Phase phase_ = Phase::Confirmation;
};

}  // namespace orv::entries
