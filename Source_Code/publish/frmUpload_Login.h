#pragma once

#include <QString>

struct UploadAccount;
struct UploadConnection;

// Logs in: POSTs "Username", "Password", "Size" (the size estimate) and "Data" (the manifest)
// URL-encoded to /OvoUpLoad/Default.asp with a 60-second time-out, showing "Logging in...".
//
// A reply without "Success" shows "Server Error:", two line breaks and the reply (critical),
// then "Log in ERROR!", and gives false. A successful reply gives `userId` and, when `uploadId`
// is empty, a new upload id from the reply (frmUpload_ParseLogin); that new upload id must be an
// upload id (frmUpload_UploadIdNumber: a whole number from 1 to 2^31 - 1), else the same
// "Server Error:" box and false, with `uploadId` unchanged; it is given as plain digits.
// An upload id passed in is kept as it is, whatever it holds.
// A "MSG:" in the reply shows "Server Message:", a line break and its text (information).
// Then "Logged in OK!" and true.
//
// Other failures give false without a box of their own: a request that failed (its error
// event has spoken) or a reply whose " UPLOADID=" is missing or stands before "USERID=".
// A user name or password that cannot be sent in Windows-1252 shows the error box ("Upload:
// Login") before anything is sent; the manifest, XML, carries such characters as references.
// `userId` and `uploadId` change only on success.
bool frmUpload_Login(UploadConnection& connection, const UploadAccount& account, QString& userId,
                     QString& uploadId, int size, const QString& manifest);
