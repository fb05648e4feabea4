/*
 * A keyed, optionally sorted list widget built on one table model that a QListView and a QTreeView
 * share in turn through a QStackedLayout. Rows are stored by id in insertion order. Add appends a
 * row and queues a single deferred flush. Any read that depends on display order calls flush()
 * first, so pending rows are sorted and published in one model reset. ListItem handles carry a
 * view, a generation and an id, and Clear bumps the generation so older handles stop resolving.
 * Both views share one selection model, and presses and double-clicks on either viewport are
 * re-emitted as signals.
 */
#include "ui/ListView.h"

#include "ui/ListOrder.h"

#include <QAbstractTableModel>
#include <QEvent>
#include <QHash>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QListView>
#include <QMouseEvent>
#include <QStackedLayout>
#include <QTreeView>

#include <algorithm>
#include <numeric>
#include <vector>

namespace orv::ui {

// The rows in the order they were added (their ids), the order the views
// show, and the texts and pictures of every cell. Rows added since the views
// last looked wait in `rows` until flush(), which sorts and publishes them in
// one model reset: adding 20,000 rows costs one sort, not 20,000 inserts.
class ListModel : public QAbstractTableModel {
public:
    // One row's data, indexed by id. The key keeps the caller's letter case, and lookups use its
    // folded form in keys.
    struct Row {
        QString key;
        QString text;
        int icon = 0;
        int smallIcon = 0;
        QStringList sub;
    };

