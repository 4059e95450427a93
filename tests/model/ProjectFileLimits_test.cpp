// The project file reader's bounds on what a file may hold: beyond them a file is refused with
// the reader's box before any object is built; the largest project within them is read whole.
#include "ModelFixture.h"
#include "model/ProjectFileLimits.h"
#include "support/QtPrinters.h"

using modeltest::ModelTest;
using namespace ProjectFileLimits;

namespace {

// Concatenates n copies of part, so n of 0 gives an empty array; gallery(0) relies on this for a
// gallery with no photos.
QByteArray times(int n, const QByteArray& part) {
    return part.repeated(n);
}

// One photo of 40 x 30; the last test reads the width 40 back to show the photos were parsed and
// not only counted.
const QByteArray Photo = "<Image Title=\"/p/a.jpg\" Width=\"40\" Height=\"30\"/>";

// A gallery holding `photos` copies of Photo; gallery(25) and gallery(26) are the per-gallery
// counts from which the photo totals below are built.
QByteArray gallery(int photos) {
    return "<Gallery Title=\"G\" Rows=\"5\" Columns=\"5\">" + times(photos, Photo) + "</Gallery>";
}

QByteArray location(const QByteArray& content) {
    return "<Location Title=\"L\">" + content + "</Location>";
}

// The root element; every child of it is counted as a location, whatever its kind.
QByteArray project(const QByteArray& content) {
    return "<Project UpLoadID=\"7\">" + content + "</Project>";
}

} // namespace

using ProjectFileBounds = ModelTest;

TEST_F(ProjectFileBounds, RefusesMoreLocationsGalleriesOrPhotosThanAnyProjectHolds) {
    struct Case {
        const char* name;
        QByteArray content;
        QString detail;
    };
    // Each case passes one bound by exactly one. For example, "photos over all galleries" is 99
    // locations of 6 galleries of 25 photos, then one location of 5 such galleries and one of 26:
    // 14850 + 125 + 26 = 15001 photos, though no single gallery comes near MaxPhotos.
    const Case cases[] = {
        // The shape of the file that took 51 s and 8 GB: two hundred thousand locations.
        {"200000 locations", project(times(200000, "<Location Title=\"L\"/>")),
         QStringLiteral("it holds more than 100 locations")},
        {"a location too many", project(times(MaxLocations + 1, location({}))),
         QStringLiteral("it holds more than 100 locations")},
        // Every child node takes a location's place, whatever its kind.
        {"comments in place of locations", project(times(MaxLocations + 1, "<!-- x -->")),
         QStringLiteral("it holds more than 100 locations")},
        {"galleries in one location", project(location(times(MaxGalleries + 1, gallery(0)))),
         QStringLiteral("it holds more than 600 galleries")},
        {"galleries over all locations",
         project(times(MaxLocations - 1, location(times(MaxGalleries / MaxLocations, gallery(0)))) +
                 location(times(MaxGalleries / MaxLocations + 1, gallery(0)))),
         QStringLiteral("it holds more than 600 galleries")},
        {"photos in one gallery", project(location(gallery(MaxPhotos + 1))),
         QStringLiteral("it holds more than 15000 photos")},
        {"photos over all galleries",
         project(
             times(MaxLocations - 1, location(times(MaxGalleries / MaxLocations, gallery(25)))) +
             location(times(MaxGalleries / MaxLocations - 1, gallery(25)) + gallery(26))),
         QStringLiteral("it holds more than 15000 photos")},
        {"nodes inside a photo",
         project(location("<Gallery Title=\"G\"><Image>" + times(MaxInsidePhotos + 1, "<x/>") +
                          "</Image></Gallery>")),
         QStringLiteral("it holds more than 15000 nodes inside its photos")},
        {"comments outside the root", times(MaxOutsideRoot + 1, "<!-- -->") + project({}),
         QStringLiteral("it holds more than 100 nodes outside its root element")},
        {"a file past 8 MB", QByteArray(MaxFileSize + 1, ' '), QStringLiteral("it is too large.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case overwrites the same file, so the path in the expected box is the same each
        // time.
        const QString file = path(QStringLiteral("large.ovo"));
        write(file, c.content);
        // Clears the boxes of earlier cases so that only this case's box is compared.
        prompts.clear();
        // A project that already has an upload ID and one location; the checks after Load show
        // that a refused file leaves both as they were.
        clsWizard project(services);
        project.UploadID(QStringLiteral("kept"));
        project.NewLocation();
        EXPECT_FALSE(project.Load(file));
        // Exactly one box, naming the file and the case's reason.
        EXPECT_EQ(prompts.messages(),
                  QStringList(QStringLiteral(
                                  "ERROR: clsWizard.Load\r\nDetails: %1 is not a project file: %2")
                                  .arg(file, c.detail)));
        EXPECT_EQ(project.UploadID(), QStringLiteral("kept"));
        EXPECT_EQ(project.Location().count(), 1);
    }
}

TEST_F(ProjectFileBounds, ReadsTheLargestProjectWithinThemWhole) {
    // Every count at its cap: a hundred locations of six galleries of 25 photos, and a comment
    // outside the root for each location.
    const QByteArray galleries = times(MaxGalleries / MaxLocations,
                                       "<Gallery Title=\"G\">" + times(25, Photo) + "</Gallery>");
    // Every count is exactly at its cap: 100 locations x 6 galleries x 25 photos = 15000 photos,
    // plus MaxOutsideRoot comments before the root.
    const QString file = path(QStringLiteral("largest.ovo"));
    write(file,
          times(MaxOutsideRoot, "<!-- -->") + project(times(MaxLocations, location(galleries))));

    clsWizard project(services);
    // If the file is refused, the boxes shown are printed with the failure.
    ASSERT_TRUE(project.Load(file)) << prompts.messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(prompts.messages().isEmpty());
    ASSERT_EQ(project.Location().count(), MaxLocations);
    int galleryCount = 0;
    int photoCount = 0;
    // Locations, galleries and photos are indexed from 1 up to count().
    for (int l = 1; l <= MaxLocations; ++l) {
        clsWizLocation& loc = *project.Location(l);
        // galleryCount grows in the loop's increment, once per gallery visited, so it ends as the
        // total over all locations.
        for (int g = 1; g <= loc.gallery().count(); ++g, ++galleryCount)
            photoCount += loc.gallery(g)->Image().count();
    }
    EXPECT_EQ(galleryCount, MaxGalleries);
    EXPECT_EQ(photoCount, MaxPhotos);
    // The last photo of the last gallery of the last location; 40 is the Width written in Photo.
    EXPECT_EQ(project.Location(MaxLocations)->gallery(6)->Image(25)->width(), 40);
}
