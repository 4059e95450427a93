#pragma once

#include <QtGlobal>

struct UploadConnection;

// Tells the server that the project's galleries are all sent: POSTs "UploadID" multipart to
// /OvoUpLoad/notify.asp with the time-out of the setting "TimeOut" (0 when missing). True when
// the reply contains "EMAIL SENT"; any other reply is shown alone in a critical box and gives
// false; a failed request gives false (its error event has spoken).
bool frmUpload_Notify(UploadConnection& connection, qint32 uploadId);
