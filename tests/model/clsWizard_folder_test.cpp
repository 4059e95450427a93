// The project folder: output files moved in at save and found again at load, the readiness for
// upload, the size estimate and the proposed file name.
#include "ModelFixture.h"
#include "platform/Error.h"
#include "support/DiskFaults.h"

#include <QDir>
#include <QFileInfo>
#include <csignal>
#include <filesystem>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>

using modeltest::ModelTest;

namespace {

// Lists every regular file below folder as a path relative to it: mid(folder.size() + 1) drops the
// folder and the separator after it. Directories are skipped, so an empty folder left behind does
// not show up in the lists the tests compare.
QStringList filesIn(const QString& folder) {
    QStringList found;
    for (const std::filesystem::directory_entry& e :
         std::filesystem::recursive_directory_iterator(folder.toStdString()))
        if (e.is_regular_file())
            found << QString::fromStdString(e.path().string()).mid(folder.size() + 1);
    // Sorted so that comparisons with literal lists do not depend on the order the directory walk
    // returns.
    found.sort();
    return found;
}

// Returns the file's inode number, or 0 if stat fails. A rename keeps the inode and a fresh copy
// gets a new one, so an unchanged number shows that a save left the file in place.
std::uintmax_t inode(const QString& file) {
    struct stat st {};
    return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_ino : 0;
}

} // namespace

class ProjectFolder : public ModelTest {
protected:
    // Every test needs tmp for the outputs that build() writes and work for the project file and
    // its OvoUpload folder.
    void SetUp() override {
        QDir().mkpath(path(QStringLiteral("tmp")));
        QDir().mkpath(path(QStringLiteral("work")));
    }

    // Location "1/3 Beach Rd." with the zoom gallery "Lounge, East" and the tour "View", both
    // built into temporary files.
    void build(clsWizard& project) {
        // Location and gallery indices start at 1, so the first NewLocation is read back as
        // Location(1).
        project.NewLocation();
        clsWizLocation& location = *project.Location(1);
        location.Name(QStringLiteral("1/3 Beach Rd."));
        clsWizGallery& zoom = *location.gallery(location.NewGallery());
        zoom.Name(QStringLiteral("Lounge, East"));
        // The later checks recognise each output by its length and fill byte: 1000 'z' bytes here
        // and 300 't' bytes for the tour.
        zoom.Source(output(QStringLiteral("tmp/q81X.ecw"), 1000, 'z'));
        zoom.compressed(true);
        clsWizGallery& tour = *location.gallery(location.NewGallery());
        tour.Name(QStringLiteral("View"));
        tour.GalType(1);
        tour.Source(output(QStringLiteral("tmp/k2m.360"), 300, 't'));
    }

    QString stored(const QString& gallery) const {
        // The folder the tests expect for the location "1/3 Beach Rd.". The expected names here
        // replace '/', '.' and ',' with '_', and "Lounge, East" is likewise expected as "Lounge_
        // East.ecw".
        return path(QStringLiteral("work/OvoUpload/1_3 Beach Rd_/")) + gallery;
    }
};

