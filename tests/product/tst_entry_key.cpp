// Row keys and the keys they name: every row key names one entry of one
// view, the registry decides which views there are, and a key read back
// from a file finds its entry again.

#include "product/EntryKey.h"
#include "support/TempRegistry.h"
#include "support/TempWinePrefix.h"

#include <QTest>

using namespace orv;
using product::EntryKey;
using product::UninstallView;
using product::ViewKind;

namespace {

// The three uninstall keys written with long root names, which is the form fullPath and a
// non-machine rowKey give back.
const QString kMachine = QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall");
const QString kMachine32 =
    QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall");
const QString kUser = QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall");

}  // namespace


// Every check is on values alone, and the file runs without a GUI.
class TestEntryKey : public QObject {
    Q_OBJECT
private slots:
    // What a text names: on a prefix, and on the store, which has the
    // machine's own view only. An empty kind column means it names nothing.
    void rowKeyNamesOneEntry_data()
    {
        QTest::addColumn<QString>("rowKey");
        QTest::addColumn<bool>("onPrefix");
        // The kind is stored as an int so the table can hold -1 for a text that names no entry.
        QTest::addColumn<int>("kind");  // ViewKind, or -1 for none
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("canonical");

        const int machine = int(ViewKind::Machine), machine32 = int(ViewKind::Machine32), user = int(ViewKind::User);
        // Each case runs against both view lists. The store has the machine view only, so the
        // 32-bit and user paths name nothing there.
        for (const bool prefix : {true, false}) {
            const QByteArray on = prefix ? "prefix: " : "store: ";
            // A bare name is taken as an entry under the machine view, and the name alone is its
            // canonical row key.
            QTest::newRow(on + "a name") << "7-Zip" << prefix << machine << "7-Zip" << "7-Zip";
            QTest::newRow(on + "the machine's key path") << kMachine + "\\7-Zip" << prefix << machine << "7-Zip" << "7-Zip";
            QTest::newRow(on + "the 32-bit key path")
                << kMachine32 + "\\7-Zip" << prefix << (prefix ? machine32 : -1) << "7-Zip" << kMachine32 + "\\7-Zip";
            QTest::newRow(on + "the user's key path")
                << kUser + "\\7-Zip" << prefix << (prefix ? user : -1) << "7-Zip" << kUser + "\\7-Zip";
            QTest::newRow(on + "a name with backslashes, below the machine's key")
                << "Outer\\Inner" << prefix << machine << "Outer\\Inner" << "Outer\\Inner";
            // A first level that is no root name does not make a path, so the whole text,
            // backslash included, is the name.
            QTest::newRow(on + "a first level that is no root name")
                << "HKEY_NOWHERE\\X" << prefix << machine << "HKEY_NOWHERE\\X" << "HKEY_NOWHERE\\X";
            QTest::newRow(on + "empty") << "" << prefix << -1 << "" << "";
            // Only text exactly one level below an uninstall key names an entry. The key itself, a
            // trailing backslash and a deeper subkey all name nothing.
            QTest::newRow(on + "the uninstall key itself") << kMachine << prefix << -1 << "" << "";
            QTest::newRow(on + "the uninstall key with a backslash") << kMachine + "\\" << prefix << -1 << "" << "";
            QTest::newRow(on + "a subkey of an entry") << kMachine + "\\7-Zip\\Sub" << prefix << -1 << "" << "";
            QTest::newRow(on + "another key of the machine")
                << "HKEY_LOCAL_MACHINE\\SOFTWARE\\Other\\7-Zip" << prefix << -1 << "" << "";
            QTest::newRow(on + "another root") << "HKEY_USERS\\.Default\\7-Zip" << prefix << -1 << "" << "";
        }
        // Key paths in any letter case, and with reg's short root names.
        QTest::newRow("lower case") << kUser.toLower() + "\\7-Zip" << true << user << "7-Zip" << kUser + "\\7-Zip";
        QTest::newRow("short root name")
            << "HKLM\\Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\7-Zip" << true << machine32
            << "7-Zip" << kMachine32 + "\\7-Zip";
        // A short root name with no path after it is read as a plain name.
        QTest::newRow("a name that only looks like a path") << "HKCU" << true << machine << "HKCU" << "HKCU";
    }
    void rowKeyNamesOneEntry()
    {
        QFETCH(QString, rowKey);
        QFETCH(bool, onPrefix);
        QFETCH(int, kind);
        QFETCH(QString, name);
        QFETCH(QString, canonical);
        const QList<UninstallView> views = onPrefix ? product::winePrefixViews() : product::storeViews();
        const std::optional<EntryKey> entry = product::entryKeyOf(rowKey, views);
        QCOMPARE(entry.has_value(), kind >= 0);
        if (!entry)
            return;
        QCOMPARE(int(entry->view.kind), kind);
        QCOMPARE(entry->view.winesListing, onPrefix);
        QCOMPARE(entry->name, name);
        QCOMPARE(entry->rowKey(), canonical);
        // These identities hold for every entry that is found: the full path is the view's path
        // plus the name, and also the root name plus the subkey.
        QCOMPARE(entry->fullPath(), entry->view.fullPath() + u'\\' + name);
        QCOMPARE(entry->view.rootName() + u'\\' + entry->subKey(), entry->fullPath());
    }

