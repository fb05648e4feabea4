// --help, --version and a wrong option on each of the three commands, run as
// processes without a display: help and version go to standard output with
// exit status 0, a wrong option gives the usage on standard error and 2.
#include "support/ProgramRun.h"

#include <QTest>

namespace {

using Run = orv::test::ProgramRun;

// Started without any display (no DISPLAY, WAYLAND_DISPLAY or
// QT_QPA_PLATFORM): what needs no window must not need one.
Run runWithoutDisplay(const QString& program, const QStringList& args)
{
    // Starts from the full system environment and drops only the three display names, so
    // everything else the program needs is still passed on.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    return orv::test::runProgram(program, args, env);
}

}  // namespace

class TestCommandOptions : public QObject {
    Q_OBJECT

private slots:
    void helpVersionAndWrongOptions_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("out");  // the start of standard output; "" for none
        QTest::addColumn<QByteArray>("err");  // text standard error holds; "" for none

        // The three program paths and the version come from compile definitions, so each row runs
        // the built binaries and checks the version they were built with.
        const QString app = QStringLiteral(ORV_PROGRAM);
        const QString reg = QStringLiteral(ORV_REG_TOOL);
        const QString import = QStringLiteral(ORV_REG_IMPORT);
        const QByteArray version = QByteArrayLiteral(TEST_PROJECT_VERSION);
        // The exact usage a wrong option must print on standard error. The err check is a
        // substring match, so this whole block must appear unchanged in that output.
        const QByteArray appUsage = "usage: orvintale-uninstaller [--wine-prefix [DIR]]\n"
                                    "  or:  orvintale-uninstaller [--wine-prefix DIR] --list | --leftovers [--trash]\n"
                                    "  or:  orvintale-uninstaller --orphans [--trash]\n"
                                    "Try 'orvintale-uninstaller --help' for more information.\n";
        const QByteArray importUsage = "usage: orvintale-reg-import [--wine-prefix DIR] <file>...\n";

        // Help starts with a capital "Usage:", while the error text above starts with "usage:".
        // The out check matches only the start of standard output.
        QTest::newRow("program --help") << app << QStringList{"--help"} << 0
                                        << QByteArray("Usage: orvintale-uninstaller [--wine-prefix [DIR]]\n")
                                        << QByteArray();
        // --help still prints help with status 0 when it comes after --list.
        QTest::newRow("program --help wins over --list") << app << QStringList{"--list", "--help"} << 0
                                                         << QByteArray("Usage: orvintale-uninstaller") << QByteArray();
        QTest::newRow("program --version")
            << app << QStringList{"--version"} << 0 << "orvintale-uninstaller (Orvintale Uninstaller) " + version + "\n"
            << QByteArray();
        // "-platform offscreen" is Qt's own option and is taken away before the program reads its
        // options, so --version still prints and the status is 0.
        QTest::newRow("program --version beside Qt's option")
            << app << QStringList{"-platform", "offscreen", "--version"} << 0
            << "orvintale-uninstaller (Orvintale Uninstaller) " + version + "\n" << QByteArray();
        QTest::newRow("program wrong option") << app << QStringList{"--bogus"} << 2 << QByteArray() << appUsage;
        QTest::newRow("program -h") << app << QStringList{"-h"} << 0 << QByteArray("Usage: orvintale-uninstaller")
                                    << QByteArray();
        // --list takes no argument, so a stray "x" after it is a usage error with status 2.
        QTest::newRow("program --list with an argument") << app << QStringList{"--list", "x"} << 2 << QByteArray()
                                                         << appUsage;

