/*
 * Small path helpers shared by the finders: joining, sorted file listing without links, and
 * desktop file ids.
 */
#include "leftovers/FolderFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace orv::leftovers {

QString joined(const QString& folder, const QString& name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

QStringList filesIn(const QString& folder, const QString& pattern, bool deep)
{
    QStringList files;
    // An empty or missing folder gives an empty list.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return files;
    QDirIterator it(folder, {pattern}, QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                    deep ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    while (it.hasNext())
        files.append(it.next());
    files.sort();
    return files;
}

QString desktopFileId(const QString& applications, const QString& file)
{
    // Drops the folder and its slash, then turns slashes into dashes; file must lie below
    // applications.
    return file.mid(applications.size() + 1).replace(u'/', u'-');
}

}  // namespace orv::leftovers
