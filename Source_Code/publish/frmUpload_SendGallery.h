#pragma once

#include <QString>

struct UploadConnection;

// Sends one gallery: POSTs "UserID", "UploadID", "Name" (the file-safe gallery name), "Type"
// (the gallery type) and the file part "File" multipart to /OvoUpLoad/xferfile.asp with the
// time-out of the setting "TimeOut" (0 when missing). True when the reply contains "FILEOK";
// any other reply is shown alone in a critical box and gives false.
//
// A zoom gallery (type below 1) sends its output file `path` as it is, showing "Uploading
// Gallery...". A tour (type 1 or more) shows "Compacting Virtual Tour..." and lets window
// events run, unscrambles its .360 file `path` with the tour pass phrase, encodes it as a JPEG
// of quality 80 and sends that with every byte inverted from a private temporary ".dat" file
// (modOvoCreator_WriteInvertedFile), showing "Uploading Virtual Tour..."; the .dat file is
// deleted when the request is over, whatever happened. The gallery's own file is never changed.
//
// Other failures give false without a box of their own: a tour that cannot be read or
// converted, or a failed request (its error event has spoken). A field or file name that
// cannot be sent in Windows-1252, or a file that cannot be read, shows the error box ("Upload:
// SendGallery") before anything is sent.
bool frmUpload_SendGallery(UploadConnection& connection, const QString& userId, qint32 uploadId,
                           const QString& name, const QString& path, int galType);