    // Every entry of every view has a row key of its own that names it again.
    void everyEntryHasItsOwnRowKey()
    {
        // The names include ones that look like a view word or a root name. Four names in three
        // views give 12 row keys, and each must differ from the rest even ignoring case and must
        // parse back to its own entry.
        QStringList keys;
        for (const UninstallView& view : product::winePrefixViews()) {
            for (const QString& name : {QStringLiteral("7-Zip"), QStringLiteral("{A1B2}"), QStringLiteral("Wow6432Node"),
                                        QStringLiteral("HKEY_CURRENT_USER")}) {
                const EntryKey entry{view, name};
                QCOMPARE(product::entryKeyOf(entry.rowKey(), product::winePrefixViews()), std::optional(entry));
                QVERIFY2(!keys.contains(entry.rowKey(), Qt::CaseInsensitive), qPrintable(entry.rowKey()));
                keys.append(entry.rowKey());
            }
        }
        QCOMPARE(keys.size(), 12);
    }

    void viewsAreWhereTheyLive()
    {
        const QList<UninstallView> views = product::winePrefixViews();
        // On a prefix the views come in a fixed order: machine, 32-bit, user. Only the machine
        // view has an empty tag.
        QCOMPARE(views.size(), 3);
        QCOMPARE(views[0].fullPath(), kMachine);
        QCOMPARE(views[1].fullPath(), kMachine32);
        QCOMPARE(views[2].fullPath(), kUser);
        QCOMPARE(views[0].root(), HKEY_LOCAL_MACHINE);
        QCOMPARE(views[1].root(), HKEY_LOCAL_MACHINE);
        QCOMPARE(views[2].root(), HKEY_CURRENT_USER);
        const QStringList tags = {views[0].tag(), views[1].tag(), views[2].tag()};
        QCOMPARE(tags, QStringList({"", "32-bit", "user"}));
        // The store holds only the machine view, with winesListing false.
        const QList<UninstallView> store = {UninstallView{ViewKind::Machine, false}};
        QCOMPARE(product::storeViews(), store);
    }

    // The views follow the registry the Reg* calls use.
    void viewsOfTheCurrentRegistry()
    {
        {
            // The inner scope ends the store before the prefix is made. uninstallViews and
            // entryKeyOf without a view list follow whichever registry is active.
            test::TempRegistry store;
            QVERIFY(store.ok());
            QCOMPARE(product::uninstallViews(), product::storeViews());
            QCOMPARE(product::entryKeyOf(kUser + "\\7-Zip"), std::nullopt);
        }
        test::TempWinePrefix prefix;
        QVERIFY(prefix.ok());
        QCOMPARE(product::uninstallViews(), product::winePrefixViews());
        const std::optional<EntryKey> user = product::entryKeyOf(kUser + "\\7-Zip");
        QVERIFY(user);
        QCOMPARE(user->view.kind, ViewKind::User);
    }

    // A key as a registry file names it (root and path) finds its entry.
    void keyPathsReadBack_data()
    {
        // The root is carried as quint32 and cast back with HKEY(root) when the key is looked up.
        QTest::addColumn<quint32>("root");
        QTest::addColumn<QString>("subKey");
        QTest::addColumn<int>("kind");
        QTest::newRow("machine") << quint32(HKEY_LOCAL_MACHINE)
                                 << "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\App" << int(ViewKind::Machine);
        QTest::newRow("32-bit") << quint32(HKEY_LOCAL_MACHINE)
                                << "SOFTWARE\\WOW6432NODE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\App"
                                << int(ViewKind::Machine32);
        QTest::newRow("user") << quint32(HKEY_CURRENT_USER) << "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\App"
                              << int(ViewKind::User);
        // The root decides between views that share a path, so this path under HKEY_LOCAL_MACHINE
        // is the machine view.
        QTest::newRow("the user's path under the machine") << quint32(HKEY_LOCAL_MACHINE)
                                                           << "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\App"
                                                           << int(ViewKind::Machine);
        QTest::newRow("the 32-bit path under the user")
            << quint32(HKEY_CURRENT_USER) << "Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\App" << -1;
        QTest::newRow("a subkey of an entry") << quint32(HKEY_CURRENT_USER)
                                              << "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\App\\Sub" << -1;
        // A key name that only begins with "Uninstall" does not match.
        QTest::newRow("a longer key name") << quint32(HKEY_CURRENT_USER)
                                           << "Software\\Microsoft\\Windows\\CurrentVersion\\UninstallX\\App" << -1;
        // HKEY_CLASSES_ROOT holds no view, so any path under it names nothing.
        QTest::newRow("classes") << quint32(HKEY_CLASSES_ROOT)
                                 << "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\App" << -1;
    }
    void keyPathsReadBack()
    {
        QFETCH(quint32, root);
        QFETCH(QString, subKey);
        QFETCH(int, kind);
        const std::optional<EntryKey> entry = product::entryKeyAt(HKEY(root), subKey, product::winePrefixViews());
        QCOMPARE(entry.has_value(), kind >= 0);
        if (entry) {
            QCOMPARE(int(entry->view.kind), kind);
            QCOMPARE(entry->name, QStringLiteral("App"));
        }
    }
};

QTEST_GUILESS_MAIN(TestEntryKey)
#include "tst_entry_key.moc"
