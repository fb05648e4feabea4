#pragma once
// The two phases of the uninstall window frmUninstall. It opens asking for
// confirmation; "&Uninstall" starts the entry's uninstaller and moves it to
// the clean-up phase, where "Clear" removes the registration once the user
// says the uninstaller has done its work. There is no way back, and "Clear"
// exists only in the clean-up phase. "&Cancel" closes the window in either.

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

    // "&Uninstall": true when the press counts, that is in the confirmation
    // phase; the window is then in the clean-up phase and the caller starts
    // the uninstaller. A second press (the button is hidden by then) does
    // nothing.
    bool uninstall();

    // Whether "Clear" may remove the registration now.
    bool canClear() const { return phase_ == Phase::CleanUp; }

private:
    Phase phase_ = Phase::Confirmation;
};

}  // namespace orv::entries
