/*
 * Uploads one gallery file to the transfer page. A tour (type 1 or above) is first turned into an
 * inverted JPEG in a temporary file. tourJpeg reads and unscrambles the panorama. TemporaryFile
 * owns the .dat path and removes it on scope exit. The request's fields and file part are added
 * only once the file to send exists.
 */
#include "publish/frmUpload_SendGallery.h"

#include "model/modCommon.h"
#include "model/modRegistry_TourPassPhrase.h"
#include "platform/Error.h"
#include "platform/HttpRequest.h"
#include "platform/ImgX.h"
#include "platform/TempFiles.h"
#include "publish/UploadConnection.h"
#include "publish/modOvoCreator_WriteInvertedFile.h"

#include <QCoreApplication>
#include <QFile>

namespace {

// The tour's panorama as the server takes it: unscrambled, a JPEG of quality 80.
QByteArray tourJpeg(UploadConnection& c, const QString& path) {
    platform::ImgX image;
    image.LoadFile(path);
    image.Unscramble(modRegistry_TourPassPhrase(c.settings));
    image.SetOption(platform::ImgX::OptionJpegQuality, 80);
    return image.SaveToBytes(platform::ImgX::FormatJpeg, 24);
}

// Deletes the temporary file it names when the request is over, whatever happened.
struct TemporaryFile {
    QString path;
    ~TemporaryFile() {
        if (!path.isEmpty())
            QFile::remove(path);
    }
};

} // namespace

bool frmUpload_SendGallery(UploadConnection& c, const QString& userId, qint32 uploadId,
                           const QString& name, const QString& path, int galType) {
    platform::HttpRequest& r = c.prepareMultipart(QStringLiteral("/OvoUpLoad/xferfile.asp"));

    // Declared before the conversion so its destructor runs on every return: after a failed
    // conversion, after a field error, and only after Start has finished.
    TemporaryFile inverted;
    QString file = path;
    if (galType >= 1) {
        c.status(QStringLiteral("Compacting Virtual Tour..."));
        // Lets pending events run, so the status set just before can be shown while the conversion
        // blocks.
        QCoreApplication::processEvents();
        try {
            const QByteArray jpeg = tourJpeg(c, path);
            inverted.path = platform::TempFiles::createFile(QStringLiteral(".dat"));
            modOvoCreator_WriteInvertedFile(jpeg, inverted.path);
        } catch (const std::exception&) {
            return false;
        }
        // From here on the inverted temporary file, not the gallery's own file, is what goes out.
        file = inverted.path;
    }
    try {
        r.AddFormElement(QStringLiteral("UserID"), userId);
        r.AddFormElement(QStringLiteral("UploadID"), QString::number(uploadId));
        r.AddFormElement(QStringLiteral("Name"), name);
        c.status(galType < 1 ? QStringLiteral("Uploading Gallery...")
                             : QStringLiteral("Uploading Virtual Tour..."));
        r.AddFormElement(QStringLiteral("Type"), QString::number(galType));
        r.AddFile(file, QStringLiteral("File"));
    } catch (const platform::Error& e) {
        modCommon_ShowError(c.prompts, QStringLiteral("Upload: SendGallery"), e);
        return false;
    }

    return r.Start() && c.confirmedBy(QStringLiteral("FILEOK"));
}
