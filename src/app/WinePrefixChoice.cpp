/*
 * Turns the prefixes found into the chooser's rows and texts, and keeps which row is chosen.
 * chosenPath() gives the folder to open, and the orphan list set later changes only the clean-up
 * texts.
 */
#include "app/WinePrefixChoice.h"

#include <QDir>

namespace orv::app {

WinePrefixChoice::WinePrefixChoice(QList<wine::WinePrefixFound> found, QString home)
    : found_(std::move(found)), home_(QDir::cleanPath(std::move(home)))
{
    // With no prefix found this leaves chosen_ at -1, so canOpen() is false from the start.
    choose(0);
}

QStringList WinePrefixChoice::rowTexts(int row) const
{
    if (row < 0 || row >= count())
        return {};
    const wine::WinePrefixFound& prefix = found_[row];
    QString folder = QDir::cleanPath(prefix.path);
    // Home "/home/u" turns "/home/u/.wine" into "~/.wine". The added slash keeps "/home/user2"
    // whole, a home of "/" would match every folder, and the home folder itself is not shortened.
    if (!home_.isEmpty() && home_ != u"/" && folder.startsWith(home_ + u'/'))
        folder = QStringLiteral("~") + folder.mid(home_.size());
    return {folder, prefix.place, programsText(prefix.programs)};
}

QString WinePrefixChoice::programsText(int programs)
{
    // A negative count stands for a registry that cannot be read.
    if (programs < 0)
        return QStringLiteral("Registry cannot be read");
    if (programs == 0)
        return QStringLiteral("No programs");
    if (programs == 1)
        return QStringLiteral("1 program");
    return QStringLiteral("%1 programs").arg(programs);
}

void WinePrefixChoice::choose(int row)
{
    // Any row outside 0..count()-1 clears the choice rather than keeping the last one.
    chosen_ = row >= 0 && row < count() ? row : -1;
}

QString WinePrefixChoice::chosenPath() const
{
    return chosen_ >= 0 ? found_[chosen_].path : QString();
}

QString WinePrefixChoice::noneFoundMessage()
{
    return QStringLiteral(
        "No Wine prefix was found in the usual places (~/.wine, $WINEPREFIX, the prefixes of winetricks, Bottles, "
        "Lutris, Heroic, PlayOnLinux and CrossOver, and Steam's Proton prefixes).\n\n"
        "Give the prefix's folder instead:\norvintale-uninstaller --wine-prefix /path/to/prefix");
}

QString WinePrefixChoice::promptText() const
{
    return count() > 0 ? QStringLiteral("Choose the Wine prefix whose programs you want to manage:")
                       : noneFoundMessage();
}

void WinePrefixChoice::setOrphans(leftovers::OrphanItems orphans)
{
    orphans_ = std::move(orphans);
}

QString WinePrefixChoice::orphansText() const
{
    // Launchers are counted apart from the menu files, folders and icons. 3 items with no launcher
    // among them give "only 3 menu files...", while the count shown otherwise is of launchers
    // alone.
    const int entries = leftovers::launcherCount(orphans_);
    if (orphans_.isEmpty())
        return QStringLiteral("No stale Wine menu entries were found.");
    if (entries == 0)
        return QStringLiteral("No stale Wine menu entries were found, only %1 menu files, folders or icons that "
                              "nothing uses any more.")
            .arg(orphans_.size());
    if (entries == 1)
        return QStringLiteral("1 stale Wine menu entry was found: its prefix or program is gone.");
    return QStringLiteral("%1 stale Wine menu entries were found: their prefix or program is gone.").arg(entries);
}

QString WinePrefixChoice::orphansExplanation()
{
    return QStringLiteral(
        "These Wine menu entries lead nowhere: the Wine prefix or the program they start is gone. Their menu "
        "files and the icons nothing else uses are listed with them. Checked items are moved to the trash, where "
        "they can be restored from; nothing is deleted. Items that are not checked are only suspected: their "
        "prefix or program may be on a disk that is not mounted now.");
}

}  // namespace orv::app
