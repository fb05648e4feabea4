// The list and tree view contracts and the real message box,
// offscreen with real widgets.

#include "ui/FittedText.h"
#include "ui/ListView.h"
#include "ui/TreeView.h"
#include "ui/UiPlatform.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <memory>

using namespace orv::platform;
using namespace orv::ui;

namespace {

// Fills a square pixmap with one colour, so a test can tell which picture a view drew by sampling
// a single pixel.
QPixmap solid(int size, QColor color)
{
    QPixmap p(size, size);
    p.fill(color);
    return p;
}

// Reads the items in their current order through the 1-based indexer, from 1 up to and including
// Count().
QStringList displayOrder(ListView& list)
{
    QStringList texts;
    for (int i = 1; i <= list.ListItems().Count(); ++i)
        texts.append(list.ListItems()(i).Text());
    return texts;
}

// Scrolls the item with the given key into view before clicking, so that its visual rectangle lies
// inside the viewport and the click lands on it.
void clickRow(ListView& list, const QString& key, Qt::MouseButton button = Qt::LeftButton)
{
    QAbstractItemView* view = list.itemView();
    // A linear search by key over the 1-based items, in a lambda that is called at once so the
    // result can be const; when no key matches, it yields a null ListItem.
    const ListItem item = [&] {
        for (int i = 1; i <= list.ListItems().Count(); ++i)
            if (list.ListItems()(i).Key() == key)
                return list.ListItems()(i);
        return ListItem();
    }();
    // On failure QVERIFY returns from this helper only, and the test is already marked as failed.
    QVERIFY(!item.isNull());
    // Item indexes start at 1 and model rows at 0, so item 1 is model row 0; column 0 is enough to
    // hit the row.
    const QModelIndex index = view->model()->index(item.Index() - 1, 0);
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), button, {}, view->visualRect(index).center());
}

}  // namespace

// Runs ListView and TreeView as real widgets and the message box through MsgBox. Tests that click
// first show the window and wait until it is exposed, so that visualRect and the mouse events fall
// on painted rows.
class TestViews : public QObject {
    Q_OBJECT
private slots:
    void addKeysTextsAndSubItems();
    void keysAreUniqueIgnoringCase();
    void startsSortedAscendingIgnoringCase();
    void sortOrderDescendingAndBack();
    void selectedItem();
    void fourViews();
    void headersAndPictures();
    void mouseDownAndDoubleClick();
    void clearAndRefresh();
    void staleRowHandlesReadAsNoRow();
    void staleNodeHandlesReadAsNoNode();
    void fittedTextShowsWhole_data();
    void fittedTextShowsWhole();
    void largeFill();
    void treeNodes();
    void treeSelectionAndEvents();
    void messageBoxShowsTheRequest();
    void messageBoxEscapeAnswers();
};

void TestViews::addKeysTextsAndSubItems()
{
    ListView list;
    list.setColumnHeaders({"Name", "A", "B"});
    // The last two arguments come back from Icon() and SmallIcon().
    ListItem item = list.ListItems().Add(QStringLiteral("{KEY-1}"), QStringLiteral("First"), 1, 1);
    QVERIFY(!item.isNull());
    item.setSubItems(1, QStringLiteral("one"));
    item.setSubItems(2, QStringLiteral("two"));
    QCOMPARE(list.ListItems().Count(), 1);
    const ListItem back = list.ListItems()(1);
    QCOMPARE(back.Key(), QStringLiteral("{KEY-1}"));
    QCOMPARE(back.Text(), QStringLiteral("First"));
    QCOMPARE(back.SubItems(1), QStringLiteral("one"));
    QCOMPARE(back.ListSubItems(2).Text, QStringLiteral("two"));
    // There is no sub-item 3 (only three columns, and it was never set), so its text reads as an
    // empty QString rather than failing.
    QCOMPARE(back.ListSubItems(3).Text, QString());
    QCOMPARE(back.Icon(), 1);
    QCOMPARE(back.SmallIcon(), 1);
    // The widget shows the same texts.
    QAbstractItemModel* model = list.itemView()->model();
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("First"));
    // Model column n holds sub-item n, and column 0 holds the item's own text.
    QCOMPARE(model->index(0, 2).data().toString(), QStringLiteral("two"));
    // Index 0 and Count() + 1 fall outside the 1-based range, so they give a null item.
    QVERIFY(list.ListItems()(0).isNull());
    QVERIFY(list.ListItems()(2).isNull());
}

