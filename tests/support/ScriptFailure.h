#pragma once
// How the recording fakes (DialogScript, MessageRecorder, FileDialogRecorder)
// fail the running test: a step scripted for a window or a box that never
// came, or an answer the real one could not have given. A test that has
// already failed is not failed again for the steps its failure cut short.

#include <QString>
#include <QTest>

namespace orv::test {

inline void failScript(const QString& why)
{
    if (!QTest::currentTestFunction() || QTest::currentTestFailed())
        return;
    QTest::qFail(qPrintable(why), __FILE__, __LINE__);
}

}  // namespace orv::test
