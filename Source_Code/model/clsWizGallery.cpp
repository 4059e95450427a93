#include "model/clsWizGallery.h"

#include "model/FileMoves.h"
#include "model/ResizeQueue.h"
#include "model/XmlValues.h"
#include "model/modCommon.h"
#include "model/modOvoCreator_CleanName.h"
#include "model/modOvoCreator_WriteErsHeader.h"
#include "model/modOvoCreator_WriteMosaicAlg.h"
#include "model/modRegistry.h"
#include "model/wizStrings.h"
#include "platform/Progress.h"
#include "platform/Prompts.h"
#include "platform/SafeFile.h"
#include "platform/Services.h"
#include "platform/TempFiles.h"

#include <QDomElement>
#include <QDomNode>
#include <QDomNodeList>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamWriter>
#include <cmath>

clsWizGallery::clsWizGallery(platform::Services& services)
    : services_(services)
    , Images_([this] { return newImageObject(); }) {}

std::shared_ptr<clsWizImage> clsWizGallery::newImageObject() {
    return std::make_shared<clsWizImage>(services_);
}

void clsWizGallery::Source(const QString& vData) {
    Source_ = vData;
    Uploaded_ = false;
}

QString clsWizGallery::Filename() const {
    return Source_.mid(Source_.lastIndexOf(QLatin1Char('/')) + 1);
}

QString clsWizGallery::TargetFile(const QString& toDirectory) const {
    return toDirectory + modOvoCreator_CleanName(Name_) + QStringLiteral(".ecw");
}

bool clsWizGallery::moveSource(const QString& toDirectory) {
    const QString target = TargetFile(toDirectory);
    if (!Source_.isEmpty() && Source_ != target) {
        // A source that already is the target file is left alone: moving it onto itself
        // would delete the only copy.
        if (!FileMoves::sameFile(Source_, target))
            platform::SafeFile::move(Source_, target);
        Source_ = target; // directly: a moved output is still the one that was uploaded
    }
    return Source_ == target;
}

Indexed<clsWizImage> clsWizGallery::Image(int lIndex) {
    return Images_.at(lIndex);
}

int clsWizGallery::NewImage() {
    const int index = Images_.append();
    if (index > 0) {
        compressed_ = false;
        Uploaded_ = false;
    }
    return index;
}

void clsWizGallery::Clear() {
    Images_.reset(0);
}

clsWizGallery::Images clsWizGallery::ImageList() {
    return Images_.slots();
}

void clsWizGallery::ImageList(const Images& sNewFiles) {
    Images_.assign(sNewFiles);
    compressed_ = false;
}

QStringList clsWizGallery::Files() {
    QStringList files;
    for (int i = 1; i <= Images_.Count(); ++i)
        files << Images_.element(i)->Filename();
    return files;
}

QString clsWizGallery::filelist() {
    QString list;
    for (const std::shared_ptr<clsWizImage>& photo : Images_.slots())
        list += photo->Filename360() + QLatin1Char(' ');
    return list.trimmed();
}

int clsWizGallery::largest(const Images& photos, int (clsWizImage::*size)() const) {
    int m = 0;
    for (const std::shared_ptr<clsWizImage>& photo : photos)
        m = std::max(m, (photo.get()->*size)());
    return m + static_cast<int>(std::floor(m * 0.025));
}

int clsWizGallery::MaxImageWidth() {
    return largest(Images_.slots(), &clsWizImage::width);
}

int clsWizGallery::MaxImageHeight() {
    return largest(Images_.slots(), &clsWizImage::Height);
}

int clsWizGallery::Width360() {
    int total = 0;
    for (int i = 1; i <= Images_.Count(); ++i) {
        const std::shared_ptr<clsWizImage>& photo = Images_.element(i);
        total += photo->width() + photo->OffsetX();
    }
    return total;
}

std::shared_ptr<clsWizGallery> clsWizGallery::Clone() {
    auto copy = std::make_shared<clsWizGallery>(services_);
    copy->Name_ = Name_;
    copy->Columns_ = Columns_;
    copy->Rows_ = Rows_;
    copy->ID_ = ID_;
    copy->GalType_ = GalType_;
    for (int i = 1; i <= Images_.Count(); ++i) {
        const int k = copy->NewImage();
        if (k < 1)
            break;
        copy->Image(k)->Filename(Images_.element(i)->Filename());
    }
    return copy;
}

void clsWizGallery::Save(QXmlStreamWriter& objParentNode, bool bShort) {
    if (Deleted_)
        return;
    QXmlStreamWriter& w = objParentNode;
    w.writeStartElement(QStringLiteral("Gallery"));
    w.writeAttribute(QStringLiteral("Title"), Name_);
    w.writeAttribute(QStringLiteral("Rows"), XmlValues::wholeNumberText(Rows_));
    w.writeAttribute(QStringLiteral("Columns"), XmlValues::wholeNumberText(Columns_));
    w.writeAttribute(QStringLiteral("Degrees"), XmlValues::wholeNumberText(Degrees_));
    w.writeAttribute(QStringLiteral("GalleryType"), XmlValues::wholeNumberText(GalType_));
    if (!bShort) {
        w.writeAttribute(QStringLiteral("Uploaded"), XmlValues::booleanText(Uploaded_));
        for (int i = 1; i <= Images_.Count(); ++i)
            Images_.element(i)->Save(w);
    }
    w.writeEndElement();
}

