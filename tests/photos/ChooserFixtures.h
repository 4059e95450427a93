#pragma once

#include "FakePhotosHost.h"
#include "model/clsWizGallery.h"
#include "model/modRegistry.h"
#include "photos/ChooseImages.h"
#include "photos/FolderList.h"
#include "photos/PictureButton.h"
#include "photos/RightCheckBox.h"
#include "photos/UpDown.h"
#include "photos/frmCompress.h"
#include "photos/frmSelectImageType.h"
#include "support/ModalDriver.h"
#include "support/Photos.h"
#include "support/QtPrinters.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolTip>
#include <QTreeWidget>
#include <gtest/gtest.h>

// The photo chooser's tests: driving its lists and buttons as a user does, and the fixture of a
// folder of photos named in ImageDir.
namespace choosertest {

using platform::Answer;

inline QStringList texts(const QTreeWidget* list) {
    QStringList all;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        all << list->topLevelItem(i)->text(0);
    return all;
}

inline QStringList tags(const QTreeWidget* list) {
    QStringList all;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        all << list->topLevelItem(i)->data(0, frmCompress::TagRole).toString();
    return all;
}

inline QTreeWidgetItem* find(QTreeWidget* list, const QString& text) {
    const QList<QTreeWidgetItem*> found =
        list->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

inline QPoint centre(QTreeWidget* list, QTreeWidgetItem* item) {
    list->scrollToItem(item);
    return list->visualItemRect(item).center();
}

inline void click(QTreeWidget* list, const QString& text) {
    QTreeWidgetItem* item = find(list, text);
    ASSERT_NE(item, nullptr) << text.toStdString();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre(list, item));
}

// A user's double-click: the first click, then the second one that makes it a double-click.
inline void doubleClick(QTreeWidget* list, const QString& text) {
    QTreeWidgetItem* item = find(list, text);
    ASSERT_NE(item, nullptr) << text.toStdString();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre(list, item));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre(list, item));
}

inline void click(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// Waits until the preview box shows the photo clicked last, or why it cannot.
inline void waitForPreview(frmCompress& w) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.lblPreviewLoading->text().isEmpty(); }, 10000))
        << "the preview was never shown";
}

inline void preview(frmCompress& w, QTreeWidget* list, const QString& text) {
    click(list, text);
    waitForPreview(w);
}

// The tool tip shown when the pointer rests over the entry.
inline QString toolTipOver(QTreeWidget* list, const QString& text) {
    QToolTip::hideText();
    QTreeWidgetItem* item = find(list, text);
    if (!item)
        return "(no entry " + text + ")";
    const QPoint at = centre(list, item);
    QHelpEvent rest(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &rest);
    return QToolTip::text();
}

inline QString current(const QTreeWidget* list) {
    const QTreeWidgetItem* item = list->currentItem();
    return item && item->isSelected() ? item->text(0) : QString();
}

// The chooser over a folder of photos named in ImageDir: a.JPG, b.jpeg, c.jpg, x.txt and a
// sub-folder d.jpg.
class Chooser : public ::testing::Test {
protected:
    Chooser() {
        QDir().mkpath(folder + "/d.jpg");
        testsupport::writePhoto(folder, "a.JPG", 64, 48);
        testsupport::writePhoto(folder, "b.jpeg", 64, 48);
        testsupport::writePhoto(folder, "c.jpg", 48, 64);
        QFile text(folder + "/x.txt");
        EXPECT_TRUE(text.open(QIODevice::WriteOnly));
        set("ImageDir", folder + "/");
        gallery.Name("Kitchen");
    }
    void set(const char* name, const QVariant& value) {
        modRegistry_WriteValue(env.settings, modRegistry_PelorixKey, QString::fromLatin1(name),
                               value, value.typeId() == QMetaType::Int ? 4 : 1);
    }
    QVariant setting(const char* name) {
        return modRegistry_ReadValue(env.settings, modRegistry_PelorixKey,
                                     QString::fromLatin1(name));
    }
    // The type question of a gallery without photos: 0 zoom gallery, 1 tour, -1 Cancel.
    void answerType(int type) {
        modal.next<frmSelectImageType>([type](frmSelectImageType& w) {
            if (type < 0) {
                click(w.cmdCancel);
                return;
            }
            click(w.optImageType[static_cast<std::size_t>(type)]);
            click(w.cmdOK);
        });
    }
    // The window is active before the step acts on it: focus is given only in an active window.
    void inChooser(std::function<void(frmCompress&)> step) {
        modal.next<frmCompress>([step = std::move(step)](frmCompress& w) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
            step(w);
        });
    }
    // Selects the photo `times` times by double-clicks.
    static void add(frmCompress& w, const QString& name, int times = 1) {
        for (int i = 0; i < times; ++i)
            doubleClick(w.lstAvailableFiles, name);
    }

    testsupport::TestEnv env;
    const QString folder = env.path("photos");
    FakePhotosHost host;
    testsupport::ModalDriver modal;
    ChooseImages chooser{env.services, host};
    clsWizGallery gallery{env.services};
};

} // namespace choosertest