// Keys are compared with case folded: "ACME" and "acme" are refused after "Acme" with a null
// handle, and so is an empty key.
void TestViews::keysAreUniqueIgnoringCase()
{
    ListView list;
    QVERIFY(!list.ListItems().Add(QStringLiteral("Acme"), QStringLiteral("Acme 1")).isNull());
    QVERIFY(list.ListItems().Add(QStringLiteral("ACME"), QStringLiteral("Acme 2")).isNull());
    QVERIFY(list.ListItems().Add(QStringLiteral("acme"), QStringLiteral("Acme 3")).isNull());
    QVERIFY(list.ListItems().Add(QString(), QStringLiteral("no key")).isNull());
    QVERIFY(!list.ListItems().Add(QStringLiteral("Other"), QStringLiteral("Other")).isNull());
    QCOMPARE(list.ListItems().Count(), 2);
    // Only the two accepted items remain, so a refused add leaves no row behind.
    QCOMPARE(displayOrder(list), (QStringList{"Acme 1", "Other"}));
}

// A new ListView starts sorted ascending in report view. Sorting uses the case-folded text, so
// leading spaces come first (0x20 is below every letter) and "zeta" comes before "Zulu".
void TestViews::startsSortedAscendingIgnoringCase()
{
    ListView list;
    QVERIFY(list.Sorted());
    QCOMPARE(list.SortOrder(), lvwAscending);
    QCOMPARE(list.View(), lvwReport);
    const QStringList texts{"beta", "Alpha", "gamma", "alpha two", "Beta", "  spaced", "Zulu", "zeta"};
    for (int i = 0; i < texts.size(); ++i)
        list.ListItems().Add(QStringLiteral("k%1").arg(i), texts[i]);
    // Equal texts keep the order in which they were added ("beta" before "Beta").
    QCOMPARE(displayOrder(list),
             (QStringList{"  spaced", "Alpha", "alpha two", "beta", "Beta", "gamma", "zeta", "Zulu"}));
    // Index() gives the item's current 1-based display position, which here is the position it was
    // read from.
    QCOMPARE(list.ListItems()(2).Index(), 2);
    // The widget's rows are in the same order.
    QAbstractItemModel* model = list.itemView()->model();
    // Model row 0 is item 1 and model row 7 is item 8, so the widget follows the sorted order.
    QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("  spaced"));
    QCOMPARE(model->index(7, 0).data().toString(), QStringLiteral("Zulu"));
}

// Keys and texts are the same strings, added in the order b, C, a.
void TestViews::sortOrderDescendingAndBack()
{
    ListView list;
    for (const QString& t : QStringList{"b", "C", "a"})
        list.ListItems().Add(t, t);
    // Descending reverses the case-folded order, and lvwDescending reads back as 1.
    list.setSortOrder(lvwDescending);
    QCOMPARE(list.SortOrder(), 1);
    QCOMPARE(displayOrder(list), (QStringList{"C", "b", "a"}));
    list.setSortOrder(lvwAscending);
    QCOMPARE(displayOrder(list), (QStringList{"a", "b", "C"}));
    // 5 is neither 0 nor 1, so the ascending order set just before (0) is kept.
    list.setSortOrder(5);  // not a sort order: ignored
    QCOMPARE(list.SortOrder(), 0);
    list.setSorted(false);  // the order of adding
    // This is the insertion order, not the last sorted order, so the list keeps the order in which
    // items were added alongside the sorted one.
    QCOMPARE(displayOrder(list), (QStringList{"b", "C", "a"}));
}

