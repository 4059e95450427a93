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
#include "platform/ImgX.h"
#include "support/DamagedJpegs.h"
#include "support/ModalDriver.h"
#include "support/Permissions.h"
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
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::Answer;

QStringList texts(const QTreeWidget* list) {
    QStringList all;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        all << list->topLevelItem(i)->text(0);
    return all;
}

QStringList tags(const QTreeWidget* list) {
    QStringList all;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        all << list->topLevelItem(i)->data(0, frmCompress::TagRole).toString();
    return all;
}

QTreeWidgetItem* find(QTreeWidget* list, const QString& text) {
    const QList<QTreeWidgetItem*> found =
        list->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

QPoint centre(QTreeWidget* list, QTreeWidgetItem* item) {
    list->scrollToItem(item);
    return list->visualItemRect(item).center();
}

void click(QTreeWidget* list, const QString& text) {
    QTreeWidgetItem* item = find(list, text);
    ASSERT_NE(item, nullptr) << text.toStdString();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre(list, item));
}

// A user's double-click: the first click, then the second one that makes it a double-click.
void doubleClick(QTreeWidget* list, const QString& text) {
    QTreeWidgetItem* item = find(list, text);
    ASSERT_NE(item, nullptr) << text.toStdString();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre(list, item));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre(list, item));
}

void click(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// Waits until the preview box shows the photo clicked last, or why it cannot.
void waitForPreview(frmCompress& w) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.lblPreviewLoading->text().isEmpty(); }, 10000))
        << "the preview was never shown";
}

void preview(frmCompress& w, QTreeWidget* list, const QString& text) {
    click(list, text);
    waitForPreview(w);
}

// The tool tip shown when the pointer rests over the entry.
QString toolTipOver(QTreeWidget* list, const QString& text) {
    QToolTip::hideText();
    QTreeWidgetItem* item = find(list, text);
    if (!item)
        return "(no entry " + text + ")";
    const QPoint at = centre(list, item);
    QHelpEvent rest(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &rest);
    return QToolTip::text();
}

