#pragma once

#include <QStringList>
#include <QTreeWidget>

// The tree of a project window (treeGallery): the location's node and its galleries' nodes,
// each with its key, Tag and picture (DocumentTree). It remembers the order in which the nodes
// were added, which decides the node that a window shows first. A name too long for the
// tree's width is cut with an ellipsis; the node's tool tip holds it whole.
class ProjectTree : public QTreeWidget {
    Q_OBJECT

public:
    explicit ProjectTree(QWidget* parent);

    // Adds a node under `parent` (a root node for none).
    QTreeWidgetItem* addNode(QTreeWidgetItem* parent, const QString& key, const QString& text,
                             int image, const QString& tag);
    void setNodeImage(QTreeWidgetItem* node, int image);
    // The node with `key`; null for none.
    QTreeWidgetItem* findNode(const QString& key) const;
    // Removes the node with everything under it.
    void removeNode(QTreeWidgetItem* node);
    // The keys of the nodes in the order they were added; removed ones are dropped.
    const QStringList& nodeOrder() const { return nodeOrder_; }
    // The selected node's key; empty for none.
    QString selectedKey() const;

private:
    QStringList nodeOrder_;
};