// The selection is kept by item, not by row position: it survives a re-sort that moves the row and
// a change between the icon and report widgets.
void TestViews::selectedItem()
{
    ListView list;
    list.resize(500, 300);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QVERIFY(list.SelectedItem().isNull());
    for (const QString& t : QStringList{"Bravo", "Alpha", "Charlie"})
        list.ListItems().Add(QStringLiteral("key-") + t, t);
    QVERIFY(list.SelectedItem().isNull());  // no row is selected by adding
    clickRow(list, QStringLiteral("key-Charlie"));
    QCOMPARE(list.SelectedItem().Key(), QStringLiteral("key-Charlie"));
    // The selection follows its row through a change of order and of view.
    list.setSortOrder(lvwDescending);
    QCOMPARE(list.SelectedItem().Key(), QStringLiteral("key-Charlie"));
    // In descending order "Charlie" comes first, so the selected item's Index() is now 1.
    QCOMPARE(list.SelectedItem().Index(), 1);
    // Icon view shows a different widget (see fourViews), yet the selection carries over.
    list.setView(lvwIcon);
    QCOMPARE(list.SelectedItem().Key(), QStringLiteral("key-Charlie"));
    // clickRow goes through itemView(), so in icon view it clicks the QListView that is now shown.
    clickRow(list, QStringLiteral("key-Alpha"));
    QCOMPARE(list.SelectedItem().Key(), QStringLiteral("key-Alpha"));
    list.setView(lvwReport);
    QCOMPARE(list.SelectedItem().Key(), QStringLiteral("key-Alpha"));
    // The selected item is removed by Clear, so SelectedItem() becomes null.
    list.ListItems().Clear();
    QVERIFY(list.SelectedItem().isNull());
}

// The four view values 0 to 3 use two Qt widgets: icon, small icon and list are modes of one
// QListView, while report is a QTreeView.
void TestViews::fourViews()
{
    ListView list;
    list.setColumnHeaders({"One", "Two"});
    // One large red 32-pixel picture and one small blue 16-pixel picture. The item below uses
    // picture 1 for both, and that picture is drawn, so picture numbers start at 1.
    list.setIcons({solid(32, Qt::red)}, {solid(16, Qt::blue)});
    list.resize(400, 300);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.ListItems().Add(QStringLiteral("k"), QStringLiteral("Row"), 1, 1);

    list.setView(lvwIcon);
    QCOMPARE(list.View(), 0);
    auto* icons = qobject_cast<QListView*>(list.itemView());
    QVERIFY(icons);
    QVERIFY(icons->isVisible());
    QCOMPARE(icons->viewMode(), QListView::IconMode);
    QCOMPARE(icons->iconSize(), QSize(32, 32));
    QIcon large = icons->model()->index(0, 0).data(Qt::DecorationRole).value<QIcon>();
    QCOMPARE(large.availableSizes().value(0), QSize(32, 32));
    // Pixel (5, 5) tells the large red picture from the small blue one.
    QCOMPARE(large.pixmap(32, 32).toImage().pixelColor(5, 5), QColor(Qt::red));

    // Small icon view lays rows out left to right with wrapping, using the 16-pixel pictures.
    list.setView(lvwSmallIcon);
    QCOMPARE(list.View(), 1);
    QCOMPARE(icons->viewMode(), QListView::ListMode);
    QCOMPARE(icons->flow(), QListView::LeftToRight);
    QVERIFY(icons->isWrapping());
    QCOMPARE(icons->iconSize(), QSize(16, 16));
    QIcon small = icons->model()->index(0, 0).data(Qt::DecorationRole).value<QIcon>();
    QCOMPARE(small.availableSizes().value(0), QSize(16, 16));
    QCOMPARE(small.pixmap(16, 16).toImage().pixelColor(5, 5), QColor(Qt::blue));

    // List view flows from top to bottom in the same QListView and still uses the small pictures.
    list.setView(lvwList);
    QCOMPARE(list.View(), 2);
    QCOMPARE(icons->viewMode(), QListView::ListMode);
    QCOMPARE(icons->flow(), QListView::TopToBottom);
    QCOMPARE(icons->iconSize(), QSize(16, 16));

    // Report view swaps in the QTreeView and hides the QListView; its header has one section for
    // each column header.
    list.setView(lvwReport);
    QCOMPARE(list.View(), 3);
    auto* report = qobject_cast<QTreeView*>(list.itemView());
    QVERIFY(report);
    QVERIFY(report->isVisible());
    QVERIFY(!icons->isVisible());
    QCOMPARE(report->header()->count(), 2);
    QCOMPARE(report->iconSize(), QSize(16, 16));

    // Values outside 0 to 3 leave the current view as it is.
    list.setView(4);  // not a view: ignored
    list.setView(-1);
    QCOMPARE(list.View(), 3);

    // Every view draws.
    for (int v : {0, 1, 2, 3}) {
        list.setView(v);
        // grab() renders the widget offscreen; a null pixmap would mean that view did not paint.
        QVERIFY(!list.grab().isNull());
    }
}

