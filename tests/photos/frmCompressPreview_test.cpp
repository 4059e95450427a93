/*
 * Exercises the preview box of the frmCompress chooser through the Chooser fixture. Clicking a
 * list entry only asks for a preview; a worker decodes it and the window shows it later, placed by
 * the same width and centring rules PreviewCache uses. The tests cover sizes and placement in the
 * 320 x 240 box, a later click overtaking a load still running, the one-line reason shown when a
 * file cannot be decoded, and the HidePreview setting, both stored and toggled. Each run ends with
 * Cancel, so makeGallery returns false.
 */
#include "ChooserFixtures.h"
#include "support/DamagedJpegs.h"

#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace choosertest;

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
            // PreviewFile still names the photo shown before the click until the decode arrives;
            // before is updated inside the next check.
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
        // The geometry stays that of the 300 x 400 photo, although small.jpg is now 640 x 480, and
        // no loading text appears.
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
        // Right after unhiding, the box still holds wide.jpg's full-box placement; the click on
        // tall.jpg made while hidden started no load.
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
            // Each pass starts with c.jpg shown, so the first row returns to the photo already on
            // screen while wide.jpg loads, and the second moves to one not yet shown.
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
    // Every damaged sample must have a line in the map; one without adds a failure and is left out
    // of the cases rather than stopping the test.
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
    // The line repeats the 16000 x 16000 size declared in the header.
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
    // Every failure went to lblPreviewProblem; none raised a message box.
    EXPECT_TRUE(env.prompts.shown().empty());
}

TEST_F(Chooser, TheStoredHidePreviewAndAFailedLoad) {
    set("HidePreview", 1);
    answerType(0);
    inChooser([&](frmCompress& w) {
        EXPECT_TRUE(w.chkHidePreview->isChecked());
        // With HidePreview stored as 1 the box starts hidden, so a click loads nothing and
        // PreviewFile stays empty.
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
        // The stored "yes" makes the load fail before the folder is listed, so the list stays
        // empty and the only prompt is the critical box naming ChooseImages: Load.
        EXPECT_TRUE(texts(w.lstAvailableFiles).isEmpty());
        click(w.cmdCancel);
    });
    EXPECT_FALSE(chooser.makeGallery(gallery));
    ASSERT_EQ(env.prompts.messages().size(), 1);
    EXPECT_TRUE(env.prompts.messages()[0].contains("ChooseImages: Load"));
    EXPECT_EQ(env.prompts.shown()[0].message.icon, platform::Icon::Critical);
}

} // namespace
