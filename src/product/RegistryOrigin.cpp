/*
 * Records, and reads back, which registry an automatic backup came from. An origin with an empty
 * prefix is the embedded store; any other origin is a Wine prefix folder, normalised by
 * settledFolder so that the same folder compares equal however it was spelt. commentLine writes
 * the origin as one comment line, and fromFileText looks for that line among the first eight lines
 * of a file.
 */
#include "product/RegistryOrigin.h"

#include "regapi/CurrentRegistry.h"
#include "wine/WineRegistry.h"

#include <QDir>
#include <QFileInfo>
#include <QStringView>
#include <QUrl>

namespace orv::product {
namespace {

const QString kStoreLine = QStringLiteral("; Taken by Orvintale Uninstaller from the embedded store");
const QString kPrefixLead = QStringLiteral("; Taken by Orvintale Uninstaller from the Wine prefix ");

QString settledFolder(const QString& folder)
{
    const QString absolute = QDir::cleanPath(QDir(folder).absolutePath());
    const QString canonical = QFileInfo(absolute).canonicalFilePath();
    // canonicalFilePath is empty for a folder that does not exist, so the cleaned absolute path is
    // used in that case.
    return canonical.isEmpty() ? absolute : canonical;
}

}  // namespace

RegistryOrigin RegistryOrigin::winePrefix(const QString& prefix)
{
    RegistryOrigin origin;
    if (!prefix.isEmpty())
        origin.prefix_ = settledFolder(prefix);
    return origin;
}

RegistryOrigin RegistryOrigin::current()
{
    const auto backend = regapi::registry();
    return winePrefix(wine::winePrefixOf(backend.get()));
}

QString RegistryOrigin::commentLine() const
{
    if (!isWinePrefix())
        return kStoreLine;
    return kPrefixLead + QString::fromUtf8(QUrl::fromLocalFile(prefix_).toEncoded());
}

bool RegistryOrigin::fromFileText(const QString& text, RegistryOrigin& out)
{
    // The line stands among the first few, right after the header.
    qsizetype start = 0;
    for (int line = 0; line < 8 && start < text.size(); ++line) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        QStringView row = QStringView(text).mid(start, end - start);
        // This lets files with CRLF line ends match.
        if (row.endsWith(u'\r'))
            row.chop(1);
        if (row == kStoreLine) {
            out = embeddedStore();
            return true;
        }
        if (row.startsWith(kPrefixLead)) {
            const QUrl url = QUrl::fromEncoded(row.mid(kPrefixLead.size()).toUtf8(), QUrl::StrictMode);
            // A malformed prefix line ends the search with false instead of looking at later
            // lines.
            if (!url.isValid() || !url.isLocalFile() || url.toLocalFile().isEmpty())
                return false;
            out = winePrefix(url.toLocalFile());
            return true;
        }
        start = end + 1;
    }
    return false;
}

}  // namespace orv::product