        QTest::newRow("reg --help") << reg << QStringList{"--help"} << 0 << QByteArray("Usage:\n  orvintale-reg /E")
                                    << QByteArray();
        QTest::newRow("reg -h") << reg << QStringList{"-h"} << 0 << QByteArray("Usage:\n  orvintale-reg /E")
                                << QByteArray();
        QTest::newRow("reg --version") << reg << QStringList{"--version"} << 0
                                       << "orvintale-reg (Orvintale Uninstaller) " + version + "\n" << QByteArray();
        // The three reg rows show its three kinds of wrong input: an unknown long option is named,
        // a dash option among files prints the usage, and an unknown Windows-style switch is
        // reported as a switch.
        QTest::newRow("reg wrong long option") << reg << QStringList{"--bogus"} << 2 << QByteArray()
                                               << QByteArray("orvintale-reg: unknown option --bogus");
        QTest::newRow("reg wrong option among files") << reg << QStringList{"/S", "a.reg", "-x"} << 2 << QByteArray()
                                                      << QByteArray("Usage:\n  orvintale-reg /E");
        QTest::newRow("reg wrong switch") << reg << QStringList{"/X", "a.reg"} << 2 << QByteArray()
                                          << QByteArray("unknown switch /X");

        QTest::newRow("import --help") << import << QStringList{"--help"} << 0
                                       << QByteArray("Usage: orvintale-reg-import [--wine-prefix DIR] <file>...\n")
                                       << QByteArray();
        QTest::newRow("import -h") << import << QStringList{"-h"} << 0
                                   << QByteArray("Usage: orvintale-reg-import") << QByteArray();
        QTest::newRow("import --version") << import << QStringList{"--version"} << 0
                                          << "orvintale-reg-import (Orvintale Uninstaller) " + version + "\n"
                                          << QByteArray();
        // Here the message line must be followed at once by the usage line, because the expected
        // err is the two joined.
        QTest::newRow("import wrong long option") << import << QStringList{"--bogus", "a.reg"} << 2 << QByteArray()
                                                  << "orvintale-reg-import: unknown option --bogus\n" + importUsage;
        // A single-dash option may be Qt's: it is judged once Qt took its own.
        QTest::newRow("import wrong short option after Qt's")
            << import << QStringList{"-platform", "offscreen", "-x", "a.reg"} << 2 << QByteArray()
            << "orvintale-reg-import: unknown option -x\n" + importUsage;
    }

    void helpVersionAndWrongOptions()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, err);
        const Run run = runWithoutDisplay(program, args);
        // A wrong status fails with the status and standard error in the message, which makes the
        // cause visible from the log.
        QVERIFY2(run.exitCode == exitCode,
                 qPrintable(QStringLiteral("exit %1, stderr: %2").arg(run.exitCode).arg(QString::fromUtf8(run.err))));
        // An empty expected out means standard output must be empty; otherwise it must start with
        // the text. The same rule holds for err, except that a non-empty expected err only has to
        // appear somewhere in it.
        if (out.isEmpty())
            QCOMPARE(run.out, QByteArray());
        else
            QVERIFY2(run.out.startsWith(out), run.out.constData());
        if (err.isEmpty())
            QCOMPARE(run.err, QByteArray());
        else
            QVERIFY2(run.err.contains(err), run.err.constData());
    }

    // The help of each command names its manual page, and fits a terminal.
    void helpIsReadable_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QByteArray>("page");
        QTest::newRow("program") << QStringLiteral(ORV_PROGRAM) << QByteArray("orvintale-uninstaller(1)");
        QTest::newRow("reg") << QStringLiteral(ORV_REG_TOOL) << QByteArray("orvintale-reg(1)");
        QTest::newRow("import") << QStringLiteral(ORV_REG_IMPORT) << QByteArray("orvintale-reg-import(1)");
    }

    void helpIsReadable()
    {
        QFETCH(QString, program);
        QFETCH(QByteArray, page);
        const Run run = runWithoutDisplay(program, {QStringLiteral("--help")});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains(page), run.out.constData());
        // Length is counted in characters after UTF-8 decoding, not in bytes, so non-ASCII help
        // text is not wrongly measured as too long.
        for (const QByteArray& line : run.out.split('\n'))
            QVERIFY2(QString::fromUtf8(line).size() <= 80, line.constData());
    }
};

QTEST_GUILESS_MAIN(TestCommandOptions)
#include "tst_command_options.moc"
