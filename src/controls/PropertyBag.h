#pragma once
// The stored design-time properties of one control: an ordered list of name
// and value pairs. A name written twice is kept twice; reading a name gives
// the first value stored under it (names compare without regard to case).

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace orv::controls {

class PropertyBag {
public:
    struct Entry {
        QString name;
        QVariant value;
    };

    // Appends name = value, unless defaultValue is given (valid) and equal to
    // value: a value equal to its default is not stored.
    void WriteProperty(const QString& name, const QVariant& value, const QVariant& defaultValue = QVariant());

    // The first value stored under name, or defaultValue when there is none
    // (an invalid QVariant when no default is given). Every read is noted in
    // readLog().
    QVariant ReadProperty(const QString& name, const QVariant& defaultValue = QVariant()) const;

    bool contains(const QString& name) const;
    const QList<Entry>& entries() const { return entries_; }
    QStringList names() const;
    bool isEmpty() const { return entries_.isEmpty(); }

    // The names asked for by ReadProperty, in the order asked.
    const QStringList& readLog() const { return readLog_; }
    void clearReadLog() const { readLog_.clear(); }

private:
    const Entry* find(const QString& name) const;

    QList<Entry> entries_;
    mutable QStringList readLog_;
};

}  // namespace orv::controls