TEST_F(ProjectFolder, SaveMovesOutputsInReopenFindsThemAndASecondSaveMovesNothing) {
    clsWizard project(services);
    build(project);
    clsWizGallery& zoom = *project.Location(1)->gallery(1);
    zoom.Uploaded(true);
    // Not ready yet, because both outputs still lie in the temporary folder.
    EXPECT_FALSE(project.isUploadReady());

    ASSERT_TRUE(project.Save(path(QStringLiteral("work/Smith.ovo"))));
    EXPECT_TRUE(prompts.shown().empty());
    EXPECT_EQ(filesIn(path(QStringLiteral("work"))),
              QStringList({QStringLiteral("OvoUpload/1_3 Beach Rd_/Lounge_ East.ecw"),
                           QStringLiteral("OvoUpload/1_3 Beach Rd_/View.ecw"),
                           QStringLiteral("Smith.ovo")}));
    EXPECT_TRUE(filesIn(path(QStringLiteral("tmp"))).isEmpty()) << "the temporary files moved";
    EXPECT_EQ(read(stored(QStringLiteral("Lounge_ East.ecw"))), QByteArray(1000, 'z'));
    EXPECT_EQ(zoom.Source(), stored(QStringLiteral("Lounge_ East.ecw")));
    EXPECT_TRUE(zoom.Uploaded()) << "a move keeps the upload mark";
    EXPECT_TRUE(project.isUploadReady());

    // A second save of an unchanged project must leave the stored file alone. The same inode shows
    // it was neither copied nor rewritten.
    const std::uintmax_t before = inode(zoom.Source());
    ASSERT_TRUE(project.Save(path(QStringLiteral("work/Smith.ovo"))));
    EXPECT_EQ(inode(zoom.Source()), before);
    EXPECT_EQ(filesIn(path(QStringLiteral("work"))).size(), 3);

    clsWizard reopened(services);
    ASSERT_TRUE(reopened.Load(path(QStringLiteral("work/Smith.ovo"))));
    // Both reopened galleries report compressed, the tour included, although build() never marked
    // the tour.
    for (int j = 1; j <= 2; ++j) {
        clsWizGallery& g = *reopened.Location(1)->gallery(j);
        EXPECT_TRUE(g.compressed());
        EXPECT_FALSE(g.Uploaded()) << "a reopened project is uploaded in full again";
    }
    EXPECT_EQ(reopened.Location(1)->gallery(1)->Source(),
              stored(QStringLiteral("Lounge_ East.ecw")));
    EXPECT_EQ(reopened.Location(1)->gallery(2)->Source(), stored(QStringLiteral("View.ecw")));
    EXPECT_TRUE(reopened.isUploadReady());
    ASSERT_TRUE(reopened.Save(path(QStringLiteral("work/Smith.ovo"))));
    // A save of the reopened project also leaves the stored output untouched.
    EXPECT_EQ(inode(stored(QStringLiteral("Lounge_ East.ecw"))), before);
}

