// The project file and the upload manifest: the bytes written, what survives a round trip, and
// how the reader takes damaged or unexpected files.
#include "ModelFixture.h"
#include "support/Photos.h"

#include <QDir>
#include <QRandomGenerator>
#include <sys/stat.h>

using modeltest::ModelTest;

namespace {

// The title expected on error boxes from loading and saving project files.
const QString ErrorTitle = QStringLiteral("Pelorix");

// One location "12 Main St." with a zoom gallery of two photos, a deleted gallery and a tour.
struct SampleProject {
    QString photoA;
    QString photoB;
    QString zoomOutput;
    QString tourOutput;
};

// Builds the sample through the model's 1-based indexes, where NewLocation and NewGallery append.
// The photos are real files, so their sizes, 64 × 48 and 30 × 40, are read when they are named.
SampleProject buildSample(clsWizard& project, const QString& folder) {
    SampleProject s;
    s.photoA = testsupport::writePhoto(folder, QStringLiteral("front.jpg"), 64, 48);
    s.photoB = testsupport::writePhoto(folder, QStringLiteral("back.jpg"), 30, 40);
    project.NewLocation();
    clsWizLocation& location = *project.Location(1);
    location.Name(QStringLiteral("12 Main St."));

    clsWizGallery& zoom = *location.gallery(location.NewGallery());
    zoom.Name(QStringLiteral("Lounge"));
    zoom.Rows(1);
    zoom.Columns(2);
    zoom.Image(zoom.NewImage())->Filename(s.photoA);
    zoom.Image(zoom.NewImage())->Filename(s.photoB);

    clsWizGallery& gone = *location.gallery(location.NewGallery());
    gone.Name(QStringLiteral("Gone"));
    // Deleted, so the saved document leaves it out.
    gone.Delete();

    clsWizGallery& tour = *location.gallery(location.NewGallery());
    tour.Name(QStringLiteral("View & Garden"));
    tour.GalType(1);
    tour.Degrees(360);
    return s;
}

} // namespace

using ProjectFile = ModelTest;

// The saved document takes its Title from the file name, escapes & as &amp; and writes Uploaded as
// False. It closes the gallery without images in one tag and omits the deleted gallery.
TEST_F(ProjectFile, SavesTheExactDocumentAndTheShortManifest) {
    clsWizard project(services);
    const SampleProject s = buildSample(project, env.dir.path());
    ASSERT_TRUE(project.Save(path(QStringLiteral("Smith.ovo"))));
    EXPECT_TRUE(prompts.shown().empty());

    const QByteArray expected =
        "<Project UpLoadID=\"\" Title=\"Smith.ovo\" ProgrammerURL=\"http://www.pelorix.com\">\n"
        "  <Location Title=\"12 Main St.\">\n"
        "    <Gallery Title=\"Lounge\" Rows=\"1\" Columns=\"2\" Degrees=\"0\" GalleryType=\"0\" "
        "Uploaded=\"False\">\n"
        "      <Image Title=\"" +
        s.photoA.toUtf8() +
        "\" Width=\"64\" Height=\"48\"/>\n"
        "      <Image Title=\"" +
        s.photoB.toUtf8() +
        "\" Width=\"30\" Height=\"40\"/>\n"
        "    </Gallery>\n"
        "    <Gallery Title=\"View &amp; Garden\" Rows=\"0\" Columns=\"0\" Degrees=\"360\" "
        "GalleryType=\"1\" Uploaded=\"False\"/>\n"
        "  </Location>\n"
        "</Project>\n";
    EXPECT_EQ(read(path(QStringLiteral("Smith.ovo"))), expected);

    project.UploadID(QStringLiteral("4711"));
    // XML(true) is the short manifest: one line without Title or ProgrammerURL, without Uploaded
    // and without images. XML() without the flag is also one line, but it keeps Uploaded and the
    // Image elements.
    EXPECT_EQ(project.XML(true),
              QStringLiteral("<Project UpLoadID=\"4711\"><Location Title=\"12 Main St.\">"
                             "<Gallery Title=\"Lounge\" Rows=\"1\" Columns=\"2\" Degrees=\"0\" "
                             "GalleryType=\"0\"/><Gallery Title=\"View &amp; Garden\" Rows=\"0\" "
                             "Columns=\"0\" Degrees=\"360\" GalleryType=\"1\"/></Location>"
                             "</Project>"));
    EXPECT_TRUE(project.XML().startsWith(QStringLiteral("<Project UpLoadID=\"4711\"><Location")));
    EXPECT_TRUE(project.XML().contains(QStringLiteral("Uploaded=\"False\"><Image Title=")));
}

