/*
 * Holds a project window's tree nodes, storing each node's key, Tag and picture number in its item
 * data, and keeps the keys in the order added, which removal updates. Lookups by key walk the
 * whole tree.
 */
#include "shell/ProjectTree.h"

#include "shell/DocumentTree.h"
#include "shell/TreeIcons.h"

#include <QTreeWidgetItemIterator>
#include <functional>

ProjectTree::ProjectTree(QWidget* parent)
    : QTreeWidget(parent) {
    setObjectName(QStringLiteral("treeGallery"));
    setHeaderHidden(true);
    setTextElideMode(Qt::ElideRight);
}

QTreeWidgetItem* ProjectTree::addNode(QTreeWidgetItem* parent, const QString& key,
                                      const QString& text, int image, const QString& tag) {
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    node->setText(0, text);
    node->setToolTip(0, text);
    node->setData(0, DocumentTree::KeyRole, key);
    node->setData(0, DocumentTree::TagRole, tag);
    setNodeImage(node, image);
    // Keys are appended without checking, so adding a key twice lists it twice.
    nodeOrder_ << key;
    return node;
}

void ProjectTree::setNodeImage(QTreeWidgetItem* node, int image) {
    node->setData(0, DocumentTree::ImageRole, image);
    node->setIcon(0, TreeIcon(image));
}

QTreeWidgetItem* ProjectTree::findNode(const QString& key) const {
    // Visits the nodes depth first and returns the first with the key; the const_cast is needed
    // because the iterator takes a non-const tree.
    for (QTreeWidgetItemIterator it(const_cast<ProjectTree*>(this)); *it; ++it)
        if ((*it)->data(0, DocumentTree::KeyRole).toString() == key)
            return *it;
    return nullptr;
}

void ProjectTree::removeNode(QTreeWidgetItem* node) {
    const std::function<void(QTreeWidgetItem*)> forget = [&](QTreeWidgetItem* n) {
        // Drops this node's key and, recursively, its children's before delete destroys them;
        // removeAll drops duplicates as well.
        nodeOrder_.removeAll(n->data(0, DocumentTree::KeyRole).toString());
        for (int i = 0; i < n->childCount(); ++i)
            forget(n->child(i));
    };
    forget(node);
    delete node;
}

QString ProjectTree::selectedKey() const {
    const QTreeWidgetItem* node = currentItem();
    return node ? node->data(0, DocumentTree::KeyRole).toString() : QString();
}
