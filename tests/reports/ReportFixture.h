#pragma once
// The entries the report tests list, and helpers to compare a report with
// the expected files in data/ (whose first line, the date line, is masked).

#include "support/RegistryFixtures.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace orv::test {

// Three listed entries (one with every value, one with only a version, one
// with a non-ASCII name, a Windows path and an empty contact) and one
// subkey without a display name, which is not listed.
inline bool addReportEntries()
{
    return addEntry(QStringLiteral("alpha"), {{"DisplayName", "Alpha Suite"},
                                              {"UninstallString", "/opt/alpha/uninstall --all"},
                                              {"Publisher", "Alpha Corp"},
                                              {"DisplayVersion", "2.1"},
                                              {"HelpLink", "https://alpha.example/help"},
                                              {"URLInfoAbout", "https://alpha.example"},
                                              {"Contact", "help@alpha.example"}}) &&
           addEntry(QStringLiteral("{B7A1-42}"), {{"DisplayName", "Beta Tool"}, {"DisplayVersion", "0.9"}}) &&
           addEntry(QStringLiteral("gamma"), {{"DisplayName", QStringLiteral("gamma player \u00fcn\u00efcode")},
                                              {"UninstallString", "C:\\Program Files\\gamma\\unins000.exe /S"},
                                              {"Publisher", "Gamma"},
                                              {"Contact", ""}}) &&
           addEntry(QStringLiteral("hidden"), {{"UninstallString", "/bin/false"}});
}

inline const QByteArray kDatePrefix = "--> Create Report On : ";

// The report with its date line's date replaced by "<date>".
inline QByteArray maskDate(QByteArray report)
{
    if (report.startsWith(kDatePrefix)) {
        const qsizetype end = report.indexOf("\r\n");
        report.replace(kDatePrefix.size(), (end < 0 ? report.size() : end) - kDatePrefix.size(), "<date>");
    }
    return report;
}

// The report's lines without their CR LF (the text after the last CR LF,
// normally empty, is dropped).
inline QList<QByteArray> reportLines(const QByteArray& report)
{
    QList<QByteArray> lines = report.split('\n');
    if (!lines.isEmpty())
        lines.removeLast();
    for (QByteArray& line : lines)
        line.chop(1);
    return lines;
}

}  // namespace orv::test
