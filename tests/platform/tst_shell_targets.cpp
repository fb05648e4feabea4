// What a shell open names (a link, a file relative to the working folder, or
// nothing), and working folders that do not exist.

#include "platform/Shell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace orv::platform;

class TestShellTargets : public QObject {
    Q_OBJECT
private slots:
    // Every URL the shell would hand to the desktop is recorded instead of opened, and an empty
    // readme.txt gives the working-folder rows a real file to find.
    void init()
    {
        opened_.clear();
        setDocumentOpener([this](const QUrl& url) {
            opened_.append(url);
            return true;
        });
        QVERIFY(dir_.isValid());
        QFile file(dir_.filePath(QStringLiteral("readme.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // The opener captures this, so it is cleared before the test object can go away.
    void cleanup() { setDocumentOpener(nullptr); }

    // "c:\\" is a working folder that does not exist here; a link opens anyway, but a bare name is
    // not searched for anywhere else.
    void targets_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("directory");  // "<dir>" stands for a real folder holding readme.txt
        QTest::addColumn<QString>("expected");   // the URL opened; empty: nothing, SE_ERR_FNF

        QTest::newRow("web link") << "https://orvintale.example/help" << "" << "https://orvintale.example/help";
        QTest::newRow("link with spaces around") << "  http://orvintale.example  " << "" << "http://orvintale.example";
        QTest::newRow("mail link") << "mailto:support@orvintale.example" << ""
                                   << "mailto:support@orvintale.example";
        QTest::newRow("www form") << "www.orvintale.example/help" << "" << "http://www.orvintale.example/help";
        QTest::newRow("link, missing working folder") << "https://orvintale.example" << "c:\\"
                                                      << "https://orvintale.example";
        QTest::newRow("bare name, no such file") << "readme.txt" << "" << "";
        QTest::newRow("bare name, missing folder") << "readme.txt" << "c:\\" << "";
        QTest::newRow("bare host name") << "orvintale.example" << "" << "";
        QTest::newRow("drive path") << "C:\\Program Files\\App\\readme.txt" << "" << "";
        QTest::newRow("relative to working folder") << "readme.txt" << "<dir>" << "<dir>/readme.txt";
        QTest::newRow("absolute file, missing working folder") << "<dir>/readme.txt" << "c:\\"
                                                               << "<dir>/readme.txt";
    }

    void targets()
    {
        QFETCH(QString, file);
        QFETCH(QString, directory);
        QFETCH(QString, expected);
        const auto real = [this](QString text) { return text.replace(QStringLiteral("<dir>"), dir_.path()); };
        SystemShell shell;
        // The file goes in the third place and the working folder in the fifth, each with the
        // placeholder replaced.
        const qintptr result =
            shell.shellExecute({nullptr, QString(), real(file), QString(), real(directory), SW_SHOWNORMAL});
        if (expected.isEmpty()) {
            QCOMPARE(result, SE_ERR_FNF);
            QVERIFY(opened_.isEmpty());
            return;
        }
        // Any result above 32 counts as success.
        QVERIFY(result > 32);
        QCOMPARE(opened_.size(), 1);
        // Expected values that start with '<' name local files, so they are compared as file URLs.
        const QUrl want = expected.startsWith(u'<') ? QUrl::fromLocalFile(real(expected)) : QUrl(expected);
        QCOMPARE(opened_.first(), want);
    }

    // A launch given a missing working folder still starts; the script writes its current folder
    // to where.txt.
    void missingWorkingFolderIsIgnoredByALaunch()
    {
        const QString out = dir_.filePath(QStringLiteral("where.txt"));
        const QString script = dir_.filePath(QStringLiteral("where.sh"));
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\npwd > '" + out.toUtf8() + "'\n");
        file.close();
        // The script must be executable for the launch to run it.
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(startDetached(script, {}, QStringLiteral("c:\\")));
        // The launch returns before the script runs, so the check polls until pwd has written
        // something.
        QTRY_VERIFY(QFile::exists(out) && QFileInfo(out).size() > 0);
        QFile where(out);
        QVERIFY(where.open(QIODevice::ReadOnly));
        // The program's own folder stands in for the missing one.
        QCOMPARE(QDir(QString::fromUtf8(where.readAll().trimmed())).canonicalPath(), QDir(dir_.path()).canonicalPath());
    }

private:
    QTemporaryDir dir_;
    // Filled by the opener set in init and cleared at the start of each test.
    QList<QUrl> opened_;
};

QTEST_MAIN(TestShellTargets)
#include "tst_shell_targets.moc"
