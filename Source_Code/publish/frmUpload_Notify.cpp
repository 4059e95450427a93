#include "publish/frmUpload_Notify.h"

#include "model/modRegistry.h"
#include "model/wizStrings.h"
#include "platform/HttpRequest.h"
#include "platform/Prompts.h"
#include "publish/UploadConnection.h"

int frmUpload_TimeOut(UploadConnection& c) {
    return modRegistry_ReadValue(c.settings, modRegistry_PelorixKey, QStringLiteral("TimeOut"))
        .toInt();
}

bool frmUpload_Notify(UploadConnection& c, qint32 uploadId) {
    platform::HttpRequest& r = c.request;
    r.ClearFormElements();
    r.ClearFiles();
    r.Server(c.host);
    r.ObjectName(QStringLiteral("/OvoUpLoad/notify.asp"));
    r.FormEncType(platform::HttpRequest::Encoding::Multipart);
    r.TimeOut(frmUpload_TimeOut(c));
    r.AddFormElement(QStringLiteral("UploadID"), QString::number(uploadId));
    if (!r.Start())
        return false;
    if (r.Response().contains(QStringLiteral("EMAIL SENT")))
        return true;
    c.prompts.message({r.Response(), App_Title, platform::Icon::Critical, platform::Buttons::Ok,
                       platform::Answer::Ok});
    return false;
}
