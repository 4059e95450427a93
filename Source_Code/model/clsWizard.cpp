/*
 * Holds the project's locations, file path and upload id, and turns them into and out of a project
 * file. Save cuts the target path into Directory_ and Filename_, clears a killed save's leftovers,
 * and moves each location's outputs into that folder. It then writes the XML and replaces the
 * file; a scope guard restores the earlier path if any step after the cut fails. Load checks the
 * file against the reader's bounds before parsing, rebuilds the locations from the root's
 * children, then points galleries at their files and clears leftovers. XML, Footprint and Compress
 * walk the same 1..Count() range of the indexed list.
 */
#include "model/clsWizard.h"

#include "model/ProjectFileLimits.h"
#include "model/modOvoCreator_CleanName.h"
#include "model/modelErrorBox.h"
#include "model/wizStrings.h"
#include "platform/Error.h"
#include "platform/SafeFile.h"
#include "platform/Services.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNodeList>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QXmlStreamWriter>
#include <climits>

namespace {

// What the writer cannot hold (control characters) is left out; a document that would read back
// differently is not given out.
const QString CharacterError = QStringLiteral(
    "A name in the project holds a character that cannot be stored in a project file.");

} // namespace

// The list is given a factory, so each location it makes gets the project's services.
clsWizard::clsWizard(platform::Services& services)
    : services_(services)
    , Locations_([&services] { return std::make_shared<clsWizLocation>(services); }) {}

void clsWizard::showError(const QString& member, const QString& description) const {
    modelErrorBox(services_.prompts, QStringLiteral("clsWizard.") + member, description);
}

void clsWizard::UploadID(const QString& vData) {
    UploadID_ = vData;
    Modified_ = true;
}

void clsWizard::Filename(const QString& vData) {
    Filename_ = vData;
    Modified_ = true;
}

void clsWizard::Directory(const QString& vData) {
    Directory_ = vData;
    Modified_ = true;
}

// Everything up to and including the last '/' becomes Directory_, the rest Filename_. Example:
// "a/b/p.ovo" gives cut 4, Directory_ "a/b/" and Filename_ "p.ovo". With no '/', lastIndexOf gives
// -1, cut is 0 and Directory_ is empty. Unlike the setters, this does not set Modified_.
void clsWizard::cutPath(const QString& path) {
    const qsizetype cut = path.lastIndexOf(QLatin1Char('/')) + 1;
    Directory_ = path.left(cut);
    Filename_ = path.mid(cut);
}

int clsWizard::NewLocation() {
    // append gives -1 when the list cannot grow; only a real new index marks the project modified.
    const int index = Locations_.append();
    if (index > 0)
        Modified_ = true;
    return index;
}

Indexed<clsWizLocation> clsWizard::Location(int lIndex) {
    Indexed<clsWizLocation> value = Locations_.at(lIndex);
    // Any non-empty result sets Modified_, the count for indexes below 1 as well as a location;
    // only an index past the spare leaves the flag alone.
    if (!value.isEmpty())
        Modified_ = true;
    return value;
}

bool clsWizard::isUploadReady() {
    if (Locations_.Count() == 0)
        return false;
    for (int i = 1; i <= Locations_.Count(); ++i) {
        clsWizLocation& location = *Locations_.element(i);
        // Index 0 gives the gallery count, not a gallery.
        const int galleries = location.gallery().count();
        if (galleries == 0)
            return false;
        for (int j = 1; j <= galleries; ++j) {
            const std::shared_ptr<clsWizGallery> g = location.gallery(j).get();
            // An output file name must be there to hold the gallery's name, even an empty one.
            const QString name = g->Filename();
            // Example: a gallery named "a.b" needs a Filename containing "a_b". An empty Name
            // gives an empty needle, which contains() always finds, so then only an empty Filename
            // fails.
            if (name.isEmpty() ||
                !name.contains(modOvoCreator_CleanName(g->Name()), Qt::CaseSensitive))
                return false;
        }
    }
    return true;
}

QString clsWizard::DefaultFilename() {
    if (Locations_.Count() == 0)
        return App_Title + QStringLiteral(" Property");
    // Location 1 is used whether it is deleted or not.
    return modOvoCreator_CleanName(Locations_.element(1)->Name());
}

void clsWizard::removeSaveLeftovers() {
    // The predicate accepts only a target equal to Filename_; each location then clears its own
    // output folder.
    platform::SafeFile::removeLeftovers(
        Directory_, [this](const QString& target) { return target == Filename_; });
    for (int i = 1; i <= Locations_.Count(); ++i)
        Locations_.element(i)->RemoveSaveLeftovers(Directory_);
}

