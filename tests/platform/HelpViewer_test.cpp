/*
 * Checks the help viewer. It covers how a help file's path maps to a help folder and a topic
 * number to a page name, and that the viewer shows the installed pages for the topics the program
 * uses. A missing folder or page must throw an Error and leave the viewer hidden. Every local link
 * in the installed pages must point at a file that exists.
 */
#include "platform/Error.h"
#include "platform/HelpViewer.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// The help pages as the build tree holds them, beside where the help file's name points.
const QString InstalledHelpFile =
    QStringLiteral(ROAMCRAFT_BUILD_DIR "/share/pelorix-roamcraft/Roamcraft.hlp");

} // namespace

TEST(HelpViewer, TopicsAndFoldersMapToPages) {
    // The folder is help/ beside the help file, so a bare file name gives a folder relative to the
    // current directory.
    EXPECT_EQ(helpFolderFor("/opt/roamcraft/Roamcraft.hlp"), "/opt/roamcraft/help/");
    EXPECT_EQ(helpFolderFor("Roamcraft.hlp"), "./help/");
    EXPECT_EQ(helpPageFor(HelpContents), "index.html");
    EXPECT_EQ(helpPageFor(101), "topic-101.html");
    EXPECT_EQ(helpPageFor(1014), "topic-1014.html");
    // A negative topic has no page and maps to an empty string.
    EXPECT_EQ(helpPageFor(-1), QString());
}

TEST(HelpViewer, ShowsTheTopicsTheProgramCalls) {
    HelpViewer viewer;
    for (int topic : {HelpContents, 101, 1014}) {
        viewer.showHelp(InstalledHelpFile, topic);
        EXPECT_TRUE(viewer.isVisible());
        // currentPage is a full path, so only its file name is compared with the page name.
        EXPECT_EQ(QFileInfo(viewer.currentPage()).fileName(), helpPageFor(topic));
        EXPECT_FALSE(viewer.windowTitle().isEmpty());
    }
}

TEST(HelpViewer, AMissingFolderOrPageIsAnErrorToShow) {
    QTemporaryDir dir;
    const QString helpFile = dir.filePath("Roamcraft.hlp");
    HelpViewer viewer;
    try {
        // The temporary folder holds no help folder, so this call must throw, and the error's text
        // must name the help folder it looked for.
        viewer.showHelp(helpFile, 101);
        ADD_FAILURE() << "no error without a help folder";
    } catch (const Error& e) {
        EXPECT_TRUE(e.description().contains(dir.filePath("help")))
            << e.description().toStdString();
    }
    // A failed showHelp leaves the window hidden.
    EXPECT_FALSE(viewer.isVisible());

    ASSERT_TRUE(QDir(dir.path()).mkdir("help"));
    QFile index(dir.filePath("help/index.html"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("<html><head><title>Contents</title></head><body>x</body></html>");
    index.close();
    // Only index.html exists, so topic 1014, whose page is missing, and the negative topic both
    // throw. The contents topic then shows, and its window title comes from the page's title
    // element.
    for (int topic : {1014, -5})
        EXPECT_THROW(viewer.showHelp(helpFile, topic), Error) << topic;
    viewer.showHelp(helpFile, HelpContents);
    EXPECT_EQ(viewer.windowTitle(), "Contents");
}

TEST(HelpViewer, InstalledPagesHaveNoBrokenLinks) {
    const QDir help(helpFolderFor(InstalledHelpFile));
    const QStringList pages = help.entryList({"*.html"}, QDir::Files);
    ASSERT_TRUE(pages.contains("index.html"));
    // The pattern takes href values with no colon, so links with a scheme are skipped, and links
    // that are only a fragment are skipped too; any #fragment is captured apart, so only the file
    // part is checked in the folder.
    const QRegularExpression link(QStringLiteral("href=\"([^\"#:]+)(#[^\"]*)?\""));
    for (const QString& page : pages) {
        QFile f(help.filePath(page));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(f.readAll());
        for (auto m = link.globalMatch(html); m.hasNext();) {
            const QString target = m.next().captured(1);
            EXPECT_TRUE(QFileInfo::exists(help.filePath(target)))
                << page.toStdString() << " links to " << target.toStdString();
        }
    }
}
