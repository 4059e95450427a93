// The indexed lists of locations, galleries and photos, the project's Modified flag and the
// gallery's own setters.
#include "ModelFixture.h"
#include "support/Photos.h"

using modeltest::ModelTest;

using ProjectList = ModelTest;

// A fresh project is unmodified, yet even reading the location count sets the Modified flag.
TEST_F(ProjectList, ReadsCountElementSpareOrNothingByIndex) {
    clsWizard project(services);
    EXPECT_FALSE(project.Modified());
    EXPECT_EQ(project.Location().count(), 0);
    EXPECT_TRUE(project.Modified()) << "reading the count marks the project";

    // The spare is a real location whose state survives the append that makes it element 1.
    Indexed<clsWizLocation> spare = project.Location(1);
    ASSERT_TRUE(spare);
    spare->Name(QStringLiteral("12 Main St."));
    EXPECT_EQ(project.NewLocation(), 1);
    EXPECT_EQ(project.Location(1).get(), spare.get());
    EXPECT_EQ(project.Location(1)->Name(), QStringLiteral("12 Main St."));

    EXPECT_EQ(project.NewLocation(), 2);
    EXPECT_EQ(project.NewLocation(), 3);
    struct Case {
        int index;
        bool isCount;
        bool isElement;
        int count;
    };
    // Index 0 and negative indices give the count, 3 here. Indices 1 to 3 are elements, 4 is the
    // spare, and everything above it is empty. count() is 3 only on a count view.
    const Case cases[] = {{0, true, false, 3},  {-7, true, false, 3}, {1, false, true, 0},
                          {3, false, true, 0},  {4, false, true, 0},  {5, false, false, 0},
                          {99, false, false, 0}};
    for (const Case& c : cases) {
        const Indexed<clsWizLocation> v = project.Location(c.index);
        EXPECT_EQ(v.isCount(), c.isCount) << c.index;
        EXPECT_EQ(v.isElement(), c.isElement) << c.index;
        EXPECT_EQ(v.isEmpty(), !c.isCount && !c.isElement) << c.index;
        EXPECT_EQ(v.count(), c.count) << c.index;
    }
    // The spare is a separate object from element 3, and reading it twice returns the same spare.
    EXPECT_NE(project.Location(4).get(), project.Location(3).get());
    EXPECT_EQ(project.Location(4).get(), project.Location(4).get()) << "the spare stays";
}

