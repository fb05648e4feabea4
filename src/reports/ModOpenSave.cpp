/*
 * Builds the file dialog requests of the report viewer and asks the file-dialog service for a
 * name. A "|"-separated filter text goes through prepareFilter and then filterPairs, giving the
 * request's description and pattern pairs. The two request builders differ only in kind, flags,
 * initial file and default extension.
 */
#include "reports/ModOpenSave.h"

#include <QWidget>

namespace orv::reports {
namespace {
// The longest initial file name the save request carries; longer names are cut to this many
// characters.
constexpr qsizetype kFileBufferCharacters = 254;
}

// Example: "Text (*.txt)|*.txt" becomes "Text (*.txt)", NUL, "*.txt", NUL. An empty filter becomes
// a single NUL.
QString prepareFilter(const QString& filter)
{
    QString prepared = filter;
    if (!prepared.endsWith(u'|'))
        prepared += u'|';
    prepared.replace(u'|', QChar(u'\0'));
    return prepared;
}

QList<QPair<QString, QString>> filterPairs(const QString& prepared)
{
    // "A\0*.a\0" splits into "A", "*.a" and an empty piece; dropping that piece gives one pair. A
    // lone NUL leaves one empty piece, so no pair is made.
    QStringList parts = prepared.split(QChar(u'\0'));
    if (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();  // after the last pair's NUL
    QList<QPair<QString, QString>> pairs;
    // Stepping by two with i + 1 < size drops a trailing description that has no pattern.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        pairs.append({parts[i], parts[i + 1]});
    return pairs;
}

platform::FileDialogRequest openDialogRequest(QWidget* owner, const QString& filter, const QString& title,
                                              const QString& initialFolder)
{
    platform::FileDialogRequest request;
    request.kind = platform::FileDialogKind::Open;
    request.owner = owner;
    request.filters = filterPairs(prepareFilter(filter));
    request.initialFolder = initialFolder;
    request.title = title;
    request.flags = platform::OFN_FILEMUSTEXIST | platform::OFN_HIDEREADONLY;
    return request;
}

platform::FileDialogRequest saveDialogRequest(QWidget* owner, const QString& filter, const QString& title,
                                              const QString& initialFolder, const QString& initialFile)
{
    platform::FileDialogRequest request;
    request.kind = platform::FileDialogKind::Save;
    request.owner = owner;
    request.filters = filterPairs(prepareFilter(filter));
    // A name of 300 characters reaches the dialog as its first 254.
    request.initialFile = initialFile.left(kFileBufferCharacters);
    request.initialFolder = initialFolder;
    request.title = title;
    request.flags = platform::OFN_CREATEPROMPT | platform::OFN_OVERWRITEPROMPT | platform::OFN_HIDEREADONLY;
    request.defaultExtension = QStringLiteral("txt");
    return request;
}

QString ShowOpenDialog(QWidget* owner, const QString& filter, const QString& title, const QString& initialFolder)
{
    return platform::askFileName(openDialogRequest(owner, filter, title, initialFolder));
}

QString ShowSaveDialog(QWidget* owner, const QString& filter, const QString& title, const QString& initialFolder,
                       const QString& initialFile)
{
    return platform::askFileName(saveDialogRequest(owner, filter, title, initialFolder, initialFile));
}

}  // namespace orv::reports