// Eight headers are read back in order from both ListView and the model, and every header section
// has the same starting width.
void TestViews::headersAndPictures()
{
    ListView list;
    const QStringList headers{"Display Name", "Uninstall String", "Registry Name", "Publisher", "Display Version",
                              "Help Link", "URL Info About ", "Contact"};
    list.setColumnHeaders(headers);
    QCOMPARE(list.ColumnHeaders(), headers);
    auto* report = qobject_cast<QTreeView*>(list.itemView());
    QVERIFY(report);
    QCOMPARE(report->header()->count(), 8);
    for (int i = 0; i < 8; ++i) {
        QCOMPARE(report->model()->headerData(i, Qt::Horizontal).toString(), headers[i]);
        // Each section is compared with the first one, so the check holds whatever width was
        // chosen.
        QCOMPARE(report->header()->sectionSize(i), report->header()->sectionSize(0));  // all the same width
    }
}

// MouseDown fires on a press even where there is no row and carries the button; DblClick fires on
// a double click over a row.
void TestViews::mouseDownAndDoubleClick()
{
    ListView list;
    list.resize(400, 300);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.ListItems().Add(QStringLiteral("k"), QStringLiteral("Row"));
    QSignalSpy down(&list, &ListView::MouseDown);
    QSignalSpy dbl(&list, &ListView::DblClick);
    QWidget* viewport = list.itemView()->viewport();
    // Right button on empty space.
    QTest::mousePress(viewport, Qt::RightButton, {}, QPoint(200, 250));
    QTest::mouseRelease(viewport, Qt::RightButton, {}, QPoint(200, 250));
    QCOMPARE(down.size(), 1);
    QCOMPARE(down[0][0].value<Qt::MouseButton>(), Qt::RightButton);
    // Left button on the row, then a double click.
    const QPoint row = list.itemView()->visualRect(list.itemView()->model()->index(0, 0)).center();
    // mouseClick is a press and a release, so it adds exactly one MouseDown and also selects the
    // row.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, row);
    QCOMPARE(down.size(), 2);
    QCOMPARE(down[1][0].value<Qt::MouseButton>(), Qt::LeftButton);
    QCOMPARE(list.SelectedItem().Key(), QStringLiteral("k"));
    // After a double click on the row, DblClick has fired exactly once.
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, row);
    QCOMPARE(dbl.size(), 1);
}

// Clear empties both the item collection and the widget's model, and it frees the keys.
void TestViews::clearAndRefresh()
{
    ListView list;
    list.ListItems().Add(QStringLiteral("a"), QStringLiteral("A"));
    list.ListItems().Add(QStringLiteral("b"), QStringLiteral("B"));
    // Here the model is read after Refresh, whereas largeFill waits for its row count with
    // QTRY_COMPARE.
    list.Refresh();
    QCOMPARE(list.itemView()->model()->rowCount(), 2);
    list.ListItems().Clear();
    QCOMPARE(list.ListItems().Count(), 0);
    QCOMPARE(list.itemView()->model()->rowCount(), 0);
    // A key may be used again after Clear.
    QVERIFY(!list.ListItems().Add(QStringLiteral("a"), QStringLiteral("A")).isNull());
}

