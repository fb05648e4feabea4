/*
 * Maps between row keys and the registry keys of registrations, over the uninstall views of the
 * registry in use. Each UninstallView kind fixes a root, a path and a tag. uninstallViews picks
 * the store's single view, or the prefix's three, depending on whether a Wine prefix is found.
 * entryKeyOf turns a row key into an EntryKey and hands key paths to entryKeyAt, which matches a
 * view's path without regard to case and accepts only a direct subkey.
 */
#include "product/EntryKey.h"

#include "regapi/CurrentRegistry.h"
#include "wine/WineRegistry.h"

#include <QStringView>

namespace orv::product {
namespace {

struct RootName {
    QStringView name;
    HKEY root;
};

// The predefined roots by their names, and the short names Wine's and
// Windows' "reg" take.
constexpr RootName kRootNames[] = {
    {u"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},       {u"HKLM", HKEY_LOCAL_MACHINE},
    {u"HKEY_CURRENT_USER", HKEY_CURRENT_USER},         {u"HKCU", HKEY_CURRENT_USER},
    {u"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},         {u"HKCR", HKEY_CLASSES_ROOT},
    {u"HKEY_USERS", HKEY_USERS},                       {u"HKU", HKEY_USERS},
    {u"HKEY_CURRENT_CONFIG", HKEY_CURRENT_CONFIG},     {u"HKCC", HKEY_CURRENT_CONFIG},
    {u"HKEY_PERFORMANCE_DATA", HKEY_PERFORMANCE_DATA}, {u"HKEY_DYN_DATA", HKEY_DYN_DATA},
};

std::optional<HKEY> rootNamed(QStringView name)
{
    for (const RootName& root : kRootNames) {
        // The match ignores case, so "hklm" and "HKEY_LOCAL_MACHINE" both give HKEY_LOCAL_MACHINE.
        if (name.compare(root.name, Qt::CaseInsensitive) == 0)
            return root.root;
    }
    return std::nullopt;
}

}  // namespace

HKEY UninstallView::root() const
{
    // Machine and Machine32 share HKEY_LOCAL_MACHINE; only their paths tell them apart.
    return kind == ViewKind::User ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
}

QString UninstallView::path() const
{
    switch (kind) {
    case ViewKind::Machine: return QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall");
    case ViewKind::Machine32: return QStringLiteral("SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall");
    case ViewKind::User: return QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall");
    }
    return QString();
}

QString UninstallView::rootName() const
{
    return kind == ViewKind::User ? QStringLiteral("HKEY_CURRENT_USER") : QStringLiteral("HKEY_LOCAL_MACHINE");
}

QString UninstallView::fullPath() const
{
    return rootName() + u'\\' + path();
}

QString UninstallView::tag() const
{
    switch (kind) {
    case ViewKind::Machine: return QString();
    case ViewKind::Machine32: return QStringLiteral("32-bit");
    case ViewKind::User: return QStringLiteral("user");
    }
    return QString();
}

QList<UninstallView> storeViews()
{
    return {UninstallView{ViewKind::Machine, false}};
}

QList<UninstallView> winePrefixViews()
{
    return {UninstallView{ViewKind::Machine, true}, UninstallView{ViewKind::Machine32, true},
            UninstallView{ViewKind::User, true}};
}

QList<UninstallView> uninstallViews()
{
    const auto backend = regapi::registry();
    // An empty prefix means the registry in use is not a Wine prefix.
    return wine::winePrefixOf(backend.get()).isEmpty() ? storeViews() : winePrefixViews();
}

QString EntryKey::rowKey() const
{
    return view.kind == ViewKind::Machine ? name : fullPath();
}

QString EntryKey::subKey() const
{
    return view.path() + u'\\' + name;
}

QString EntryKey::fullPath() const
{
    return view.fullPath() + u'\\' + name;
}

std::optional<EntryKey> entryKeyOf(const QString& rowKey)
{
    return entryKeyOf(rowKey, uninstallViews());
}

std::optional<EntryKey> entryKeyOf(const QString& rowKey, const QList<UninstallView>& views)
{
    if (rowKey.isEmpty())
        return std::nullopt;
    // The test slash > 0 sends a text that starts with a backslash to the name branch below. A
    // first segment that is no root name, as in "Tools\Old", also falls through and becomes a
    // name.
    if (const qsizetype slash = rowKey.indexOf(u'\\'); slash > 0) {
        // Once the first segment is a root, the result is whatever entryKeyAt returns, including
        // none; there is no fallback to a bare name.
        if (const std::optional<HKEY> root = rootNamed(QStringView(rowKey).left(slash)))
            return entryKeyAt(*root, rowKey.mid(slash + 1), views);
    }
    for (const UninstallView& view : views) {
        // When views holds no Machine view, a bare name names nothing.
        if (view.kind == ViewKind::Machine)
            return EntryKey{view, rowKey};
    }
    return std::nullopt;
}

std::optional<EntryKey> entryKeyAt(HKEY root, const QString& subKey, const QList<UninstallView>& views)
{
    for (const UninstallView& view : views) {
        if (view.root() != root)
            continue;
        const QString path = view.path();
        // The length test comes first so that subKey[path.size()] stays in range and the name
        // after the backslash is not empty: the path followed by "\7-Zip" passes, while the path
        // followed by "\" alone does not.
        if (subKey.size() <= path.size() + 1 || subKey[path.size()] != u'\\' ||
            QStringView(subKey).left(path.size()).compare(path, Qt::CaseInsensitive) != 0)
            continue;
        // The name keeps subKey's own letter case.
        const QString name = subKey.mid(path.size() + 1);
        // A deeper key, such as an entry's subkey, is skipped and the loop moves on to the next
        // view.
        if (!name.contains(u'\\'))
            return EntryKey{view, name};
    }
    return std::nullopt;
}

}  // namespace orv::product