bool clsWizGallery::Load(const QDomNode& objNode) {
    // A node that is no element (a comment) has no attributes: every field keeps its value.
    const QDomElement e = objNode.toElement();
    const auto attribute = [&e](const char* name) -> std::optional<QString> {
        const QString n = QLatin1String(name);
        if (!e.hasAttribute(n))
            return std::nullopt;
        return e.attribute(n);
    };
    const auto readInt = [&](const char* name, int& field) {
        if (const std::optional<QString> t = attribute(name))
            if (const std::optional<int> v = XmlValues::wholeNumber(*t))
                field = *v;
    };
    if (const std::optional<QString> t = attribute("Title"))
        Name_ = *t;
    readInt("Rows", Rows_);
    readInt("Columns", Columns_);
    readInt("GalleryType", GalType_);
    readInt("Degrees", Degrees_);
    if (const std::optional<QString> t = attribute("Uploaded"))
        if (const std::optional<bool> v = XmlValues::boolean(*t))
            Uploaded_ = *v;

    const QDomNodeList children = objNode.childNodes();
    const int n = static_cast<int>(children.size());
    Images_.reset(n);
    try {
        for (int k = 0; k < n; ++k)
            Images_.element(k + 1)->Load(children.at(k));
    } catch (const std::exception&) {
        // The photos after the broken one stay empty, and the gallery does not count as built.
        return false;
    }
    compressed_ = true;
    return true;
}

bool clsWizGallery::Compress() {
    switch (GalType_) {
    case 0:
        return CompressECW();
    case 1:
        return true;
    default:
        return false;
    }
}

QString clsWizGallery::photoName(int k) const {
    if (Name_.isEmpty())
        return QStringLiteral("photo %1 of the gallery").arg(k);
    return QStringLiteral("photo %1 of the gallery \"%2\"").arg(k).arg(Name_);
}

bool clsWizGallery::CompressECW() {
    if (compressed_)
        return false;
    // A gallery whose photos were never chosen has nothing to build; the project's Compress
    // reaches it all the same.
    const int N = Images_.Count();
    if (N < 1)
        return false;
    Uploaded_ = false;

    const QString Program =
        modRegistry_ReadValue(services_.settings, modRegistry_PelorixKey, QStringLiteral("Program"))
            .toString();
    if (Program.isEmpty()) {
        platform::Message m;
        m.text = QStringLiteral("No compression program is defined. You will need to specify one "
                                "in the Program Options.");
        m.title = App_Title;
        m.icon = platform::Icon::Information;
        m.buttons = platform::Buttons::Ok;
        m.defaultButton = platform::Answer::Ok;
        services_.prompts.message(m);
        return false;
    }

    platform::Progress& progress = services_.progress;
    progress.Setup(0, N - 1,
                   QStringLiteral("Please wait while ") + App_Title +
                       QStringLiteral(" creates the import files..."));
    // The slots as they are now (photos, then the spare), kept alive: the progress window lets
    // window events run, and a handler that changes the list meanwhile does not change what is
    // built.
    const Images photos = Images_.slots();
    QStringList headers;
    QString algorithm;
    try {
        {
            // Shrunk on worker threads; each outcome is stored in its photo, and its error box
            // shown, in photo order.
            std::vector<clsWizImage::ResizeWork> work;
            for (int k = 1; k <= N; ++k)
                work.push_back(photos[size_t(k - 1)]->prepareResize(TargetSize_, photoName(k)));
            ResizeQueue queue(std::move(work));
            for (int k = 1; k <= N; ++k) {
                photos[size_t(k - 1)]->finishResize(queue.take(size_t(k - 1)));
                progress.Increment(1);
            }
        }

        // Row by row from the top left; the position does not depend on Rows. The cell is the
        // same for every photo, since nothing changes the photos from here on.
        const int W = largest(photos, &clsWizImage::width);
        const int H = largest(photos, &clsWizImage::Height);
        int row = 1;
        int column = 1;
        for (int k = 1; k <= N; ++k) {
            headers << modOvoCreator_WriteErsHeader(*photos[size_t(k - 1)], W, H, row, column);
            if (column == Columns_) {
                column = 1;
                ++row;
            } else {
                ++column;
            }
        }
        algorithm = modOvoCreator_WriteMosaicAlg(headers, W, H, Rows_, Columns_);

        progress.Update(QStringLiteral("Please wait while ") + App_Title +
                            QStringLiteral(" compresses your images..."),
                        false);
        // The compressor makes the output itself: the name is reserved, not created.
        const QString output = platform::TempFiles::reserveName(QStringLiteral(".ecw"));
        modCommon_ShellAndWait(services_.runner, Program,
                               {algorithm, QStringLiteral("-nowait"), QStringLiteral("-o"), output,
                                QStringLiteral("-rgb"), QStringLiteral("-c"), QStringLiteral("25"),
                                QStringLiteral("-e"), QStringLiteral("internet")},
                               platform::WindowStyle::Normal);
        if (QFileInfo::exists(output)) {
            compressed_ = true;
            Source_ = output; // not through the property: Uploaded is already false
        }
    } catch (...) {
        // The error goes to the caller; the progress window does not stay behind.
        progress.Finish();
        throw;
    }

    for (const QString& header : headers)
        QFile::remove(header);
    QFile::remove(algorithm);
    progress.Finish();
    return compressed_;
}