bool clsWizard::Save(const QString& theFilename) {
    // The project takes the new name only once its file is written there: a name that points
    // at a file never written would send the next Save back to the place that failed.
    auto keepName = qScopeGuard([this, directory = Directory_, filename = Filename_] {
        Directory_ = directory;
        Filename_ = filename;
    });
    cutPath(theFilename);
    removeSaveLeftovers();
    // Results are ignored: a location that fails has shown its own box, and the project file is
    // still written.
    for (int i = 1; i <= Locations_.Count(); ++i)
        Locations_.element(i)->SaveFiles(Directory_);

    QByteArray content;
    {
        // The writer lives in this block so it is done with content before the leading line break
        // is stripped below.
        QXmlStreamWriter w(&content);
        w.setAutoFormatting(true);
        w.setAutoFormattingIndent(2);
        w.writeStartElement(QStringLiteral("Project"));
        w.writeAttribute(QStringLiteral("UpLoadID"), UploadID_);
        // Title holds the new Filename_, not the old one.
        w.writeAttribute(QStringLiteral("Title"), Filename_);
        w.writeAttribute(QStringLiteral("ProgrammerURL"), ProgrammerURL);
        for (int i = 1; i <= Locations_.Count(); ++i)
            Locations_.element(i)->Save(w, false);
        // writeEndDocument closes every open element, Project included.
        w.writeEndDocument();
        if (w.hasError()) {
            showError(QStringLiteral("Save"), CharacterError);
            return false;
        }
    }
    // The writer breaks the line before the first element as well.
    if (content.startsWith('\n'))
        content.remove(0, 1);

    // The old file is replaced only by a complete new one.
    try {
        platform::SafeFile::writeAll(Directory_ + Filename_, content);
    } catch (const platform::Error& e) {
        showError(QStringLiteral("Save"), e.description());
        return false;
    }
    // Only a complete write keeps the new Directory_ and Filename_.
    keepName.dismiss();
    return true;
}

bool clsWizard::Load(const QString& theFilename) {
    // A folder or a device (a pipe would block the read for ever) is no project file.
    const QFileInfo info(theFilename);
    if (info.exists() && !info.isFile()) {
        showError(QStringLiteral("Load"), theFilename + QStringLiteral(" is not a file."));
        return false;
    }
    QFile file(theFilename);
    if (!file.open(QIODevice::ReadOnly)) {
        showError(QStringLiteral("Load"), theFilename + QStringLiteral(": ") + file.errorString());
        return false;
    }
    // The size is tested before anything is read, so an oversized file is never loaded into
    // memory.
    if (file.size() > ProjectFileLimits::MaxFileSize) {
        showError(QStringLiteral("Load"),
                  QStringLiteral("%1 is not a project file: it is too large.").arg(theFilename));
        return false;
    }
    // Reading at most MaxFileSize + 1 bytes bounds memory even if the file grew after the size
    // test.
    const QByteArray content = file.read(ProjectFileLimits::MaxFileSize + 1);
    if (file.error() != QFileDevice::NoError) {
        showError(QStringLiteral("Load"), theFilename + QStringLiteral(": ") + file.errorString());
        return false;
    }
    // The reader's bounds are checked before the parse, so the DOM is never built for input beyond
    // them.
    QString message = ProjectFileLimits::check(content);
    if (!message.isEmpty()) {
        showError(QStringLiteral("Load"),
                  QStringLiteral("%1 is not a project file: %2").arg(theFilename, message));
        return false;
    }
    QDomDocument document;
    int line = 0;
    int column = 0;
    if (!document.setContent(content, false, &message, &line, &column)) {
        showError(QStringLiteral("Load"),
                  QStringLiteral("%1 is not a project file: %2 (line %3, column %4)")
                      .arg(theFilename, message)
                      .arg(line)
                      .arg(column));
        return false;
    }
    const QDomElement root = document.documentElement();
    if (!root.hasAttribute(QStringLiteral("UpLoadID"))) {
        showError(QStringLiteral("Load"),
                  theFilename + QStringLiteral(" is not a project file: it has no UpLoadID."));
        return false;
    }
    // Nothing fails after this point, so the project is changed only for a file that opens.
    UploadID_ = root.attribute(QStringLiteral("UpLoadID"));
    // Every child node is one location, whatever its name or kind.
    const QDomNodeList children = root.childNodes();
    const int n = static_cast<int>(children.size());
    // Child k becomes location k + 1. A location whose Load fails keeps an empty name and no
    // galleries, and the project still opens.
    Locations_.reset(n);
    for (int k = 0; k < n; ++k)
        Locations_.element(k + 1)->Load(children.at(k));

    // Directory_ must be set before LoadFiles below, which looks for outputs in it.
    cutPath(theFilename);
    for (int i = 1; i <= Locations_.Count(); ++i)
        Locations_.element(i)->LoadFiles(Directory_);
    // Leftovers are cleared only for a project that opened.
    removeSaveLeftovers();
    return true;
}

// Unlike Save, there is no auto-formatting and no Title or ProgrammerURL attribute;
// writeEndElement closes Project only.
QString clsWizard::XML(bool bShort) {
    QString text;
    QXmlStreamWriter w(&text);
    w.writeStartElement(QStringLiteral("Project"));
    w.writeAttribute(QStringLiteral("UpLoadID"), UploadID_);
    for (int i = 1; i <= Locations_.Count(); ++i)
        Locations_.element(i)->Save(w, bShort);
    w.writeEndElement();
    if (w.hasError()) {
        showError(QStringLiteral("XML"), CharacterError);
        return {};
    }
    return text;
}

int clsWizard::Footprint() {
    // A 64-bit total is tested after each location. Example: two locations of 1500000000 bytes
    // reach 3000000000, which is above INT_MAX and throws.
    qint64 total = 0;
    for (int i = 1; i <= Locations_.Count(); ++i) {
        total += Locations_.element(i)->Footprint();
        if (total > INT_MAX)
            throw platform::Error(QStringLiteral("clsWizard"), QStringLiteral("Overflow"));
    }
    return static_cast<int>(total);
}

void clsWizard::Compress() {
    for (int i = 1; i <= Locations_.Count(); ++i)
        Locations_.element(i)->Compress();
}