// A ListItem is a handle. Once its row is cleared, reads give empty or zero values and writes are
// dropped, even though the new rows reuse the same row ids.
void TestViews::staleRowHandlesReadAsNoRow()
{
    auto list = std::make_unique<ListView>();
    ListItem old = list->ListItems().Add(QStringLiteral("a"), QStringLiteral("Alpha"));
    list->ListItems().Add(QStringLiteral("b"), QStringLiteral("Beta"));
    old.setSubItems(1, QStringLiteral("1.0"));
    list->ListItems()(1);  // publish
    const ListItem selectedBefore = list->ListItems()(2);
    // The list is refilled, as New_Refresh does: the same row ids are used again.
    list->ListItems().Clear();
    ListItem fresh = list->ListItems().Add(QStringLiteral("z"), QStringLiteral("Zeta"));
    fresh.setSubItems(1, QStringLiteral("9.9"));
    // One handle came from Add and one from the indexer, and both must read as stale in the same
    // way.
    for (const ListItem& stale : {old, selectedBefore}) {
        QVERIFY(stale.isNull());
        QVERIFY(!stale);
        QCOMPARE(stale.Key(), QString());
        QCOMPARE(stale.Text(), QString());
        QCOMPARE(stale.SubItems(1), QString());
        QCOMPARE(stale.Icon(), 0);
        QCOMPARE(stale.Index(), 0);
        // A stale handle compares equal to a default-constructed one and unequal to the fresh row,
        // which may hold its old id.
        QVERIFY(stale == ListItem());
        QVERIFY(!(stale == fresh));
    }
    // Writes through a stale handle change nothing.
    ListItem writer = old;
    // Writing through the stale handle must not reach the fresh row that reuses its id.
    writer.setText(QStringLiteral("Overwritten"));
    writer.setSubItems(1, QStringLiteral("x"));
    QCOMPARE(fresh.Text(), QStringLiteral("Zeta"));
    QCOMPARE(fresh.SubItems(1), QStringLiteral("9.9"));
    // The stale writes add no row either.
    QCOMPARE(list->ListItems().Count(), 1);
    // A handle that outlives its list reads as no row instead of freed memory.
    list.reset();
    // The ListView has been destroyed, so even this handle, which was live, must notice that its
    // list is gone and read as null.
    QVERIFY(fresh.isNull());
    QCOMPARE(fresh.Key(), QString());
}

// TreeView's Node handles follow the same rules: after Clear they read as empty, with no children,
// a null parent and not expanded.
void TestViews::staleNodeHandlesReadAsNoNode()
{
    auto tree = std::make_unique<TreeView>();
    const Node root = tree->Nodes().Add(QString(), tvwLast, QStringLiteral("Root"), QStringLiteral("Backups"));
    const Node child = tree->Nodes().Add(QStringLiteral("Root"), tvwChild, QStringLiteral("one"), QStringLiteral("one.reg"));
    tree->Nodes().Clear();  // a backup deleted, then the tree filled again
    const Node again = tree->Nodes().Add(QString(), tvwLast, QStringLiteral("Root"), QStringLiteral("Again"));
    for (const Node& stale : {root, child}) {
        QVERIFY(stale.isNull());
        QCOMPARE(stale.Key(), QString());
        QCOMPARE(stale.Text(), QString());
        QCOMPARE(stale.Children(), 0);
        QVERIFY(stale.Parent().isNull());
        QVERIFY(!stale.Expanded());
        QVERIFY(!(stale == again));
    }
    Node writer = root;
    writer.setText(QStringLiteral("Overwritten"));
    // Writes through the stale root change neither the text nor the expanded state of the new node
    // with the same key.
    writer.setExpanded(true);
    QCOMPARE(again.Text(), QStringLiteral("Again"));
    QVERIFY(!again.Expanded());
    tree.reset();
    // After the tree is destroyed, the live node also reads as null.
    QVERIFY(again.isNull());
    QCOMPARE(again.Text(), QString());
}