TEST_F(ProjectFolder, RenamesAndMovesNeverLoseAnOutput) {
    clsWizard project(services);
    build(project);
    ASSERT_TRUE(project.Save(path(QStringLiteral("work/Smith.ovo"))));
    clsWizGallery& zoom = *project.Location(1)->gallery(1);
    clsWizGallery& tour = *project.Location(1)->gallery(2);

    // Swapped names: each output must follow its own gallery.
    zoom.Name(QStringLiteral("View"));
    // With the names swapped, each target name is taken by the other gallery's file. Neither file
    // may overwrite the other: the 1000 'z' bytes must end up in View.ecw and the 300 't' bytes in
    // Lounge_ East.ecw.
    tour.Name(QStringLiteral("Lounge, East"));
    ASSERT_TRUE(project.Save(path(QStringLiteral("work/Smith.ovo"))));
    EXPECT_EQ(read(stored(QStringLiteral("View.ecw"))), QByteArray(1000, 'z'));
    EXPECT_EQ(read(stored(QStringLiteral("Lounge_ East.ecw"))), QByteArray(300, 't'));
    EXPECT_EQ(zoom.Source(), stored(QStringLiteral("View.ecw")));

    // A new name: the file under the old name goes.
    zoom.Name(QStringLiteral("Kitchen"));
    ASSERT_TRUE(project.Save(path(QStringLiteral("work/Smith.ovo"))));
    EXPECT_FALSE(QFile::exists(stored(QStringLiteral("View.ecw"))));
    EXPECT_EQ(read(stored(QStringLiteral("Kitchen.ecw"))), QByteArray(1000, 'z'));

    // A source naming the target file by another spelling is that file: left alone.
    zoom.Source(path(QStringLiteral("work/./OvoUpload/1_3 Beach Rd_/Kitchen.ecw")));
    ASSERT_TRUE(project.Save(path(QStringLiteral("work/Smith.ovo"))));
    EXPECT_EQ(read(stored(QStringLiteral("Kitchen.ecw"))), QByteArray(1000, 'z'));
    EXPECT_EQ(zoom.Source(), stored(QStringLiteral("Kitchen.ecw")));

    // Saved elsewhere: the outputs follow the project file.
    QDir().mkpath(path(QStringLiteral("other")));
    // Saving to another folder moves the outputs next to the new project file and leaves no copy
    // in the old folder.
    ASSERT_TRUE(project.Save(path(QStringLiteral("other/Smith.ovo"))));
    EXPECT_EQ(read(path(QStringLiteral("other/OvoUpload/1_3 Beach Rd_/Kitchen.ecw"))),
              QByteArray(1000, 'z'));
    EXPECT_FALSE(QFile::exists(stored(QStringLiteral("Kitchen.ecw"))));
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(ProjectFolder, ADeletedLocationsOutputsAreMovedInAndItIsNotWritten) {
    clsWizard project(services);
    build(project);
    // The location is deleted before the first save, while its outputs still sit in tmp.
    project.Location(1)->Delete();

    ASSERT_TRUE(project.Save(path(QStringLiteral("work/Smith.ovo"))));
    EXPECT_TRUE(prompts.shown().empty());
    EXPECT_TRUE(filesIn(path(QStringLiteral("tmp"))).isEmpty()) << "no output left behind";
    EXPECT_EQ(read(stored(QStringLiteral("Lounge_ East.ecw"))), QByteArray(1000, 'z'));
    EXPECT_EQ(read(stored(QStringLiteral("View.ecw"))), QByteArray(300, 't'));
    EXPECT_EQ(project.Location(1)->gallery(1)->Source(),
              stored(QStringLiteral("Lounge_ East.ecw")));
    // The outputs of the deleted location are moved, but the location itself does not appear in
    // the written project file.
    EXPECT_FALSE(read(path(QStringLiteral("work/Smith.ovo"))).contains("Location"));
}

TEST_F(ProjectFolder, TwoGalleriesOfOneNameKeepBothOutputs) {
    clsWizard project(services);
    build(project);
    clsWizLocation& location = *project.Location(1);
    // "Lounge. East" maps to the same stored name as "Lounge, East". Gallery 1 keeps Lounge_
    // East.ecw, and this gallery keeps its tmp source.
    location.gallery(2)->Name(QStringLiteral("Lounge. East"));
    clsWizGallery& deleted = *location.gallery(location.NewGallery());
    deleted.Name(QStringLiteral("View"));
    deleted.Source(output(QStringLiteral("tmp/old.ecw"), 5, 'd'));
    deleted.Delete();
    // A live gallery named View with no source, added after a deleted gallery of the same name.
    location.gallery(location.NewGallery())->Name(QStringLiteral("View"));
    // Two deleted galleries of one name that no live gallery has: no box for what is gone.
    for (char fill : {'1', '2'}) {
        clsWizGallery& old = *location.gallery(location.NewGallery());
        old.Name(QStringLiteral("Attic"));
        old.Source(output(QStringLiteral("tmp/attic%1.ecw").arg(fill), 3, fill));
        old.Delete();
    }

    // The save still returns true despite the clash; the problem shows up only as a message.
    EXPECT_TRUE(project.Save(path(QStringLiteral("work/Smith.ovo"))));
    EXPECT_EQ(read(stored(QStringLiteral("Lounge_ East.ecw"))), QByteArray(1000, 'z'));
    EXPECT_EQ(read(location.gallery(2)->Source()), QByteArray(300, 't'));
    EXPECT_EQ(location.gallery(2)->Source(), path(QStringLiteral("tmp/k2m.360")));
    EXPECT_EQ(deleted.Source(), path(QStringLiteral("tmp/old.ecw")))
        << "a deleted gallery does not take a live gallery's name";
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_TRUE(prompts.messages()[0].startsWith(
        QStringLiteral("ERROR: clsLocation.SaveFiles\r\nDetails: Another gallery of \"1/3 Beach "
                       "Rd.\" is named \"Lounge. East\"")));
    // Gallery 2's output is still in tmp, so the project is not ready for upload.
    EXPECT_FALSE(project.isUploadReady());
}

TEST_F(ProjectFolder, ARenameOntoASavedGallerysNameLosesNeitherOutput) {
    clsWizard project(services);
    build(project);
    clsWizLocation& location = *project.Location(1);
    // A third gallery, so that after the first save three stored names exist.
    clsWizGallery& bath = *location.gallery(location.NewGallery());
    bath.Name(QStringLiteral("Bath"));
    bath.Source(output(QStringLiteral("tmp/b.ecw"), 20, 'b'));
    ASSERT_TRUE(project.Save(path(QStringLiteral("work/Smith.ovo"))));
    clsWizGallery& zoom = *location.gallery(1);
    clsWizGallery& tour = *location.gallery(2);

    // The first gallery takes the saved tour's name, the third the first one's old name.
    zoom.Name(QStringLiteral("View"));
    bath.Name(QStringLiteral("Lounge, East"));
    ASSERT_TRUE(project.Save(path(QStringLiteral("work/Smith.ovo"))));

    EXPECT_EQ(zoom.Source(), stored(QStringLiteral("View.ecw")));
    EXPECT_EQ(read(zoom.Source()), QByteArray(1000, 'z'));
    EXPECT_EQ(read(tour.Source()), QByteArray(300, 't')) << "the tour's output is kept aside";
    // The tour's output is set aside in the same location folder. Only its folder is checked,
    // because the name it gets there is not fixed.
    EXPECT_EQ(QFileInfo(tour.Source()).absolutePath() + QLatin1Char('/'), stored(QString()));
    EXPECT_EQ(bath.Source(), stored(QStringLiteral("Lounge_ East.ecw")));
    EXPECT_EQ(read(bath.Source()), QByteArray(20, 'b'));
    ASSERT_EQ(prompts.messages().size(), 1);
    // The single message is about the two galleries now named View.
    EXPECT_TRUE(prompts.messages()[0].contains(QStringLiteral("is named \"View\"")));

    // Reopened, the gallery that kept the name finds its own output.
    clsWizard reopened(services);
    ASSERT_TRUE(reopened.Load(path(QStringLiteral("work/Smith.ovo"))));
    EXPECT_EQ(read(reopened.Location(1)->gallery(1)->Source()), QByteArray(1000, 'z'));
    // After reopening, the tour finds no file under its name, so its source is empty.
    EXPECT_EQ(reopened.Location(1)->gallery(2)->Source(), QString());
}

TEST_F(ProjectFolder, AFolderThatCannotBeMadeIsReportedAndTheFileStillWritten) {
    clsWizard project(services);
    build(project);
    // A regular file named OvoUpload blocks the location folder from being made.
    write(path(QStringLiteral("work/OvoUpload")), "in the way");
    // The save still returns true: the failure is reported and the project file is written anyway.
    ASSERT_TRUE(project.Save(path(QStringLiteral("work/Smith.ovo"))));
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_TRUE(prompts.messages()[0].startsWith(
        QStringLiteral("ERROR: clsLocation.SaveFiles\r\nDetails: ")));
    // The message box has the application's title.
    EXPECT_EQ(prompts.shown()[0].message.title, QStringLiteral("Pelorix"));
    // The output that could not be moved keeps its tmp source, and the file stays where it was.
    EXPECT_EQ(project.Location(1)->gallery(1)->Source(), path(QStringLiteral("tmp/q81X.ecw")));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("tmp/q81X.ecw"))));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("work/Smith.ovo"))));
}

