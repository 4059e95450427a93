#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace platform {

// Protects a secret text (the upload account's password) for storage, and gives it back.
//
// The protected form is a random nonce followed by the text in UTF-8, encrypted and
// authenticated with libsodium's secretbox under a random key kept in a file of the user (mode
// 0600). The key file is made on first use, exclusively and complete (written under a private
// name, then linked into place), and never replaced while it holds a key; a file that cannot
// hold one (wrong size) is moved aside as "<file>.damaged-<time>" and a new key is made.
// Nothing here logs or shows the text.
class DataProtection {
public:
    explicit DataProtection(QString keyFile)
        : keyFile_(std::move(keyFile)) {}

    // The protected bytes, or nothing when no key can be had (the caller stores nothing then).
    std::optional<QByteArray> protect(const QString& text) const;
    // The text, or nothing when the bytes do not authenticate under this user's key (damaged,
    // made under another key, too short) or no key can be had.
    std::optional<QString> unprotect(const QByteArray& bytes) const;

    const QString& keyFile() const { return keyFile_; }

private:
    QString keyFile_;
};

} // namespace platform
