// roamcraft-sign-update: the maker's tool for the signatures that the program's online update
// checks before it starts a downloaded installer: one signature over a version's installer, its
// data file and the version.
//
//     roamcraft-sign-update keygen SECRET_FILE
//         Makes a new key pair: writes the secret key (base64) to SECRET_FILE, a new file of mode
//         0600 (an existing file is never replaced), and prints the public key in base64, the
//         text that goes into the program's trusted keys.
//     roamcraft-sign-update sign SECRET_FILE INSTALLER DATA VERSION
//         Appends to INSTALLER the signature block over INSTALLER, the data file DATA (data.upd,
//         left as it is) and VERSION ("1.2.0", as the version page announces it). The installer
//         is replaced whole, so it is either signed or as it was. An installer that already ends
//         in a block of any format is refused, and so is a file larger than the online update
//         downloads.
//     roamcraft-sign-update verify PUBLIC_KEY INSTALLER DATA VERSION
//         Checks INSTALLER's block for DATA and VERSION against PUBLIC_KEY (base64), as the
//         program does before it starts the installer.
//
// On failure: one line on standard error and a non-zero exit code (2 for a wrong command line,
// 1 otherwise).
#include "platform/Error.h"
#include "platform/SafeFile.h"
#include "platform/UpdateSignature.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

namespace sig = platform::UpdateSignature;

const char* const Name = "roamcraft-sign-update";

struct Failure {
    QString message;
    int exitCode = 1;
};

[[noreturn]] void usage() {
    throw Failure{QStringLiteral("usage: %1 keygen SECRET_FILE | sign SECRET_FILE INSTALLER DATA "
                                 "VERSION | verify PUBLIC_KEY INSTALLER DATA VERSION")
                      .arg(QLatin1String(Name)),
                  2};
}

// A version as the version page announces it: three whole numbers joined by points.
QString checkedVersion(const QString& version) {
    static const QRegularExpression form(QStringLiteral("^[0-9]+\\.[0-9]+\\.[0-9]+$"));
    if (!form.match(version).hasMatch())
        throw Failure{QStringLiteral("%1 is not a version of the form MAJOR.MINOR.REVISION "
                                     "(such as 1.2.0)")
                          .arg(version)};
    return version;
}

void keygen(const QString& secretFile) {
    const sig::KeyPair keys = sig::makeKeys();
    const QByteArray text = sig::toText(keys.secretKey).toLatin1() + '\n';
    const QByteArray path = QFile::encodeName(secretFile);
    const int fd =
        ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        throw Failure{QStringLiteral("cannot make %1: %2%3")
                          .arg(secretFile, platform::systemErrorText(errno),
                               errno == EEXIST ? QStringLiteral(" (a key file is never replaced)")
                                               : QString())};
    const bool written = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        ::unlink(path.constData());
        throw Failure{QStringLiteral("cannot write %1").arg(secretFile)};
    }
    std::printf("%s\n", qPrintable(sig::toText(keys.publicKey)));
}

QByteArray readAll(const QString& path, const QString& what) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure{QStringLiteral("cannot read %1 %2: %3").arg(what, path, file.errorString())};
    return file.readAll();
}

// Refuses a file that the online update would not download whole once `extra` bytes are added.
void checkDownloadable(const QString& path, qint64 extra) {
    const QFileInfo info(path);
    if (info.exists() && info.size() + extra > sig::MaxDownloadBytes)
        throw Failure{QStringLiteral("%1 is too large: the online update downloads at most %2 "
                                     "bytes of each file")
                          .arg(path)
                          .arg(sig::MaxDownloadBytes)};
}

void sign(const QString& secretFile, const QString& installer, const QString& data,
          const QString& version) {
    const QByteArray secretKey =
        sig::secretKeyFromText(QString::fromLatin1(readAll(secretFile, QStringLiteral("the key"))));
    if (secretKey.isEmpty())
        throw Failure{QStringLiteral("%1 holds no secret key").arg(secretFile)};
    checkedVersion(version);
    checkDownloadable(installer, sig::BlockSize);
    checkDownloadable(data, 0);
    QByteArray bytes = readAll(installer, QStringLiteral("the installer"));
    if (bytes.right(sig::Mark.size()).startsWith(sig::MarkFamily))
        throw Failure{QStringLiteral("%1 is signed already").arg(installer)};
    if (!QFileInfo(data).isFile())
        throw Failure{QStringLiteral("cannot read the data file %1").arg(data)};
    bytes += sig::blockFor(installer, data, version, secretKey);
    platform::SafeFile::writeAll(installer, bytes);
    // Each file is read more than once (the installer's bytes, then both hashes); a file changed
    // between the reads would carry a signature that fails.
    const sig::Check check =
        sig::verifyPair(installer, data, version, {sig::publicKeyOf(secretKey)});
    if (check != sig::Check::Valid)
        throw Failure{QStringLiteral("%1 or %2 changed while they were signed: %3")
                          .arg(installer, data, sig::describe(check))};
}

void verify(const QString& publicKey, const QString& installer, const QString& data,
            const QString& version) {
    const QByteArray key = sig::publicKeyFromText(publicKey);
    if (key.isEmpty())
        throw Failure{QStringLiteral("%1 is not a public key").arg(publicKey)};
    const sig::Check check = sig::verifyPair(installer, data, checkedVersion(version), {key});
    if (check != sig::Check::Valid)
        throw Failure{QStringLiteral("%1: %2").arg(installer, sig::describe(check))};
    std::printf("%s and %s: good signature for version %s\n", qPrintable(installer),
                qPrintable(data), qPrintable(version));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    try {
        const QString command = args.value(0);
        if (command == QLatin1String("keygen") && args.size() == 2)
            keygen(args[1]);
        else if (command == QLatin1String("sign") && args.size() == 5)
            sign(args[1], args[2], args[3], args[4]);
        else if (command == QLatin1String("verify") && args.size() == 5)
            verify(args[1], args[2], args[3], args[4]);
        else
            usage();
    } catch (const Failure& f) {
        std::fprintf(stderr, "%s: %s\n", Name, qPrintable(f.message));
        return f.exitCode;
    } catch (const platform::Error& e) {
        std::fprintf(stderr, "%s: %s\n", Name, qPrintable(e.description()));
        return 1;
    }
    return 0;
}
