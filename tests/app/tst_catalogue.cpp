// The installed-programs catalogue in the real main window (the program's
// command line: tst_command_line_mode).

#include "app/Catalogue.h"
#include "app/CommandLineMode.h"
#include "app/FrmMain.h"
#include "support/Gui.h"
#include "support/MainWindowFixture.h"
#include "support/MessageRecorder.h"
#include "support/RegistryFixtures.h"
#include "support/ShellRecorder.h"
#include "support/TempRegistry.h"
#include "support/TextFit.h"
#include "ui/ListView.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QTest>
#include <QTreeView>

using namespace orv;
using namespace orv::app;

namespace {

// Text the list shows in a sub-item column when the entry has no such value or the value reads as
// empty. The checks compare whole sub-item lists against it, so a value shown as empty text
// instead would fail them.
const QString NA = QStringLiteral("(Not available)");

// One list row as the checks see it. Key is the item's key, which the checks compare with subkey
// names. Text is its caption, the display name. Sub holds the seven sub-item texts in column
// order, so sub[0] is the uninstall string and sub[6] is the contact.
struct Row {
    QString key, text;
    QStringList sub;
};

// Copies every list item into a Row, in the list's own order. It does so right after the window is
// built, because the list is already filled then and needs no show().
QList<Row> rowsOf(FrmMain& main)
{
    QList<Row> rows;
    auto& items = main.list().ListItems();
    // ListItems is indexed from 1 to Count, so this loop reads every item and never index 0.
    for (int i = 1; i <= items.Count(); ++i) {
        const ui::ListItem item = items(i);
        Row row{item.Key(), item.Text(), {}};
        // The eight columns are the caption plus seven sub-items, so j runs from 1 to 7. For
        // example, j = 7 is the Contact column.
        for (int j = 1; j <= 7; ++j)
            row.sub.append(item.ListSubItems(j).Text);
        rows.append(row);
    }
    return rows;
}

}  // namespace

// Each test writes its uninstall entries into the fixture's registry before it constructs FrmMain.
// The checks read the list at once, so they rely on construction filling it.
class TestCatalogue : public QObject, public test::MainWindowFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void rowsColumnsAndMarkers();
    void countLabelSkipsEntriesWithoutDisplayName();
    void emptyAndMissingUninstallKey();
    void dwordContactShowsRawBytes();
    void newRefreshRebuildsInDetailsView();
    void listStartsSortedByDisplayName();
    void readingIsSeparateFromTheWidget();
    void catalogueReadsAsReadRegValue();
    void windowLooks();

private:
};

// Every test starts from the fixture's own set-up and stops at once if that set-up fails.
void TestCatalogue::init()
{
    QVERIFY(setUpFixture());
}

// The window is closed before the message check, so a message raised while closing also counts.
// The fixture is torn down last, after nothing uses its registry any more.
void TestCatalogue::cleanup()
{
    QVERIFY(closeMainWindow());
    QVERIFY(messages_->requests.isEmpty());  // the catalogue never shows a message
    QVERIFY(tearDownFixture());
}