TEST_F(ProjectFolder, AnOutputThatDoesNotFitOnTheProjectsDiskStaysWhereItWas) {
    clsWizard project(services);
    build(project);
    clsWizGallery& zoom = *project.Location(1)->gallery(1);
    clsWizGallery& tour = *project.Location(1)->gallery(2);
    // The project lies on another, nearly full disk: the moves copy, and the zoom gallery's
    // 1000 bytes do not fit where the tour's 300 do.
    testsupport::DiskFaults disk;
    disk.separateFileSystem(path(QStringLiteral("work")));
    // There are 800 bytes free. The tour's 300 bytes fit, the zoom's 1000 do not, and 800 - 300
    // leaves 500, so the zoom copy fails in whichever order the two are copied.
    disk.spaceLeft(800);
    ASSERT_TRUE(project.Save(path(QStringLiteral("work/Smith.ovo"))));

    EXPECT_EQ(
        prompts.messages(),
        QStringList({QStringLiteral("ERROR: clsLocation.SaveFiles\r\nDetails: Cannot write ") +
                     stored(QStringLiteral("Lounge_ East.ecw")) +
                     QStringLiteral(": No space left on device")}));
    EXPECT_EQ(zoom.Source(), path(QStringLiteral("tmp/q81X.ecw")));
    EXPECT_EQ(read(zoom.Source()), QByteArray(1000, 'z'));
    EXPECT_EQ(tour.Source(), stored(QStringLiteral("View.ecw")));
    EXPECT_EQ(read(tour.Source()), QByteArray(300, 't'));
    // The failed 1000-byte copy leaves no partial file in the location folder.
    EXPECT_EQ(filesIn(path(QStringLiteral("work"))),
              QStringList({QStringLiteral("OvoUpload/1_3 Beach Rd_/View.ecw"),
                           QStringLiteral("Smith.ovo")}))
        << "no partial copy is left";
    EXPECT_FALSE(project.isUploadReady());

    // With room on the disk, the next save moves it.
    disk.spaceLeft(1 << 20);
    ASSERT_TRUE(project.Save(path(QStringLiteral("work/Smith.ovo"))));
    EXPECT_EQ(read(stored(QStringLiteral("Lounge_ East.ecw"))), QByteArray(1000, 'z'));
    EXPECT_TRUE(filesIn(path(QStringLiteral("tmp"))).isEmpty());
    EXPECT_TRUE(project.isUploadReady());
}

