/*
 * Wraps a header-less QTreeView over a QStandardItemModel whose items keep a node's key and two
 * picture numbers in user roles. keys_ maps each case-folded non-empty key to its item, which lets
 * NodeCollection refuse duplicates and find relatives and nodes. Node handles copy the tree's
 * generation when made, and Clear raises it. NodeDelegate draws pictures by 1-based number and
 * shows clipped text as a tooltip, while the viewport's event filter and the clicked signal become
 * the MouseDown, DblClick and NodeClick signals.
 */
#include "ui/TreeView.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QHelpEvent>
#include <QIcon>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QTreeView>
#include <QVBoxLayout>

namespace orv::ui {
namespace {

constexpr int KeyRole = Qt::UserRole + 1;
constexpr int ImageRole = Qt::UserRole + 2;
constexpr int SelectedImageRole = Qt::UserRole + 3;

// Shows a node's selected-image picture while it is selected, and the whole
// text of a node whose text is cut as its tooltip (elsewhere the tree's own
// tooltip shows).
class NodeDelegate : public QStyledItemDelegate {
public:
    // Keeps the address of the tree's picture list, not a copy, so a later setImageList is seen at
    // the next paint.
    NodeDelegate(const QList<QPixmap>* pictures, QObject* parent) : QStyledItemDelegate(parent), pictures_(pictures) {}

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override
    {
        if (event->type() == QEvent::ToolTip && index.isValid()) {
            QStyleOptionViewItem item = option;
            initStyleOption(&item, index);
            const QWidget* widget = item.widget ? item.widget : view;
            const QRect room = widget->style()->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
            // The style keeps a margin on either side of the text.
            const int margin = widget->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
            // Example: text 150 pixels wide in a 140-pixel text rectangle with a margin of 3
            // leaves 134 pixels, so the whole text shows as a tooltip; returning true keeps the
            // view's own tooltip from showing.
            if (QFontMetrics(item.font).horizontalAdvance(item.text) > room.width() - 2 * margin) {
                QToolTip::showText(event->globalPos(), item.text, view->viewport(), view->visualRect(index));
                return true;
            }
        }
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const bool selected = option->state & QStyle::State_Selected;
        // A selected node uses its selected-image number and falls back to its image number when
        // that is 0; for example, image 2 with selectedImage 0 shows picture 2 whether selected or
        // not.
        int picture = index.data(selected ? SelectedImageRole : ImageRole).toInt();
        if (selected && picture == 0)
            picture = index.data(ImageRole).toInt();
        // A number outside 1..size, such as 0 or more than the list holds, clears the icon and the
        // decoration flag.
        if (picture >= 1 && picture <= pictures_->size()) {
            QIcon icon(pictures_->at(picture - 1));
            icon.addPixmap(pictures_->at(picture - 1), QIcon::Selected);  // shown as drawn, not tinted
            option->icon = icon;
            option->features |= QStyleOptionViewItem::HasDecoration;
        } else {
            option->icon = QIcon();
            option->features &= ~QStyleOptionViewItem::HasDecoration;
        }
    }

private:
    const QList<QPixmap>* pictures_;
};

}  // namespace

// --- Node ---------------------------------------------------------------------

Node::Node(TreeView* view, QStandardItem* item)
    : view_(view), generation_(view ? view->generation_ : 0), item_(item)
{
}

QStandardItem* Node::item() const
{
    // A handle is live only while its tree exists (the QPointer turns null on destruction) and
    // Clear has not raised the generation since the handle was made; only then is item_ returned
    // and used.
    return view_ && generation_ == view_->generation_ ? item_ : nullptr;
}

QString Node::Key() const
{
    QStandardItem* node = item();
    return node ? node->data(KeyRole).toString() : QString();
}

QString Node::Text() const
{
    QStandardItem* node = item();
    return node ? node->text() : QString();
}

void Node::setText(const QString& text)
{
    if (QStandardItem* node = item())
        node->setText(text);
}

int Node::Image() const
{
    QStandardItem* node = item();
    return node ? node->data(ImageRole).toInt() : 0;
}

int Node::SelectedImage() const
{
    QStandardItem* node = item();
    return node ? node->data(SelectedImageRole).toInt() : 0;
}

bool Node::Expanded() const
{
    QStandardItem* node = item();
    return node && view_->view_->isExpanded(node->index());
}

void Node::setExpanded(bool expanded)
{
    if (QStandardItem* node = item())
        view_->view_->setExpanded(node->index(), expanded);
}

Node Node::Parent() const
{
    QStandardItem* node = item();
    // QStandardItem::parent() is null for top-level nodes, so they report no parent rather than
    // the invisible root.
    if (!node || !node->parent())
        return {};
    return Node(view_, node->parent());
}

int Node::Children() const
{
    QStandardItem* node = item();
    return node ? node->rowCount() : 0;
}

// --- NodeCollection -------------------------------------------------------------

Node NodeCollection::Add(const QString& relative, int relationship, const QString& key, const QString& text,
                         int image, int selectedImage)
{
    QStandardItemModel* model = view_->model_;
    auto& keys = view_->keys_;
    const QString folded = key.toCaseFolded();
    if (!key.isEmpty() && keys.contains(folded))
        return {};

    QStandardItem* parent = model->invisibleRootItem();
    int row = parent->rowCount();
    if (!relative.isEmpty()) {
        // The relative is looked up case-insensitively as well; an unknown relative refuses the
        // add before any item is created.
        QStandardItem* rel = keys.value(relative.toCaseFolded());
        if (!rel)
            return {};
        QStandardItem* relParent = rel->parent() ? rel->parent() : model->invisibleRootItem();
        switch (relationship) {
        case tvwChild:
            parent = rel;
            row = rel->rowCount();
            break;
        case tvwFirst:
            parent = relParent;
            row = 0;
            break;
        case tvwNext:
            parent = relParent;
            // Example: a relative at row 2 gives row 3 for tvwNext, and row 2 for tvwPrevious,
            // which pushes the relative down to row 3.
            row = rel->row() + 1;
            break;
        case tvwPrevious:
            parent = relParent;
            row = rel->row();
            break;
        default:  // tvwLast
            parent = relParent;
            row = relParent->rowCount();
            break;
        }
    } else if (relationship == tvwFirst) {
        row = 0;
    }

    auto* item = new QStandardItem(text);
    item->setEditable(false);
    item->setData(key, KeyRole);
    item->setData(image, ImageRole);
    item->setData(selectedImage, SelectedImageRole);
    parent->insertRow(row, item);
    // Empty keys are never indexed, so such nodes cannot be found by key or named as relatives.
    if (!key.isEmpty())
        keys.insert(folded, item);
    return Node(view_, item);
}

void NodeCollection::Clear()
{
    // The generation goes up first so every existing handle turns null, and keys_ is emptied
    // before the model deletes the items it points to.
    ++view_->generation_;
    view_->keys_.clear();
    view_->model_->clear();
}

int NodeCollection::Count() const
{
    // Walks the whole tree with an explicit stack and counts every item below the invisible root;
    // two top-level nodes with one child each give 4.
    int count = 0;
    QList<QStandardItem*> pending{view_->model_->invisibleRootItem()};
    while (!pending.isEmpty()) {
        QStandardItem* item = pending.takeLast();
        for (int r = 0; r < item->rowCount(); ++r) {
            ++count;
            pending.append(item->child(r));
        }
    }
    return count;
}

Node NodeCollection::operator()(const QString& key) const
{
    if (key.isEmpty())
        return {};
    QStandardItem* item = view_->keys_.value(key.toCaseFolded());
    return item ? Node(view_, item) : Node();
}

// --- TreeView -----------------------------------------------------------------

TreeView::TreeView(QWidget* parent)
    : QWidget(parent), model_(new QStandardItemModel(this)), view_(new QTreeView(this)), nodes_(this)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    view_->setModel(model_);
    view_->setHeaderHidden(true);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    // A double-click only emits DblClick; it does not toggle expansion.
    view_->setExpandsOnDoubleClick(false);
    // The delegate is owned by the inner view and reads pictures_ through its address.
    view_->setItemDelegate(new NodeDelegate(&pictures_, view_));
    // An item view's mouse events arrive at its viewport, so the filter watches the viewport
    // rather than view_.
    view_->viewport()->installEventFilter(this);
    // clicked supplies a model index; NodeClick gets a handle to its item, and indexes with no
    // item are skipped.
    connect(view_, &QTreeView::clicked, this, [this](const QModelIndex& index) {
        if (QStandardItem* item = model_->itemFromIndex(index))
            emit NodeClick(Node(this, item));
    });
}

TreeView::~TreeView() = default;

Node TreeView::SelectedItem() const
{
    const QModelIndexList selected = view_->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return {};
    QStandardItem* item = model_->itemFromIndex(selected.first());
    return item ? Node(const_cast<TreeView*>(this), item) : Node();
}

void TreeView::setImageList(const QList<QPixmap>& pictures)
{
    pictures_ = pictures;
    view_->viewport()->update();
}

bool TreeView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view_->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // The press position is mapped from viewport coordinates to the TreeView's own.
            emit MouseDown(mouse->button(), mouse->modifiers(),
                           view_->viewport()->mapTo(this, mouse->position().toPoint()));
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            emit DblClick();
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace orv::ui
