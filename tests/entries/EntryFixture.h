#pragma once
// What the entry window tests share: a fake main window that also notes
// whether the entry's key still existed when beforeEntryRemoved ran, the
// path of an entry's key, and typing into a text box as a person would.

#include "support/FakeMainHost.h"
#include "support/Gui.h"
#include "support/RegistryFixtures.h"

#include <QLineEdit>
#include <QTest>

namespace orv::test {

inline QString entryKey(const QString& name)
{
    return kUninstall + u'\\' + name;
}

class EntryHost : public FakeMainHost {
public:
    void beforeEntryRemoved(const QString& keyName) override
    {
        FakeMainHost::beforeEntryRemoved(keyName);
        keyPresentWhenRemoved.append(keyExists(HKEY_LOCAL_MACHINE, entryKey(keyName)));
    }
    QList<bool> keyPresentWhenRemoved;
};

// Replaces the box's text by typing: a click into it, select all, the new
// text (or Backspace for an empty one).
inline void typeInto(QLineEdit* box, const QString& text)
{
    click(box);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Backspace);
    else
        QTest::keyClicks(box, text);
}

}  // namespace orv::test