void TestViews::fittedTextShowsWhole_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("text");
    // Three families and three texts of growing length give nine rows; where a family is not
    // installed, Qt's font matching picks another font.
    for (const char* family : {"Tahoma", "Verdana", "DejaVu Sans"})
        for (const char* text : {"1 Installed Programs", "57 Installed Programs", "20000 Installed Programs"})
            QTest::addRow("%s, %s", family, text) << QString(family) << QString(text);
}

// setFittedText keeps the label's whole text and shrinks the point size until it fits; the test
// bounds the result between 6 and the designed 8.25 points.
void TestViews::fittedTextShowsWhole()
{
    QFETCH(QString, family);
    QFETCH(QString, text);
    QLabel label;
    QFont designed(family);
    designed.setPointSizeF(8.25);
    label.setFont(designed);
    label.setGeometry(0, 0, 113, 17);  // the main window's count label
    setFittedText(&label, text);
    QCOMPARE(label.text(), text);
    // The width is checked against the contents rectangle, so the frame and margins are already
    // taken off the 113-pixel geometry.
    QVERIFY(QFontMetricsF(label.font()).horizontalAdvance(text) <= label.contentsRect().width());
    QVERIFY(label.font().pointSizeF() <= 8.25);
    QVERIFY(label.font().pointSizeF() >= 6.0);
    // A text that fits goes back to the designed size.
    setFittedText(&label, QStringLiteral("0"));
    // The font was shrunk above, yet the size comes back to exactly 8.25 in the same family, so
    // setFittedText keeps the designed size apart from the current font.
    QCOMPARE(label.font().pointSizeF(), 8.25);
    QCOMPARE(label.font().family(), designed.family());
}

void TestViews::largeFill()
{
    ListView list;
    list.resize(600, 400);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    for (int i = 0; i < 5000; ++i) {
        // Key i gets the text "Name (4999 - i)", so key0 is "Name 4999" and items are added in the
        // reverse of their names' numbers.
        ListItem item = list.ListItems().Add(QStringLiteral("key%1").arg(i), QStringLiteral("Name %1").arg(4999 - i));
        item.setSubItems(1, QStringLiteral("x"));
    }
    QCOMPARE(list.ListItems().Count(), 5000);
    QCOMPARE(list.ListItems()(1).Text(), QStringLiteral("Name 0"));
    // As characters, "Name 999" is the largest, because no number runs past 4999 and so none
    // longer than it starts with 9.
    QCOMPARE(list.ListItems()(5000).Text(), QStringLiteral("Name 999"));  // text order, not number order
    // QTRY_COMPARE keeps handling events until the model has 5000 rows, failing after its default
    // timeout of 5 seconds.
    QTRY_COMPARE(list.itemView()->model()->rowCount(), 5000);
}

