/*
 * Posts the upload id as one multipart field to the notify page, then checks the reply for the
 * confirmation text.
 */
#include "publish/frmUpload_Notify.h"

#include "platform/HttpRequest.h"
#include "publish/UploadConnection.h"

bool frmUpload_Notify(UploadConnection& c, qint32 uploadId) {
    platform::HttpRequest& r = c.prepareMultipart(QStringLiteral("/OvoUpLoad/notify.asp"));
    r.AddFormElement(QStringLiteral("UploadID"), QString::number(uploadId));
    // Because of the short-circuit, confirmedBy reads a reply only when Start succeeded.
    return r.Start() && c.confirmedBy(QStringLiteral("EMAIL SENT"));
}