TEST_F(ProjectList, ModifiedIsSetByEveryReadAndSetterButNotByNothingOrSaveLoad) {
    {
        clsWizard project(services);
        // Index 5 lies above the spare, which is index 1 in an empty project, so the read returns
        // nothing.
        EXPECT_TRUE(project.Location(5).isEmpty());
        EXPECT_FALSE(project.Modified()) << "a read above the spare leaves the flag";
        EXPECT_FALSE(project.isUploadReady());
        EXPECT_EQ(project.DefaultFilename(), QStringLiteral("Pelorix Roamcraft Property"));
        EXPECT_EQ(project.Footprint(), 0);
        EXPECT_FALSE(project.Modified()) << "the project's own members do not set it";
        // Neither this save nor the load below sets the flag.
        ASSERT_TRUE(project.Save(path(QStringLiteral("empty.ovo"))));
        EXPECT_FALSE(project.Modified());
    }
    {
        clsWizard project(services);
        ASSERT_TRUE(project.Load(path(QStringLiteral("empty.ovo"))));
        EXPECT_FALSE(project.Modified());
        // After the load, Filename holds only the file name, without its folder.
        EXPECT_EQ(project.Filename(), QStringLiteral("empty.ovo"));
    }
    // The unary plus turns each captureless lambda into a plain function pointer, so the braced
    // list deduces a single element type.
    const auto setters = {
        +[](clsWizard& p) { p.UploadID(QString()); },
        +[](clsWizard& p) { p.Filename(p.Filename()); },
        +[](clsWizard& p) { p.Directory(QStringLiteral("/x/")); },
        +[](clsWizard& p) { p.NewLocation(); },
        +[](clsWizard& p) { p.Location(1); },
    };
    for (auto set : setters) {
        clsWizard project(services);
        set(project);
        EXPECT_TRUE(project.Modified());
    }
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(ProjectList, DeletedElementsKeepTheirPlaceAndAreStillVisited) {
    clsWizard project(services);
    project.NewLocation();
    project.NewLocation();
    clsWizLocation& first = *project.Location(1);
    EXPECT_EQ(first.NewGallery(), 1);
    EXPECT_EQ(first.NewGallery(), 2);
    first.gallery(1)->Delete();
    first.Delete();
    // The count includes the deleted location, and deleted elements keep their indices.
    EXPECT_EQ(project.Location().count(), 2);
    EXPECT_TRUE(project.Location(1)->Deleted());
    EXPECT_EQ(first.gallery().count(), 2);
    EXPECT_TRUE(first.gallery(1)->Deleted());
    // With two galleries, index 3 is the spare, which stays the same object, and index 4 is empty.
    EXPECT_EQ(first.gallery(3).get(), first.gallery(3).get());
    EXPECT_TRUE(first.gallery(4).isEmpty());
    // A new gallery goes after the deleted one instead of reusing its place.
    EXPECT_EQ(first.NewGallery(), 3);
}

TEST_F(ProjectList, CompressVisitsEveryGalleryDeletedOnesIncluded) {
    clsWizard project(services);
    project.NewLocation();
    clsWizLocation& location = *project.Location(1);
    location.NewGallery();
    location.gallery(1)->GalType(1);
    // A deleted tour gallery inside a deleted location: Compress still visits it, which must leave
    // its source unchanged and show no prompt.
    location.gallery(1)->Delete();
    location.Delete();
    const auto before = location.gallery(1)->Source();
    project.Compress();
    EXPECT_EQ(location.gallery(1)->Source(), before);
    EXPECT_TRUE(prompts.shown().empty());
}

using GalleryObject = ModelTest;

TEST_F(GalleryObject, SettersKeepTheirRules) {
    clsWizGallery g(services);
    EXPECT_EQ(g.Image().count(), 0);
    EXPECT_EQ(g.TargetSize(), 0);
    EXPECT_EQ(g.MaxImageWidth(), 0);
    EXPECT_EQ(g.Width360(), 0);
    EXPECT_EQ(g.Filename(), QString());

    // TargetSize below 1 is stored as 1: 0 and -5 both read back as 1.
    for (auto [in, out] : {std::pair{0, 1}, {-5, 1}, {1, 1}, {2048, 2048}}) {
        g.TargetSize(in);
        EXPECT_EQ(g.TargetSize(), out) << in;
    }

    g.Uploaded(true);
    g.Source(g.Source());
    EXPECT_FALSE(g.Uploaded()) << "setting Source, even to the same text, clears Uploaded";

    // Filename is the text after the last '/'. It is the whole text when there is no '/', and
    // empty for an empty source or one that ends in '/'.
    for (auto [source, name] : {std::pair{"/home/a/Projects/Lounge.ecw", "Lounge.ecw"},
                                {"Lounge.ecw", "Lounge.ecw"},
                                {"", ""},
                                {"/tmp/dir/", ""}}) {
        g.Source(QString::fromUtf8(source));
        EXPECT_EQ(g.Filename(), QString::fromUtf8(name)) << source;
        EXPECT_EQ(g.SourceName(), g.Source());
    }
}

TEST_F(GalleryObject, NewImageClearsBuiltAndUploadedAndClearDoesNot) {
    clsWizGallery g(services);
    g.compressed(true);
    // Setting Source clears Uploaded, so the mark is set again after Source.
    g.Uploaded(true);
    g.Source(QStringLiteral("/x/Lounge.ecw"));
    g.Uploaded(true);
    // Clear keeps the built and uploaded marks and the source.
    g.Clear();
    EXPECT_TRUE(g.compressed());
    EXPECT_TRUE(g.Uploaded());
    EXPECT_EQ(g.Source(), QStringLiteral("/x/Lounge.ecw"));
    // NewImage returns the new 1-based index and clears both marks.
    EXPECT_EQ(g.NewImage(), 1);
    EXPECT_FALSE(g.compressed());
    EXPECT_FALSE(g.Uploaded());
    g.compressed(true);
    EXPECT_EQ(g.NewImage(), 2);
    EXPECT_FALSE(g.compressed());
    EXPECT_EQ(g.Image().count(), 2);
    // With two images, index 3 is the spare and index 4 is empty.
    EXPECT_TRUE(g.Image(4).isEmpty());
}

TEST_F(GalleryObject, SizesComeFromTheLargestPhotoPlusTwoAndAHalfPercent) {
    struct Case {
        std::vector<std::pair<int, int>> photos;
        int maxWidth;
        int maxHeight;
    };
    // Each size is the largest photo's side times 1.025, with the fraction dropped. For example,
    // 1024 × 1.025 = 1049.6 gives 1049 and 768 × 1.025 = 787.2 gives 787. At 39 × 40, 39.975 gives
    // 39 while 41 comes out whole.
    const Case cases[] = {
        {{{1024, 768}, {800, 600}}, 1049, 787},
        {{{2048, 1536}}, 2099, 1574},
        {{{800, 600}}, 820, 615},
        {{{39, 40}}, 39, 41},
    };
    int n = 0;
    for (const Case& c : cases) {
        clsWizGallery g(services);
        for (auto [w, h] : c.photos) {
            const QString file =
                testsupport::writePhoto(env.dir.path(), QStringLiteral("p%1.jpg").arg(++n), w, h);
            const int k = g.NewImage();
            g.Image(k)->Filename(file);
        }
        EXPECT_EQ(g.MaxImageWidth(), c.maxWidth);
        EXPECT_EQ(g.MaxImageHeight(), c.maxHeight);
    }
}

TEST_F(GalleryObject, Width360AddsTheOverlaps) {
    clsWizGallery g(services);
    const QString file = testsupport::writePhoto(env.dir.path(), QStringLiteral("t.jpg"), 480, 360);
    for (int offset : {0, -40, -50}) {
        const int k = g.NewImage();
        g.Image(k)->Filename(file);
        g.Image(k)->OffsetX(offset);
    }
    // Three 480-pixel photos make 1440, and adding the offsets 0, -40 and -50 gives 1350.
    EXPECT_EQ(g.Width360(), 1350);
    EXPECT_EQ(g.Files(), QStringList({file, file, file}));
    EXPECT_EQ(g.filelist(), QStringList({file, file, file}).join(QLatin1Char(' ')));
}

TEST_F(GalleryObject, CompressOfATourOrAnUnknownTypeBuildsNothing) {
    clsWizGallery tour(services);
    tour.GalType(1);
    tour.Name(QStringLiteral("View"));
    // Compressing a tour reports success but builds nothing, and its source stays empty.
    EXPECT_TRUE(tour.Compress());
    EXPECT_FALSE(tour.compressed());
    EXPECT_EQ(tour.Source(), QString());
    clsWizGallery other(services);
    other.GalType(2);
    // An unknown gallery type makes Compress fail.
    EXPECT_FALSE(other.Compress());
}

TEST_F(GalleryObject, CloneCopiesSettingsAndPhotosAgainFromTheirFiles) {
    clsWizGallery g(services);
    g.Name(QStringLiteral("Lounge"));
    g.Rows(2);
    g.Columns(3);
    g.ID(QStringLiteral("id"));
    g.GalType(0);
    g.TargetSize(2048);
    g.Degrees(180);
    g.compressed(true);
    QStringList files;
    for (int i = 0; i < 3; ++i) {
        files << testsupport::writePhoto(env.dir.path(), QStringLiteral("c%1.jpg").arg(i), 64, 48);
        g.Image(g.NewImage())->Filename(files.last());
    }
    // With the second photo's file removed, the clone finds nothing to read for it.
    QFile::remove(files[1]);
    const std::shared_ptr<clsWizGallery> copy = g.Clone();
    EXPECT_EQ(copy->Name(), QStringLiteral("Lounge"));
    EXPECT_EQ(copy->Rows(), 2);
    EXPECT_EQ(copy->Columns(), 3);
    EXPECT_EQ(copy->ID(), QStringLiteral("id"));
    // The clone copies name, rows, columns and ID, but TargetSize, Degrees and the built mark
    // start fresh.
    EXPECT_EQ(copy->TargetSize(), 0);
    EXPECT_EQ(copy->Degrees(), 0);
    EXPECT_FALSE(copy->compressed());
    ASSERT_EQ(copy->Image().count(), 3);
    EXPECT_EQ(copy->Image(1)->Filename(), files[0]);
    // The photo whose file is gone comes back with an empty filename and width 0. The others are
    // read again, so photo 3 has its 64-pixel width.
    EXPECT_EQ(copy->Image(2)->Filename(), QString());
    EXPECT_EQ(copy->Image(2)->width(), 0);
    EXPECT_EQ(copy->Image(3)->width(), 64);
    EXPECT_NE(copy->Image(1).get(), g.Image(1).get());
}

TEST_F(GalleryObject, ImageListReplacesTheSlotsAndSharesThePhotos) {
    clsWizGallery g(services);
    g.NewImage();
    g.NewImage();
    clsWizGallery::Images slots = g.ImageList();
    // Two images give three slots.
    ASSERT_EQ(slots.size(), 3u);
    clsWizGallery other(services);
    other.compressed(true);
    // Replacing the slots clears the built mark. The photos themselves are shared, so image 2 is
    // the very object held by g.
    other.ImageList(slots);
    EXPECT_FALSE(other.compressed());
    EXPECT_EQ(other.Image().count(), 2);
    EXPECT_EQ(other.Image(2).get(), g.Image(2).get());
}