// Add takes a relative, a relationship, a key, a text, an image and a selected image. tvwLast with
// no relative adds a top-level node, and tvwChild adds a node under its relative.
void TestViews::treeNodes()
{
    TreeView tree;
    tree.setImageList({solid(16, Qt::red), solid(16, Qt::green), solid(16, Qt::blue)});
    const Node root = tree.Nodes().Add(QString(), tvwLast, QStringLiteral("Root"), QStringLiteral("Backups"), 1, 1);
    QVERIFY(!root.isNull());
    QVERIFY(!tree.Nodes().Add(QStringLiteral("Root"), tvwChild, QStringLiteral("b1"), QStringLiteral("one.reg"), 2, 3).isNull());
    QVERIFY(!tree.Nodes().Add(QStringLiteral("Root"), tvwChild, QStringLiteral("b2"), QStringLiteral("two.reg"), 2, 3).isNull());
    // b0 is added last and shows last, so children keep insertion order rather than key or text
    // order.
    QVERIFY(!tree.Nodes().Add(QStringLiteral("Root"), tvwChild, QStringLiteral("b0"), QStringLiteral("zero.reg"), 2, 3).isNull());
    // Refused: a duplicate key (any case) and a relative that does not exist.
    QVERIFY(tree.Nodes().Add(QStringLiteral("Root"), tvwChild, QStringLiteral("B1"), QStringLiteral("dup")).isNull());
    QVERIFY(tree.Nodes().Add(QStringLiteral("nowhere"), tvwChild, QStringLiteral("x"), QStringLiteral("x")).isNull());
    QCOMPARE(tree.Nodes().Count(), 4);
    // The two refused adds changed neither Count() nor the root's Children().
    QCOMPARE(root.Children(), 3);
    // Children in the order added.
    QAbstractItemModel* model = tree.itemView()->model();
    const QModelIndex rootIndex = model->index(0, 0);
    QCOMPARE(model->index(0, 0, rootIndex).data().toString(), QStringLiteral("one.reg"));
    QCOMPARE(model->index(1, 0, rootIndex).data().toString(), QStringLiteral("two.reg"));
    QCOMPARE(model->index(2, 0, rootIndex).data().toString(), QStringLiteral("zero.reg"));
    QCOMPARE(tree.Nodes()(QStringLiteral("b2")).Text(), QStringLiteral("two.reg"));
    // Parent() gives a Node equal to the root handle returned by Add.
    QCOMPARE(tree.Nodes()(QStringLiteral("b2")).Parent(), root);
    QCOMPARE(tree.Nodes()(QStringLiteral("b2")).Image(), 2);
    QCOMPARE(tree.Nodes()(QStringLiteral("b2")).SelectedImage(), 3);
    QVERIFY(tree.Nodes()(QStringLiteral("missing")).isNull());

    QVERIFY(!tree.Nodes()(QStringLiteral("Root")).Expanded());
    tree.Nodes()(QStringLiteral("Root")).setExpanded(true);
    // Key lookup ignores case: "root" finds the node added as "Root".
    QVERIFY(tree.Nodes()(QStringLiteral("root")).Expanded());

    tree.Nodes().Clear();
    QCOMPARE(tree.Nodes().Count(), 0);
    QVERIFY(tree.Nodes()(QStringLiteral("Root")).isNull());
    // After Clear the key "Root" may be used again.
    QVERIFY(!tree.Nodes().Add(QString(), tvwLast, QStringLiteral("Root"), QStringLiteral("again")).isNull());
}

void TestViews::treeSelectionAndEvents()
{
    TreeView tree;
    tree.setImageList({solid(16, Qt::red), solid(16, Qt::green), solid(16, Qt::blue)});
    tree.resize(300, 300);
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    tree.Nodes().Add(QString(), tvwLast, QStringLiteral("Root"), QStringLiteral("Backups"), 1, 1);
    tree.Nodes().Add(QStringLiteral("Root"), tvwChild, QStringLiteral("b1"), QStringLiteral("one.reg"), 2, 3);
    // Root has to be expanded, or the child would have no visible rectangle to click.
    tree.Nodes()(QStringLiteral("Root")).setExpanded(true);
    QVERIFY(tree.SelectedItem().isNull());

    QSignalSpy clicks(&tree, &TreeView::NodeClick);
    QSignalSpy downs(&tree, &TreeView::MouseDown);
    QSignalSpy dbls(&tree, &TreeView::DblClick);
    QTreeView* view = tree.itemView();
    const QModelIndex child = view->model()->index(0, 0, view->model()->index(0, 0));
    const QPoint at = view->visualRect(child).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(tree.SelectedItem().Text(), QStringLiteral("one.reg"));
    QCOMPARE(clicks.size(), 1);
    // QSignalSpy stores arguments as QVariant, so the clicked Node is read back with
    // value<Node>().
    QCOMPARE(clicks[0][0].value<Node>().Key(), QStringLiteral("b1"));
    QCOMPARE(downs.size(), 1);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(dbls.size(), 1);
    // The selected node shows its selected picture (blue), others their picture.
    const QImage image = view->viewport()->grab().toImage();
    const QRect r = view->visualRect(child);
    bool blue = false;
    // Scans the first 40 pixels along the middle of the child's row for pure blue. Blue is picture
    // 3, the selected picture; its normal picture 2 is green.
    for (int x = r.left(); x < r.left() + 40 && !blue; ++x)
        blue = image.pixelColor(x, r.center().y()) == QColor(Qt::blue);
    QVERIFY(blue);
    // This right press lands below the two rows, on empty space, and MouseDown still reports the
    // button.
    QTest::mouseClick(view->viewport(), Qt::RightButton, {}, QPoint(150, 280));
    QCOMPARE(downs.last()[0].value<Qt::MouseButton>(), Qt::RightButton);
}