TEST_F(ProjectFolder, AProjectFileThatCannotBeWrittenKeepsTheEarlierOne) {
    clsWizard project(services);
    build(project);
    ASSERT_TRUE(project.Save(path(QStringLiteral("work/Smith.ovo"))));
    const QByteArray before = read(path(QStringLiteral("work/Smith.ovo")));
    project.UploadID(QStringLiteral("12"));

    // Writes beyond 16 bytes fail: the folder takes no new project file, whoever runs the test.
    rlimit old{};
    // The current limit is kept so that it can be restored.
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // With SIGXFSZ ignored, a write past the size limit fails with an error instead of ending the
    // test process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = old;
    tiny.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    const bool saved = project.Save(path(QStringLiteral("work/Smith.ovo")));
    // The limit and the handler are restored before any assertion can return early from the test,
    // so they never leak into later tests.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved);
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_TRUE(
        prompts.messages()[0].startsWith(QStringLiteral("ERROR: clsWizard.Save\r\nDetails: ")));
    EXPECT_EQ(read(path(QStringLiteral("work/Smith.ovo"))), before);
    // Three files means Smith.ovo and the two outputs, with no temporary file beside them.
    EXPECT_EQ(filesIn(path(QStringLiteral("work"))).size(), 3) << "no temporary file is left";
}

