#pragma once
// What the Wine prefix chooser shows and which prefix it opens: the
// prefixes found in the usual places, one row each (the folder, where it
// was found, its programs), and the row chosen.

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

private:
    QList<wine::WinePrefixFound> found_;
    QString home_;
    int chosen_ = -1;
};

}  // namespace orv::app
