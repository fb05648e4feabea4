#pragma once
// The tree view contract (the backup manager's TreeViewBackup):
// nodes with unique keys added relative to other nodes, expanding, the
// selected node and its text, and the node-click, double-click and mouse-down
// events. Set-up property: the image list (pictures 1, 2, 3...).

#include <QHash>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

class QStandardItem;
class QStandardItemModel;
class QTreeView;

namespace orv::ui {

// Relationships of Nodes.Add.
inline constexpr int tvwFirst = 0;
inline constexpr int tvwLast = 1;
inline constexpr int tvwNext = 2;
inline constexpr int tvwPrevious = 3;
inline constexpr int tvwChild = 4;

class TreeView;

// A handle to one node; null for "no node". A handle names its node until
// the nodes are cleared (Nodes().Clear()) or the tree is destroyed; after
// that it reads as "no node" (isNull, empty texts, 0), never as a node added
// later, and writes through it do nothing.
class Node {
public:
    Node() = default;
    bool isNull() const { return item() == nullptr; }
    explicit operator bool() const { return !isNull(); }

    QString Key() const;
    QString Text() const;
    void setText(const QString& text);
    int Image() const;
    int SelectedImage() const;
    bool Expanded() const;
    void setExpanded(bool expanded);
    Node Parent() const;
    int Children() const;

    bool operator==(const Node& other) const { return item() == other.item(); }

private:
    friend class TreeView;
    friend class NodeCollection;
    Node(TreeView* view, QStandardItem* item);
    // The node's item while the tree still holds it, else null.
    QStandardItem* item() const;

    QPointer<TreeView> view_;
    quint64 generation_ = 0;
    QStandardItem* item_ = nullptr;
};

class NodeCollection {
public:
    // Adds a node. Without a relative key the node goes to the top level
    // (first or last as relationship says; tvwLast otherwise). With one:
    // tvwChild makes it the relative's last child, tvwFirst/tvwLast the first
    // or last of the relative's siblings, tvwNext/tvwPrevious right after or
    // before it. Refused (null handle): a duplicate key (ignoring letter
    // case) or a relative key that names no node. An empty key is allowed
    // and can be added any number of times.
    Node Add(const QString& relative = QString(), int relationship = tvwLast, const QString& key = QString(),
             const QString& text = QString(), int image = 0, int selectedImage = 0);
    void Clear();
    int Count() const;
    // The node with this key, or a null handle.
    Node operator()(const QString& key) const;

private:
    friend class TreeView;
    explicit NodeCollection(TreeView* view) : view_(view) {}
    TreeView* view_;
};

class TreeView : public QWidget {
    Q_OBJECT
public:
    explicit TreeView(QWidget* parent = nullptr);
    ~TreeView() override;

    NodeCollection& Nodes() { return nodes_; }
    Node SelectedItem() const;

    // Set-up property: the pictures that image numbers (from 1) refer to.
    void setImageList(const QList<QPixmap>& pictures);

    // The inner Qt view.
    QTreeView* itemView() const { return view_; }

signals:
    void NodeClick(orv::ui::Node node);
    void DblClick();
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class Node;
    friend class NodeCollection;
    QStandardItemModel* model_;
    QTreeView* view_;
    NodeCollection nodes_;
    QList<QPixmap> pictures_;
    QHash<QString, QStandardItem*> keys_;  // case-folded key -> node
    quint64 generation_ = 1;               // counts Clear(); older handles are stale
};

}  // namespace orv::ui
