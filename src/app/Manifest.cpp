/*
 * Makes sure a theming manifest sits beside the executable. CheckManifest builds its path, treats
 * a file that opens for reading as present, and otherwise has makeNEWmanifest write it. Either
 * route ends in InitCommonControls, except a failed write, which shows the theme error message
 * instead.
 */
#include "app/Manifest.h"

#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "ui/UiPlatform.h"

#include <QFile>

#include <cstring>

namespace orv::app {

const char kManifestLine[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
    "<assembly xmlns=\"urn:schemas-microsoft-com:asm.v1\" manifestVersion=\"1.0\">"
    "<assemblyIdentity version=\"1.0.0.0\" processorArchitecture=\"X86\" name=\"Haldenrow.WindowsXP.Example\" "
    "type=\"win32\" /> "
    "<description>An example of windows XP theming.</description> "
    "<dependency> <dependentAssembly> "
    "<assemblyIdentity type=\"win32\" name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\" "
    "processorArchitecture=\"X86\" publicKeyToken=\"6595b64144ccf1df\" language=\"*\" /> "
    "</dependentAssembly> </dependency> </assembly>";

static_assert(sizeof(kManifestLine) - 1 == 551, "the manifest line holds 551 characters");

QString ManifestPath(const QString& folder, const QString& exeName)
{
    const QString name = exeName + QStringLiteral(".exe.manifest");
    // Example: folder "/opt/orv/" or "/opt/orv" with exeName "orv" both give
    // "/opt/orv/orv.exe.manifest".
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

void CheckManifest(const QString& folder, const QString& exeName)
{
    const QString path = ManifestPath(folder, exeName);
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        file.close();
        orv::ui::InitCommonControls();
        return;
    }
    // The bool from makeNEWmanifest is dropped, so start-up goes on either way.
    makeNEWmanifest(path);
}

void CheckManifest()
{
    CheckManifest(orv::platform::programFolder(), orv::platform::executableName());
}

bool makeNEWmanifest(const QString& path)
{
    QFile file(path);
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (ok) {
        const qint64 length = qint64(std::strlen(kManifestLine));
        ok = file.write(kManifestLine, length) == length && file.write("\r\n", 2) == 2;
        // flush runs even after a failed write, and its result is and-ed in, so either failure
        // counts.
        ok = file.flush() && ok;
        file.close();
        // Checking error() after close also catches a failure raised while closing.
        ok = ok && file.error() == QFileDevice::NoError;
    }
    if (!ok) {
        orv::platform::MsgBox(kThemeErrorText, orv::platform::MsgButtons::Ok, orv::platform::MsgIcon::Exclamation,
                              kThemeErrorTitle);
        return false;
    }
    orv::ui::InitCommonControls();
    return true;
}

}  // namespace orv::app
