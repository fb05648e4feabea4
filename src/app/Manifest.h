#pragma once
// The theming manifest writer.
//
// The manifest counts as
// present when it can be opened for reading. No probe copy is made at the fixed
// path "c:\checkexist.txt" (or anywhere else), so nothing is written outside
// the program's folder and a present manifest is never touched.

#include <QString>

namespace orv::app {

// The one line of the manifest, 551 ASCII characters; the file holds it
// followed by CR LF (553 bytes).
extern const char kManifestLine[];

inline const QString kThemeErrorTitle = QStringLiteral("Themeing Error!");
inline const QString kThemeErrorText = QStringLiteral(
    "Error creating Windows XP theme file. You may be running EXE file from a network drive with which you dont "
    "have write permissions. Themes will not be enabled.");

// folder + "/" + exeName + ".exe.manifest" (one slash also when folder ends in one).
QString ManifestPath(const QString& folder, const QString& exeName);

// The existence check (FrmSplash's initialisation): when the manifest at
// ManifestPath(folder, exeName) opens for reading, InitCommonControls;
// otherwise makeNEWmanifest. Defaults: the program's folder and executable name.
void CheckManifest(const QString& folder, const QString& exeName);
void CheckManifest();

// Writes the manifest (creating or truncating it), then InitCommonControls.
// A failure to write shows the "Themeing Error!" message (OK, exclamation)
// and returns false; a partly written file stays. Linux has no hidden
// attribute, so none is set.
bool makeNEWmanifest(const QString& path);

}  // namespace orv::app
