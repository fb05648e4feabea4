// Moving leftovers to the desktop's trash: an item lands in the home
// trash's files folder with its .trashinfo (where it was, when it went), as
// a file manager expects to restore it, and nothing else changes; the trash
// is made when the data folder has none, and where no trash can be made the
// move is refused with a message and nothing ends up in the working folder.

#include "support/Files.h"
#include "support/ScopedEnv.h"
#include "leftovers/TrashMover.h"

#include <QtTest>

#include <unistd.h>

using namespace orv;
using leftovers::LeftoverItem;
using leftovers::LeftoverKind;
using leftovers::TrashMover;

namespace {

QStringList tree(const QString& root)
{
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out.append(it.next().mid(root.size()));
    out.sort();
    return out;
}

// What a file manager does to restore: moves the item back to the path its
// .trashinfo names.
bool restore(const QString& trashed)
{
    const QString info = QFileInfo(QFileInfo(trashed).path()).path() + "/info/" + QFileInfo(trashed).fileName() +
                         ".trashinfo";
    const QByteArray text = test::readFile(info);
    const qsizetype at = text.indexOf("\nPath=");
    if (at < 0)
        return false;
    const QByteArray encoded = text.mid(at + 6, text.indexOf('\n', at + 1) - at - 6);
    const QString original = QUrl::fromPercentEncoding(encoded);
    return QFile::rename(trashed, original) && QFile::remove(info);
}

}  // namespace

class TestLeftoverTrash : public QObject {
    Q_OBJECT
private slots:
    void itemsLandInTheHomeTrash_data();
    void itemsLandInTheHomeTrash();
    void noTrashNoMove();
    void aMoveThatMissedTheTrashIsUndone();
    void aFolderToMoveOnlyIfEmptyStaysWhenItHoldsSomething();
    void trashFoldersAreRecognised();
};

void TestLeftoverTrash::itemsLandInTheHomeTrash_data()
{
    QTest::addColumn<bool>("dataFolderExists");
    QTest::newRow("the data folder exists") << true;
    QTest::newRow("no data folder yet") << false;
}

void TestLeftoverTrash::itemsLandInTheHomeTrash()
{
    QFETCH(bool, dataFolderExists);
    QTemporaryDir dir;
    const QString root = QFileInfo(dir.path()).canonicalFilePath();
    const QString data = root + "/home/.local/share";
    QVERIFY(QDir().mkpath(root + "/home/apps/Acme Tool/data"));
    QVERIFY(QDir().mkpath(root + "/home/apps/Keep"));
    QVERIFY(QDir().mkpath(root + "/work"));
    if (dataFolderExists)
        QVERIFY(QDir().mkpath(data));
    QVERIFY(test::writeFile(root + "/home/apps/Acme Tool/data/level.dat", "level"));
    QVERIFY(test::writeFile(root + "/home/apps/Acme Tool/acme", "program"));
    QVERIFY(test::writeFile(root + "/home/apps/acme 100%.desktop", "[Desktop Entry]\n"));
    QVERIFY(test::writeFile(root + "/home/apps/Keep/keep", "keep"));
    const QStringList before = tree(root);
    // Qt's trash puts a file in the working folder when it finds no trash:
    // the test works in a folder of its own to see that it does not.
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(root + "/work"));

    const test::ScopedEnv dataHome("XDG_DATA_HOME", data.toUtf8());
    const TrashMover mover;
    const leftovers::TrashOutcome outcome =
        mover.moveAll({{LeftoverKind::Folder, root + "/home/apps/Acme Tool", true, false, {}},
                       {LeftoverKind::DesktopLauncher, root + "/home/apps/acme 100%.desktop", true, false, {}}});
    QDir::setCurrent(previous);
    QCOMPARE(outcome.failed, QStringList());
    QCOMPARE(outcome.moved, (QStringList{root + "/home/apps/Acme Tool", root + "/home/apps/acme 100%.desktop"}));
    QCOMPARE(outcome.trashed,
             (QStringList{data + "/Trash/files/Acme Tool", data + "/Trash/files/acme 100%.desktop"}));
    QVERIFY(QFileInfo::exists(data + "/Trash/files/Acme Tool/data/level.dat"));
    // Where it was, escaped as the trash specification asks (a "%" in a
    // name too), then when it went.
    for (const QString& name : {QString("Acme Tool"), QString("acme 100%.desktop")}) {
        const QByteArray info = test::readFile(data + "/Trash/info/" + name + ".trashinfo");
        QVERIFY2(info.startsWith("[Trash Info]\nPath=" + QUrl::toPercentEncoding(root + "/home/apps/" + name, "/") +
                                 "\nDeletionDate="),
                 info.constData());
    }

    // Nothing else changed: the items are gone from where they were, the
    // trash holds them, the working folder is empty.
    QStringList after = tree(root);
    after.removeIf([](const QString& path) { return path.startsWith("/home/.local"); });
    QStringList expected = before;
    expected.removeIf([](const QString& path) {
        return path.startsWith("/home/apps/Acme Tool") || path == "/home/apps/acme 100%.desktop" ||
               path.startsWith("/home/.local");
    });
    QCOMPARE(after, expected);
    QCOMPARE(tree(root + "/work"), QStringList());
    QCOMPARE(tree(data + "/Trash"),
             (QStringList{"/files", "/files/Acme Tool", "/files/Acme Tool/acme", "/files/Acme Tool/data",
                          "/files/Acme Tool/data/level.dat", "/files/acme 100%.desktop", "/info",
                          "/info/Acme Tool.trashinfo", "/info/acme 100%.desktop.trashinfo"}));

    // The trash gives them back.
    QVERIFY(restore(outcome.trashed[0]));
    QVERIFY(restore(outcome.trashed[1]));
    QStringList restored = tree(root);
    restored.removeIf([](const QString& path) { return path.startsWith("/home/.local"); });
    QStringList original = before;
    original.removeIf([](const QString& path) { return path.startsWith("/home/.local"); });
    QCOMPARE(restored, original);
}