TEST_F(ProjectFile, ReloadDropsDeletedItemsAndKeepsOrder) {
    {
        // Saves a project whose second location is deleted and whose third holds only a deleted
        // gallery, then reads it into a fresh clsWizard.
        clsWizard project(services);
        buildSample(project, env.dir.path());
        project.NewLocation();
        project.Location(2)->Name(QStringLiteral("Deleted"));
        project.Location(2)->Delete();
        project.NewLocation();
        clsWizLocation& empty = *project.Location(3);
        empty.Name(QStringLiteral("Only deleted galleries"));
        empty.gallery(empty.NewGallery())->Delete();
        ASSERT_TRUE(project.Save(path(QStringLiteral("Smith.ovo"))));
    }
    clsWizard project(services);
    ASSERT_TRUE(project.Load(path(QStringLiteral("Smith.ovo"))));
    // The deleted location is gone, so the third one moves up to index 2 and is kept with no
    // galleries.
    ASSERT_EQ(project.Location().count(), 2);
    clsWizLocation& location = *project.Location(1);
    ASSERT_EQ(location.gallery().count(), 2);
    EXPECT_EQ(location.gallery(2)->Name(), QStringLiteral("View & Garden"));
    EXPECT_EQ(location.gallery(2)->Degrees(), 360);
    EXPECT_EQ(location.gallery(1)->Image().count(), 2);
    EXPECT_EQ(location.gallery(1)->Image(2)->Height(), 40);
    EXPECT_TRUE(location.gallery(1)->compressed());
    EXPECT_EQ(project.Location(2)->Name(), QStringLiteral("Only deleted galleries"));
    EXPECT_EQ(project.Location(2)->gallery().count(), 0);
    // Loading splits the path into a Directory ending in a slash and a bare Filename.
    EXPECT_EQ(project.Directory(), env.dir.path() + QLatin1Char('/'));
    EXPECT_EQ(project.Filename(), QStringLiteral("Smith.ovo"));
    EXPECT_EQ(location.NewGallery(), 3) << "a read list appends after its last element";
}