QString current(const QTreeWidget* list) {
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

TEST_F(Chooser, ListsTheFolderAndAddsMovingOnOrNot) {
    answerType(0);
    inChooser([&](frmCompress& w) {
        EXPECT_EQ(w.windowTitle(), "Choose Images for Kitchen");
        EXPECT_EQ(w.dlb->Path(), folder);
        EXPECT_EQ(w.drv->currentText(), "/");
        EXPECT_EQ(texts(w.lstAvailableFiles), (QStringList{"a.JPG", "c.jpg"}));
        EXPECT_EQ(w.lblSelectedFiles->text(), "No Photos Selected");
        EXPECT_FALSE(w.cmdOK->isEnabled());
        EXPECT_EQ(w.txtRows->text(), "0");
        EXPECT_EQ(w.txtColumns->text(), "0");

        click(w.cmdAdd); // nothing highlighted: nothing added
        EXPECT_TRUE(texts(w.lstSelectedFiles).isEmpty());
        click(w.lstAvailableFiles, "a.JPG");
        click(w.cmdAdd);
        EXPECT_EQ(current(w.lstAvailableFiles), "c.jpg");
        EXPECT_TRUE(w.lstAvailableFiles->hasFocus());
        click(w.cmdAdd); // the last entry: added, and then nothing is highlighted
        EXPECT_EQ(current(w.lstAvailableFiles), "");
        click(w.cmdAdd);
        EXPECT_EQ(texts(w.lstSelectedFiles), (QStringList{"a.JPG", "c.jpg"}));

        add(w, "a.JPG"); // the same photo again; the highlight stays
        EXPECT_EQ(current(w.lstAvailableFiles), "a.JPG");
        EXPECT_EQ(texts(w.lstSelectedFiles), (QStringList{"a.JPG", "c.jpg", "a.JPG"}));
        EXPECT_EQ(tags(w.lstSelectedFiles),
                  (QStringList{folder + "/a.JPG", folder + "/c.jpg", folder + "/a.JPG"}));
        EXPECT_EQ(w.lstSelectedFiles->currentItem(), w.lstSelectedFiles->topLevelItem(2));
        EXPECT_EQ(w.lblSelectedFiles->text(), "3 Photos Selected");
        EXPECT_TRUE(w.cmdOK->isEnabled());

        click(w.lstSelectedFiles, "c.jpg");
        w.cmdOK->setFocus();
        click(w.cmdRemove); // the last entry is highlighted, the list takes the focus
        EXPECT_EQ(texts(w.lstSelectedFiles), (QStringList{"a.JPG", "a.JPG"}));
        EXPECT_EQ(w.lstSelectedFiles->currentItem(), w.lstSelectedFiles->topLevelItem(1));
        EXPECT_TRUE(w.lstSelectedFiles->hasFocus());
        w.cmdOK->setFocus();
        doubleClick(w.lstSelectedFiles, "a.JPG");
        EXPECT_EQ(texts(w.lstSelectedFiles), QStringList{"a.JPG"});
        EXPECT_EQ(w.lblSelectedFiles->text(), "1 Photo Selected");
        EXPECT_EQ(w.txtRows->text(), "1");

        click(w.lstAvailableFiles, "c.jpg");
        click(w.cmdAdd);
        click(w.cmdOK);
    });
    EXPECT_TRUE(chooser.makeGallery(gallery));
    EXPECT_TRUE(env.prompts.shown().empty()) << "two photos fill their grid";
    EXPECT_EQ(gallery.GalType(), 0);
    EXPECT_EQ(gallery.Files(), (QStringList{folder + "/a.JPG", folder + "/c.jpg"}));
    EXPECT_EQ(gallery.Image(2)->width(), 48);
    EXPECT_EQ(gallery.Rows(), 1);
    EXPECT_EQ(gallery.Columns(), 2);
    EXPECT_EQ(gallery.TargetSize(), 1024);
    EXPECT_EQ(host.enables, 0);
}

TEST_F(Chooser, TheTypeQuestionComesFirstAndCancelPutsTheTypeBack) {
    answerType(-1); // the chooser is not shown at all
    EXPECT_FALSE(chooser.makeGallery(gallery));
    EXPECT_EQ(gallery.GalType(), 0);
    EXPECT_EQ(host.enables, 1);

    answerType(1);
    inChooser([](frmCompress& w) {
        EXPECT_TRUE(w.chkPartial360->isVisible());
        EXPECT_FALSE(w.txtRows->isVisible());
        add(w, "a.JPG");
        QTest::keyClick(&w, Qt::Key_Escape);
    });
    EXPECT_FALSE(chooser.makeGallery(gallery));
    EXPECT_EQ(gallery.GalType(), 0);
    EXPECT_EQ(gallery.Image(0).count(), 0);
    EXPECT_EQ(host.enables, 2);
    EXPECT_EQ(chooser.window(), nullptr) << "Cancel closes the window";
}

TEST_F(Chooser, AGalleryWithPhotosIsNotAskedItsTypeAndEveryOKRebuildsIt) {
    gallery.GalType(1);
    gallery.NewImage();
    gallery.Image(1)->Filename(folder + "/c.jpg");
    gallery.compressed(true);
    gallery.Uploaded(true);
    inChooser([&](frmCompress& w) {
        EXPECT_EQ(texts(w.lstSelectedFiles), QStringList{"c.jpg"});
        EXPECT_EQ(tags(w.lstSelectedFiles), QStringList{folder + "/c.jpg"});
        click(w.cmdOK);
    });
    EXPECT_TRUE(chooser.makeGallery(gallery));
    EXPECT_EQ(gallery.GalType(), 1);
    EXPECT_EQ(gallery.Files(), QStringList{folder + "/c.jpg"});
    EXPECT_FALSE(gallery.compressed());
    EXPECT_FALSE(gallery.Uploaded());
    EXPECT_EQ(gallery.Degrees(), 360);
    EXPECT_EQ(gallery.TargetSize(), 3);
}

TEST_F(Chooser, OKKeepsTheWindowForTheNextCallAndCancelStartsAfresh) {
    QDir().mkpath(folder + "/more");
    testsupport::writePhoto(folder + "/more", "m.jpg", 40, 30);
    answerType(0);
    inChooser([&](frmCompress& w) {
        doubleClick(w.dlb, "more");
        EXPECT_EQ(w.dlb->Path(), folder + "/more");
        EXPECT_EQ(texts(w.lstAvailableFiles), QStringList{"m.jpg"});
        click(w.chkAdvancedOptions);
        w.ctlTargetHeight->setCurrentIndex(w.ctlTargetHeight->findText("Small"));
        add(w, "m.jpg", 4);
        click(w.ctlRows->down());
        EXPECT_EQ(w.txtRows->text(), "1");
        click(w.cmdOK);
    });
    EXPECT_TRUE(chooser.makeGallery(gallery));
    EXPECT_EQ(gallery.Rows(), 1);
    EXPECT_EQ(gallery.Columns(), 2);
    EXPECT_EQ(gallery.TargetSize(), 800);

    clsWizGallery second(env.services);
    answerType(0);
    inChooser([&](frmCompress& w) {
        EXPECT_EQ(w.dlb->Path(), folder + "/more");
        EXPECT_EQ(texts(w.lstAvailableFiles), QStringList{"m.jpg"});
        EXPECT_TRUE(w.chkAdvancedOptions->isChecked());
        EXPECT_EQ(w.ctlTargetHeight->currentText(), "Small");
        EXPECT_TRUE(texts(w.lstSelectedFiles).isEmpty()) << "the new gallery's photos";
        click(w.cmdCancel);
    });
    EXPECT_FALSE(chooser.makeGallery(second));

    answerType(0);
    inChooser([&](frmCompress& w) {
        EXPECT_EQ(w.dlb->Path(), folder);
        EXPECT_FALSE(w.chkAdvancedOptions->isChecked());
        EXPECT_FALSE(w.ctlRows->isVisible());
        EXPECT_EQ(w.ctlTargetHeight->currentText(), "Medium");
        EXPECT_EQ(w.ctlDegrees->currentText(), "180°");
        click(w.cmdCancel);
    });
    EXPECT_FALSE(chooser.makeGallery(second));
}

TEST_F(Chooser, TheFillWarningAsksAZoomGalleryOnly) {
    answerType(0);
    inChooser([&](frmCompress& w) {
        add(w, "a.JPG", 3);
        env.prompts.answer(Answer::Yes);
        click(w.cmdOK);
        EXPECT_TRUE(w.isVisible()) << "Yes: the user changes the selection";
        EXPECT_EQ(gallery.Image(0).count(), 0);
        env.prompts.answer(Answer::No);
        click(w.cmdOK);
    });
    EXPECT_TRUE(chooser.makeGallery(gallery));
    ASSERT_EQ(env.prompts.shown().size(), 2u);
    const platform::Message& question = env.prompts.shown()[0].message;
    EXPECT_EQ(question.text, "The number of photos you have selected will not\r\n"
                             "fill the photo gallery completely.\r\n"
                             "Your gallery would look better if you filled the gallery "
                             "completely.\r\n"
                             "Would you like to add or remove some photos to fill the grid?");
    EXPECT_EQ(question.title, "Pelorix Roamcraft");
    EXPECT_EQ(question.icon, platform::Icon::None);
    EXPECT_EQ(question.buttons, platform::Buttons::YesNo);
    EXPECT_EQ(question.defaultButton, Answer::No);
    EXPECT_EQ(gallery.Image(0).count(), 3);
    EXPECT_EQ(gallery.Rows(), 2);
    EXPECT_EQ(gallery.Columns(), 2);

    clsWizGallery tour(env.services);
    answerType(1);
    inChooser([](frmCompress& w) {
        add(w, "a.JPG", 3);
        click(w.cmdOK);
    });
    EXPECT_TRUE(chooser.makeGallery(tour));
    EXPECT_EQ(env.prompts.shown().size(), 2u) << "a tour is never asked";
}

TEST_F(Chooser, TwentyFivePhotosAtMostForAZoomGallery) {
    answerType(0);
    inChooser([](frmCompress& w) {
        add(w, "a.JPG", 26);
        EXPECT_EQ(w.lstSelectedFiles->topLevelItemCount(), 25);
        EXPECT_EQ(w.lblSelectedFiles->text(), "25 Photos Selected");
        EXPECT_EQ(w.txtRows->text(), "5");
        click(w.cmdOK);
    });
    EXPECT_TRUE(chooser.makeGallery(gallery));
    EXPECT_TRUE(env.prompts.shown().empty());
    EXPECT_EQ(gallery.Image(0).count(), 25);

    clsWizGallery tour(env.services);
    answerType(1);
    inChooser([](frmCompress& w) {
        add(w, "c.jpg", 26);
        EXPECT_EQ(w.lstSelectedFiles->topLevelItemCount(), 26);
        click(w.cmdOK);
    });
    EXPECT_TRUE(chooser.makeGallery(tour));
    EXPECT_EQ(tour.Image(0).count(), 26);
}

TEST_F(Chooser, TheOptionsFrameFollowsTheTypeAndTheCheckBoxes) {
    answerType(1);
    inChooser([](frmCompress& w) {
        EXPECT_FALSE(w.ctlDegrees->isVisible());
        EXPECT_FALSE(w.chkPreprocess->isVisible());
        click(w.chkPartial360);
        EXPECT_TRUE(w.ctlDegrees->isVisible());
        EXPECT_TRUE(w.lblDegrees->isVisible());
        click(w.chkAdvancedOptions);
        EXPECT_TRUE(w.chkPreprocess->isVisible());
        EXPECT_FALSE(w.ctlRows->isVisible()) << "a tour never shows the grid";
        EXPECT_EQ(w.chkPreprocess->text(), "Optimise Tour Images ");
        click(w.chkPreprocess);
        w.ctlDegrees->setCurrentIndex(w.ctlDegrees->findText("90°"));
        add(w, "a.JPG", 2);
        click(w.cmdOK);
    });
    EXPECT_TRUE(chooser.makeGallery(gallery));
    EXPECT_TRUE(gallery.InComplete());
    EXPECT_EQ(gallery.Degrees(), 90);
    EXPECT_TRUE(gallery.PreProcess());

    clsWizGallery zoom(env.services);
    answerType(0);
    inChooser([](frmCompress& w) {
        // The check boxes carry over from the last OK; a zoom gallery shows none of the tour's.
        EXPECT_TRUE(w.chkAdvancedOptions->isChecked());
        EXPECT_FALSE(w.chkPartial360->isVisible());
        EXPECT_FALSE(w.ctlDegrees->isVisible());
        EXPECT_FALSE(w.chkPreprocess->isVisible());
        EXPECT_TRUE(w.ctlRows->isVisible());
        EXPECT_TRUE(w.ctlTargetHeight->isVisible());
        add(w, "a.JPG", 20);
        EXPECT_EQ(w.txtRows->text(), "5");
        click(w.ctlRows->down());
        EXPECT_EQ(w.txtRows->text(), "4");
        EXPECT_EQ(w.txtColumns->text(), "5");
        add(w, "a.JPG"); // the automatic grid comes back
        EXPECT_EQ(w.txtRows->text(), "5");
        click(w.lstSelectedFiles, "a.JPG");
        click(w.cmdRemove);
        click(w.ctlRows->down());
        click(w.cmdOK);
    });
    EXPECT_TRUE(chooser.makeGallery(zoom));
    EXPECT_TRUE(env.prompts.shown().empty()) << "20 photos give no warning";
    EXPECT_EQ(zoom.Rows(), 4);
    EXPECT_EQ(zoom.Columns(), 5);
}

TEST_F(Chooser, PreviewSizesAndTheHiddenPreview) {
    testsupport::writePhoto(folder, "wide.jpg", 640, 480);
    testsupport::writePhoto(folder, "tall.jpg", 480, 640);
    testsupport::writePhoto(folder, "small.jpg", 300, 400);
    answerType(0);
    inChooser([&](frmCompress& w) {
        EXPECT_EQ(w.picPreview->size(), QSize(320, 240));
        const struct {
            const char* name;
            QRect shown;
        } rows[] = {{"wide.jpg", {0, 0, 320, 240}},
                    {"tall.jpg", {40, -40, 240, 320}},
                    {"small.jpg", {10, -80, 300, 400}}};
        QString before;
        for (const auto& r : rows) {
            // The click only asks: the photo is decoded on a worker thread and shown later.
            click(w.lstAvailableFiles, r.name);
            EXPECT_EQ(w.lblPreviewLoading->text(), "Loading Preview...");
            EXPECT_EQ(w.PreviewFile(), before);
            waitForPreview(w);
            EXPECT_EQ(w.PreviewFile(), before = folder + "/" + r.name);
            EXPECT_EQ(w.imgPreview->geometry(), r.shown) << r.name;
            EXPECT_EQ(w.imgPreview->pixmap().size(), r.shown.size()) << r.name;
        }
        // The photo shown is not loaded again, even when the file has changed meanwhile.
        testsupport::writePhoto(folder, "small.jpg", 640, 480);
        click(w.lstAvailableFiles, "small.jpg");
        EXPECT_EQ(w.lblPreviewLoading->text(), "");
        EXPECT_EQ(w.imgPreview->geometry(), QRect(10, -80, 300, 400));

        // A selected entry previews its own path.
        add(w, "wide.jpg");
        preview(w, w.lstSelectedFiles, "wide.jpg");
        EXPECT_EQ(w.PreviewFile(), folder + "/wide.jpg");

        click(w.chkHidePreview);
        EXPECT_FALSE(w.imgPreview->isVisible());
        EXPECT_EQ(setting("HidePreview").toInt(), 1);
        click(w.lstAvailableFiles, "tall.jpg");
        EXPECT_EQ(w.lblPreviewLoading->text(), "") << "hidden: nothing loads";
        EXPECT_EQ(w.PreviewFile(), folder + "/wide.jpg");
        click(w.chkHidePreview);
        EXPECT_TRUE(w.imgPreview->isVisible());
        EXPECT_EQ(w.imgPreview->geometry(), QRect(0, 0, 320, 240));
        EXPECT_EQ(setting("HidePreview").toInt(), 0);
        click(w.cmdCancel);
    });
    EXPECT_FALSE(chooser.makeGallery(gallery));
}

TEST_F(Chooser, APreviewStillLoadingGivesWayToTheClickAfterIt) {
    testsupport::writePhoto(folder, "wide.jpg", 640, 480);
    testsupport::writePhoto(folder, "tall.jpg", 480, 640);
    answerType(0);
    inChooser([&](frmCompress& w) {
        // While wide.jpg is loading, the user clicks another entry: the photo already shown, or
        // one not shown yet. The preview ends on that entry, as the list does.
        const struct {
            QString name;
            QSize shown;
        } rows[] = {{"c.jpg", {48, 64}}, {"tall.jpg", {240, 320}}};
        for (const auto& r : rows) {
            SCOPED_TRACE(r.name.toStdString());
            preview(w, w.lstAvailableFiles, "c.jpg");
            ASSERT_EQ(w.PreviewFile(), folder + "/c.jpg");
            click(w.lstAvailableFiles, "wide.jpg");
            preview(w, w.lstAvailableFiles, r.name);
            EXPECT_EQ(current(w.lstAvailableFiles), r.name);
            EXPECT_EQ(w.PreviewFile(), folder + "/" + r.name);
            EXPECT_EQ(w.imgPreview->pixmap().size(), r.shown);
        }
        click(w.cmdCancel);
    });
    EXPECT_FALSE(chooser.makeGallery(gallery));
}

TEST_F(Chooser, APhotoThatCannotBeShownSaysWhyInThePreviewBox) {
    const QString ends = "This photo is damaged: its data ends early";
    const QString cannot = "This photo cannot be read: ";
    const std::map<std::string, QString> lines = {
        {"half-with-end-marker", ends},
        {"more-rows-than-data", ends},
        {"truncated-cmyk", ends},
        {"truncated-progressive", ends},
        {"restarts-out-of-step", "This photo is damaged: part of its data is garbled"},
        {"many-scans", "This photo is damaged: it has more than 100 scans"}};
    struct Case {
        QString name;
        QByteArray bytes;
        QString line;
    };
    std::vector<Case> cases;
    for (const testsupport::DamagedJpeg& d : testsupport::damagedJpegs()) {
        const auto line = lines.find(d.name);
        if (line == lines.end())
            ADD_FAILURE() << "no line given for " << d.name;
        else
            cases.push_back({QString::fromLatin1(d.name) + ".jpg", d.bytes, line->second});
    }
    testsupport::writePhoto(folder, "ok.jpg", 64, 48);
    // A progressive file whose header claims 16000 x 16000 pixels in full colour: its
    // coefficients alone would take 1.5 GB.
    QByteArray huge =
        testsupport::withDeclaredSize(testsupport::progressiveJpeg(4), {16000, 16000});
    const qsizetype sof = huge.indexOf("\xFF\xC2");
    for (int c = 0; c < 3; ++c)
        huge[sof + 11 + 3 * c] = char(0x11);
    cases.push_back(
        {"text.jpg", "This is a text file, not a photo.\n", cannot + "it is not a JPEG file"});
    cases.push_back({"empty.jpg", QByteArray(), cannot + "the file is empty"});
    cases.push_back({"three-bytes.jpg", QByteArray("\xFF\xD8\xFF", 3),
                     "This photo is damaged: its JPEG structure is broken"});
    cases.push_back({"huge.jpg", huge, cannot + "it is too large (16000 x 16000 pixels)"});
    for (const Case& c : cases) {
        QFile file(folder + "/" + c.name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
    }
    // Files that no one can read: a link to nothing, a pipe.
    QFile::link(folder + "/nothing.jpg", folder + "/gone.jpg");
    cases.push_back({"gone.jpg", {}, cannot + "No such file or directory"});
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + "/pipe.jpg").constData(), 0600), 0);
    cases.push_back({"pipe.jpg", {}, cannot + "it is not a file"});
    // Permissions do not bind root; the photos are decoded on threads of their own.
    if (::geteuid() != 0) {
        testsupport::writePhoto(folder, "locked.jpg", 64, 48);
        QFile::setPermissions(folder + "/locked.jpg", QFile::Permissions());
        cases.push_back({"locked.jpg", {}, cannot + "Permission denied"});
    }

    answerType(0);
    inChooser([&](frmCompress& w) {
        EXPECT_FALSE(w.lblPreviewProblem->isVisible());
        preview(w, w.lstAvailableFiles, "ok.jpg");
        ASSERT_FALSE(w.imgPreview->pixmap().isNull());
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name.toStdString());
            preview(w, w.lstAvailableFiles, c.name);
            EXPECT_TRUE(w.lblPreviewProblem->isVisible());
            EXPECT_EQ(w.lblPreviewProblem->text(), c.line);
            EXPECT_TRUE(w.imgPreview->pixmap().isNull()) << "the photo before is not this one";
            EXPECT_TRUE(w.PreviewFile().isEmpty());
        }
        // Hidden with the preview, back with it; gone once a photo shows.
        click(w.chkHidePreview);
        EXPECT_FALSE(w.lblPreviewProblem->isVisible());
        click(w.chkHidePreview);
        EXPECT_TRUE(w.lblPreviewProblem->isVisible());
        preview(w, w.lstAvailableFiles, "ok.jpg");
        EXPECT_FALSE(w.lblPreviewProblem->isVisible());
        click(w.cmdCancel);
    });
    EXPECT_FALSE(chooser.makeGallery(gallery));
    EXPECT_TRUE(env.prompts.shown().empty());
}

