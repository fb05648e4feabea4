// The demo store a newcomer starts on: scripts/demo-store.sh imports
// data/demo.reg with the registry tool, from a checkout whose path has a
// space and an ampersand in it, and every sample uninstall command starts
// the harmless demo uninstaller, which says what it would remove.

#include "platform/CommandLine.h"
#include "regapi/CurrentRegistry.h"
#include "support/RegistryFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace orv;

namespace {

// One registration read back from the imported store: its subkey name and whichever of the seven
// list texts the key holds. A value missing from the key is missing from the map rather than
// stored empty, so values.size() counts the values present.
struct Entry {
    QString key;
    QMap<QString, QString> values;  // the seven texts the list reads, where present
};

// The value names read for each registration. aDozenSamplesOfEveryKind calls an entry complete
// only when its map holds all of them, that is when values.size() equals this list's size of 7.
const QStringList kListValues = {"DisplayName", "UninstallString", "Publisher", "DisplayVersion",
                                 "HelpLink",    "URLInfoAbout",    "Contact"};

// Walks every subkey under the uninstall path of the registry made current in initTestCase and
// reads each listed value by name, so it must run after useRegistryFolder has succeeded.
QList<Entry> readEntries()
{
    QList<Entry> entries;
    for (const QString& key : test::subKeyNames(HKEY_LOCAL_MACHINE, test::kUninstall)) {
        Entry entry{key, {}};
        for (const QString& name : kListValues)
            if (const auto text = test::readString(HKEY_LOCAL_MACHINE, test::kUninstall + u'\\' + key, name))
                entry.values.insert(name, *text);
        // Appended even when no value was found, so entries_.size() counts every registration,
        // including the one without a display name.
        entries.append(entry);
    }
    return entries;
}

}  // namespace

class TestDemoStore : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { regapi::setRegistry(nullptr); }
    void aDozenSamplesOfEveryKind();
    void sampleCommandsStartTheDemoUninstaller();
    void demoUninstallerSaysWhatItWouldRemove();

private:
    // Holds both the copied checkout and the imported store, and both are removed together with
    // the test object.
    QTemporaryDir dir_;
    QString checkout_;  // a copy of the files the script needs
    QList<Entry> entries_;
};

void TestDemoStore::initTestCase()
{
    QVERIFY(dir_.isValid());
    // The folder name has a space and an ampersand in it, so the script and the command lines it
    // imports must quote the path. A split at the space, or a shell acting on '&', would make the
    // later checks fail.
    checkout_ = dir_.filePath(QStringLiteral("orv demo & co"));
    // The script runs from this copy, so the commands it writes into the store point inside
    // checkout_. sampleCommandsStartTheDemoUninstaller compares against that copy's path.
    for (const char* file : {"scripts/demo-store.sh", "data/demo.reg", "data/demo-uninstall.sh"}) {
        const QString from = QStringLiteral(ORV_SOURCE_DIR "/") + file;
        const QString to = checkout_ + u'/' + file;
        // QFile::copy does not create parent folders, so scripts/ and data/ are made under the
        // checkout first.
        QVERIFY(QDir().mkpath(QFileInfo(to).path()));
        QVERIFY2(QFile::copy(from, to), file);
    }
    const QString store = dir_.filePath(QStringLiteral("store"));
    QProcess import;
    import.start(QStringLiteral("bash"), {checkout_ + "/scripts/demo-store.sh", ORV_REG_TOOL, store});
    QVERIFY(import.waitForFinished(60000));
    // On failure the script's standard error becomes the message, so a broken import shows its
    // cause.
    QVERIFY2(import.exitStatus() == QProcess::NormalExit && import.exitCode() == 0,
             import.readAllStandardError().constData());

    QString error;
    // Makes the imported folder the registry the code reads. cleanupTestCase resets it to nullptr
    // before the QTemporaryDir deletes that folder.
    QVERIFY2(regapi::useRegistryFolder(store, &error), qPrintable(error));
    // Read once here. The three test slots share entries_ and never write to the store.
    entries_ = readEntries();
    QVERIFY(!entries_.isEmpty());
}

void TestDemoStore::aDozenSamplesOfEveryKind()
{
    int listed = 0;
    int complete = 0;
    int sparse = 0;
    int webHelp = 0;
    for (const Entry& entry : std::as_const(entries_)) {
        // Only entries with a non-empty DisplayName count as listed. With 13 registrations in all,
        // 12 pass here and one is skipped.
        if (entry.values.value("DisplayName").isEmpty())
            continue;
        ++listed;
        // Counts presence, not content, so a value stored as an empty text still makes an entry
        // complete.
        if (entry.values.size() == kListValues.size())
            ++complete;
        else
            ++sparse;
        // Trimmed before the prefix check, so a help link stored with surrounding spaces still
        // counts as a web link.
        if (entry.values.value("HelpLink").trimmed().startsWith("https://"))
            ++webHelp;
    }
    QCOMPARE(listed, 12);
    QVERIFY(complete >= 3);
    QVERIFY(sparse >= 3);
    QVERIFY(webHelp >= 1);
    // One registration is not listed, having no display name.
    QCOMPARE(entries_.size() - listed, 1);
}

void TestDemoStore::sampleCommandsStartTheDemoUninstaller()
{
    const QString uninstaller = checkout_ + "/data/demo-uninstall.sh";
    QVERIFY(QFileInfo(uninstaller).isExecutable());
    int demoCommands = 0;
    for (const Entry& entry : std::as_const(entries_)) {
        const QString command = entry.values.value("UninstallString");
        // Split with the program's own splitter, so a quoted first word keeps the checkout path
        // whole despite its space.
        const QStringList argv = platform::SplitCommandLine(command);
        // Only empty or "?" commands are skipped; every other command must name the copied demo
        // uninstaller as its program.
        if (argv.isEmpty() || argv.first() == "?")
            continue;  // the samples that start nothing
        QCOMPARE(argv.first(), uninstaller);
        ++demoCommands;
    }
    QVERIFY(demoCommands >= 10);
}

void TestDemoStore::demoUninstallerSaysWhatItWouldRemove()
{
    // The first registration whose key begins with '{' is the one whose expected output is checked
    // below.
    const auto it = std::find_if(entries_.cbegin(), entries_.cend(),
                                 [](const Entry& e) { return e.key.startsWith(u'{'); });
    QVERIFY(it != entries_.cend());
    QStringList argv = platform::SplitCommandLine(it->values.value("UninstallString"));
    QProcess uninstall;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The display variables are removed so the run has no graphical session to use, and everything
    // the check needs comes from standard output.
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    uninstall.setProcessEnvironment(env);
    // Run inside the temporary folder, so the listings taken before and after catch anything the
    // uninstaller creates or deletes beside it.
    uninstall.setWorkingDirectory(dir_.path());
    const QStringList before = QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    // takeFirst removes the program path from argv, leaving only its arguments.
    uninstall.start(argv.takeFirst(), argv);
    QVERIFY(uninstall.waitForFinished(30000));
    QCOMPARE(uninstall.exitCode(), 0);
    const QString said = QString::fromUtf8(uninstall.readAllStandardOutput());
    QVERIFY2(said.startsWith("Demo uninstaller: this would remove /X{3F2A9C41-7B6D-4E58-A1C0-9D8E7F6B5A42} "
                             "Orbit Office Suite 2024."),
             qPrintable(said));
    QVERIFY(said.contains("Nothing was removed."));
    // An unchanged listing shows the run added and removed nothing in its working folder.
    QCOMPARE(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

QTEST_MAIN(TestDemoStore)
#include "tst_demo_store.moc"