// Covers a full entry, an entry with only a name, and one whose values are blanks. The sub-item
// order follows the headers: Uninstall String, Registry Name, Publisher, Display Version, Help
// Link, URL Info About, Contact.
void TestCatalogue::rowsColumnsAndMarkers()
{
    QVERIFY(test::addEntry(QStringLiteral("{90120000-0030-0000-0000-0000000FF1CE}"),
                           {{"DisplayName", "Acme Office"},
                            {"UninstallString", "MsiExec.exe /X{90120000-0030-0000-0000-0000000FF1CE}"},
                            {"Publisher", "Acme Corp"},
                            {"DisplayVersion", "12.0.6612.1000"},
                            {"HelpLink", "https://acme.example/help"},
                            {"URLInfoAbout", "https://acme.example/"},
                            {"Contact", "help@acme.example"}}));
    QVERIFY(test::addEntry(QStringLiteral("OnlyName"), {{"DisplayName", "Bare Tool"}}));
    QVERIFY(test::addEntry(QStringLiteral("Spaces"), {{"DisplayName", "   "}, {"Publisher", " trailing "}}));
    // The window is built and never shown; the list must still be filled.
    main_ = new FrmMain;
    const QList<Row> rows = rowsOf(*main_);
    QCOMPARE(rows.size(), 3);
    // Sorted by display name: "   " < "Acme Office" < "Bare Tool".
    QCOMPARE(rows[0].key, QStringLiteral("Spaces"));
    QCOMPARE(rows[0].text, QStringLiteral("   "));  // listed, exactly as read
    // The Registry Name column shows the subkey name even though no value carries it. The
    // Publisher value " trailing " keeps its spaces, and every missing value shows the NA text.
    QCOMPARE(rows[0].sub, (QStringList{NA, "Spaces", " trailing ", NA, NA, NA, NA}));
    QCOMPARE(rows[1].key, QStringLiteral("{90120000-0030-0000-0000-0000000FF1CE}"));
    QCOMPARE(rows[1].text, QStringLiteral("Acme Office"));
    QCOMPARE(rows[1].sub, (QStringList{"MsiExec.exe /X{90120000-0030-0000-0000-0000000FF1CE}",
                                        "{90120000-0030-0000-0000-0000000FF1CE}", "Acme Corp", "12.0.6612.1000",
                                        "https://acme.example/help", "https://acme.example/", "help@acme.example"}));
    QCOMPARE(rows[2].text, QStringLiteral("Bare Tool"));
    QCOMPARE(rows[2].sub, (QStringList{NA, "OnlyName", NA, NA, NA, NA, NA}));
    // Every row shows picture 1 of both image lists.
    for (int i = 1; i <= 3; ++i) {
        // Icon and SmallIcon are picture numbers counted from 1.
        QCOMPARE(main_->list().ListItems()(i).Icon(), 1);
        QCOMPARE(main_->list().ListItems()(i).SmallIcon(), 1);
    }
    // The eight columns, in the details view.
    QCOMPARE(main_->list().View(), ui::lvwReport);
    QCOMPARE(main_->list().ColumnHeaders(),
             (QStringList{"Display Name", "Uninstall String", "Registry Name", "Publisher", "Display Version",
                          "Help Link", "URL Info About ", "Contact"}));
    // In the details view the item view is a QTreeView, so its model can be read directly. Model
    // rows count from 0, unlike ListItems. For example, index(1, 6) is the second row ("Acme
    // Office") in the seventh column, URL Info About.
    auto* report = qobject_cast<QTreeView*>(main_->list().itemView());
    QVERIFY(report);
    QCOMPARE(report->header()->count(), 8);
    QCOMPARE(report->model()->index(1, 6).data().toString(), QStringLiteral("https://acme.example/"));
    // Row 2 is "Bare Tool" and column 3 is Publisher. The model itself holds the NA text, not an
    // empty string.
    QCOMPARE(report->model()->index(2, 3).data().toString(), NA);
    QCOMPARE(test::child<QLabel>(main_, "LblInfo")->text(), QStringLiteral("Found :"));
    QCOMPARE(test::child<QLabel>(main_, "LblStatus")->text(), QStringLiteral("3 Installed Programs"));
    // The trailing backslash lets a subkey name be appended straight to the path.
    QCOMPARE(main_->uninstallKeyPath(), QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"));
    // One row for each subkey the uninstall key has (all three have a
    // display name), and nothing else.
    QStringList listed;
    for (const Row& row : rows)
        listed << row.key;
    // Both lists are sorted before the compare because the list orders by display name and the
    // registry orders by key name. Sorting makes this a check of the same set of keys.
    QStringList registered = test::subKeyNames(HKEY_LOCAL_MACHINE, test::kUninstall);
    listed.sort();
    registered.sort();
    QCOMPARE(listed, registered);
}

// Fifty-seven entries must be listed and three left out: NoName has no DisplayName, EmptyName has
// an empty one, and KeyOnly has no values at all. Both the list and the status label must
// therefore count 57, not 60.
void TestCatalogue::countLabelSkipsEntriesWithoutDisplayName()
{
    // 60 subkeys, 57 with a display name: one without the value, one with an
    // empty one, one with the value but only other values set.
    for (int i = 0; i < 57; ++i)
        QVERIFY(test::addEntry(QStringLiteral("Listed%1").arg(i, 2, 10, QChar(u'0')),
                               {{"DisplayName", QStringLiteral("Program %1").arg(i)}}));
    QVERIFY(test::addEntry(QStringLiteral("NoName"), {{"UninstallString", "x.exe"}, {"Publisher", "P"}}));
    QVERIFY(test::addEntry(QStringLiteral("EmptyName"), {{"DisplayName", ""}, {"Publisher", "P"}}));
    // A key with no values, created without addEntry.
    QVERIFY(test::createKey(HKEY_LOCAL_MACHINE, test::kUninstall + QStringLiteral("\\KeyOnly")));
    main_ = new FrmMain;
    QCOMPARE(main_->list().ListItems().Count(), 57);
    QCOMPARE(test::child<QLabel>(main_, "LblStatus")->text(), QStringLiteral("57 Installed Programs"));
    main_->show();
    // The window is shown first so that the layout sizes the labels before their text is measured.
    QCOMPARE(test::textsThatDoNotFit(main_), QStringList());  // shown whole with this machine's fonts
    for (const Row& row : rowsOf(*main_))
        QVERIFY(row.key.startsWith(QStringLiteral("Listed")));
    // The skipped entries' values were read all the same (the last one read
    // is the current entry).
    QVERIFY(!main_->CurrentEntry().RegistryName.isEmpty());
}

// Covers two cases: no uninstall key at all, then a key with no subkeys. Both must give an empty
// list and a count of 0.
void TestCatalogue::emptyAndMissingUninstallKey()
{
    main_ = new FrmMain;  // no uninstall key at all
    QCOMPARE(main_->list().ListItems().Count(), 0);
    QCOMPARE(test::child<QLabel>(main_, "LblStatus")->text(), QStringLiteral("0 Installed Programs"));
    main_->close();
    // Runs any deletion the close queued, so the first window is gone before the second is built.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(test::createKey(HKEY_LOCAL_MACHINE, test::kUninstall));  // a key without subkeys
    main_ = new FrmMain;
    QCOMPARE(main_->list().ListItems().Count(), 0);
    QCOMPARE(test::child<QLabel>(main_, "LblStatus")->text(), QStringLiteral("0 Installed Programs"));
}

// A DWORD Contact is shown as its stored bytes read as text, stopping at the first zero byte. The
// value 1 gives the single character 1, and 0 gives nothing, so the column shows NA. The rows come
// out in display-name order: Odd, One, Zero.
void TestCatalogue::dwordContactShowsRawBytes()
{
    const QString key = test::kUninstall + QStringLiteral("\\DwordContact");
    QVERIFY(test::addEntry(QStringLiteral("DwordContact"), {{"DisplayName", "Odd Contact"}}));
    QVERIFY(test::setDword(HKEY_LOCAL_MACHINE, key, QStringLiteral("Contact"), 0x00434241));  // bytes 'A' 'B' 'C' 0
    QVERIFY(test::addEntry(QStringLiteral("DwordOne"), {{"DisplayName", "One Contact"}}));
    QVERIFY(test::setDword(HKEY_LOCAL_MACHINE, test::kUninstall + QStringLiteral("\\DwordOne"),
                           QStringLiteral("Contact"), 1));
    QVERIFY(test::addEntry(QStringLiteral("DwordZero"), {{"DisplayName", "Zero Contact"}}));
    QVERIFY(test::setDword(HKEY_LOCAL_MACHINE, test::kUninstall + QStringLiteral("\\DwordZero"),
                           QStringLiteral("Contact"), 0));
    main_ = new FrmMain;
    const QList<Row> rows = rowsOf(*main_);
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0].text, QStringLiteral("Odd Contact"));
    QCOMPARE(rows[0].sub[6], QStringLiteral("ABC"));  // the raw bytes as characters, not 4407873
    QCOMPARE(rows[1].text, QStringLiteral("One Contact"));
    // DWORD 1 is stored as the byte 1 followed by zero bytes, so only one character remains.
    QCOMPARE(rows[1].sub[6], QString(QChar(1)));
    QCOMPARE(rows[2].sub[6], NA);  // DWORD 0 reads as empty text
}

