/*
 * Rebuilds the whole tree on every setPath: a chain of open items from the drive's root down to
 * the current folder, with the sorted sub-folders as closed children of the last item. Each item
 * keeps its full path under PathRole, which open() passes back to setPath with the current root,
 * so a double-click and Enter go through the same code. path_ and root_ change only after the
 * existence check has passed.
 */
#include "photos/FolderList.h"

#include "photos/ChooserArt.h"
#include "photos/Drives.h"
#include "photos/FolderFiles.h"
#include "platform/Error.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>

FolderList::FolderList(QWidget* parent)
    : QTreeWidget(parent)
    , openFolder_(FolderIcon(16, true))
    , closedFolder_(FolderIcon(16, false)) {
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setIndentation(10);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setIconSize(QSize(16, 16));
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
    connect(this, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { open(item); });
}

void FolderList::setPath(const QString& folder, const QString& root) {
    // Makes relative paths absolute and removes "." and "..", so the level split below sees only
    // plain names.
    const QString clean = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QFileInfo info(clean);
    if (!info.isDir())
        throw platform::Error(QStringLiteral("FolderList"),
                              QStringLiteral("Path not found: %1").arg(clean));
    const QDir dir(clean);
    const QString drive = root.isEmpty() ? QStringLiteral("/") : QDir::cleanPath(root);
    // A root that does not hold the folder falls back to "/", so the chain always starts at an
    // ancestor of the folder.
    const QString top = DriveHolds(drive, clean) ? drive : QStringLiteral("/");

    clear();
    // The drive's root, then one level per folder down to the current one.
    QStringList levels{top};
    if (clean != top) {
        // Example: top "/home/u" and clean "/home/u/pics/old" give below "pics/old" and the levels
        // "/home/u/pics" and "/home/u/pics/old". With top "/", only the leading slash is cut.
        const QString below = top == QLatin1String("/") ? clean.mid(1) : clean.mid(top.size() + 1);
        QString path = top == QLatin1String("/") ? QString() : top;
        const QStringList names = below.split(QLatin1Char('/'));
        for (const QString& name : names) {
            path += QLatin1Char('/') + name;
            levels << path;
        }
    }
    QTreeWidgetItem* parentItem = nullptr;
    for (const QString& level : levels) {
        // Only the top item shows its full path; each deeper level shows its last name.
        const QString text =
            parentItem ? level.mid(level.lastIndexOf(QLatin1Char('/')) + 1) : level;
        auto* item = parentItem ? new QTreeWidgetItem(parentItem, {text})
                                : new QTreeWidgetItem(this, {text});
        item->setIcon(0, openFolder_);
        item->setData(0, PathRole, level);
        item->setExpanded(true);
        parentItem = item;
    }
    // An unreadable folder gives no entries here, so it still opens, without sub-folders.
    QStringList subFolders = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    SortNames(subFolders);
    const QString prefix = FolderPrefix(clean);
    for (const QString& name : subFolders) {
        auto* item = new QTreeWidgetItem(parentItem, {name});
        item->setIcon(0, closedFolder_);
        item->setData(0, PathRole, prefix + name);
    }
    // parentItem is never null here, because levels always holds at least the top.
    parentItem->setExpanded(true);
    setCurrentItem(parentItem);
    scrollToItem(parentItem);
    path_ = clean;
    root_ = top;
    Q_EMIT Change();
}

void FolderList::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Taken here, so that Enter opens the folder instead of pressing the dialog's default
        // button.
        open(currentItem());
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void FolderList::open(QTreeWidgetItem* item) {
    if (!item)
        return;
    try {
        setPath(item->data(0, PathRole).toString(), root_);
    } catch (const platform::Error&) {
        // A folder gone since it was listed leaves the list where it was.
        QApplication::beep();
    }
}
