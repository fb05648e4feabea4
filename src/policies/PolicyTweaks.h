#pragma once
// The rules of the tweaks window, without widgets: the eight per-user
// policies of the Add/Remove Programs panel (check box, caption, value
// name), reading them, writing them back, and the restart prompt owed at
// unload once they were written.

#include <QString>

#include <array>
#include <optional>

class QObject;

namespace orv::policies {

// The policy key, in full and in the split form used for deletions.
inline const QString kPolicyKey =
    QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Uninstall");
inline const QString kPolicyKeyBase = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Policies");
inline const QString kPolicyKeyLeaf = QStringLiteral("Uninstall");

struct Policy {
    QString box;      // the check box's name, Check1 to Check8
    QString caption;  // its caption, as shown
    QString valueName;
};

inline constexpr int kPolicyCount = 8;
const std::array<Policy, kPolicyCount>& policyTable();

class PolicyTweaks {
public:
    // Makes sure the policy key exists.
    static void createKey();
    // The number stored for a row's policy; nullopt when it cannot be read
    // as a number (missing value, missing key), which leaves its box alone.
    static std::optional<int> storedValue(int row);

    // "&OK": 1 is written for each value 1; every other value deletes the
    // policy's value (0 is never written). Sets the applied flag.
    void apply(const std::array<int, kPolicyCount>& values);
    bool applied() const { return applied_; }

    // At unload: the restart prompt for owner when the flag is set.
    void unload(QObject* owner) const;

private:
    bool applied_ = false;
};

}  // namespace orv::policies