// New_Refresh rereads the registry and always returns to the details view, whatever view was set.
// Entry C has no values, so it adds no row, and the count goes from 1 to 2 rather than 3.
void TestCatalogue::newRefreshRebuildsInDetailsView()
{
    QVERIFY(test::addEntry(QStringLiteral("A"), {{"DisplayName", "Alpha"}}));
    main_ = new FrmMain;
    main_->show();
    QCOMPARE(main_->list().ListItems().Count(), 1);
    main_->list().setView(ui::lvwIcon);
    QVERIFY(test::addEntry(QStringLiteral("B"), {{"DisplayName", "Beta"}}));
    QVERIFY(test::addEntry(QStringLiteral("C"), {}));
    // Reads the registry again; entries added since the window was built appear.
    main_->New_Refresh();
    QCOMPARE(main_->list().View(), ui::lvwReport);
    QCOMPARE(main_->list().ListItems().Count(), 2);
    QCOMPARE(test::child<QLabel>(main_, "LblStatus")->text(), QStringLiteral("2 Installed Programs"));
    // Sorted by display name, "Alpha" comes before "Beta", so row 1 is B.
    QCOMPARE(rowsOf(*main_)[1].key, QStringLiteral("B"));
    // After the refresh the item view is a QTreeView again, because the widget changes with the
    // view.
    QVERIFY(qobject_cast<QTreeView*>(main_->list().itemView()));
    // A registration removed elsewhere goes at the next refresh.
    QCOMPARE(RegDeleteKeyA(HKEY_LOCAL_MACHINE, (test::kUninstall + QStringLiteral("\\A")).toUtf8().constData()),
             ERROR_SUCCESS);
    // A second non-details view shows that the return to details does not depend on the view left
    // before.
    main_->list().setView(ui::lvwList);
    main_->New_Refresh();
    QCOMPARE(main_->list().View(), ui::lvwReport);
    QCOMPARE(main_->list().ListItems().Count(), 1);
    QCOMPARE(test::child<QLabel>(main_, "LblStatus")->text(), QStringLiteral("1 Installed Programs"));
}