TEST_F(Chooser, TheStoredHidePreviewAndAFailedLoad) {
    set("HidePreview", 1);
    answerType(0);
    inChooser([&](frmCompress& w) {
        EXPECT_TRUE(w.chkHidePreview->isChecked());
        click(w.lstAvailableFiles, "a.JPG");
        EXPECT_TRUE(w.PreviewFile().isEmpty());
        click(w.cmdCancel);
    });
    EXPECT_FALSE(chooser.makeGallery(gallery));
    EXPECT_TRUE(env.prompts.shown().empty());

    // A value the check box cannot take: the error box, and the folder is not opened.
    set("HidePreview", "yes");
    answerType(0);
    inChooser([](frmCompress& w) {
        EXPECT_TRUE(texts(w.lstAvailableFiles).isEmpty());
        click(w.cmdCancel);
    });
    EXPECT_FALSE(chooser.makeGallery(gallery));
    ASSERT_EQ(env.prompts.messages().size(), 1);
    EXPECT_TRUE(env.prompts.messages()[0].contains("ChooseImages: Load"));
    EXPECT_EQ(env.prompts.shown()[0].message.icon, platform::Icon::Critical);
}

TEST_F(Chooser, FoldersAndDrives) {
    QDir().mkpath(folder + "/sub/deeper");
    QDir().mkpath(folder + "/.hidden");
    const QString gone = env.path("unplugged");
    QDir().mkpath(gone);
    answerType(0);
    inChooser([&](frmCompress& w) {
        // The path from its drive's root down, then the sub-folders, hidden ones left out.
        QStringList levels;
        for (QTreeWidgetItemIterator it(w.dlb); *it; ++it)
            levels << (*it)->data(0, FolderList::PathRole).toString();
        QStringList expected{"/"};
        const QStringList names = folder.mid(1).split('/');
        QString path;
        for (const QString& name : names)
            expected << (path += "/" + name);
        expected << folder + "/d.jpg" << folder + "/sub";
        EXPECT_EQ(levels, expected);

        click(w.dlb, "sub"); // a single click only highlights
        EXPECT_EQ(w.dlb->Path(), folder);
        QTest::keyClick(w.dlb, Qt::Key_Return);
        EXPECT_TRUE(w.isVisible()) << "Enter opens the folder, it does not press OK";
        EXPECT_EQ(w.dlb->Path(), folder + "/sub");
        EXPECT_TRUE(texts(w.lstAvailableFiles).isEmpty());
        doubleClick(w.dlb, QFileInfo(folder).fileName());
        EXPECT_EQ(w.dlb->Path(), folder);

        // A photo added meanwhile shows once the folder is opened again.
        testsupport::writePhoto(folder, "new.jpg", 20, 20);
        doubleClick(w.dlb, QFileInfo(folder).fileName());
        EXPECT_EQ(texts(w.lstAvailableFiles), (QStringList{"a.JPG", "c.jpg", "new.jpg"}));

        // A drive that is gone takes the lists back to the root, without a message.
        w.drv->addItem(gone);
        QDir(gone).removeRecursively();
        w.drv->setCurrentIndex(w.drv->count() - 1);
        Q_EMIT w.drv->activated(w.drv->count() - 1);
        EXPECT_EQ(w.drv->currentText(), "/");
        EXPECT_EQ(w.dlb->Path(), "/");
        click(w.cmdCancel);
    });
    EXPECT_FALSE(chooser.makeGallery(gallery));
    EXPECT_TRUE(env.prompts.shown().empty());
}

