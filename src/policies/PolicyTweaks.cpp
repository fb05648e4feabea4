/*
 * Reads and writes the per-user Uninstall policy values through modRegistry1, one row per
 * policyTable entry. storedValue reads a row, apply writes or deletes all rows and records that it
 * ran, and unload offers a restart only after apply.
 */
#include "policies/PolicyTweaks.h"

#include "platform/Shell.h"
#include "registry/modRegistry1.h"

#include <QVariant>

namespace orv::policies {

const std::array<Policy, kPolicyCount>& policyTable()
{
    // Built once, on first call; index 0 to 7 is the row number used by storedValue and apply.
    static const std::array<Policy, kPolicyCount> table{{
        {QStringLiteral("Check1"), QStringLiteral("Disable add/remove programs"), QStringLiteral("NoAddRemovePrograms")},
        {QStringLiteral("Check2"), QStringLiteral("Disable change and remove programs"), QStringLiteral("NoRemovePage")},
        {QStringLiteral("Check3"), QStringLiteral("Disable add programs"), QStringLiteral("NoAddPage")},
        {QStringLiteral("Check4"), QStringLiteral("Disable windows components wizard"),
         QStringLiteral("NoWindowsSetupPage")},
        {QStringLiteral("Check5"), QStringLiteral("Hide \"Add a program from CD-ROM or disk\" option "),
         QStringLiteral("NoAddFromCDorFloppy")},
        {QStringLiteral("Check6"), QStringLiteral("Hide \"Add programs from Microsoft\" option"),
         QStringLiteral("NoAddFromInternet")},
        {QStringLiteral("Check7"), QStringLiteral("Hide \"Add programs from your network\" option"),
         QStringLiteral("NoAddFromNetwork")},
        {QStringLiteral("Check8"), QStringLiteral("Disable Support Information"), QStringLiteral("NoSupportInfo")},
    }};
    return table;
}

void PolicyTweaks::createKey()
{
    modRegistry1::CreateKey(kPolicyKey);
}

std::optional<int> PolicyTweaks::storedValue(int row)
{
    // at() throws std::out_of_range for a row outside 0 to 7.
    const QVariant value = modRegistry1::GetValue(kPolicyKey, policyTable().at(size_t(row)).valueName);
    // Only an Int variant counts; any other type gives nullopt.
    if (value.typeId() != QMetaType::Int)
        return std::nullopt;
    return value.toInt();
}

void PolicyTweaks::apply(const std::array<int, kPolicyCount>& values)
{
    // The flag is set before any write, so it stays set even if a write throws part-way.
    applied_ = true;
    for (int row = 0; row < kPolicyCount; ++row) {
        const QString& name = policyTable().at(size_t(row)).valueName;
        // Only exactly 1 is written; 0, 2 or -1 all delete the value.
        if (values.at(size_t(row)) == 1)
            modRegistry1::SetDWordValue(kPolicyKey, name, 1);
        else
            modRegistry1::DeleteValueOrKey(QString(), kPolicyKeyLeaf, name, HKEY_CURRENT_USER, kPolicyKeyBase);
    }
}

void PolicyTweaks::unload(QObject* owner) const
{
    // Without an apply on this object, unload does nothing.
    if (applied_)
        platform::RestartDialog(owner, QString(), platform::EWX_REBOOT_POWEROFF_TYPE);
}

}  // namespace orv::policies