// Equal names when case is ignored ("Apple", "apple") keep the order in which their keys
// enumerate, so b-key comes before d-key.
void TestCatalogue::listStartsSortedByDisplayName()
{
    // Subkeys enumerate by key name; the list orders by display name, ignoring case.
    QVERIFY(test::addEntry(QStringLiteral("a-key"), {{"DisplayName", "zebra"}}));
    QVERIFY(test::addEntry(QStringLiteral("b-key"), {{"DisplayName", "Apple"}}));
    QVERIFY(test::addEntry(QStringLiteral("c-key"), {{"DisplayName", "mango"}}));
    QVERIFY(test::addEntry(QStringLiteral("d-key"), {{"DisplayName", "apple"}}));
    QVERIFY(test::addEntry(QStringLiteral("e-key"), {{"DisplayName", "Banana"}}));
    main_ = new FrmMain;
    QStringList texts, keys;
    for (const Row& row : rowsOf(*main_)) {
        texts.append(row.text);
        keys.append(row.key);
    }
    QCOMPARE(texts, (QStringList{"Apple", "apple", "Banana", "mango", "zebra"}));
    QCOMPARE(keys, (QStringList{"b-key", "d-key", "e-key", "c-key", "a-key"}));
}

// The reading functions work without any window. ReadCatalogue returns every subkey in registry
// order, so k1 comes first although it was added second. ListedEntries drops k3, which has no
// display name, and orders the rest by display name. listOutput prints one key|||name line per
// listed entry.
void TestCatalogue::readingIsSeparateFromTheWidget()
{
    QVERIFY(test::addEntry(QStringLiteral("k2"), {{"DisplayName", "Two"}, {"Publisher", "P2"}}));
    QVERIFY(test::addEntry(QStringLiteral("k1"), {{"DisplayName", "One"}}));
    QVERIFY(test::addEntry(QStringLiteral("k3"), {{"UninstallString", "u3"}}));
    // No FrmMain exists in this test; only the registry is read.
    const QList<product::UninstallEntry> all = ReadCatalogue();
    QCOMPARE(all.size(), 3);  // every subkey, in the registry's order
    QCOMPARE(all[0].RegistryName, QStringLiteral("k1"));
    QCOMPARE(all[2].UninstallString, QStringLiteral("u3"));
    QVERIFY(all[2].DisplayName.isEmpty());
    const QList<product::UninstallEntry> listed = ListedEntries(all);
    QCOMPARE(listed.size(), 2);
    QCOMPARE(listed[0].DisplayName, QStringLiteral("One"));
    QCOMPARE(listed[1].subItems(), (QStringList{NA, "k2", "P2", NA, NA, NA, NA}));
    // The output is UTF-8 bytes, one line per listed row, each ending in a newline.
    QCOMPARE(QString::fromUtf8(listOutput()), QStringLiteral("k1|||One\nk2|||Two\n"));
}

