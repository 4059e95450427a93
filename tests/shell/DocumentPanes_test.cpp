// What a project window's panes say when they have no picture to show, and the divider that
// widens its tree.
#include "DocumentFixture.h"
#include "platform/ImgX.h"
#include "platform/TourImageFile.h"
#include "shell/DocumentPanes.h"
#include "shell/PaneMessage.h"
#include "shell/frmDocument.h"
#include "shell/frmMain.h"
#include "support/Files.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <QTreeWidget>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

const QString kTourPhrase = QStringLiteral("Test-Tour-Phrase-19");
const QString kAddress = QStringLiteral("14 Harbour View Road, North Fremantle Western Australia");
const QString kLongName = QStringLiteral("Lounge and open-plan kitchen with harbour views");

void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QString gallery(const QString& name, int galType, int photos) {
    QString xml = QStringLiteral(R"(<Gallery Title="%1" Rows="1" Columns="2" Degrees="360" )"
                                 R"(GalleryType="%2" Uploaded="False">)")
                      .arg(name)
                      .arg(galType);
    for (int k = 0; k < photos; ++k)
        xml += QStringLiteral(R"(<Image Title="/photos/%1.jpg" Width="640" Height="480"/>)").arg(k);
    return xml + QStringLiteral("</Gallery>");
}

// A saved project of one location with a long address: a tour that shows, tours whose files
// are damaged, larger than any tour or missing, a tour never joined and a zoom gallery whose
// build failed.
struct Project {
    explicit Project(const QString& base)
        : dir(base + "/projects/") {
        const QString folder = dir + "OvoUpload/14 Harbour View Road_ North Fremantle Western "
                                     "Australia/";
        QDir().mkpath(folder);
        QString xml = QStringLiteral(R"(<Project UpLoadID="" Title="harbour.ovo" )"
                                     R"(ProgrammerURL="http://www.pelorix.com">)"
                                     R"(<Location Title="%1">)")
                          .arg(kAddress);
        for (const QString& name : {kLongName, QStringLiteral("Bedroom"), QStringLiteral("Garden"),
                                    QStringLiteral("Balcony"), QStringLiteral("Laundry")})
            xml += gallery(name, 1, 3);
        xml += gallery(QStringLiteral("Front"), 0, 2) + QStringLiteral("</Location></Project>");
        write(file, xml.toUtf8());

        QImage panorama(600, 90, QImage::Format_RGB32);
        panorama.fill(Qt::darkCyan);
        platform::ImgX img;
        img.LoadPicture(panorama);
        img.Scramble(kTourPhrase);
        const QByteArray tour = img.SaveToBytes(platform::ImgX::FormatTour);
        write(folder + kLongName + ".ecw", tour);
        write(folder + "Bedroom.ecw", tour.left(tour.size() - 100));
        QByteArray huge = tour.left(platform::TourImageFile::kHeaderSize);
        qToBigEndian<quint32>(9000, huge.data() + 12);
        qToBigEndian<quint32>(9000, huge.data() + 16);
        write(folder + "Garden.ecw", huge);
        write(folder + "Balcony.ecw", tour);
    }
    QString dir;
    QString file = dir + "harbour.ovo";
};

class Panes : public DocumentWindowTest {
protected:
    Panes()
        : DocumentWindowTest(kTourPhrase, {1000, 700}) {}

    Project project{env.base.path("p")};
};