TEST_F(ProjectFile, NamesWithMarkupQuotesAndForeignLettersSurviveUnchanged) {
    // Each name mixes markup, quotes, an apostrophe, letters outside ASCII, a trailing space or a
    // tab. The gallery name holds the text &amp; itself, which must come back as those five
    // characters, not as &.
    const QString place = QStringLiteral("Rue de l'Église & <Nord> \"B\" — 東京 ");
    const QString galleryName = QStringLiteral("Salón 'Grand' &amp; <Más>\ttab");
    const QString photoTitle = QStringLiteral("/fotos/Größe & <Ñ> \"1\".jpg");
    {
        clsWizard project(services);
        project.UploadID(QStringLiteral("id & <id>"));
        project.NewLocation();
        project.Location(1)->Name(place);
        clsWizGallery& g = *project.Location(1)->gallery(project.Location(1)->NewGallery());
        g.Name(galleryName);
        // A photo title is read back as it stands, without looking for the file.
        write(path(QStringLiteral("photo.ovo")),
              "<Project UpLoadID=\"\"><Location Title=\"x\"><Gallery><Image Title=\"" +
                  photoTitle.toHtmlEscaped().toUtf8() +
                  "\" Width=\"1\" Height=\"2\"/></Gallery></Location></Project>");
        // The image list comes from a loaded file because Filename ignores a name that is no file;
        // the list is then handed to the gallery before saving.
        clsWizard withPhoto(services);
        ASSERT_TRUE(withPhoto.Load(path(QStringLiteral("photo.ovo"))));
        g.ImageList(withPhoto.Location(1)->gallery(1)->ImageList());
        ASSERT_TRUE(project.Save(path(QStringLiteral("Names.ovo"))));
    }
    clsWizard project(services);
    ASSERT_TRUE(project.Load(path(QStringLiteral("Names.ovo"))));
    EXPECT_EQ(project.UploadID(), QStringLiteral("id & <id>"));
    EXPECT_EQ(project.Location(1)->Name(), place);
    EXPECT_EQ(project.Location(1)->gallery(1)->Name(), galleryName);
    EXPECT_EQ(project.Location(1)->gallery(1)->Image(1)->Filename(), photoTitle);
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(ProjectFile, ANameThatXmlCannotHoldIsRefusedAndTheOldFileKept) {
    clsWizard project(services);
    project.NewLocation();
    project.Location(1)->Name(QStringLiteral("Fine"));
    ASSERT_TRUE(project.Save(path(QStringLiteral("P.ovo"))));
    const QByteArray before = read(path(QStringLiteral("P.ovo")));
    // Character 7 cannot appear in an XML 1.0 document, so Save returns false with one box, and
    // the earlier file stays the same byte for byte.
    project.Location(1)->Name(QStringLiteral("Bell") + QChar(7));
    EXPECT_FALSE(project.Save(path(QStringLiteral("P.ovo"))));
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_TRUE(prompts.messages()[0].startsWith(QStringLiteral("ERROR: clsWizard.Save\r\n")));
    EXPECT_EQ(read(path(QStringLiteral("P.ovo"))), before);

    // Nor is such a manifest handed to the upload.
    prompts.clear();
    // The manifest is refused the same way: an empty string and one error box.
    EXPECT_EQ(project.XML(true), QString());
    EXPECT_EQ(prompts.messages(),
              QStringList({QStringLiteral("ERROR: clsWizard.XML\r\nDetails: A name in the project "
                                          "holds a character that cannot be stored in a project "
                                          "file.")}));
}

using ProjectFileReader = ModelTest;

TEST_F(ProjectFileReader, RefusesFilesThatAreMissingBrokenOrNoProjectWithItsBox) {
    const QByteArray valid = "<Project UpLoadID=\"7\" Title=\"a.ovo\"><Location Title=\"A\">"
                             "<Gallery Title=\"G\" Rows=\"1\"/></Location></Project>";
    QByteArray deep;
    // 100000 nested elements, far past the nesting limit the box names.
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    QByteArray binary;
    // 4096 bytes that form no text, for the binary case.
    for (int i = 0; i < 4096; ++i)
        binary += char(i * 7 + 3);
    // Attributes by the ten thousand, spelt out or given by a document type's defaults: the
    // readers' duplicate check would take minutes over them.
    QByteArray attributes;
    QByteArray defaults;
    // 80000 attributes on one element, spelt out in one case and declared as ATTLIST defaults in
    // the other; both must be stopped at the 64-attribute limit.
    for (int i = 0; i < 80000; ++i) {
        attributes += " a" + QByteArray::number(i) + "='1'";
        defaults += " a" + QByteArray::number(i) + " CDATA \"1\"";
    }
    struct Case {
        const char* name;
        std::optional<QByteArray> content; // nothing: no file at all
        const char* detail;
    };
    const Case cases[] = {
        {"missing", std::nullopt, "No such file"},
        {"empty", QByteArray(), "not a project file"},
        {"not XML", QByteArray("Pelorix project\r\n"), "not a project file"},
        {"truncated", valid.left(valid.size() / 2), "not a project file"},
        {"no UpLoadID", QByteArray("<Project Title=\"a.ovo\"><Location Title=\"A\"/></Project>"),
         "it has no UpLoadID"},
        {"deeply nested", "<Project UpLoadID=\"\">" + deep, "nested more than"},
        {"many attributes",
         "<Project UpLoadID=\"\"><Location Title=\"A\"" + attributes + "/></Project>",
         "an element has more than 64 attributes"},
        {"many defaulted attributes",
         "<!DOCTYPE Project [<!-- defaults -->\n<!ATTLIST Location" + defaults +
             ">]><Project UpLoadID=\"\"><Location Title=\"A\"/></Project>",
         "an element has more than 64 attributes"},
        {"binary", binary, "not a project file"},
        {"two roots", QByteArray("<Project UpLoadID=\"\"/><Project UpLoadID=\"\"/>"),
         "not a project file"},
        {"a folder", std::nullopt, "is not a file"},
        {"a pipe", std::nullopt, "is not a file"},
        {"a huge file", std::nullopt, "it is too large"},
    };
    // All cases reuse one path, so the folder or file left by the case before is removed first.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QStringLiteral("case.ovo"));
        QDir(file).removeRecursively();
        QFile::remove(file);
        if (c.content) {
            write(file, *c.content);
        } else if (c.name == std::string("a folder")) {
            QDir().mkpath(file);
        } else if (c.name == std::string("a pipe")) {
            // A named pipe with owner-only permissions, to be refused as not a file.
            ASSERT_EQ(mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        } else if (c.name == std::string("a huge file")) {
            QFile huge(file); // sparse: the size without the disk space
            // 4 << 30 is 4 GiB; resizing leaves the file sparse, so the size limit is passed
            // without using that much disk.
            ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(qint64(4) << 30));
        }
        prompts.clear();
        clsWizard project(services);
        // The project is filled before Load so the test can see that a refused file leaves the
        // upload ID, the file name and the single location untouched.
        project.UploadID(QStringLiteral("kept"));
        project.Filename(QStringLiteral("Before.ovo"));
        project.NewLocation();
        EXPECT_FALSE(project.Load(file));
        ASSERT_EQ(prompts.shown().size(), 1u);
        const platform::Message& box = prompts.shown()[0].message;
        EXPECT_TRUE(box.text.startsWith(QStringLiteral("ERROR: clsWizard.Load\r\nDetails: ")))
            << box.text.toStdString();
        EXPECT_TRUE(box.text.contains(QLatin1String(c.detail))) << box.text.toStdString();
        EXPECT_EQ(box.title, ErrorTitle);
        EXPECT_EQ(box.icon, platform::Icon::Critical);
        EXPECT_EQ(box.buttons, platform::Buttons::Ok);
        EXPECT_EQ(project.UploadID(), QStringLiteral("kept"));
        EXPECT_EQ(project.Filename(), QStringLiteral("Before.ovo"));
        EXPECT_EQ(project.Location().count(), 1);
    }
}

