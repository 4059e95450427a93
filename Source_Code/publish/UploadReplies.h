#pragma once

#include <QString>
#include <optional>

// How the upload reads the log-in server's reply; pure, so every rule is tested from a table.

// What a log-in reply says.
struct UploadLoginReply {
    // The reply contains "Success" (letter case counting).
    bool success = false;
    // The text between the first "USERID=" and the first " UPLOADID="; none when " UPLOADID="
    // is missing or stands too early for that (the log-in then fails without a message).
    std::optional<QString> userId;
    // The upload id the log-in gives back: `uploadIdIn` when it is not empty, else all of the
    // reply after the first "UPLOADID=", cut before a "MSG:" that does not start it.
    QString uploadId;
    // The text after the first "MSG:", when there is one.
    std::optional<QString> message;
};

// Reads reply R as the server's protocol states it, positions counted from 1 as there:
// a = position of "USERID=" (0 when missing), b = position of " UPLOADID="; the user id is the
// b - a - 7 characters from position a + 7 (none when that is negative). Only a successful
// reply is read further.
UploadLoginReply frmUpload_ParseLogin(const QString& R, const QString& uploadIdIn);

// The upload id as the 32-bit number the later requests send: a whole number from 1 to
// 2^31 - 1 in decimal digits, blanks and line ends around them allowed; none for anything else
// (a sign, zero, a fraction, a word, an empty text, a number beyond that range), which must
// never be stored in a project.
std::optional<qint32> frmUpload_UploadIdNumber(const QString& uploadId);
