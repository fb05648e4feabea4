/*
 * Holds a control's stored properties as an ordered list of name and value pairs, matched by name
 * without regard to case, and logs every name read.
 */
#include "controls/PropertyBag.h"

namespace orv::controls {

void PropertyBag::WriteProperty(const QString& name, const QVariant& value, const QVariant& defaultValue)
{
    // Values equal to a valid default are left out, so the bag holds only the values that differ
    // from their defaults.
    if (defaultValue.isValid() && value == defaultValue)
        return;
    // Appends without replacing; with a repeated name, find returns the first entry.
    entries_.append(Entry{name, value});
}

QVariant PropertyBag::ReadProperty(const QString& name, const QVariant& defaultValue) const
{
    // The name is logged before the lookup, so absent names are logged too.
    readLog_.append(name);
    if (const Entry* entry = find(name))
        return entry->value;
    return defaultValue;
}

bool PropertyBag::contains(const QString& name) const
{
    return find(name) != nullptr;
}

QStringList PropertyBag::names() const
{
    QStringList result;
    for (const Entry& entry : entries_)
        result.append(entry.name);
    return result;
}

const PropertyBag::Entry* PropertyBag::find(const QString& name) const
{
    for (const Entry& entry : entries_) {
        if (entry.name.compare(name, Qt::CaseInsensitive) == 0)
            return &entry;
    }
    return nullptr;
}

}  // namespace orv::controls
