#include "publish/frmUpload_Login.h"

#include "model/modCommon.h"
#include "model/wizStrings.h"
#include "platform/Error.h"
#include "platform/HttpRequest.h"
#include "platform/Prompts.h"
#include "publish/UploadConnection.h"
#include "publish/UploadReplies.h"

namespace {

void serverError(UploadConnection& c, const QString& reply) {
    c.prompts.message({QStringLiteral("Server Error:\r\n\r\n") + reply, App_Title,
                       platform::Icon::Critical, platform::Buttons::Ok, platform::Answer::Ok});
    c.status(QStringLiteral("Log in ERROR!"));
}

} // namespace

bool frmUpload_Login(UploadConnection& c, const UploadAccount& account, QString& userId,
                     QString& uploadId, int size, const QString& manifest) {
    platform::HttpRequest& r = c.prepare(QStringLiteral("/OvoUpLoad/Default.asp"));
    r.TimeOut(60);
    try {
        r.AddFormElement(QStringLiteral("Username"), account.UserName);
        r.AddFormElement(QStringLiteral("Password"), account.Password,
                         platform::HttpRequest::FieldValue::Secret);
        r.AddFormElement(QStringLiteral("Size"), QString::number(size));
        // The manifest is XML: an address in Polish or Greek goes out as character references.
        r.AddFormElement(QStringLiteral("Data"), manifest, platform::HttpRequest::FieldValue::Xml);
    } catch (const platform::Error& e) {
        modCommon_ShowError(c.prompts, QStringLiteral("Upload: Login"), e);
        return false;
    }

    c.status(QStringLiteral("Logging in..."));
    if (!r.Start())
        return false;
    const QString R = r.Response();
    const UploadLoginReply reply = frmUpload_ParseLogin(R, uploadId);
    if (!reply.success) {
        serverError(c, R);
        return false;
    }
    if (!reply.userId)
        return false;
    // A new upload id that is no upload id would be stored in the project and make every later
    // upload of it fail. One the project brought along is not the server's doing: the run
    // stops on it later, without a box.
    QString newUploadId = uploadId;
    if (uploadId.isEmpty()) {
        const std::optional<qint32> number = frmUpload_UploadIdNumber(reply.uploadId);
        if (!number) {
            serverError(c, R);
            return false;
        }
        // Stored as the number it is, without the blanks or line ends the reply had around it.
        newUploadId = QString::number(*number);
    }
    userId = *reply.userId;
    uploadId = newUploadId;
    if (reply.message)
        c.prompts.message({QStringLiteral("Server Message:\r\n") + *reply.message, App_Title,
                           platform::Icon::Information, platform::Buttons::Ok,
                           platform::Answer::Ok});
    c.status(QStringLiteral("Logged in OK!"));
    return true;
}