    explicit ListModel(ListView* owner) : QAbstractTableModel(owner), owner_(owner) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(order.size());
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        // There is always at least one column, so a list without headers still shows its row text
        // in column 0.
        return parent.isValid() ? 0 : std::max<int>(1, int(headers.size()));
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= int(order.size()))
            return {};
        // The display row maps through order to the id that indexes rows.
        const Row& row = rows[order[index.row()]];
        const int column = index.column();
        switch (role) {
        case Qt::DisplayRole:
            if (column == 0)
                return row.text;
            // Column n shows sub-item n, which is stored at sub[n-1]; columns past the stored
            // sub-items show empty text.
            return column - 1 < row.sub.size() ? row.sub[column - 1] : QString();
        case Qt::DecorationRole: {
            if (column != 0)
                return {};
            // Picture numbers are 1-based, so picture 3 is icons[2], and 0 or a number past the
            // list shows no picture. Only the large-icon view uses the large list.
            const QList<QIcon>& icons = largeIcons ? large : small;
            const int picture = largeIcons ? row.icon : row.smallIcon;
            if (picture >= 1 && picture <= icons.size())
                return icons[picture - 1];
            return {};
        }
        case Qt::ToolTipRole: {
            // Every cell shows the widget's own tooltip, and an empty tooltip gives none at all.
            const QString tip = owner_->toolTip();
            return tip.isEmpty() ? QVariant() : QVariant(tip);
        }
        default: return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < headers.size())
            return headers[section];
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren
                               : Qt::NoItemFlags;
    }

    // Publishes pending rows and the sort order; keeps the selected row.
    void publish(bool sorted, int sortOrder, QItemSelectionModel* selection)
    {
        // The selection is remembered by id, not by row, because the reset below renumbers the
        // rows.
        int selectedId = -1;
        if (selection) {
            const QModelIndexList selected = selection->selectedRows(0);
            if (!selected.isEmpty() && selected.first().row() < int(order.size()))
                selectedId = order[selected.first().row()];
        }
        beginResetModel();
        // Starts from insertion order, ids 0 to n-1, which an unsorted list keeps.
        order.resize(rows.size());
        std::iota(order.begin(), order.end(), 0);
        if (sorted) {
            // Keys are computed once per row before sorting rather than on every comparison.
            std::vector<QString> keys;
            keys.reserve(rows.size());
            for (const auto& row : rows)
                keys.push_back(listSortKey(row.text));
            const bool descending = sortOrder == lvwDescending;
            // stable_sort keeps equal keys in insertion order. Descending swaps the operands
            // instead of reversing the result, so ties still keep insertion order. Keys b, a, b
            // (ids 0, 1, 2) give 1, 0, 2 ascending and 0, 2, 1 descending.
            std::stable_sort(order.begin(), order.end(), [&keys, descending](int a, int b) {
                return descending ? keys[b] < keys[a] : keys[a] < keys[b];
            });
        }
        // position is the inverse of order, and every id is placed here, so no entry is left at -1
        // after a publish.
        position.assign(rows.size(), -1);
        for (int i = 0; i < int(order.size()); ++i)
            position[order[i]] = i;
        dirty = false;
        endResetModel();
        // The reset cleared the selection, so the remembered row is selected again at its new
        // position.
        if (selection && selectedId >= 0)
            selection->setCurrentIndex(index(position[selectedId], 0),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    // Drops the rows, the key index and both mappings in one reset. A flush that is already queued
    // still runs later, but it finds nothing dirty.
    void clearAll()
    {
        beginResetModel();
        rows.clear();
        keys.clear();
        order.clear();
        position.clear();
        dirty = false;
        endResetModel();
    }

    void setHeaders(const QStringList& list)
    {
        beginResetModel();
        headers = list;
        endResetModel();
    }

    // Repaints one cell in place. A row still pending (position -1) is skipped, because the next
    // publish shows it anyway.
    void cellChanged(int id, int column)
    {
        if (id < int(position.size()) && position[id] >= 0) {
            const QModelIndex i = index(position[id], column);
            emit dataChanged(i, i);
        }
    }

    std::vector<Row> rows;          // by id
    QHash<QString, int> keys;       // case-folded key -> id
    std::vector<int> order;         // published display order (ids)
    std::vector<int> position;      // id -> display row, -1 while pending
    // dirty means the rows or the sort settings changed since the last publish. flushQueued means
    // a deferred flush has been posted and not yet run, so Add posts at most one.
    bool dirty = false;
    bool flushQueued = false;
    QStringList headers;
    QList<QIcon> large, small;
    // Selects the large image list for decorations; setView sets it.
    bool largeIcons = false;

private:
    ListView* owner_;
};

// --- ListItem ----------------------------------------------------------------

ListItem::ListItem(const ListView* view, int id)
    : view_(const_cast<ListView*>(view)), generation_(view ? view->generation_ : 0), id_(id)
{
}

bool ListItem::live() const
{
    // A handle resolves only while its view exists, no Clear has run since the handle was made,
    // and its id is within rows.
    return view_ && generation_ == view_->generation_ && id_ >= 0 && id_ < int(view_->model_->rows.size());
}

bool ListItem::isNull() const
{
    return !live();
}

bool ListItem::operator==(const ListItem& other) const
{
    const bool a = live();
    const bool b = other.live();
    // A stale handle equals only another stale or null handle, whatever view or id it once held.
    if (!a || !b)
        return a == b;
    return view_ == other.view_ && id_ == other.id_;
}

QString ListItem::Key() const
{
    return live() ? view_->model_->rows[id_].key : QString();
}

QString ListItem::Text() const
{
    return live() ? view_->model_->rows[id_].text : QString();
}

void ListItem::setText(const QString& text)
{
    if (!live())
        return;
    view_->model_->rows[id_].text = text;
    // The text is the sort key, so a sorted list re-sorts at once and an unsorted list only
    // repaints the cell.
    if (view_->sorted_) {
        view_->model_->dirty = true;
        view_->flush();
    } else {
        view_->model_->cellChanged(id_, 0);
    }
}

QString ListItem::SubItems(int index) const
{
    if (!live() || index < 1)
        return QString();
    const QStringList& sub = view_->model_->rows[id_].sub;
    return index - 1 < sub.size() ? sub[index - 1] : QString();
}

void ListItem::setSubItems(int index, const QString& text)
{
    if (!live() || index < 1)
        return;
    QStringList& sub = view_->model_->rows[id_].sub;
    // Pads with empty texts, so setting sub-item 3 on a row that has none also creates sub-items 1
    // and 2 as empty.
    while (sub.size() < index)
        sub.append(QString());
    sub[index - 1] = text;
    view_->model_->cellChanged(id_, index);
}

int ListItem::Icon() const
{
    return live() ? view_->model_->rows[id_].icon : 0;
}

int ListItem::SmallIcon() const
{
    return live() ? view_->model_->rows[id_].smallIcon : 0;
}

int ListItem::Index() const
{
    if (!live())
        return 0;
    // Flushes first, so a row that was added but not yet published has a position. The position is
    // 0-based, hence the +1.
    view_->flush();
    return view_->model_->position[id_] + 1;
}

// --- ListItemCollection ---------------------------------------------------------

ListItem ListItemCollection::Add(const QString& key, const QString& text, int icon, int smallIcon)
{
    ListModel* model = view_->model_;
    if (key.isEmpty())
        return {};
    // Uniqueness is checked on the case-folded key, so "abc" is refused after "ABC".
    const QString folded = key.toCaseFolded();
    if (model->keys.contains(folded))
        return {};
    const int id = int(model->rows.size());
    model->rows.push_back({key, text, icon, smallIcon, {}});
    model->keys.insert(folded, id);
    // The new row has no display position until the next publish.
    model->position.push_back(-1);
    model->dirty = true;
    // Only the first Add since the last flush posts a queued call, and later adds ride on it. A
    // burst of adds is therefore published once, when the event loop runs the call.
    if (!model->flushQueued) {
        model->flushQueued = true;
        QMetaObject::invokeMethod(
            view_, [view = view_] { view->flush(); }, Qt::QueuedConnection);
    }
    return ListItem(view_, id);
}

void ListItemCollection::Clear()
{
    // Ids restart at 0 after clearing, so the generation is bumped to keep earlier handles from
    // naming new rows.
    ++view_->generation_;
    view_->model_->clearAll();
}

int ListItemCollection::Count() const
{
    // Counts pending rows too, so no flush is needed.
    return int(view_->model_->rows.size());
}

ListItem ListItemCollection::operator()(int index) const
{
    // Flushes so that index refers to the current display order, including rows just added.
    view_->flush();
    const ListModel* model = view_->model_;
    if (index < 1 || index > int(model->order.size()))
        return {};
    return ListItem(view_, model->order[index - 1]);
}

// --- ListView ---------------------------------------------------------------

ListView::ListView(QWidget* parent)
    : QWidget(parent),
      model_(new ListModel(this)),
      selection_(new QItemSelectionModel(model_, this)),
      iconView_(new QListView(this)),
      reportView_(new QTreeView(this)),
      stack_(new QStackedLayout(this)),
      items_(this)
{
    stack_->setContentsMargins(0, 0, 0, 0);
    stack_->addWidget(iconView_);
    stack_->addWidget(reportView_);

    // Both views get the same selection and editing settings, and their viewports are filtered so
    // that mouse events reach eventFilter.
    for (QAbstractItemView* v : {static_cast<QAbstractItemView*>(iconView_), static_cast<QAbstractItemView*>(reportView_)}) {
        v->setSelectionMode(QAbstractItemView::SingleSelection);
        v->setSelectionBehavior(QAbstractItemView::SelectRows);
        v->setEditTriggers(QAbstractItemView::NoEditTriggers);
        v->viewport()->installEventFilter(this);
        v->setFrameShape(QFrame::StyledPanel);
    }
    iconView_->setMovement(QListView::Static);
    iconView_->setResizeMode(QListView::Adjust);
    iconView_->setWrapping(true);
    iconView_->setWordWrap(true);
    iconView_->setUniformItemSizes(true);
    iconView_->setTextElideMode(Qt::ElideRight);

    reportView_->setRootIsDecorated(false);
    reportView_->setItemsExpandable(false);
    reportView_->setUniformRowHeights(true);
    reportView_->setAllColumnsShowFocus(true);
    reportView_->setIconSize(QSize(16, 16));
    reportView_->setSortingEnabled(false);
    reportView_->header()->setStretchLastSection(false);
    reportView_->header()->setSectionsMovable(false);
    reportView_->header()->setDefaultSectionSize(110);
    reportView_->header()->setSectionResizeMode(QHeaderView::Interactive);

    // Starts in the details view, which attaches the model to the tree view.
    setView(lvwReport);
}

ListView::~ListView() = default;

// Gives the model to one view and takes it from the other, then makes that view use the shared
// selection model. Both the view's earlier selection model and the one setModel created are
// deleted, unless either is the shared one.
void ListView::attachModel(QAbstractItemView* view)
{
    QAbstractItemView* other = view == iconView_ ? static_cast<QAbstractItemView*>(reportView_)
                                                 : static_cast<QAbstractItemView*>(iconView_);
    if (other->model() == model_)
        other->setModel(nullptr);
    // Skipped when the view already shows the model, so its selection model is not replaced again.
    if (view->model() != model_) {
        QItemSelectionModel* previous = view->selectionModel();
        view->setModel(model_);
        QItemSelectionModel* made = view->selectionModel();
        view->setSelectionModel(selection_);
        for (QItemSelectionModel* s : {previous, made})
            if (s && s != selection_)
                delete s;
    }
}

void ListView::setView(int view)
{
    if (view < lvwIcon || view > lvwReport)
        return;
    // Flushes before switching, so the view that is about to show the model sees a published
    // order.
    flush();
    view_ = view;
    model_->largeIcons = view == lvwIcon;
    if (view == lvwReport) {
        attachModel(reportView_);
        stack_->setCurrentWidget(reportView_);
        return;
    }
    switch (view) {
    case lvwIcon:
        iconView_->setViewMode(QListView::IconMode);
        iconView_->setFlow(QListView::LeftToRight);
        iconView_->setIconSize(QSize(32, 32));
        iconView_->setGridSize(QSize(96, 72));
        break;
    case lvwSmallIcon:
        iconView_->setViewMode(QListView::ListMode);
        iconView_->setFlow(QListView::LeftToRight);
        iconView_->setIconSize(QSize(16, 16));
        iconView_->setGridSize(QSize(160, 20));
        break;
    case lvwList:
        iconView_->setViewMode(QListView::ListMode);
        iconView_->setFlow(QListView::TopToBottom);
        iconView_->setIconSize(QSize(16, 16));
        iconView_->setGridSize(QSize(200, 20));
        break;
    }
    // setViewMode resets movement, flow and wrapping, so flow is set after it and the shared
    // settings are reapplied here.
    iconView_->setMovement(QListView::Static);
    iconView_->setWrapping(true);
    iconView_->setResizeMode(QListView::Adjust);
    attachModel(iconView_);
    stack_->setCurrentWidget(iconView_);
}

void ListView::setSortOrder(int order)
{
    if (order != lvwAscending && order != lvwDescending)
        return;
    // Setting the current order again does nothing, and a new order re-sorts only while the list
    // is sorted.
    if (order == sortOrder_)
        return;
    sortOrder_ = order;
    if (sorted_) {
        model_->dirty = true;
        flush();
    }
}

void ListView::setSorted(bool sorted)
{
    if (sorted == sorted_)
        return;
    sorted_ = sorted;
    // Turning sorting off republishes the rows in insertion order, and turning it on sorts them by
    // listSortKey.
    model_->dirty = true;
    flush();
}

void ListView::Refresh()
{
    flush();
    itemView()->viewport()->update();
}

ListItem ListView::SelectedItem() const
{
    // Flushes first, because the selection model indexes published rows and a pending publish
    // would renumber them.
    flush();
    const QModelIndexList selected = selection_->selectedRows(0);
    if (selected.isEmpty())
        return {};
    const int row = selected.first().row();
    if (row < 0 || row >= int(model_->order.size()))
        return {};
    return ListItem(this, model_->order[row]);
}

void ListView::setColumnHeaders(const QStringList& headers)
{
    flush();
    model_->setHeaders(headers);
}

QStringList ListView::ColumnHeaders() const
{
    return model_->headers;
}

void ListView::setIcons(const QList<QPixmap>& large32, const QList<QPixmap>& small16)
{
    model_->large.clear();
    model_->small.clear();
    for (const QPixmap& p : large32)
        model_->large.append(QIcon(p));
    for (const QPixmap& p : small16)
        model_->small.append(QIcon(p));
    // Icons are read from the model at paint time, so a repaint is enough and no model reset is
    // needed.
    itemView()->viewport()->update();
}

QAbstractItemView* ListView::itemView() const
{
    // Flushes so that a caller working with the returned view sees every added row.
    flush();
    return view_ == lvwReport ? static_cast<QAbstractItemView*>(reportView_)
                              : static_cast<QAbstractItemView*>(iconView_);
}

void ListView::flush() const
{
    // Every flush, whether queued or direct, clears the queued flag, so the next Add posts a new
    // call. A queued call that arrives after a direct flush finds nothing dirty and does nothing.
    model_->flushQueued = false;
    if (model_->dirty)
        model_->publish(sorted_, sortOrder_, selection_);
}

bool ListView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == iconView_->viewport() || watched == reportView_->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // The press position is mapped from the viewport into this widget's coordinates, so a
            // header or frame offset is included.
            emit MouseDown(mouse->button(), mouse->modifiers(),
                           static_cast<QWidget*>(watched)->mapTo(this, mouse->position().toPoint()));
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            emit DblClick();
        }
    }
    // The event is never consumed, so the views still select and scroll as usual.
    return QWidget::eventFilter(watched, event);
}

}  // namespace orv::ui
