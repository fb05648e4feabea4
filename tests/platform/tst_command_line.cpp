// Command-line splitting by the Windows rules.

#include "platform/CommandLine.h"

#include <QTest>

using orv::platform::SplitCommandLine;

// Each data row gives a line and the exact argument list SplitCommandLine must return for it.
class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void split_data();
    void split();
};

void TestCommandLine::split_data()
{
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("expected");

        // A null line and a line of blanks both give an empty list, not a list holding one empty
        // string.
        QTest::newRow("empty text") << QString() << QStringList();
        QTest::newRow("only blanks") << QStringLiteral(" \t  ") << QStringList();
        QTest::newRow("program alone") << QStringLiteral("uninst.exe") << QStringList{"uninst.exe"};
        QTest::newRow("quoted path with spaces")
            << QStringLiteral(R"("C:\Program Files\Acme Tool\uninst.exe")")
            << QStringList{R"(C:\Program Files\Acme Tool\uninst.exe)"};
        QTest::newRow("quoted path and arguments")
            << QStringLiteral(R"("C:\Program Files\Acme\unins000.exe" /SILENT /LOG="C:\tmp\u.log")")
            << QStringList{R"(C:\Program Files\Acme\unins000.exe)", "/SILENT", R"(/LOG=C:\tmp\u.log)"};
        QTest::newRow("installer engine with product code")
            << QStringLiteral("MsiExec.exe /I{90120000-0030-0000-0000-0000000FF1CE}")
            << QStringList{"MsiExec.exe", "/I{90120000-0030-0000-0000-0000000FF1CE}"};
        QTest::newRow("installer engine, remove quietly")
            << QStringLiteral("MsiExec.exe /X{6E5B8F1D-3E02-4C2A-9E65-1B3B34C8A0E1} /qb")
            << QStringList{"MsiExec.exe", "/X{6E5B8F1D-3E02-4C2A-9E65-1B3B34C8A0E1}", "/qb"};
        QTest::newRow("unquoted short path") << QStringLiteral(R"(C:\PROGRA~1\Acme\uninst.exe /S)")
                                             << QStringList{R"(C:\PROGRA~1\Acme\uninst.exe)", "/S"};
        QTest::newRow("leading blanks and runs of blanks")
            << QStringLiteral("  prog\t a   b ") << QStringList{"prog", "a", "b"};
        QTest::newRow("quoted argument with spaces")
            << QStringLiteral(R"(/opt/acme/uninstall --target "/home/me/My Apps" -y)")
            << QStringList{"/opt/acme/uninstall", "--target", "/home/me/My Apps", "-y"};
        QTest::newRow("quotes in the middle of an argument")
            << QStringLiteral(R"(prog /D="C:\My Dir"\sub)") << QStringList{"prog", R"(/D=C:\My Dir\sub)"};
        QTest::newRow("empty quoted argument") << QStringLiteral(R"(prog "" x)") << QStringList{"prog", "", "x"};
        // Backslashes count only before a quote. "C:\dir\" followed by a blank and "a\\b" both
        // keep every backslash.
        QTest::newRow("backslashes not before a quote are literal")
            << QStringLiteral(R"(prog C:\dir\ a\\b)") << QStringList{"prog", R"(C:\dir\)", R"(a\\b)"};
        QTest::newRow("escaped quote") << QStringLiteral(R"(prog a\"b)") << QStringList{"prog", R"(a"b)"};
        // Two backslashes before a quote give one backslash, and the quote still closes the quoted
        // part: "a\\" becomes a\.
        QTest::newRow("even backslashes before a quote")
            << QStringLiteral(R"(prog "a\\" b)") << QStringList{"prog", R"(a\)", "b"};
        // Three backslashes before a quote give one backslash and a literal quote: a\\\"b becomes
        // a\"b.
        QTest::newRow("odd backslashes before a quote")
            << QStringLiteral(R"(prog a\\\"b)") << QStringList{"prog", R"(a\"b)"};
        // Inside quotes, "" gives one literal quote, so "say ""hi""" becomes say "hi".
        QTest::newRow("doubled quote inside quotes")
            << QStringLiteral(R"(prog "say ""hi""")") << QStringList{"prog", R"(say "hi")"};
        // The first word follows other rules: its backslash before the quote is kept and the quote
        // still ends it, unlike the even-backslash row above.
        QTest::newRow("program name keeps backslash before quote")
            << QStringLiteral(R"("C:\Apps\" /x)") << QStringList{R"(C:\Apps\)", "/x"};
        // Shell metacharacters are only split at blanks like any other text: nothing is run,
        // substituted or redirected.
        QTest::newRow("no shell: metacharacters stay text")
            << QStringLiteral("prog $(id) `id` ; rm -rf x | y > z")
            << QStringList{"prog", "$(id)", "`id`", ";", "rm", "-rf", "x", "|", "y", ">", "z"};
        // A quote that is never closed does not fail. The quoted part runs to the end of the line.
        QTest::newRow("unterminated quote runs to the end")
            << QStringLiteral(R"(prog "a b)") << QStringList{"prog", "a b"};
        QTest::newRow("non-ASCII text") << QStringLiteral("прог \"файл с пробелом\"")
                                        << QStringList{"прог", "файл с пробелом"};
}

void TestCommandLine::split()
{
    QFETCH(QString, line);
    QFETCH(QStringList, expected);
    QCOMPARE(SplitCommandLine(line), expected);
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_command_line.moc"
