#pragma once

#include <QIcon>
#include <QString>
#include <QTreeWidget>

// The photo chooser's folder list: the current folder's path from its drive's root down, one
// open folder per level, then the current folder's sub-folders (hidden ones left out), sorted by
// name. A double-click or Enter on an entry opens that folder; a single click only highlights
// it. Every time the path is set, by the program or by the user, Change is emitted, also when
// the path is the same as before.
class FolderList : public QTreeWidget {
    Q_OBJECT

public:
    // The full path of an entry's folder.
    static constexpr int PathRole = Qt::UserRole + 1;

    explicit FolderList(QWidget* parent = nullptr);

    // The current folder: an absolute, clean path ("/" for the root).
    const QString& Path() const { return path_; }
    // The drive whose root the list starts at.
    const QString& Root() const { return root_; }

    // Opens `folder` under the drive `root` (a folder at or above it; "/" when it is not) and
    // emits Change. A folder that cannot be read opens too, without sub-folders, so that the
    // user sees where they are and the photo list can say why it is empty. Throws
    // platform::Error, changing nothing, when the folder does not exist.
    void setPath(const QString& folder, const QString& root);

Q_SIGNALS:
    void Change();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // The levels are shown by their indent alone: no branch lines, no expand arrows.
    void drawBranches(QPainter*, const QRect&, const QModelIndex&) const override {}

private:
    void open(QTreeWidgetItem* item);

    QIcon openFolder_;
    QIcon closedFolder_;
    QString path_;
    QString root_ = QStringLiteral("/");
};