TEST_F(Chooser, AFolderThatCannotBeReadSaysWhyInThePhotoList) {
    const QString locked = folder + "/locked";
    QDir().mkpath(locked);
    testsupport::writePhoto(locked, "inside.jpg", 20, 20);
    QFile::setPermissions(locked, QFile::Permissions());
    answerType(0);
    inChooser([&](frmCompress& w) {
        EXPECT_FALSE(w.lblFolderProblem->isVisible());
        {
            // As root, the folder is opened without root's power to read any folder.
            const testsupport::PermissionsBite bite;
            doubleClick(w.dlb, "locked");
        }
        EXPECT_EQ(w.dlb->Path(), locked) << "the user sees where they are";
        EXPECT_TRUE(texts(w.lstAvailableFiles).isEmpty());
        EXPECT_TRUE(w.lblFolderProblem->isVisible());
        EXPECT_EQ(w.lblFolderProblem->text(), "This folder cannot be read: Permission denied");

        doubleClick(w.dlb, QFileInfo(folder).fileName());
        EXPECT_FALSE(w.lblFolderProblem->isVisible());
        EXPECT_EQ(texts(w.lstAvailableFiles), (QStringList{"a.JPG", "c.jpg"}));
        click(w.cmdCancel);
    });
    EXPECT_FALSE(chooser.makeGallery(gallery));
    EXPECT_TRUE(env.prompts.shown().empty());
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(Chooser, NamesCutShortShowWholeInTheirToolTips) {
    const QString longName = "Front garden from the road in the early morning light.jpg";
    testsupport::writePhoto(folder, longName, 20, 20);
    const QString longDrive = "/media/agent/Photos of the Harbour View Road listings";
    answerType(0);
    inChooser([&](frmCompress& w) {
        add(w, longName);
        add(w, "a.JPG");
        // A name shown whole leaves the list's own tool tip.
        for (QTreeWidget* list : {w.lstAvailableFiles, w.lstSelectedFiles}) {
            SCOPED_TRACE(list->toolTip().toStdString());
            EXPECT_EQ(toolTipOver(list, longName), longName);
            EXPECT_EQ(toolTipOver(list, "a.JPG"), list->toolTip());
        }

        EXPECT_EQ(w.drv->toolTip(), w.drv->currentText());
        w.drv->addItem(longDrive);
        w.drv->setCurrentIndex(w.drv->count() - 1);
        EXPECT_EQ(w.drv->toolTip(), longDrive);
        click(w.cmdCancel);
    });
    EXPECT_FALSE(chooser.makeGallery(gallery));
}

} // namespace
