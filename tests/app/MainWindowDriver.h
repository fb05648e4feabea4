#pragma once
// Driving the main window as a person would: clicks through the window
// system on its buttons, menus and list, and a recorder in place of the
// windows its commands open. Modal windows are answered by a DialogScript.

#include "app/CommandTargets.h"
#include "app/FrmMain.h"
#include "controls/XPButton.h"
#include "support/Gui.h"
#include "support/RegistryFixtures.h"
#include "ui/ListView.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>

#include <stdexcept>

namespace orv::test {

// The three entries the main window tests list.
inline bool addSampleEntries()
{
    return addEntry(QStringLiteral("beta"), {{"DisplayName", "Beta Tool"}}) &&
           addEntry(QStringLiteral("alpha"), {{"DisplayName", "Alpha Suite"}}) &&
           addEntry(QStringLiteral("gamma"), {{"DisplayName", "gamma player"}});
}

// Notes every call that reaches another window, by the name of what it
// reaches; the names in `failing` raise an error after being noted.
class RecordingTargets : public app::CommandTargets {
public:
    QStringList calls;
    QStringList failing;

    void Show_FormUninstall(app::FrmMain&) override { note(QStringLiteral("Show_FormUninstall")); }
    void MnuEditEntry_Click(app::FrmMain&) override { note(QStringLiteral("MnuEditEntry_Click")); }
    void MnuHapusEntry_Click(app::FrmMain&) override { note(QStringLiteral("MnuHapusEntry_Click")); }
    void showDetails(app::FrmMain&) override { note(QStringLiteral("frmInformasi")); }
    void showNewEntry(app::FrmMain&) override { note(QStringLiteral("FrmEntryBaru")); }
    void showRequest(app::FrmMain&) override { note(QStringLiteral("frmrequest")); }
    void showReportChooser(app::FrmMain&) override { note(QStringLiteral("FrmPilihLaporan")); }
    void Backup_Registry(app::FrmMain&) override { note(QStringLiteral("Backup_Registry")); }
    void showBackupRegistry(app::FrmMain&) override { note(QStringLiteral("FrmBackupRegistry")); }
    void kembalikan_registry() override { note(QStringLiteral("kembalikan_registry")); }
    void Hapus() override { note(QStringLiteral("Hapus")); }
    void repaintBackupTree() override { note(QStringLiteral("repaintBackupTree")); }
    void panggil_Nodes() override { note(QStringLiteral("panggil_Nodes")); }
    void beforeEntryRemoved(app::FrmMain&, const QString& key) override { note("beforeEntryRemoved:" + key); }
    void beforeEntryReplaced(app::FrmMain&, const QString& key) override { note("beforeEntryReplaced:" + key); }
    void showTweak(app::FrmMain&) override { note(QStringLiteral("frmtweak")); }
    void showPassword(app::FrmMain&) override { note(QStringLiteral("frmPassword")); }

private:
    void note(const QString& name)
    {
        calls.append(name);
        if (failing.contains(name))
            throw std::runtime_error("failure raised by " + name.toStdString());
    }
};

// The rectangle of the list's first row in the details view.
inline QRect firstRow(app::FrmMain& main)
{
    QAbstractItemView* view = main.list().itemView();
    return view->visualRect(view->model()->index(0, 0));
}

// The list's empty space below its rows, in viewport coordinates.
inline QPoint emptySpace(app::FrmMain& main)
{
    QWidget* viewport = main.list().itemView()->viewport();
    return QPoint(viewport->width() / 2, viewport->height() - 4);
}

inline void pressOnList(app::FrmMain& main, Qt::MouseButton button, QPoint at)
{
    QWidget* viewport = main.list().itemView()->viewport();
    QTest::mousePress(viewport, button, {}, at);
    QTest::mouseRelease(viewport, button, {}, at);
}

inline void selectFirstRow(app::FrmMain& main) { pressOnList(main, Qt::LeftButton, firstRow(main).center()); }

}  // namespace orv::test