// A save killed midway leaves the safe writer's partial copies: of the project file beside it,
// of outputs copied from another disk in the location's folder. The next open or save of the
// project removes them, and nothing else.
TEST_F(ProjectFolder, WhatAKilledSaveLeftIsRemovedAtTheNextOpenAndSave) {
    clsWizard project(services);
    build(project);
    ASSERT_TRUE(project.Save(path(QStringLiteral("work/Smith.ovo"))));
    const QStringList saved = filesIn(path(QStringLiteral("work")));
    // Each leftover is a dot, the name of the project file or of a stored file, a dot and a
    // six-character suffix. The third is the partial copy of a set-aside output.
    const QStringList leftovers = {
        QStringLiteral(".Smith.ovo.Xa93Lq"),
        QStringLiteral("OvoUpload/1_3 Beach Rd_/.Lounge_ East.ecw.0bZ7kd"),
        QStringLiteral("OvoUpload/1_3 Beach Rd_/..moving-Q2w3E4.ecw.fR5tG6")};
    // Each look-alike differs in one respect: another project, a suffix of a different kind, a
    // set-aside file without a suffix, or a name that is not an output's. All of them must
    // survive.
    const QStringList lookAlikes = {
        QStringLiteral(".Jones.ovo.Xa93Lq"), // another project's
        QStringLiteral("OvoUpload/1_3 Beach Rd_/.Lounge_ East.ecw.bak"),
        QStringLiteral("OvoUpload/1_3 Beach Rd_/.moving-Q2w3E4.ecw"), // a whole output set aside
        QStringLiteral("OvoUpload/1_3 Beach Rd_/.notes.txt.0bZ7kd")};
    QStringList expected = saved + lookAlikes;
    expected.sort();

    // The same check runs twice: once through Load into a fresh project, and once through Save of
    // the existing one.
    for (const auto& reopen : {std::function<bool()>([this] {
                                   clsWizard reopened(services);
                                   return reopened.Load(path(QStringLiteral("work/Smith.ovo")));
                               }),
                               std::function<bool()>([this, &project] {
                                   return project.Save(path(QStringLiteral("work/Smith.ovo")));
                               })}) {
        // The files are written again before each round, because the first round removes the
        // leftovers.
        for (const QString& f : leftovers + lookAlikes)
            output(QStringLiteral("work/") + f, 64);
        ASSERT_TRUE(reopen());
        // After either round, exactly the leftovers are gone: what remains is the saved files plus
        // the look-alikes.
        EXPECT_EQ(filesIn(path(QStringLiteral("work"))), expected);
        EXPECT_TRUE(prompts.shown().empty());
    }
}

TEST_F(ProjectFolder, ReadyForUploadOnlyWhenEveryGalleryHasItsSavedOutput) {
    struct Case {
        const char* name;
        std::function<void(clsWizard&)> arrange;
        bool ready;
    };
    const Case cases[] = {
        {"no location", [](clsWizard&) {}, false},
        {"a location without galleries", [](clsWizard& p) { p.NewLocation(); }, false},
        {"outputs in the temporary folder", [this](clsWizard& p) { build(p); }, false},
        {"after a save",
         [this](clsWizard& p) {
             build(p);
             // The result of Save is not checked here; only the readiness that follows matters.
             p.Save(path(QStringLiteral("work/Smith.ovo")));
         },
         true},
        {"a deleted gallery without output",
         [this](clsWizard& p) {
             build(p);
             // A deleted gallery without an output is enough to make the project not ready.
             p.Location(1)->gallery(p.Location(1)->NewGallery())->Delete();
             p.Save(path(QStringLiteral("work/Smith.ovo")));
         },
         false},
        {"a deleted location without galleries",
         [this](clsWizard& p) {
             build(p);
             // A deleted location without galleries is also enough to make the project not ready.
             p.Location(p.NewLocation())->Delete();
             p.Save(path(QStringLiteral("work/Smith.ovo")));
         },
         false},
        {"a name found in the temporary name",
         [this](clsWizard& p) {
             p.NewLocation();
             clsWizGallery& g = *p.Location(1)->gallery(p.Location(1)->NewGallery());
             g.Name(QStringLiteral("X"));
             // A gallery named "X" whose tmp file name "q81X.ecw" contains that name counts as
             // ready without a save. The next case shows that "x" does not.
             g.Source(output(QStringLiteral("tmp/q81X.ecw")));
         },
         true},
        {"letter case counts",
         [this](clsWizard& p) {
             p.NewLocation();
             clsWizGallery& g = *p.Location(1)->gallery(p.Location(1)->NewGallery());
             g.Name(QStringLiteral("x"));
             g.Source(output(QStringLiteral("tmp/q81X.ecw")));
         },
         false},
    };
    for (const Case& c : cases) {
        clsWizard project(services);
        c.arrange(project);
        EXPECT_EQ(project.isUploadReady(), c.ready) << c.name;
    }
}

