// Shortcuts land as valid launcher files in the four places, and a place
// that cannot be written gives a zero result.
#include "platform/ShellLink.h"
#include "support/TempHome.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

class ShellLinkTest : public QObject {
    Q_OBJECT

private slots:
    // Each test gets a fresh temporary home, so the launcher paths checked below start out empty,
    // and a home that could not be set up stops the test before any call.
    void init()
    {
        home_ = std::make_unique<orv::test::TempHome>();
        QVERIFY(home_->ok());
    }
    void cleanup() { home_.reset(); }

    // Each row pairs a place token and a folder, written as a backslash path ending in a NUL
    // character, with the folder under the temporary home where the launcher must appear.
    void writesLauncherInEachPlace_data()
    {
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("expected");
        QTest::newRow("start menu") << "$(Start Menu)" << QString("Programs") + QChar(0) << "data/applications";
        // The desktop row climbs two levels out of the programs place, and the call still places
        // the file in the home's Desktop folder.
        QTest::newRow("desktop") << "$(Programs)" << QString("..\\..\\Desktop") + QChar(0) << "Desktop";
        QTest::newRow("quick launch") << "$(Programs)"
                                      << QString("..\\..\\Application Data\\Microsoft\\Internet Explorer\\Quick Launch") + QChar(0)
                                      << "program/Quick Launch";
        QTest::newRow("start-up") << "$(Programs)" << QString("StartUp") + QChar(0) << "config/autostart";
    }
    void writesLauncherInEachPlace()
    {
        QFETCH(QString, parent);
        QFETCH(QString, folder);
        QFETCH(QString, expected);
        // The space in the target makes the Exec line need quotes.
        const QString target = home_->filePath("my apps/orvintale-uninstaller");
        // A nonzero result means the launcher was written; the arguments here are a lone NUL
        // character.
        QVERIFY(orv::platform::fCreateShellLink(folder, "Orvintale Uninstaller", target, QString(QChar(0)), -1, parent) != 0);

        const QString path = home_->filePath(expected + "/orvintale-uninstaller.desktop");
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY(text.startsWith("[Desktop Entry]\n"));
        QVERIFY(text.contains("\nName=Orvintale Uninstaller\n"));
        QVERIFY2(text.contains("\nExec=\"" + target + "\"\n"), qPrintable(text));
        // The launcher must carry the executable bit as well as the right text.
        QVERIFY(QFileInfo(path).isExecutable());

        // The format check runs only where desktop-file-validate is on the PATH; a nonzero exit
        // fails the row and shows the validator's output.
        const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
        if (!validator.isEmpty()) {
            QProcess check;
            check.start(validator, {path});
            QVERIFY(check.waitForFinished());
            QVERIFY2(check.exitCode() == 0, check.readAllStandardOutput().constData());
        }
    }

    // An unknown place token gives 0, and so does a folder that climbs four levels out of the
    // place.
    void unknownOrUnwritablePlaceFails()
    {
        QCOMPARE(orv::platform::fCreateShellLink("Programs", "Orvintale Uninstaller", "/bin/true", "", -1, "$(Windows)"), 0);
        QCOMPARE(orv::platform::fCreateShellLink("..\\..\\..\\..\\etc", "Orvintale Uninstaller", "/bin/true", "", -1,
                                                 "$(Programs)"),
                 0);
        // A file where the folder should be: the launcher cannot be written.
        QVERIFY(QDir().mkpath(home_->filePath("config")));
        // A plain file takes the path of the start-up folder, so that folder cannot be created and
        // the write fails.
        QFile blocker(home_->filePath("config/autostart"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QCOMPARE(orv::platform::fCreateShellLink("StartUp", "Orvintale Uninstaller", "/bin/true", "", -1, "$(Programs)"), 0);
    }

    void execQuotesSpecialCharacters()
    {
        const QString target = home_->filePath("a \"b\" $c%d\\e");
        QVERIFY(orv::platform::fCreateShellLink("Programs", "Orvintale Uninstaller", target, "", -1, "$(Start Menu)"));
        QFile file(home_->filePath("data/applications/orvintale-uninstaller.desktop"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QString expected = home_->filePath("a \\\\\"b\\\\\" \\\\$c%%d\\\\\\\\e");
        QVERIFY2(text.contains("Exec=\"" + expected + "\"\n"), qPrintable(text));
    }

private:
    // Recreated in init and destroyed in cleanup.
    std::unique_ptr<orv::test::TempHome> home_;
};

QTEST_GUILESS_MAIN(ShellLinkTest)
#include "tst_shell_link.moc"