// The catalogue reads all entries in one registry call; each entry's values
// must come out as ReadRegValue, one call per value, reads them: names in
// another case, text without its NUL, bytes after a NUL, bytes that are no
// UTF-8, types that are no text, a key whose name does not come back as
// stored.
void TestCatalogue::catalogueReadsAsReadRegValue()
{
    // Each row writes one raw value: key name, value name, registry type and exact data bytes. The
    // data are built as std::string with an explicit length, so embedded and trailing NUL bytes
    // are written too. For example, "Plain\0" is 6 bytes.
    const struct {
        const char* key;
        const char* value;
        DWORD type;
        std::string data;
    } values[] = {
        {"plain", "DisplayName", REG_SZ, std::string("Plain\0", 6)},
        {"plain", "PUBLISHER", REG_SZ, std::string("Upper-case name\0", 16)},
        {"plain", "uninstallstring", REG_EXPAND_SZ, "no NUL at the end"},
        {"odd", "DisplayName", REG_SZ, std::string("before\0after\0", 13)},
        {"odd", "Publisher", REG_BINARY, std::string("\xFF\xFE\x41", 3)},
        {"odd", "DisplayVersion", REG_SZ, "\xC3\xA9t\xC3\xA9\0"},
        {"odd", "HelpLink", REG_MULTI_SZ, std::string("one\0two\0\0", 9)},
        {"odd", "Contact", REG_QWORD, std::string("\x31\x32\0\0\0\0\0\0", 8)},
        {"odd", "Unrelated", REG_SZ, std::string("not read\0", 9)},
        {"not \xFF UTF-8", "DisplayName", REG_SZ, std::string("Latin-1 key\0", 12)},
        {"not \xC3\xBF UTF-8", "DisplayName", REG_SZ, std::string("The same name in UTF-8\0", 23)},
    };
    // Counts the values actually written. The two keys whose names differ only in their non-ASCII
    // bytes may be refused, so at least 9 of the 11 must succeed.
    int written = 0;
    for (const auto& v : values) {
        HKEY key = 0;
        const QByteArray path = (test::kUninstall + u'\\').toUtf8() + v.key;
        // RegCreateKeyA passes the key name as raw bytes, so a name that is not valid UTF-8
        // reaches the registry unchanged.
        if (RegCreateKeyA(HKEY_LOCAL_MACHINE, path.constData(), &key) != ERROR_SUCCESS)
            continue;  // a registry that refuses a name that is no UTF-8
        QCOMPARE(RegSetValueExA(key, v.value, 0, v.type, reinterpret_cast<const BYTE*>(v.data.data()),
                                DWORD(v.data.size())),
                 ERROR_SUCCESS);
        RegCloseKey(key);
        ++written;
    }
    QVERIFY(written >= 9);
    // A subkey below an entry. The count check after it shows that nested keys add no entries.
    QVERIFY(test::createKey(HKEY_LOCAL_MACHINE, test::kUninstall + QStringLiteral("\\plain\\below")));

    QString keyPath;
    QStringList names;
    // LoadUninstallKeys supplies the uninstall path and the subkey names. The per-value reads
    // below are checked against these names, in this order.
    LoadUninstallKeys(keyPath, names);
    const QList<product::UninstallEntry> all = ReadCatalogue();
    // The one-call read must give exactly one entry per subkey name, in the same order as the
    // names.
    QCOMPARE(all.size(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        // ReadUninstallEntry reads one entry value by value. Every shown field must match what the
        // one-call read gave for that position.
        const product::UninstallEntry one = ReadUninstallEntry(keyPath, names[i]);
        QCOMPARE(all[i].RegistryName, one.RegistryName);
        QCOMPARE(all[i].shownFields(), one.shownFields());
    }
    const product::UninstallEntry& odd = all[names.indexOf(QStringLiteral("odd"))];
    // Text stops at the first NUL, so the bytes after it are dropped.
    QCOMPARE(odd.DisplayName, QStringLiteral("before"));
    // The stored UTF-8 bytes are decoded into the accented characters.
    QCOMPARE(odd.DisplayVersion, QStringLiteral("\u00e9t\u00e9"));
    // A REG_QWORD Contact is read as characters up to its first zero byte.
    QCOMPARE(odd.Contact, QStringLiteral("12"));
    // --list reads the names and display names as the window does.
    QStringList listed, displayNames;
    // ReadDisplayNames is the read behind --list. It must give the same names, in the same order,
    // with the same display names as the window's read.
    ReadDisplayNames(listed, displayNames);
    QCOMPARE(listed, names);
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(displayNames[i], all[i].DisplayName);
}

// Checks the window's name, title, list tooltip, status colour, and that it has a single instance.
void TestCatalogue::windowLooks()
{
    QVERIFY(test::addEntry(QStringLiteral("k1"), {{"DisplayName", "One"}}));
    QVERIFY(test::addEntry(QStringLiteral("{90120000-0030-0000-0000-0000000FF1CE}"),
                           {{"DisplayName", "Acme Office"}, {"Publisher", "Acme Corp"},
                            {"UninstallString", "MsiExec.exe /X{90120000-0030-0000-0000-0000000FF1CE}"}}));
    // Built through showMainWindow, which a second call returns again instead of making a new
    // window.
    main_ = showMainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(main_));
    QCOMPARE(main_->objectName(), QStringLiteral("frmmain"));
    QCOMPARE(main_->windowTitle(), QStringLiteral("Orvintale Uninstaller Cleanup Deluxe v.3.0"));
    QCOMPARE(main_->list().toolTip(),
             QStringLiteral("Select program on the list and then double click list view for run Uninstall program"));
    QCOMPARE(test::child<QLabel>(main_, "LblStatus")->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    QCOMPARE(showMainWindow(), main_.data());  // one main window
    // The window is grabbed only after it is exposed, so the image holds painted content.
    const QImage image = main_->grab().toImage();
    QVERIFY(!image.isNull());
    // ORV_TEST_SCREENSHOTS=<folder> keeps a picture of the window for a person to look at.
    if (const QString shots = qEnvironmentVariable("ORV_TEST_SCREENSHOTS"); !shots.isEmpty())
        image.save(shots + QStringLiteral("/frmmain.png"));
}

QTEST_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