TEST_F(ProjectFolder, FootprintCountsToursAtAFixedSizeAndOthersByTheirFile) {
    clsWizard project(services);
    project.NewLocation();
    clsWizLocation& location = *project.Location(1);
    const auto add = [&](int type, const QString& source) {
        clsWizGallery& g = *location.gallery(location.NewGallery());
        g.GalType(type);
        g.Source(source);
        return &g;
    };
    // Two tours with files, one zoom of 1000 bytes, a tour whose file is missing, a gallery with
    // no source, and a deleted 50-byte gallery.
    add(1, output(QStringLiteral("tmp/a.360")));
    add(1, output(QStringLiteral("tmp/b.360")));
    add(0, output(QStringLiteral("tmp/c.ecw"), 1000));
    add(1, path(QStringLiteral("tmp/missing.360")));
    add(0, QString());
    add(0, output(QStringLiteral("tmp/d.ecw"), 50))->Delete();
    // Only the first three count: 204902 for each existing tour plus the zoom's 1000 bytes, 411804
    // in all. The missing tour, the empty source and the deleted gallery add nothing.
    EXPECT_EQ(location.Footprint(), 204902 + 204902 + 1000);
    EXPECT_EQ(project.Footprint(), 204902 + 204902 + 1000);

    project.NewLocation();
    project.Location(2)->Delete();
    // A deleted location counts as 0 and leaves the project total unchanged.
    EXPECT_EQ(project.Location(2)->Footprint(), 0);
    EXPECT_EQ(project.Footprint(), 204902 + 204902 + 1000);
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(ProjectFolder, FootprintBeyondTheRangeIsAnError) {
    // Sparse files: large sizes without the disk space.
    const auto sparse = [this](const QString& name, qint64 size) {
        QFile f(path(name));
        // resize sets the size without writing data, so a 1500000000-byte file takes almost no
        // disk space.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.resize(size));
        return path(name);
    };
    clsWizard project(services);
    for (int i = 1; i <= 2; ++i) {
        project.NewLocation();
        clsWizLocation& location = *project.Location(i);
        location.gallery(location.NewGallery())
            ->Source(sparse(QStringLiteral("tmp/%1.ecw").arg(i), 1500000000));
    }
    EXPECT_EQ(project.Location(1)->Footprint(), 1500000000);
    // Each location's 1500000000 fits, but their sum of 3000000000 is out of range, and the
    // project's Footprint throws.
    EXPECT_THROW(project.Footprint(), platform::Error);

    clsWizLocation& location = *project.Location(1);
    location.gallery(location.NewGallery())
        ->Source(sparse(QStringLiteral("tmp/3.ecw"), 1000000000));
    // The location's own sum of 2500000000 is out of range too. Unlike the project's Footprint, it
    // returns 0 and reports "Overflow", and that report is the only message shown.
    EXPECT_EQ(location.Footprint(), 0);
    EXPECT_EQ(prompts.messages(),
              QStringList({QStringLiteral("ERROR: clsLocation.Footprint\r\nDetails: Overflow")}));
}

TEST_F(ProjectFolder, DefaultFilenameIsTheFirstLocationsFileSafeName) {
    clsWizard project(services);
    // With no location, the fixed default name is returned.
    EXPECT_EQ(project.DefaultFilename(), QStringLiteral("Pelorix Roamcraft Property"));
    project.NewLocation();
    project.Location(1)->Name(QStringLiteral("12 Main St."));
    project.Location(1)->Delete();
    project.NewLocation();
    project.Location(2)->Name(QStringLiteral("Other"));
    // The first location is used even though it is deleted, and its '.' becomes '_'. Location 2 is
    // ignored.
    EXPECT_EQ(project.DefaultFilename(), QStringLiteral("12 Main St_"));
}