TEST_F(ProjectFileReader, ConvertsNumbersAndFlagsAndSkipsWhatDoesNotConvert) {
    struct Case {
        const char* attributes;
        int rows;
        int degrees;
        bool uploaded;
    };
    // Numbers round half to even: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. Spaces around a
    // number, 1e3 and the largest int are accepted, while 2147483648 overflows and, like x or an
    // empty value, leaves 0. Uploaded takes any nonzero number or True in any case; anything else
    // is false.
    const Case cases[] = {
        {"Rows=\"x\"", 0, 0, false},
        {"Rows=\"2.5\" Degrees=\"90\"", 2, 90, false},
        {"Rows=\"3.5\" Degrees=\" 180 \"", 4, 180, false},
        {"Rows=\"-2.5\"", -2, 0, false},
        {"Rows=\"2147483647\"", 2147483647, 0, false},
        {"Rows=\"2147483648\"", 0, 0, false},
        {"Rows=\"1e3\"", 1000, 0, false},
        {"Rows=\"\"", 0, 0, false},
        {"Uploaded=\"5\"", 0, 0, true},
        {"Uploaded=\"-1\"", 0, 0, true},
        {"Uploaded=\"0\"", 0, 0, false},
        {"Uploaded=\"false\"", 0, 0, false},
        {"Uploaded=\"TRUE\"", 0, 0, true},
        {"Uploaded=\"yes\"", 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        write(path(QStringLiteral("v.ovo")),
              QByteArray("<Project UpLoadID=\"\"><Location Title=\"L\"><Gallery Title=\"G\" "
                         "Columns=\"3\" GalleryType=\"1\" ") +
                  c.attributes + "/></Location></Project>");
        clsWizard project(services);
        ASSERT_TRUE(project.Load(path(QStringLiteral("v.ovo"))));
        clsWizGallery& g = *project.Location(1)->gallery(1);
        EXPECT_EQ(g.Rows(), c.rows);
        EXPECT_EQ(g.Degrees(), c.degrees);
        EXPECT_EQ(g.Uploaded(), c.uploaded);
        // Whichever value fails, the element's other attributes are still read as given.
        EXPECT_EQ(g.Columns(), 3);
        EXPECT_EQ(g.GalType(), 1);
        EXPECT_EQ(g.Name(), QStringLiteral("G"));
        EXPECT_TRUE(g.compressed());
    }
    // A value that does not convert never raises a box.
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(ProjectFileReader, ABrokenElementSpoilsOnlyItsOwnPart) {
    write(path(QStringLiteral("b.ovo")),
          "<Project UpLoadID=\"9\">\n"
          "  <!-- made by hand -->\n"
          "  <Location Title=\"A\">\n"
          "    <Gallery Title=\"Three\" Rows=\"1\" Columns=\"3\">\n"
          "      <Image Title=\"/p/1.jpg\" Width=\"10\" Height=\"20\"/>\n"
          "      <Image Title=\"/p/2.jpg\" Width=\"11\"/>\n"
          "      <Image Title=\"/p/3.jpg\" Width=\"12\" Height=\"22\"/>\n"
          "    </Gallery>\n"
          "    <Gallery Title=\"Next\"><Image Title=\"/p/4.jpg\" Width=\"1\" Height=\"2\"/>"
          "</Gallery>\n"
          "  </Location>\n"
          "  <Location><Gallery Title=\"Lost\"/></Location>\n"
          "  <Location Title=\"C\"/>\n"
          "</Project>");
    clsWizard project(services);
    ASSERT_TRUE(project.Load(path(QStringLiteral("b.ovo"))));
    EXPECT_EQ(project.UploadID(), QStringLiteral("9"));
    ASSERT_EQ(project.Location().count(), 4);

    // The comment counts as a location without a Title.
    EXPECT_EQ(project.Location(1)->Name(), QString());
    EXPECT_EQ(project.Location(1)->gallery().count(), 0);

    // The second image lacks Height but keeps its title and width. The third image after it comes
    // back with no title, and its gallery is no longer compressed, while the next gallery reads
    // normally.
    clsWizGallery& three = *project.Location(2)->gallery(1);
    ASSERT_EQ(three.Image().count(), 3);
    EXPECT_EQ(three.Image(2)->Filename(), QStringLiteral("/p/2.jpg"));
    EXPECT_EQ(three.Image(2)->width(), 11);
    EXPECT_EQ(three.Image(3)->Filename(), QString());
    EXPECT_FALSE(three.compressed());
    EXPECT_TRUE(project.Location(2)->gallery(2)->compressed());
    EXPECT_EQ(project.Location(2)->gallery(2)->Image(1)->Height(), 2);

    // The untitled location reads with no name and drops its gallery.
    EXPECT_EQ(project.Location(3)->Name(), QString());
    EXPECT_EQ(project.Location(3)->gallery().count(), 0);
    EXPECT_EQ(project.Location(4)->Name(), QStringLiteral("C"));

    const QString box = QStringLiteral("ERROR: clsLocation.Load\r\nDetails: The location has no "
                                       "Title.");
    // The same box appears once for the comment and once for the Location without a Title.
    EXPECT_EQ(prompts.messages(), QStringList({box, box}));
    EXPECT_EQ(prompts.shown()[0].message.title, ErrorTitle);
}

TEST_F(ProjectFileReader, TakesAMegabyteAttribute) {
    // 1 << 20 is 1048576 characters in one attribute value, to be kept whole.
    const QByteArray id(1 << 20, 'q');
    write(path(QStringLiteral("big.ovo")), "<Project UpLoadID=\"" + id + "\"/>");
    clsWizard project(services);
    ASSERT_TRUE(project.Load(path(QStringLiteral("big.ovo"))));
    EXPECT_EQ(project.UploadID().size(), id.size());
    EXPECT_EQ(project.Location().count(), 0);
}

// What the attribute count must see past without miscounting: quotes and equals signs inside
// comments, values and processing instructions, a document type with defaults of its own.
TEST_F(ProjectFileReader, ReadsCommentsInstructionsAndADocumentType) {
    // The document type gives Gallery a Rows default, and the comment and the instruction hold
    // quotes, apostrophes and equals signs. The &gt; in the Title must come back as >.
    write(path(QStringLiteral("typed.ovo")),
          "<?xml version=\"1.0\"?>\n"
          "<!DOCTYPE Project [<!-- a comment that says \"it's\" -->\n"
          "<!ATTLIST Gallery Rows CDATA \"2\">]>\n"
          "<!-- Rows='1' Rows='2' --><?note x = 'y?>\n"
          "<Project UpLoadID=\"7\"><Location Title=\"a = b's &gt; c\">"
          "<Gallery Title=\"Hall\" Degrees=\"90\"/></Location></Project>");
    clsWizard project(services);
    ASSERT_TRUE(project.Load(path(QStringLiteral("typed.ovo"))));
    EXPECT_TRUE(prompts.shown().empty());
    EXPECT_EQ(project.Location(1)->Name(), QStringLiteral("a = b's > c"));
    EXPECT_EQ(project.Location(1)->gallery(1)->Name(), QStringLiteral("Hall"));
    EXPECT_EQ(project.Location(1)->gallery(1)->Degrees(), 90);
}

// Mutated project files: every one is either read or refused with one box, never a crash.
TEST_F(ProjectFileReader, SurvivesMutatedFiles) {
    clsWizard original(services);
    buildSample(original, env.dir.path());
    ASSERT_TRUE(original.Save(path(QStringLiteral("seed.ovo"))));
    const QByteArray seed = read(path(QStringLiteral("seed.ovo")));
    // A fixed seed makes every run mutate the files the same way.
    QRandomGenerator random(20261216);
    const QByteArray alphabet = "<>/=\"'& !-?\x00\xff\xc3";
    // Each of the 400 rounds makes 1 to 8 edits: it replaces one byte from the alphabet, removes 1
    // to 20 bytes, or inserts up to 39 bytes copied from elsewhere in the data.
    for (int round = 0; round < 400; ++round) {
        QByteArray data = seed;
        const int edits = 1 + random.bounded(8);
        // The loop stops once the data is empty, so bounded is never asked for a position in empty
        // data.
        for (int e = 0; e < edits && !data.isEmpty(); ++e) {
            const int at = random.bounded(int(data.size()));
            switch (random.bounded(3)) {
            case 0:
                data[at] = alphabet[random.bounded(int(alphabet.size()))];
                break;
            case 1:
                data.remove(at, 1 + random.bounded(20));
                break;
            default:
                data.insert(at, data.mid(random.bounded(int(data.size())), random.bounded(40)));
            }
        }
        write(path(QStringLiteral("fuzz.ovo")), data);
        prompts.clear();
        clsWizard project(services);
        // A file that loads is accepted whatever it now holds; one that is refused must show
        // exactly one box.
        if (!project.Load(path(QStringLiteral("fuzz.ovo")))) {
            EXPECT_EQ(prompts.shown().size(), 1u) << data.toStdString();
        }
    }
}