TEST_F(Panes, APaneWithoutItsPictureSaysWhyInOneLine) {
    frmDocument& doc = open(project.file);
    ASSERT_TRUE(doc.panes().pnl360->isVisible()) << "the first tour shows";
    ASSERT_EQ(doc.ToolState(), 2);
    QFile::remove(project.dir + "OvoUpload/14 Harbour View Road_ North Fremantle Western "
                                "Australia/Balcony.ecw"); // after the project found it

    struct {
        const char* key;
        int galType;
        const char* line;
        int toolState;
    } cases[] = {
        {"L1G2", 1, "This tour cannot be shown: the file is damaged (its data end early).", 3},
        {"L1G3", 1,
         "This tour cannot be shown: the panorama is too large (9000 x 9000 pixels, where a "
         "tour holds at most 32 megapixels).",
         3},
        {"L1G4", 1,
         "This tour cannot be shown: its file is missing. Join it again with Choose "
         "Images.",
         3},
        {"L1G5", 1, "This tour is not joined yet: give it photos with Choose Images.", 3},
        {"L1G6", 0, "This gallery is not built yet: give it photos with Choose Images.", 3},
    };
    for (const auto& c : cases) {
        click(doc, c.key);
        QGroupBox* pane = c.galType == 0 ? doc.panes().pnlECW : doc.panes().pnl360;
        QGroupBox* other = c.galType == 0 ? doc.panes().pnl360 : doc.panes().pnlECW;
        EXPECT_TRUE(pane->isVisible()) << c.key;
        EXPECT_FALSE(other->isVisible()) << c.key;
        EXPECT_EQ(doc.panes().message(c.galType), c.line) << c.key;
        EXPECT_EQ(doc.panes().message(1 - c.galType), "") << c.key;
        EXPECT_EQ(doc.ToolState(), c.toolState) << c.key;
        // One line, whole in a maximized window, with nothing of a picture around it.
        const auto* line = pane->findChild<PaneMessage*>();
        ASSERT_NE(line, nullptr);
        EXPECT_TRUE(line->isVisible()) << c.key;
        EXPECT_EQ(line->shownText(), line->text()) << c.key;
        EXPECT_TRUE(line->toolTip().isEmpty()) << c.key;
        EXPECT_FALSE(doc.panes().ctlScroll->isVisible()) << c.key;
        EXPECT_FALSE(doc.panes().ctl360->isVisible()) << c.key;
    }

    // The tour that can be read shows its picture again, without the line.
    click(doc, "L1G1");
    EXPECT_EQ(doc.ToolState(), 2);
    EXPECT_TRUE(doc.panes().ctl360->isVisible());
    EXPECT_EQ(doc.panes().message(1), "");
    EXPECT_EQ(doc.ctl360Picture().pixelColor(3, 3), QColor(Qt::darkCyan));

    // In the smallest window the line is cut, and whole in its tool tip.
    click(doc, "L1G2");
    QMdiSubWindow* sub = main.mdiArea().currentSubWindow();
    sub->showNormal();
    sub->resize(sub->minimumSize());
    const auto* line = doc.panes().pnl360->findChild<PaneMessage*>();
    EXPECT_NE(line->shownText(), line->text());
    EXPECT_TRUE(line->shownText().endsWith(QChar(0x2026)));
    EXPECT_EQ(line->toolTip(), line->text());
}

TEST_F(Panes, LongNamesAreWholeInToolTipsAndTheDividerWidensTheTree) {
    frmDocument& doc = open(project.file);
    EXPECT_EQ(node(doc, "L1")->toolTip(0), kAddress);
    EXPECT_EQ(node(doc, "L1G1")->toolTip(0), kLongName);

    // The design's places to begin with: the tree 185 pixels wide at 8, the panes from 200.
    QTreeWidget& tree = doc.treeGallery();
    QSplitter& divider = doc.divider();
    EXPECT_EQ(tree.mapTo(&doc, QPoint(0, 0)), QPoint(8, 8));
    EXPECT_EQ(tree.width(), 185);
    EXPECT_EQ(doc.panes().pnl360->mapTo(&doc, QPoint(0, 0)).x(), 200);
    const int paneRight =
        doc.panes().pnl360->mapTo(&doc, QPoint(doc.panes().pnl360->width(), 0)).x();
    const int treeBottom = tree.mapTo(&doc, QPoint(0, tree.height())).y();
    EXPECT_EQ(doc.panes().pnl360->mapTo(&doc, QPoint(0, doc.panes().pnl360->height())).y(),
              treeBottom);

    // The user drags the divider 200 pixels to the right: the tree shows more of each name,
    // the pane keeps its right edge and lays its picture box out to its new width.
    QWidget* handle = divider.handle(1);
    const QPoint grip = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    QMouseEvent move(QEvent::MouseMove, QPointF(grip + QPoint(200, 0)),
                     handle->mapToGlobal(QPointF(grip + QPoint(200, 0))), Qt::NoButton,
                     Qt::LeftButton, {});
    QCoreApplication::sendEvent(handle, &move);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(200, 0));
    EXPECT_EQ(tree.width(), 385);
    EXPECT_EQ(doc.panes().pnl360->mapTo(&doc, QPoint(0, 0)).x(), 400);
    EXPECT_EQ(doc.panes().pnl360->mapTo(&doc, QPoint(doc.panes().pnl360->width(), 0)).x(),
              paneRight);
    EXPECT_EQ(doc.panes().pic360->width(), doc.panes().pnl360->width() - 16);
    EXPECT_EQ(doc.panes().ctlScroll->width(), doc.panes().pic360->width());
    EXPECT_GT(tree.visualItemRect(node(doc, "L1G1")).width(), 300);

    // A larger window gives its room to the panes; the tree keeps the width it was given.
    main.resize(1200, 800);
    QCoreApplication::processEvents();
    EXPECT_EQ(tree.width(), 385);
    EXPECT_GT(doc.panes().pnl360->mapTo(&doc, QPoint(doc.panes().pnl360->width(), 0)).x(),
              paneRight);
}

} // namespace
