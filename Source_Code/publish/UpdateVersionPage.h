#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The version page of the maker's server ("currentversion.asp", saved as current.upd): line 1
// the major version, line 2 the minor version, line 3 the revision, each a whole number, and
// line 4 a message for the download page. Further lines are ignored.
struct UpdateVersionPage {
    int major = 0;
    int minor = 0;
    int revision = 0;
    // The three version lines' texts joined by "." ("1.2.0"): the name of the new version's
    // folder on the server and the version its installer's signature is made for.
    QString version;
    QString message;
};

// The program's own version.
inline constexpr int OwnMajor = 1;
inline constexpr int OwnMinor = 1;
inline constexpr int OwnRevision = 12;

// Reads the page. Lines end in CR LF, LF or CR; blanks round a version line are ignored. Nothing
// when it is not such a page: fewer than four lines (an end of line after the third line and
// nothing more is three lines), or a version line that is not a whole number from 0 to 32767
// (an HTML error page, a message in place of a number). The bytes are UTF-8; the message is
// plain text and is never interpreted.
std::optional<UpdateVersionPage> readUpdateVersionPage(const QByteArray& bytes);

// True when the page's version is greater than the program's own, taken in order: a greater
// major decides; with equal majors a greater minor; with both equal a greater revision. So
// 1.0.20 and 0.9.99 are not newer than 1.1.12.
bool isNewerThanOwn(const UpdateVersionPage& page);
