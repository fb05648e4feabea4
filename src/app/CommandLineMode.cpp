#include "CommandLineMode.h"

#include "Catalogue.h"

namespace orv::app {

RunMode runModeFor(const QStringList& arguments)
{
    if (arguments.isEmpty())
        return RunMode::Windows;
    if (arguments.size() == 1 && arguments.first() == QStringLiteral("--list"))
        return RunMode::List;
    return RunMode::Usage;
}

bool mayHoldQtOptions(const QStringList& arguments)
{
    for (const QString& argument : arguments)
        if (argument.size() > 1 && argument.startsWith(u'-') && !argument.startsWith(QStringLiteral("--")))
            return true;
    return false;
}

QByteArray listOutput()
{
    const QList<UninstallEntry> listed = ListedEntries(ReadCatalogue(true));
    QString text;
    text.reserve(listed.size() * 64);
    for (const UninstallEntry& entry : listed) {
        text += entry.RegistryName;
        text += QStringLiteral("|||");
        text += entry.DisplayName;
        text += u'\n';
    }
    return text.toUtf8();
}

QString storeErrorText(const QString& error)
{
    return QStringLiteral("The registry store cannot be opened, so Orvintale Uninstaller cannot start.\n\n%1\n\n"
                          "Set ORVINTALE_REGISTRY to a folder where the store can be created, or repair the "
                          "store's files.")
        .arg(error);
}

}  // namespace orv::app