void TestViews::messageBoxShowsTheRequest()
{
    installUiPlatform();
    QString seenTitle, seenText;
    QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons seenButtons;
    // MsgBox blocks in a modal loop, so the answer comes from a timer. After 50 ms it fires inside
    // that loop, where activeModalWidget() is the box, reads the box and clicks a button.
    QTimer::singleShot(50, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        seenTitle = box->windowTitle();
        seenText = box->text();
        seenIcon = box->icon();
        seenButtons = box->standardButtons();
        box->button(QMessageBox::No)->click();
    });
    const MsgAnswer answer = MsgBox(QStringLiteral("Remove it?"), MsgButtons::YesNo, MsgIcon::Question);
    QCOMPARE(answer, MsgAnswer::No);
    // With no title argument, MsgBox gives the box a fixed application title.
    QCOMPARE(seenTitle, QStringLiteral("Orvintale Uninstaller"));
    QCOMPARE(seenText, QStringLiteral("Remove it?"));
    QCOMPARE(seenIcon, QMessageBox::Question);
    // MsgButtons::YesNo shows exactly the Yes and No standard buttons.
    QCOMPARE(seenButtons, QMessageBox::Yes | QMessageBox::No);

    QTimer::singleShot(50, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        seenTitle = box->windowTitle();
        seenIcon = box->icon();
        box->button(QMessageBox::Retry)->click();
    });
    // A fourth argument sets the title, and MsgIcon::Exclamation is shown as QMessageBox::Warning.
    QCOMPARE(MsgBox(QStringLiteral("x"), MsgButtons::AbortRetryIgnore, MsgIcon::Exclamation, QStringLiteral("Mine")),
             MsgAnswer::Retry);
    QCOMPARE(seenTitle, QStringLiteral("Mine"));
    QCOMPARE(seenIcon, QMessageBox::Warning);
    setMessageHandler(nullptr);
}

// Escape answers with the box's escape choice: Ok when it is the only button, Cancel when offered,
// and otherwise No.
void TestViews::messageBoxEscapeAnswers()
{
    installUiPlatform();
    // Each call sets up one single-shot timer, so escape() is called again before every MsgBox.
    auto escape = [] {
        QTimer::singleShot(50, [] {
            QWidget* box = QApplication::activeModalWidget();
            QVERIFY(box);
            QTest::keyClick(box, Qt::Key_Escape);
        });
    };
    escape();
    QCOMPARE(MsgBox(QStringLiteral("Done"), MsgButtons::Ok, MsgIcon::Information), MsgAnswer::Ok);
    escape();
    QCOMPARE(MsgBox(QStringLiteral("Sure?"), MsgButtons::YesNoCancel, MsgIcon::Question), MsgAnswer::Cancel);
    escape();
    QCOMPARE(MsgBox(QStringLiteral("Sure?"), MsgButtons::YesNo, MsgIcon::Question), MsgAnswer::No);
    setMessageHandler(nullptr);
}

// QTEST_MAIN makes a full QApplication, which the widgets and message boxes need.
QTEST_MAIN(TestViews)
#include "tst_views.moc"
