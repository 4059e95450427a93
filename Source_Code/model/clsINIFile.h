#pragma once

#include <QString>

// One value at a time of the INI file named by Filename.
class clsINIFile {
public:
    const QString& Filename() const { return Filename_; }
    void Filename(const QString& vData) { Filename_ = vData; }

    // The key's value in the section, at most its first 49 characters; the empty text when the
    // file, the section or the key is missing.
    QString Value(const QString& Section, const QString& Key) const;
    // Writes the key's value in the section, keeping the rest of the file. Failures are not
    // reported (the file then stays as it was).
    void Value(const QString& Section, const QString& Key, const QString& Text);

private:
    QString Filename_;
};