void TestLeftoverTrash::noTrashNoMove()
{
    QTemporaryDir dir;
    const QString root = QFileInfo(dir.path()).canonicalFilePath();
    QVERIFY(QDir().mkpath(root + "/home/apps/Acme"));
    QVERIFY(QDir().mkpath(root + "/work"));
    // The data folder is a file: no trash can be made in it.
    QVERIFY(test::writeFile(root + "/home/data", "not a folder"));
    const QStringList before = tree(root);
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(root + "/work"));
    const test::ScopedEnv dataHome("XDG_DATA_HOME", (root + "/home/data").toUtf8());
    const TrashMover mover;
    QString error;
    QVERIFY(!mover.prepare(&error));
    const leftovers::TrashOutcome outcome = mover.moveAll({{LeftoverKind::Folder, root + "/home/apps/Acme", true, false, {}}});
    QDir::setCurrent(previous);
    QCOMPARE(outcome.moved, QStringList());
    QCOMPARE(outcome.failed.size(), 1);
    QVERIFY2(outcome.failed[0].startsWith(root + "/home/apps/Acme: the trash folder"), qPrintable(outcome.failed[0]));
    QCOMPARE(tree(root), before);
    // A missing item is said, not taken for moved.
    QVERIFY(!mover.move(root + "/home/apps/Gone", nullptr, &error));
    QCOMPARE(error, QString("it is no longer there"));
}

// Without a data folder, Qt 6.4's move to the trash ends in the working
// folder ("files/<name>") and says it succeeded: what the mover makes of
// such a move puts the item back and leaves the working folder as it was.
void TestLeftoverTrash::aMoveThatMissedTheTrashIsUndone()
{
    QTemporaryDir dir;
    const QString root = QFileInfo(dir.path()).canonicalFilePath();
    QVERIFY(QDir().mkpath(root + "/home/apps/Acme"));
    QVERIFY(test::writeFile(root + "/home/apps/Acme/acme", "program"));
    QVERIFY(QDir().mkpath(root + "/work"));
    const QStringList before = tree(root);
    const test::ScopedEnv dataHome("XDG_DATA_HOME", (root + "/no data folder").toUtf8());
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(root + "/work"));
    QString where;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Unable to establish trash directory.*"));
    const bool qtSaysMoved = QFile::moveToTrash(root + "/home/apps/Acme", &where);
    QString error;
    const bool settled = TrashMover().settle(root + "/home/apps/Acme", where, nullptr, &error);
    QDir::setCurrent(previous);
    if (!qtSaysMoved)
        QSKIP("this Qt refuses the move itself");
    QVERIFY2(!settled, qPrintable(where));
    QVERIFY2(error.contains("no trash folder"), qPrintable(error));
    QCOMPARE(tree(root), before);
}

void TestLeftoverTrash::aFolderToMoveOnlyIfEmptyStaysWhenItHoldsSomething()
{
    QTemporaryDir dir;
    const QString root = QFileInfo(dir.path()).canonicalFilePath();
    QVERIFY(QDir().mkpath(root + "/menu/Acme"));
    QVERIFY(QDir().mkpath(root + "/menu/Empty"));
    QVERIFY(test::writeFile(root + "/menu/Acme/Acme.desktop", "x"));
    QVERIFY(test::writeFile(root + "/menu/Acme/kept.desktop", "x"));
    const test::ScopedEnv dataHome("XDG_DATA_HOME", (root + "/data").toUtf8());
    const TrashMover mover;
    const leftovers::TrashOutcome outcome =
        mover.moveAll({{LeftoverKind::MenuLauncher, root + "/menu/Acme/Acme.desktop", true, false, {}},
                       {LeftoverKind::MenuLauncher, root + "/menu/Acme", true, true, {}},
                       {LeftoverKind::MenuLauncher, root + "/menu/Empty", true, true, {}}});
    QCOMPARE(outcome.moved, (QStringList{root + "/menu/Acme/Acme.desktop", root + "/menu/Empty"}));
    QCOMPARE(outcome.failed, QStringList());
    QVERIFY(QFileInfo::exists(root + "/menu/Acme/kept.desktop"));
}

void TestLeftoverTrash::trashFoldersAreRecognised()
{
    const test::ScopedEnv dataHome("XDG_DATA_HOME", "/home/me/.local/share");
    const TrashMover mover;
    const QString uid = QString::number(getuid());
    QVERIFY(mover.isInTrash("/home/me/.local/share/Trash/files/x"));
    QVERIFY(mover.isInTrash("/media/disk/.Trash-" + uid + "/files/x"));
    QVERIFY(mover.isInTrash("/media/disk/.Trash/" + uid + "/files/x"));
    QVERIFY(!mover.isInTrash("/home/me/work/files/x"));
    QVERIFY(!mover.isInTrash("/media/disk/.Trash-" + uid + "x/files/x"));
    QVERIFY(!mover.isInTrash("/home/me/.local/share/Trash/info/x"));
}

QTEST_GUILESS_MAIN(TestLeftoverTrash)
#include "tst_leftover_trash.moc"
