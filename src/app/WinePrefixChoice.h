#pragma once
// What the Wine prefix chooser shows and which prefix it opens: the
// prefixes found in the usual places, one row each (the folder, where it
// was found, its programs), and the row chosen; and the Wine menu entries
// found leading nowhere, which it offers to move to the trash.

#include "leftovers/OrphanFinder.h"
#include "wine/WinePrefix.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace orv::app {

class WinePrefixChoice {
public:
    // home shortens the folders below it to "~/...".
    WinePrefixChoice(QList<wine::WinePrefixFound> found, QString home);

    int count() const { return int(found_.size()); }
    // The row's texts: folder, place, programs.
    QStringList rowTexts(int row) const;
    // The programs column: "No programs", "1 program", "12 programs", or that
    // the registry cannot be read.
    static QString programsText(int programs);

    // Chooses a row (-1 or out of range: none); the first row is chosen at
    // the start.
    void choose(int row);
    int chosenRow() const { return chosen_; }
    // The folder to open; empty while no row is chosen.
    QString chosenPath() const;
    bool canOpen() const { return chosen_ >= 0; }

    // Shown instead of the chooser when no prefix was found.
    static QString noneFoundMessage();
    // The chooser's prompt: to choose a prefix, or, with none found, the
    // same as noneFoundMessage().
    QString promptText() const;

    // The Wine desktop files found leading nowhere (OrphanFinder).
    void setOrphans(leftovers::OrphanItems orphans);
    const leftovers::OrphanItems& orphans() const { return orphans_; }
    bool canCleanUp() const { return !orphans_.isEmpty(); }
    // How many stale menu entries were found: "No stale Wine menu entries
    // were found.", "1 stale Wine menu entry was found: ...", ...
    QString orphansText() const;
    // What the Leftovers window says when it offers them.
    static QString orphansExplanation();

private:
    QList<wine::WinePrefixFound> found_;
    QString home_;
    int chosen_ = -1;
    leftovers::OrphanItems orphans_;
};

}  // namespace orv::app
