#include "model/clsWizImage.h"

#include "model/XmlValues.h"
#include "model/modCommon.h"
#include "model/modRegistry.h"
#include "platform/Error.h"
#include "platform/ImgX.h"
#include "platform/SafeFile.h"
#include "platform/Services.h"
#include "platform/TempFiles.h"

#include <QDomElement>
#include <QDomNode>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamWriter>
#include <cmath>

namespace {

// The widest a portrait (or square) picture may be when a landscape one may be `maxWidth`.
int portraitLimit(int maxWidth) {
    return int(std::nearbyint(maxWidth * 3.0 / 4.0));
}

bool fileExists(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isFile();
}

} // namespace

clsWizImage::clsWizImage(platform::Services& services)
    : services_(services)
    , Img_(std::make_unique<platform::ImgX>()) {}

clsWizImage::~clsWizImage() = default;

void clsWizImage::Filename(const QString& vData) {
    if (!fileExists(vData))
        return;
    // The absolute path stands for the system's short path of the file.
    Filename_ = QFileInfo(vData).absoluteFilePath();
    const QSize size = platform::ImgX::ImageSize(Filename_);
    width_ = size.width();
    Height_ = size.height();
}

int clsWizImage::width() const {
    return Loaded_ ? Img_->Width() : width_;
}

int clsWizImage::Height() const {
    return Loaded_ ? Img_->Height() : Height_;
}

bool clsWizImage::isLandscape() const {
    if (width_ <= 0 || Height_ <= 0)
        return true;
    return width() > Height();
}

void clsWizImage::ResizeImage(int MaxWidth) {
    finishResize(resize(prepareResize(MaxWidth)));
}

clsWizImage::ResizeWork clsWizImage::prepareResize(int MaxWidth, const QString& whichPhoto) const {
    return {Filename_, width_, Height_, Loaded_, MaxWidth, whichPhoto};
}

clsWizImage::ResizeOutcome clsWizImage::resize(const ResizeWork& work) {
    ResizeOutcome outcome;
    try {
        // Without a name the box would read "Cannot open : ...", telling the user nothing.
        if (work.file.isEmpty())
            throw platform::Error(QStringLiteral("clsWizImage"),
                                  QStringLiteral("Cannot open %1: No file name specified")
                                      .arg(work.whichPhoto.isEmpty() ? QStringLiteral("the photo")
                                                                     : work.whichPhoto));
        // The orientation decides the limit, and is judged on the picture as loaded from the
        // file; knowing it before the load lets the decoder shrink the photo while it decodes.
        bool landscape = true;
        if (work.storedWidth > 0 && work.storedHeight > 0) {
            if (work.loaded) {
                const QSize size = platform::ImgX::ImageSize(work.file);
                landscape = size.width() > size.height();
            } else {
                landscape = work.storedWidth > work.storedHeight;
            }
        }
        const int limit = landscape ? work.maxWidth : portraitLimit(work.maxWidth);
        // An imaging object of this work's own: the photo's stays with the photo's thread.
        auto picture = std::make_shared<platform::ImgX>();
        picture->LoadFile(work.file, limit);
        outcome.picture = picture;

        outcome.copy = platform::TempFiles::createFile(QStringLiteral(".jpg"));
        picture->SetOption(platform::ImgX::OptionJpegQuality, 100);
        picture->SaveFile(outcome.copy, platform::ImgX::FormatJpeg, 24);
    } catch (...) {
        // No empty placeholder is left behind under the name of a copy that was never written.
        if (!outcome.copy.isEmpty() && QFileInfo(outcome.copy).size() == 0)
            QFile::remove(outcome.copy);
        outcome.error = std::current_exception();
    }
    return outcome;
}

void clsWizImage::finishResize(const ResizeOutcome& outcome) {
    // The photo keeps what was done before an error: the picture once loaded, the copy's name
    // once created.
    if (outcome.picture)
        Img_->Copy(*outcome.picture);
    if (!outcome.copy.isEmpty()) {
        ProcessedFile_ = outcome.copy;
        Img_->SetOption(platform::ImgX::OptionJpegQuality, 100);
    }
    if (!outcome.error) {
        Loaded_ = true;
        return;
    }
    try {
        std::rethrow_exception(outcome.error);
    } catch (const std::exception& e) {
        modCommon_ShowError(services_.prompts, QStringLiteral("clsImage: ResizeImage"), e);
    }
}

