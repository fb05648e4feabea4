#pragma once
// The program the leftover tests remove: Acme Tool, installed in a
// LeftoverWorld as its installer and Wine's menu builder leave it (its
// folder, Start Menu and desktop shortcuts, menu and desktop launchers, a
// file type, icons), beside another program that stays installed.

#include "LeftoverWorld.h"
#include "leftovers/ProgramValues.h"

namespace orv::test {

using leftovers::ProgramValues;

inline const QString kAcmeFolder = QStringLiteral("C:\\Program Files\\Acme Tool");

inline ProgramValues acme()
{
    ProgramValues program;
    program.key = "Acme";
    program.displayName = "Acme Tool 2.1";
    program.installLocation = kAcmeFolder;
    program.uninstallString = "\"" + kAcmeFolder + "\\uninst.exe\" /S";
    program.displayIcon = kAcmeFolder + "\\acme.exe,0";
    return program;
}

inline ProgramValues other()
{
    ProgramValues program;
    program.key = "Other";
    program.installLocation = "C:\\Program Files\\Other";
    program.uninstallString = "C:\\Program Files\\Other\\uninstall.exe";
    return program;
}

// Acme installed in the world as an installer and Wine's menu builder leave
// it, beside another program that stays.
inline bool installAcme(LeftoverWorld& world)
{
    const QString acmeExe = kAcmeFolder + "\\acme.exe";
    const QString menu = "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\";
    return world.file(world.c("Program Files/Acme Tool/acme.exe")) &&
           world.file(world.c("Program Files/Acme Tool/uninst.exe")) &&
           world.file(world.c("Program Files/Acme Tool/data/level1.dat")) &&
           world.shortcut(world.startMenu() + "/Acme/Acme Tool.lnk", acmeExe.toLatin1(), kAcmeFolder) &&
           world.shortcut(world.startMenu() + "/Acme/Uninstall Acme.lnk", (kAcmeFolder + "\\uninst.exe").toLatin1()) &&
           world.shortcut(world.c("users/me/Desktop/Acme Tool.lnk"), acmeExe.toLatin1(), kAcmeFolder) &&
           world.menuLauncher("Acme/Acme Tool", menu + "Acme\\Acme Tool.lnk", kAcmeFolder, "6906_acme.0") &&
           world.menuLauncher("Acme/Uninstall Acme", menu + "Acme\\Uninstall Acme.lnk", {}, "81B2_uninst.0") &&
           world.desktopLauncher("Acme Tool", acmeExe, kAcmeFolder, "6906_acme.0") &&
           world.fileType("acme", "AcmeFile", "6906_acme.0") && world.icon("6906_acme.0") &&
           world.icon("81B2_uninst.0") &&
           // The other program, with its launcher, shortcut and icon.
           world.file(world.c("Program Files/Other/other.exe")) &&
           world.shortcut(world.startMenu() + "/Other.lnk", "C:\\Program Files\\Other\\other.exe") &&
           world.menuLauncher("Other", menu + "Other.lnk", "C:\\Program Files\\Other", "1234_other.0") &&
           world.icon("1234_other.0");
}

inline QString openCommands(const QString& progId)
{
    if (progId == "AcmeFile")
        return "\"" + kAcmeFolder + "\\acme.exe\" \"%1\"";
    if (progId == "OtherFile")
        return "\"C:\\Program Files\\Other\\other.exe\" \"%1\"";
    return {};
}


// The registry blocks of both programs and of Acme's file type.
inline QByteArray acmeRegistry()
{
    const ProgramValues a = acme();
    const ProgramValues o = other();
    return LeftoverWorld::entryBlock(a.key, {{"DisplayName", a.displayName},
                                             {"InstallLocation", a.installLocation},
                                             {"UninstallString", a.uninstallString},
                                             {"DisplayIcon", a.displayIcon}}) +
           LeftoverWorld::entryBlock(o.key, {{"DisplayName", "Other Program"},
                                             {"InstallLocation", o.installLocation},
                                             {"UninstallString", o.uninstallString}}) +
           "\n[Software\\\\Classes\\\\AcmeFile\\\\shell\\\\open\\\\command] 1700000000\n"
           "@=\"\\\"C:\\\\Program Files\\\\Acme Tool\\\\acme.exe\\\" \\\"%1\\\"\"\n";
}

}  // namespace orv::test
