/*
 * Seals and opens a text with libsodium secretbox under a key kept in a file. loadKey reads the
 * key through readKey. When creation is allowed, it moves a wrong-sized file aside and makes a new
 * key with createKey, then reads it back. protect may create the key; unprotect never does, so a
 * missing key only fails an open. Key bytes live in SecretKey and are wiped when it leaves scope,
 * and copies of the plain text are wiped once used.
 */
#include "platform/DataProtection.h"

#include "platform/DamagedFile.h"

#include <QDir>
#include <QFile>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Wiped when it goes out of scope.
struct SecretKey {
    std::array<unsigned char, crypto_secretbox_KEYBYTES> bytes{};
    ~SecretKey() { sodium_memzero(bytes.data(), bytes.size()); }
};

enum class KeyFileState { Read, Missing, Damaged, Unreadable };

KeyFileState readKey(const QByteArray& path, SecretKey& key) {
    // O_NOFOLLOW makes a link at the key path fail to open, which counts as Unreadable. Such a
    // path is therefore never replaced by a new key.
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? KeyFileState::Missing : KeyFileState::Unreadable;
    struct stat st {};
    KeyFileState state = KeyFileState::Unreadable;
    // Anything that is not a regular file stays Unreadable.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        // A key readable by others protects nothing from them: take their rights away.
        if ((st.st_mode & 0077) != 0)
            ::fchmod(fd, st.st_mode & 0700);
        // Any size other than exactly the key length is Damaged, so loadKey moves the file aside
        // before making a new key.
        if (st.st_size != static_cast<off_t>(key.bytes.size())) {
            state = KeyFileState::Damaged;
        } else {
            size_t got = 0;
            // read may return fewer bytes than asked, so it loops. An early end of file or an
            // error leaves got short and gives Damaged.
            while (got < key.bytes.size()) {
                const ssize_t n = ::read(fd, key.bytes.data() + got, key.bytes.size() - got);
                if (n <= 0)
                    break;
                got += static_cast<size_t>(n);
            }
            state = got == key.bytes.size() ? KeyFileState::Read : KeyFileState::Damaged;
        }
    }
    ::close(fd);
    return state;
}

// Writes a new key under a private name and links it into place, so that the key file appears
// whole or not at all, and never over another key (link fails when the name exists).
bool createKey(const QByteArray& path) {
    QByteArray pattern = path + ".new-XXXXXX";
    // mkostemp replaces the six X's with a unique suffix and creates the file exclusively.
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC); // mode 0600
    if (fd < 0)
        return false;
    SecretKey key;
    crypto_secretbox_keygen(key.bytes.data());
    const bool written =
        ::write(fd, key.bytes.data(), key.bytes.size()) == static_cast<ssize_t>(key.bytes.size()) &&
        ::fsync(fd) == 0;
    ::close(fd);
    const bool linked =
        written && (::link(pattern.constData(), path.constData()) == 0 || errno == EEXIST);
    ::unlink(pattern.constData());
    return linked;
}

void moveAside(const QString& path) {
    const QString aside = damagedFileName(path);
    if (QFile::rename(path, aside))
        qWarning("Settings: the password key %s is damaged; it is kept as %s.",
                 qUtf8Printable(QDir::toNativeSeparators(path)),
                 qUtf8Printable(QDir::toNativeSeparators(aside)));
}

bool loadKey(const QString& file, SecretKey& key, bool create) {
    // sodium_init returns 0 or 1 when the library is ready and a negative value only on failure.
    if (sodium_init() < 0)
        return false;
    const QByteArray path = QFile::encodeName(file);
    KeyFileState state = readKey(path, key);
    if (state == KeyFileState::Read)
        return true;
    // unprotect passes create = false, so a missing or damaged key makes it fail without touching
    // the file. An Unreadable path is never replaced in either case.
    if (!create || state == KeyFileState::Unreadable)
        return false;
    if (state == KeyFileState::Damaged)
        moveAside(file);
    return createKey(path) && readKey(path, key) == KeyFileState::Read;
}

} // namespace

std::optional<QByteArray> DataProtection::protect(const QString& text) const {
    SecretKey key;
    if (!loadKey(keyFile_, key, true))
        return std::nullopt;
    QByteArray plain = text.toUtf8();
    // The layout is the nonce, then the MAC and the ciphertext that crypto_secretbox_easy writes
    // after it. The sealed form is therefore the UTF-8 length plus the nonce and MAC overhead.
    QByteArray sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(),
                      Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(sealed.data());
    // A fresh random nonce per call means the same text never seals to the same bytes twice under
    // one key.
    randombytes_buf(out, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(out + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.constData()),
                          static_cast<unsigned long long>(plain.size()), out, key.bytes.data());
    sodium_memzero(plain.data(), static_cast<size_t>(plain.size()));
    return sealed;
}

std::optional<QString> DataProtection::unprotect(const QByteArray& bytes) const {
    constexpr qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    // Bytes shorter than nonce plus MAC cannot hold a sealed text; they are rejected before the
    // key file is opened.
    if (bytes.size() < overhead)
        return std::nullopt;
    SecretKey key;
    if (!loadKey(keyFile_, key, false))
        return std::nullopt;
    QByteArray plain(bytes.size() - overhead, Qt::Uninitialized);
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.constData());
    // The length passed excludes the nonce, covering the MAC and ciphertext. A failed
    // authentication returns nothing and yields no partial text.
    if (crypto_secretbox_open_easy(
            reinterpret_cast<unsigned char*>(plain.data()), in + crypto_secretbox_NONCEBYTES,
            static_cast<unsigned long long>(bytes.size() - crypto_secretbox_NONCEBYTES), in,
            key.bytes.data()) != 0)
        return std::nullopt;
    QString text = QString::fromUtf8(plain);
    sodium_memzero(plain.data(), static_cast<size_t>(plain.size()));
    return text;
}

} // namespace platform
