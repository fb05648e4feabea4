// Finding a user's Wine prefixes in the places Wine, prefix managers and
// game launchers keep them, each once and with its number of programs.
#include "support/ScopedEnv.h"
#include "support/TempHome.h"
#include "support/TempWinePrefix.h"
#include "wine/WinePrefix.h"

#include <QtTest>

using namespace orv::test;

namespace {

// A prefix with the given programs (display names; an empty one is not
// listed) in the 32-bit view.
bool makePrefix(const QString& folder, const QStringList& programs)
{
    QByteArray blocks;
    for (int i = 0; i < programs.size(); ++i)
        blocks += "\n[Software\\\\Wow6432Node\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\App" +
                  QByteArray::number(i) + "] 1797240000\n\"DisplayName\"=\"" + programs[i].toUtf8() +
                  "\"\n\"UninstallString\"=\"x\"\n";
    return QDir().mkpath(folder) && writeFile(folder + "/system.reg", kMachineHeader + blocks) &&
           writeFile(folder + "/user.reg", kUserHeader);
}

}  // namespace

class WineDiscoveryTest : public QObject {
    Q_OBJECT

private slots:
    void prefixesInTheUsualPlaces()
    {
        TempHome home;
        QVERIFY(home.ok());
        ScopedEnv noPrefix("WINEPREFIX");
        const auto at = [&](const char* relative) { return home.filePath(QString::fromLatin1(relative)); };
        QVERIFY(makePrefix(at(".wine"), {"Notepad++", "7-Zip"}));
        QVERIFY(makePrefix(at(".local/share/bottles/bottles/Office"), {"Office", ""}));
        QVERIFY(makePrefix(at("Games/Heroic/Prefixes/default/Some Game"), {"Some Game"}));
        QVERIFY(makePrefix(at(".steam/steam/steamapps/compatdata/620/pfx"), {}));
        QVERIFY(makePrefix(at("Library2/steamapps/compatdata/440/pfx"), {"Team Game"}));
        QVERIFY(writeFile(at(".steam/steam/steamapps/libraryfolders.vdf"),
                          "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" + at(".steam/steam").toUtf8() +
                              "\"\n\t}\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"" + at("Library2").toUtf8() + "\"\n\t}\n}\n"));
        // The same prefix again through a link, and a folder that is none.
        QVERIFY(QDir().mkpath(at(".local/share/wineprefixes")));
        QVERIFY(QFile::link(at(".wine"), at(".local/share/wineprefixes/same")));
        QVERIFY(QDir().mkpath(at(".local/share/wineprefixes/half")));
        QVERIFY(writeFile(at(".local/share/wineprefixes/half/system.reg"), kMachineHeader));
        // A registry that cannot be read is still offered, without a count.
        QVERIFY(QDir().mkpath(at(".PlayOnLinux/wineprefix/Broken")));
        QVERIFY(writeFile(at(".PlayOnLinux/wineprefix/Broken/system.reg"), "not a registry"));
        QVERIFY(writeFile(at(".PlayOnLinux/wineprefix/Broken/user.reg"), "not a registry"));

        QStringList found;
        for (const orv::wine::WinePrefixFound& prefix : orv::wine::findWinePrefixes(home.path()))
            found << QStringLiteral("%1 | %2 | %3").arg(QDir(home.path()).relativeFilePath(prefix.path), prefix.place).arg(prefix.programs);
        QCOMPARE(found, QStringList({
                            ".wine | Wine | 2",
                            ".local/share/bottles/bottles/Office | Bottles | 1",
                            "Games/Heroic/Prefixes/default/Some Game | Games (Lutris, Heroic) | 1",
                            ".PlayOnLinux/wineprefix/Broken | PlayOnLinux | -1",
                            ".steam/steam/steamapps/compatdata/620/pfx | Steam (Proton), app 620 | 0",
                            "Library2/steamapps/compatdata/440/pfx | Steam (Proton), app 440 | 1",
                        }));

        // $WINEPREFIX comes first, also from an unusual place.
        QVERIFY(makePrefix(at("elsewhere/mine"), {"Mine"}));
        const auto withEnvironment = [&] {
            ScopedEnv prefix("WINEPREFIX", QFile::encodeName(at("elsewhere/mine")));
            return orv::wine::findWinePrefixes(home.path(), false);
        }();
        QCOMPARE(withEnvironment.size(), 7);
        QCOMPARE(withEnvironment.first().path, at("elsewhere/mine"));
        QCOMPARE(withEnvironment.first().programs, -1);  // not counted when not asked
    }
};

QTEST_GUILESS_MAIN(WineDiscoveryTest)
#include "tst_wine_discovery.moc"