bool clsWizImage::LoadImage(const QString& theFilename) {
    if (Loaded_)
        return true;
    Loaded_ = false;
    try {
        if (fileExists(theFilename))
            Filename_ = theFilename;
        const int limit = isLandscape() ? 480 : portraitLimit(480);
        Img_->LoadFile(Filename360(), limit);
        Loaded_ = true;
        return true;
    } catch (const std::exception& e) {
        modCommon_ShowError(services_.prompts, QStringLiteral("clsImage: LoadImage"), e);
        return false;
    }
}

void clsWizImage::PreProcess360(int theTargetHeight) {
    try {
        const QString program = modRegistry_ReadValue(services_.settings, modRegistry_PelorixKey,
                                                      QStringLiteral("Program2"))
                                    .toString();
        const QString script = platform::TempFiles::createFile(QStringLiteral(".txt"));
        // The optimiser makes its output itself; only the name is taken here.
        const QString output = platform::TempFiles::reserveName(QStringLiteral(".jpg"));

        const bool landscape = isLandscape();
        const int outputWidth = int(
            std::nearbyint(landscape ? theTargetHeight * 4.0 / 3.0 : theTargetHeight * 3.0 / 4.0));
        const QString fieldOfView = landscape ? QStringLiteral("50") : QStringLiteral("38");
        // QString::number writes digits without grouping whatever the user's locale.
        const QByteArray text =
            (QStringLiteral("p w") + QString::number(outputWidth) + QStringLiteral(" h") +
             QString::number(qint64(theTargetHeight) - 24) + QStringLiteral(" u10 f2 v") +
             fieldOfView + QStringLiteral(" n\"JPEG\"\r\n") + QStringLiteral("o w") +
             QString::number(width_) + QStringLiteral(" h") + QString::number(Height_) +
             QStringLiteral(" f0 u10 v") + fieldOfView + QStringLiteral("\r\n"))
                .toLatin1();
        // Read by the optimiser at once and deleted after it: no need to wait for the disk.
        platform::SafeFile::writeAll(script, text, platform::SafeFile::Flush::ToSystem);

        modCommon_ShellAndWait(services_.runner, program,
                               {QStringLiteral("-o"), output, script, Filename_},
                               platform::WindowStyle::Hidden);
        QFile::remove(script);
        if (QFileInfo::exists(output))
            ProcessedFile_ = output;
        Loaded_ = false;
    } catch (const std::exception& e) {
        modCommon_ShowError(services_.prompts, QStringLiteral("Image: PreProcess360"), e);
    }
}

std::unique_ptr<platform::ImgX> clsWizImage::ImgThumbnail() const {
    auto thumbnail = std::make_unique<platform::ImgX>();
    if (Loaded_) {
        thumbnail->Copy(*Img_);
        thumbnail->Resize(isLandscape() ? 80 : 60);
    } else {
        thumbnail->Blank(80, 60, 0xFFFFFF);
    }
    return thumbnail;
}

std::unique_ptr<clsWizImage> clsWizImage::Clone() const {
    auto copy = std::make_unique<clsWizImage>(services_);
    copy->Filename(Filename_);
    copy->OffsetX(OffsetX_);
    copy->OffsetY(OffsetY_);
    if (Deleted_)
        copy->Delete();
    return copy;
}

bool clsWizImage::Save(QXmlStreamWriter& objParentNode) {
    if (Deleted_)
        return true;
    objParentNode.writeStartElement(QStringLiteral("Image"));
    objParentNode.writeAttribute(QStringLiteral("Title"), Filename_);
    objParentNode.writeAttribute(QStringLiteral("Width"), XmlValues::wholeNumberText(width_));
    objParentNode.writeAttribute(QStringLiteral("Height"), XmlValues::wholeNumberText(Height_));
    objParentNode.writeEndElement();
    return true;
}

void clsWizImage::Load(const QDomNode& objNode) {
    const QDomElement e = objNode.toElement();
    const auto attribute = [&e](const QString& name) {
        if (!e.hasAttribute(name))
            throw platform::Error(QStringLiteral("clsWizImage"),
                                  QStringLiteral("The photo has no %1.").arg(name));
        return e.attribute(name);
    };
    const auto number = [&](const QString& name) {
        const std::optional<int> v = XmlValues::wholeNumber(attribute(name));
        if (!v)
            throw platform::Error(QStringLiteral("clsWizImage"),
                                  QStringLiteral("The photo's %1 is no whole number.").arg(name));
        return *v;
    };
    Filename_ = attribute(QStringLiteral("Title"));
    width_ = number(QStringLiteral("Width"));
    Height_ = number(QStringLiteral("Height"));
}
