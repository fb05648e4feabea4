#pragma once
// Fixtures of the backup tests: uninstall entries with every kind of value,
// many entries in one change, the registry tool's own export to compare
// with, every file under a folder (to see that nothing was written), and the
// backup tree's rows.

#include "regapi/CurrentRegistry.h"
#include "support/ProgramRun.h"
#include "support/RegistryFixtures.h"
#include "ui/TreeView.h"

#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTreeView>

namespace orv::test {

// An entry with values of every common type and (unless withSubKey is
// false) a subkey with a value.
inline bool addRichEntry(const QString& key, const QString& displayName, bool withSubKey = true)
{
    const QString path = kUninstall + u'\\' + key;
    return addEntry(key, {{"DisplayName", displayName},
                          {"UninstallString", "\"/opt/" + key + "/uninstall\" --quiet"},
                          {"Publisher", "Publisher of " + displayName}}) &&
           setDword(HKEY_LOCAL_MACHINE, path, "NoModify", 1) &&
           setRaw(HKEY_LOCAL_MACHINE, path, "Blob", REG_BINARY, QByteArray("\x00\x01\xfe\xff", 4)) &&
           setRaw(HKEY_LOCAL_MACHINE, path, "Paths", REG_MULTI_SZ, QByteArray("one\0two\0\0", 9)) &&
           setRaw(HKEY_LOCAL_MACHINE, path, "Home", REG_EXPAND_SZ, QByteArray("%HOME%\\app\0", 11)) &&
           (!withSubKey || setString(HKEY_LOCAL_MACHINE, path + "\\Components", "Core", "installed"));
}

// count entries "entry-00000"... with seven text values, in one change.
inline bool addManyEntries(int count)
{
    regapi::RegistryTransaction change;
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("entry-%1").arg(i, 5, 10, QLatin1Char('0'));
        if (!addEntry(name, {{"DisplayName", "Program number " + QString::number(i)},
                             {"UninstallString", "/opt/" + name + "/uninstall --all"},
                             {"Publisher", "Publisher " + QString::number(i % 97)},
                             {"DisplayVersion", QStringLiteral("1.%1.%2").arg(i % 10).arg(i)},
                             {"HelpLink", "https://help.example/" + name},
                             {"URLInfoAbout", "https://about.example/" + name},
                             {"Contact", "support@example.org"}}))
            return false;
    }
    return change.commit() == ERROR_SUCCESS;
}

// Runs "orvintale-reg /E file key" over the store in registryFolder; true
// when it succeeded.
inline bool exportWithTool(const QString& tool, const QString& registryFolder, const QString& key,
                           const QString& file)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORVINTALE_REGISTRY"), registryFolder);
    return runProgram(tool, {QStringLiteral("/E"), file, key}, env, 120000).exitCode == 0;
}

// Every file below folder with its bytes, by path.
inline QMap<QString, QByteArray> filesUnder(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        files.insert(path, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>"));
    }
    return files;
}

// Every value of a key and of its subkeys (and each key without values),
// as comparable lines: key, value name, type and the data in hex.
inline QStringList keyTree(const QString& subKey)
{
    QStringList lines;
    for (const RawValue& value : valuesOf(HKEY_LOCAL_MACHINE, subKey))
        lines.append(QStringLiteral("%1|%2|%3|%4")
                         .arg(subKey, value.name)
                         .arg(value.type)
                         .arg(QString::fromLatin1(value.data.toHex())));
    if (lines.isEmpty() && keyExists(HKEY_LOCAL_MACHINE, subKey))
        lines.append(subKey);
    for (const QString& child : subKeyNames(HKEY_LOCAL_MACHINE, subKey))
        lines += keyTree(subKey + u'\\' + child);
    return lines;
}

// The model index of the backup tree's root (child < 0) or of its child.
inline QModelIndex treeRow(ui::TreeView* tree, int child = -1)
{
    QAbstractItemModel* model = tree->itemView()->model();
    const QModelIndex root = model->index(0, 0);
    return child < 0 ? root : model->index(child, 0, root);
}

// The texts of the root's children, in order.
inline QStringList treeFiles(ui::TreeView* tree)
{
    QStringList texts;
    const QModelIndex root = treeRow(tree);
    for (int i = 0; i < tree->itemView()->model()->rowCount(root); ++i)
        texts.append(treeRow(tree, i).data().toString());
    return texts;
}

}  // namespace orv::test
