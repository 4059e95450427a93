/*
 * Readies the shared request object for each upload request and checks each reply. Callers run
 * prepare or prepareMultipart, send, then call confirmedBy with the text that counts as success.
 */
#include "publish/UploadConnection.h"

#include "model/modRegistry.h"
#include "model/wizStrings.h"
#include "platform/HttpRequest.h"
#include "platform/Prompts.h"

platform::HttpRequest& UploadConnection::prepare(const QString& path) {
    // Fields and files left from the previous request would otherwise be sent again with this one.
    request.ClearFormElements();
    request.ClearFiles();
    request.Server(host);
    request.ObjectName(path);
    return request;
}

platform::HttpRequest& UploadConnection::prepareMultipart(const QString& path) {
    prepare(path);
    request.FormEncType(platform::HttpRequest::Encoding::Multipart);
    request.TimeOut(
        modRegistry_ReadValue(settings, modRegistry_PelorixKey, QStringLiteral("TimeOut")).toInt());
    return request;
}

bool UploadConnection::confirmedBy(const QString& success) {
    if (request.Response().contains(success))
        return true;
    // The whole server reply becomes the box's text, with no other explanation.
    prompts.message({request.Response(), App_Title, platform::Icon::Critical, platform::Buttons::Ok,
                     platform::Answer::Ok});
    return false;
}
