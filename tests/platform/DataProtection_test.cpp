/*
 * Tests a DataProtection that seals strings under a key file it makes on first use. The tests
 * cover a round trip through protect and unprotect, the key's size and file mode, that two
 * sealings of one secret differ, and that altered or foreign bytes unseal to nothing. They also
 * check that a damaged key file is moved aside for a new one, and that a key that cannot be
 * written means no protection. Each test works in its own temporary folder, so no key file carries
 * over from one test to the next.
 */
#include "platform/DataProtection.h"
#include "support/Files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using platform::DataProtection;

namespace {

// Gives the permission bits of path, masked with 07777 so the file-type bits drop out, or 0 when
// stat fails, so a missing key file reads as mode 0.
unsigned modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

} // namespace

TEST(DataProtection, RoundTripUnderOneKeyMadeOnceAndPrivate) {
    QTemporaryDir dir;
    const DataProtection protection(dir.filePath("password.key"));
    // No protect has run yet, so no key exists, and unprotect of any bytes must give nothing.
    EXPECT_FALSE(protection.unprotect(QByteArray(64, 'x'))) << "no key yet";

    // The secret mixes non-ASCII letters, a space and quotes, so an encoding slip on the way in or
    // out would break the comparison after the round trip.
    const QString secret = QStringLiteral("päss wörd \"1\"");
    const auto sealed = protection.protect(secret);
    ASSERT_TRUE(sealed);
    // The sealed bytes must not hold the secret's UTF-8 bytes in the clear.
    EXPECT_FALSE(sealed->contains(secret.toUtf8()));
    // 0600 means only the owner may read and write the key file.
    EXPECT_EQ(modeOf(protection.keyFile()), 0600u);
    const QByteArray key = testsupport::readFile(protection.keyFile());
    EXPECT_EQ(key.size(), 32);

    // Each protection is fresh (random nonce), and all use the same key.
    const auto again = DataProtection(protection.keyFile()).protect(secret);
    ASSERT_TRUE(again);
    EXPECT_NE(*again, *sealed);
    // A second DataProtection on the same file uses the existing key rather than making a new one;
    // comparing the key file's bytes after its protect shows the file was not rewritten.
    EXPECT_EQ(testsupport::readFile(protection.keyFile()), key);
    EXPECT_EQ(protection.unprotect(*sealed), secret);
    EXPECT_EQ(protection.unprotect(*again), secret);
    // An empty secret also seals and unseals.
    EXPECT_EQ(protection.unprotect(*protection.protect(QString())), QString(""));
    // Leftovers of the key's creation are gone.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"password.key"});
}

// Each case is a change the authentication has to catch: one bit flipped, the last byte dropped,
// only the first 10 bytes kept, nothing at all, and one byte appended.
TEST(DataProtection, BytesThatDoNotAuthenticateGiveNothing) {
    QTemporaryDir dir;
    const DataProtection protection(dir.filePath("password.key"));
    const QByteArray sealed = *protection.protect(QStringLiteral("secret"));
    QByteArray flipped = sealed;
    // XOR with 0x40 flips a single bit of byte 30 and leaves the length as it was.
    flipped[30] = static_cast<char>(flipped.at(30) ^ 0x40);
    const QByteArray cases[] = {flipped, sealed.left(sealed.size() - 1), sealed.left(10),
                                QByteArray(), sealed + "x"};
    for (const QByteArray& bytes : cases)
        EXPECT_FALSE(protection.unprotect(bytes)) << bytes.size();
    // other.key does not exist, so this protection has no key that matches, and bytes sealed under
    // password.key must not unseal.
    EXPECT_FALSE(DataProtection(dir.filePath("other.key")).unprotect(sealed));
}

// Five bytes cannot be a 32-byte key, so unprotect gives nothing. The next protect keeps the old
// file under a name starting password.key.damaged- and seals under a new key.
TEST(DataProtection, DamagedKeyFileIsKeptAsideAndANewKeyMade) {
    QTemporaryDir dir;
    const DataProtection protection(dir.filePath("password.key"));
    {
        QFile f(protection.keyFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("short");
    }
    EXPECT_FALSE(protection.unprotect(QByteArray(64, 'x')));
    const auto sealed = protection.protect(QStringLiteral("secret"));
    ASSERT_TRUE(sealed);
    EXPECT_EQ(protection.unprotect(*sealed), QStringLiteral("secret"));
    const QStringList aside = QDir(dir.path()).entryList({"password.key.damaged-*"});
    ASSERT_EQ(aside.size(), 1);
    // The file set aside still holds the damaged bytes exactly.
    EXPECT_EQ(testsupport::readFile(dir.filePath(aside.first())), QByteArray("short"));
}

TEST(DataProtection, NoKeyNoProtection) {
    QTemporaryDir dir;
    // The key's folder does not exist, so no key file can be written, and protect must give
    // nothing rather than seal under a key it could not keep.
    EXPECT_FALSE(DataProtection(dir.filePath("missing/folder/password.key")).protect("secret"));
}
