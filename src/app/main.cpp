// orvintale-uninstaller: with no argument of its own the program starts
// normally (splash window, then the login gate or the main window); Qt's own
// options (-platform, -style, -display, ...) are taken by Qt. "--list" prints
// the main list's rows without opening a window; anything else prints the
// usage.

#include "CommandLineMode.h"
#include "FrmSplash.h"
#include "MessageBox.h"
#include "OrvVersion.h"
#include "RegistryStore.h"
#include "UiPlatform.h"

#include <QApplication>
#include <QCoreApplication>

#include <cstdio>

namespace {

QStringList argumentsOf(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

void setIdentity()
{
    QCoreApplication::setApplicationName(QStringLiteral("orvintale-uninstaller"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ORV_VERSION_TEXT));
}

// Opens the registry store; on failure returns the reason.
QString openStore()
{
    orv::platform::registry();
    return orv::platform::registryError();
}

int usage()
{
    std::fputs(orv::app::kUsage, stderr);
    return 2;
}

// Prints the main list's rows; the application object exists.
int printList()
{
    const QString error = openStore();
    if (!error.isEmpty()) {
        std::fprintf(stderr, "orvintale-uninstaller: %s\n", qUtf8Printable(orv::app::storeErrorText(error)));
        return 1;
    }
    const QByteArray out = orv::app::listOutput();
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    using orv::app::RunMode;
    const QStringList arguments = argumentsOf(argc, argv);
    const RunMode mode = orv::app::runModeFor(arguments);
    if (mode == RunMode::List) {
        // No window: no display needed.
        QCoreApplication app(argc, argv);
        setIdentity();
        return printList();
    }
    // Qt's own options go to Qt first; the program's rule applies to the rest.
    // Without any, a wrong argument gets the usage at once, display or not.
    if (mode == RunMode::Usage && !orv::app::mayHoldQtOptions(arguments))
        return usage();

    QApplication app(argc, argv);
    setIdentity();
    switch (orv::app::runModeFor(QCoreApplication::arguments().mid(1))) {
    case RunMode::Usage: return usage();
    case RunMode::List: return printList();
    case RunMode::Windows: break;
    }
    QGuiApplication::setApplicationDisplayName(orv::platform::kApplicationTitle);
    QGuiApplication::setDesktopFileName(QStringLiteral("orvintale-uninstaller"));
    orv::platform::installUiPlatform();
    const QString error = openStore();
    if (!error.isEmpty()) {
        orv::platform::MsgBox(orv::app::storeErrorText(error), orv::platform::MsgButtons::Ok,
                              orv::platform::MsgIcon::Critical);
        return 1;
    }
    orv::app::Main();
    return app.exec();
}
