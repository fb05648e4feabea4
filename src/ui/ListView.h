#pragma once
// The list view contract (the main window's lstview): rows with
// unique keys, a row text and sub-items, four views and a sort order, built on
// a QListView (views 0 to 2) and a QTreeView (view 3) over one item model.
//
// Members of the contract: ListItems() (Add, Clear, Count, item by 1-based
// display position), an item's Key, Text, SubItems(i) and ListSubItems(j).Text,
// SelectedItem, View, SortOrder, Refresh, and the MouseDown and DblClick
// events. Set-up properties (set once when the window is built): ColumnHeaders,
// Icons/SmallIcons (the two image lists) and Sorted.

#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class QAbstractItemView;
class QListView;
class QTreeView;
class QStackedLayout;
class QItemSelectionModel;

namespace orv::ui {

// View numbers of the platform's list view.
inline constexpr int lvwIcon = 0;       // large icons, 32 x 32 pictures
inline constexpr int lvwSmallIcon = 1;  // small icons, 16 x 16 pictures
inline constexpr int lvwList = 2;       // list, 16 x 16 pictures, top to bottom in columns
inline constexpr int lvwReport = 3;     // details, one column per header

inline constexpr int lvwAscending = 0;
inline constexpr int lvwDescending = 1;

class ListView;
class ListModel;

struct ListSubItem {
    QString Text;
};

// A handle to one row. A null handle stands for "no row" (no selected row,
// an index out of range, a key the list refused). A handle names its row
// until the rows are cleared (ListItems().Clear()) or the list is destroyed;
// after that it reads as "no row" (isNull, empty texts, 0), never as a row
// added later, and writes through it do nothing.
class ListItem {
public:
    ListItem() = default;
    bool isNull() const;
    explicit operator bool() const { return !isNull(); }

    QString Key() const;
    QString Text() const;
    void setText(const QString& text);
    // Texts of columns 1 and up (sub-item i is column i); empty when never set.
    QString SubItems(int index) const;
    void setSubItems(int index, const QString& text);
    ListSubItem ListSubItems(int index) const { return {SubItems(index)}; }
    // Picture numbers of the two image lists (1-based; 0 none).
    int Icon() const;
    int SmallIcon() const;
    // 1-based position in display order.
    int Index() const;

    // Two handles are equal when they name the same row (two stale handles
    // both name none).
    bool operator==(const ListItem& other) const;

private:
    friend class ListView;
    friend class ListItemCollection;
    ListItem(const ListView* view, int id);
    // Whether the list still holds the row this handle was made for.
    bool live() const;

    QPointer<ListView> view_;
    quint64 generation_ = 0;
    int id_ = -1;
};

class ListItemCollection {
public:
    // Adds a row. key must be unique in the list, compared ignoring letter
    // case; an empty or duplicate key is refused and a null handle returned
    // (the caller skips the row; no other row changes).
    ListItem Add(const QString& key, const QString& text, int icon = 0, int smallIcon = 0);
    void Clear();
    int Count() const;
    // Row at 1-based index in display order (the sorted order when sorted).
    ListItem operator()(int index) const;
    ListItem Item(int index) const { return (*this)(index); }

private:
    friend class ListView;
    explicit ListItemCollection(ListView* view) : view_(view) {}
    ListView* view_;
};

class ListView : public QWidget {
    Q_OBJECT
public:
    explicit ListView(QWidget* parent = nullptr);
    ~ListView() override;

    ListItemCollection& ListItems() { return items_; }
    const ListItemCollection& ListItems() const { return items_; }

    // The selected row, or a null handle.
    ListItem SelectedItem() const;

    int View() const { return view_; }
    void setView(int view);  // 0..3; other numbers are ignored

    int SortOrder() const { return sortOrder_; }
    void setSortOrder(int order);  // 0 ascending, 1 descending

    void Refresh();

    // Set-up properties. The list starts sorted ascending by row text,
    // ignoring letter case (listSortKey), in the details view.
    void setColumnHeaders(const QStringList& headers);
    QStringList ColumnHeaders() const;
    void setIcons(const QList<QPixmap>& large32, const QList<QPixmap>& small16);
    bool Sorted() const { return sorted_; }
    void setSorted(bool sorted);

    // The widget showing the current view (a QListView or a QTreeView).
    QAbstractItemView* itemView() const;

signals:
    // A mouse button pressed anywhere over the rows, empty space included.
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos);
    void DblClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class ListItem;
    friend class ListItemCollection;
    void flush() const;
    void attachModel(QAbstractItemView* view);

    ListModel* model_;
    QItemSelectionModel* selection_;
    QListView* iconView_;
    QTreeView* reportView_;
    QStackedLayout* stack_;
    ListItemCollection items_;
    quint64 generation_ = 1;  // counts Clear(); handles of an older generation are stale
    int view_ = lvwReport;
    int sortOrder_ = lvwAscending;
    bool sorted_ = true;
};

}  // namespace orv::ui
