/*
 * Keeps the program's settings in two layers: a per-user SQLite database and a machine layer
 * parsed once from a .reg file into a vector keyed by case-folded path. The constructor loads the
 * machine layer, then open() prepares the folder and file, runs initialise() and, when SQLite
 * reports damage, moves the file aside and starts a fresh one; a file that cannot be written is
 * instead copied into an in-memory database. Any later statement that meets SQLITE_CORRUPT or
 * SQLITE_NOTADB calls recoverFrom(), which reopens so that the next call works on a fresh layer.
 * Key reads try the user layer before the machine layer, and writes run inside BEGIN IMMEDIATE
 * transactions that are rolled back on failure.
 */
#include "platform/SettingsStore.h"

#include "platform/DamagedFile.h"
#include "platform/Error.h"
#include "platform/RegFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QtGlobal>
#include <cerrno>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Case folding rather than lowercasing; every comparison of key paths and value names in both
// layers goes through it, so "SOFTWARE\Pelorix" and "software\PELORIX" name one key.
QString fold(const QString& s) {
    return s.toCaseFolded();
}

// A prepared statement that finalises itself.
class Statement {
public:
    // The prepare result stays in rc_ for ok() and result(); a failed prepare leaves stmt_ null,
    // which sqlite3_finalize accepts.
    Statement(sqlite3* db, const char* sql) {
        rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return rc_ == SQLITE_OK; }
    // The prepare code, or after step() that step's code, which callers hand on to recoverFrom().
    int result() const { return rc_; }
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because `utf8` ends with this
    // call.
    void bind(int i, const QString& text) {
        const QByteArray utf8 = text.toUtf8();
        sqlite3_bind_text(stmt_, i, utf8.constData(), static_cast<int>(utf8.size()),
                          SQLITE_TRANSIENT);
    }
    void bind(int i, int number) { sqlite3_bind_int(stmt_, i, number); }
    void bind(int i, const QByteArray& bytes) {
        // A zero-length blob must still be a blob, not NULL.
        sqlite3_bind_blob(stmt_, i, bytes.constData() ? bytes.constData() : "",
                          static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    }
    // SQLITE_ROW, SQLITE_DONE or an error.
    int step() { return rc_ = sqlite3_step(stmt_); }
    // sqlite3_column_text is called before sqlite3_column_bytes, the order in which SQLite's byte
    // count matches the converted text; a NULL column gives an empty string.
    QString text(int col) const {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col)),
                                 sqlite3_column_bytes(stmt_, col));
    }
    int number(int col) const { return sqlite3_column_int(stmt_, col); }
    // A NULL or empty blob gives a null pointer with size 0, and so an empty QByteArray.
    QByteArray blob(int col) const {
        const void* data = sqlite3_column_blob(stmt_, col);
        return QByteArray(static_cast<const char*>(data), sqlite3_column_bytes(stmt_, col));
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_OK;
};

// Extended result codes keep the primary code in the low byte: SQLITE_CORRUPT_VTAB (11 | 1<<8 =
// 267) masks to 11 and counts as damage.
bool damaged(int rc) {
    const int primary = rc & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Makes each missing folder of `dir` with mode 0700; folders that exist are left as they are.
// Why it cannot, or "".
QString makeFolders(const QString& dir) {
    if (QFileInfo(dir).isDir())
        return {};
    // Parents are made first; at the root the parent equals the path, which ends the recursion.
    const QString parent = QFileInfo(dir).absolutePath();
    if (parent != dir)
        if (const QString why = makeFolders(parent); !why.isEmpty())
            return why;
    // EEXIST counts as success, so a folder that appears between the check above and this call
    // does not fail.
    if (::mkdir(QFile::encodeName(dir).constData(), 0700) == 0 || errno == EEXIST)
        return {};
    return systemErrorText(errno);
}

// Makes the file when missing, mode 0600, and takes group and other rights off an existing
// one: the store holds the user's account. Why it cannot, or "". A symbolic link is not written
// through: what it points to may be anyone's file.
QString prepareFile(const QString& path) {
    // O_NOFOLLOW makes the open fail with ELOOP when the last part is a symbolic link; mode 0600
    // (less the umask) applies only to a file that O_CREAT makes.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno == ELOOP ? QStringLiteral("it is a symbolic link") : systemErrorText(errno);
    struct stat st {};
    // fstat and fchmod act on the opened descriptor, so the checks and the mode change concern the
    // file actually opened; a mode of 0644 becomes 0644 & 0700 = 0600, and owner bits are kept.
    QString why;
    if (::fstat(fd, &st) != 0)
        why = systemErrorText(errno);
    else if (!S_ISREG(st.st_mode))
        why = QStringLiteral("it is not a regular file");
    else if ((st.st_mode & 0077) != 0 && ::fchmod(fd, st.st_mode & 0700) != 0)
        why = systemErrorText(errno);
    ::close(fd);
    return why;
}

// Why the database at `path` cannot take writes, or "": the file and its folder (where SQLite
// keeps its journal) must both be writable.
QString writeProblem(const QString& path) {
    // The folder is made first, then the file, then the folder is checked for writing, since
    // SQLite creates its journal there.
    const QString folder = QFileInfo(path).absolutePath();
    if (QString why = makeFolders(folder); !why.isEmpty())
        return why;
    if (QString why = prepareFile(path); !why.isEmpty())
        return why;
    if (::access(QFile::encodeName(folder).constData(), W_OK) != 0)
        return QStringLiteral("its folder %1 cannot be written: %2")
            .arg(QDir::toNativeSeparators(folder), systemErrorText(errno));
    return {};
}

} // namespace

// The path is made absolute here, so the folder and keyFile() do not depend on a later working
// folder; when open() fails db_ stays null and every user-layer call then fails or finds nothing.
SettingsStore::SettingsStore(const QString& userDatabase, const QString& machineLayer)
    : userDatabase_(QFileInfo(userDatabase).absoluteFilePath()) {
    loadMachineLayer(machineLayer);
    if (!open())
        qWarning("Settings: cannot open %s; settings are not kept.",
                 qUtf8Printable(QDir::toNativeSeparators(userDatabase_)));
}

SettingsStore::~SettingsStore() {
    close();
}

QString SettingsStore::defaultUserDatabase() {
    const QString fromEnv = qEnvironmentVariable("ROAMCRAFT_USER_SETTINGS");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/pelorix-roamcraft/settings.sqlite");
}

QString SettingsStore::defaultMachineLayer() {
    const QString fromEnv = qEnvironmentVariable("ROAMCRAFT_MACHINE_SETTINGS");
    if (!fromEnv.isEmpty())
        return fromEnv;
    // ROAMCRAFT_DATA_SUBDIR is a string-literal macro joined at compile time; cleanPath resolves
    // the "..", so ".../bin" leads to the data folder beside bin.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/../" ROAMCRAFT_DATA_SUBDIR "/machine-settings.reg"));
}

std::unique_ptr<SettingsStore> SettingsStore::openDefault() {
    return std::make_unique<SettingsStore>(defaultUserDatabase(), defaultMachineLayer());
}

QString SettingsStore::keyFile() const {
    return QFileInfo(userDatabase_).absolutePath() + QStringLiteral("/password.key");
}

// Removes every trailing backslash, so "A\B\\" becomes "A\B"; letter case is kept, and callers
// fold it.
QString SettingsStore::normaliseKey(const QString& keyPath) {
    QString path = keyPath;
    while (path.endsWith(QLatin1Char('\\')))
        path.chop(1);
    return path;
}

// ---- user layer -------------------------------------------------------------------------

bool SettingsStore::open() {
    // cannotSave_ is set before anything is opened, and recoverFrom() relies on it to decide
    // whether the file may be moved.
    cannotSave_ = writeProblem(userDatabase_);
    if (!cannotSave_.isEmpty())
        return openCopy();
    const QByteArray name = QFile::encodeName(userDatabase_);
    // No SQLITE_OPEN_CREATE: prepareFile() has already made the file with mode 0600, and NOFOLLOW
    // refuses a link.
    int rc = sqlite3_open_v2(name.constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW,
                             nullptr);
    if (rc == SQLITE_OK)
        rc = initialise();
    if (damaged(rc)) {
        // Keep the file for the user and start with an empty user layer.
        close();
        moveAside();
        // The open lacks CREATE, so prepareFile() must make the new empty file after moveAside().
        rc = prepareFile(userDatabase_).isEmpty()
                 ? sqlite3_open_v2(name.constData(), &db_,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr)
                 : SQLITE_CANTOPEN;
        if (rc == SQLITE_OK)
            rc = initialise();
    }
    // Any other failure records SQLite's text as the reason and falls back to a copy in memory.
    if (rc != SQLITE_OK) {
        close();
        cannotSave_ = QString::fromUtf8(sqlite3_errstr(rc));
        return openCopy();
    }
    return true;
}

// `file` stays null when the path is no regular file or cannot be opened; sqlite3_close_v2 accepts
// null, so the close below needs no check.
bool SettingsStore::openCopy() {
    sqlite3* file = nullptr;
    // Read where it can be read, through a link too; only a regular file, which cannot block
    // the open as a pipe would.
    if (QFileInfo(userDatabase_).isFile())
        sqlite3_open_v2(QFile::encodeName(userDatabase_).constData(), &file, SQLITE_OPEN_READONLY,
                        nullptr);
    int rc = sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK && file) {
        // Step -1 copies every page at once; the backup's result is not checked, and initialise()
        // then judges whatever the memory database holds.
        if (sqlite3_backup* copy = sqlite3_backup_init(db_, "main", file, "main")) {
            sqlite3_backup_step(copy, -1);
            sqlite3_backup_finish(copy);
        }
    }
    sqlite3_close_v2(file);
    if (rc == SQLITE_OK)
        rc = initialise();
    // A damaged copy is replaced by an empty memory database, so the store still works for this
    // session.
    if (damaged(rc)) {
        // The file is left as it is; the copy starts empty.
        close();
        rc = sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc == SQLITE_OK)
            rc = initialise();
    }
    if (rc != SQLITE_OK)
        close();
    return rc == SQLITE_OK;
}

int SettingsStore::initialise() {
    // Another connection's lock is waited for up to 5000 ms before SQLITE_BUSY is returned.
    sqlite3_busy_timeout(db_, 5000);
    // Nothing is written to the file before it is known to be ours and sound.
    {
        // quick_check returns the single row "ok" for a sound file; any other first row is
        // reported as SQLITE_CORRUPT, so callers move the file aside.
        Statement check(db_, "PRAGMA quick_check");
        if (!check.ok())
            return check.result();
        if (const int rc = check.step(); rc != SQLITE_ROW)
            return rc;
        if (check.text(0) != QLatin1String("ok"))
            return SQLITE_CORRUPT;
    }
    // A table of ours in some other shape (another program's file under our name) makes the
    // file of no more use than a damaged one.
    static const char* const tables[][2] = {
        {"keys", "SELECT path FROM keys LIMIT 0"},
        {"vals", "SELECT seq, key, folded_name, name, type, data FROM vals LIMIT 0"},
    };
    // A table that is absent (SQLITE_DONE) is fine and is made below; one that is present but
    // cannot serve the expected columns fails to prepare and counts as damage.
    for (const auto& [table, use] : tables) {
        Statement exists(db_, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1");
        if (!exists.ok())
            return exists.result();
        exists.bind(1, QString::fromLatin1(table));
        const int rc = exists.step();
        if (rc == SQLITE_ROW && !Statement(db_, use).ok())
            return SQLITE_CORRUPT;
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            return rc;
    }
    // secure_delete: a replaced value (a password once kept in the clear) must not linger in
    // the file's free space.
    static const char* const setup[] = {
        "PRAGMA secure_delete = ON",
        "CREATE TABLE IF NOT EXISTS keys (path TEXT PRIMARY KEY) WITHOUT ROWID",
        "CREATE TABLE IF NOT EXISTS vals ("
        " seq INTEGER PRIMARY KEY AUTOINCREMENT,"
        " key TEXT NOT NULL,"
        " folded_name TEXT NOT NULL,"
        " name TEXT NOT NULL,"
        " type INTEGER NOT NULL,"
        " data BLOB NOT NULL,"
        " UNIQUE (key, folded_name))",
    };
    // secure_delete applies per connection, so it is set again on every open through this path.
    for (const char* sql : setup)
        if (const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); rc != SQLITE_OK)
            return rc;
    return SQLITE_OK;
}

// db_ is nulled so that every method sees no store until open() succeeds again.
void SettingsStore::close() {
    if (db_)
        sqlite3_close_v2(db_);
    db_ = nullptr;
}

void SettingsStore::moveAside() {
    const QString aside = damagedFileName(userDatabase_);
    // A journal left beside the damaged file belongs to it; a fresh file must not replay it.
    const QString journal = userDatabase_ + QStringLiteral("-journal");
    if (QFileInfo::exists(journal))
        QFile::rename(journal, aside + QStringLiteral("-journal"));
    // When the rename fails the damaged file is removed instead, so the fresh start in open() does
    // not meet it again.
    if (QFile::rename(userDatabase_, aside))
        qWarning("Settings: %s is damaged; it is kept as %s and fresh settings are used.",
                 qUtf8Printable(QDir::toNativeSeparators(userDatabase_)),
                 qUtf8Printable(QDir::toNativeSeparators(aside)));
    else
        QFile::remove(userDatabase_);
}

// Other codes, SQLITE_BUSY included, leave the connection as it is; after damage, open() runs in
// full again, and a read-only file ends up as an empty copy in memory.
void SettingsStore::recoverFrom(int sqliteResult) {
    if (!damaged(sqliteResult))
        return;
    close();
    // A file that cannot be written is not ours to move either.
    if (cannotSave_.isEmpty())
        moveAside();
    open();
}

// Takes an already folded path; an error triggers recovery and counts as absent.
bool SettingsStore::userKeyExists(const QString& folded) {
    if (!db_)
        return false;
    Statement q(db_, "SELECT 1 FROM keys WHERE path = ?1");
    if (!q.ok()) {
        recoverFrom(q.result());
        return false;
    }
    q.bind(1, folded);
    const int rc = q.step();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        recoverFrom(rc);
    return rc == SQLITE_ROW;
}

// "A\B\C" inserts "a", "a\b" and "a\b\c"; INSERT OR IGNORE leaves rows that already exist.
bool SettingsStore::ensureUserKey(const QString& keyPath) {
    if (!db_)
        return false;
    // The key and each key above it, as the registry makes them.
    const QStringList parts = fold(normaliseKey(keyPath)).split(QLatin1Char('\\'));
    QString path;
    for (const QString& part : parts) {
        path += (path.isEmpty() ? QString() : QStringLiteral("\\")) + part;
        Statement insert(db_, "INSERT OR IGNORE INTO keys (path) VALUES (?1)");
        if (!insert.ok()) {
            recoverFrom(insert.result());
            return false;
        }
        insert.bind(1, path);
        if (insert.step() != SQLITE_DONE) {
            recoverFrom(insert.result());
            return false;
        }
    }
    return true;
}

int SettingsStore::createKey(const QString& keyPath) {
    if (!db_)
        return SettingsStatus::StoreFailed;
    // The write lock is taken at once so that all inserts commit together; failing to get it
    // returns without recovery.
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return SettingsStatus::StoreFailed;
    if (!ensureUserKey(keyPath)) {
        // recoverFrom() inside ensureUserKey() may have closed the connection and left none.
        if (db_)
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return SettingsStatus::StoreFailed;
    }
    // A failed COMMIT is rolled back before recovery so that no transaction stays open on the
    // connection.
    const int rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        recoverFrom(rc);
        return SettingsStatus::StoreFailed;
    }
    return SettingsStatus::Success;
}

// The machine layer, in memory, is checked first; the Key keeps the unfolded path and folds it on
// each use.
std::optional<SettingsStore::Key> SettingsStore::openKey(const QString& keyPath) {
    const QString path = normaliseKey(keyPath);
    const QString folded = fold(path);
    if (machineKey(folded) || userKeyExists(folded))
        return Key(*this, path);
    return std::nullopt;
}

// ---- machine layer ----------------------------------------------------------------------

void SettingsStore::loadMachineLayer(const QString& path) {
    // A missing or unreadable file leaves the machine layer empty.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    for (RegFileKey& key : parseRegFile(file.readAll())) {
        const QString folded = fold(normaliseKey(key.path));
        // Keys above a section exist too, as they do in the registry.
        const QStringList parts = folded.split(QLatin1Char('\\'));
        QString above;
        // For "A\B\C" this adds "a" and "a\b" with no values unless they already exist; the last
        // part is handled below.
        for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
            above += (i ? QStringLiteral("\\") : QString()) + parts.at(i);
            if (!machineKey(above))
                machine_.push_back({above, {}});
        }
        // A section that repeats a path, or one that first appeared as a parent, gets its values
        // appended; for a name given twice, queryMachineValue() finds the first.
        auto existing = std::find_if(machine_.begin(), machine_.end(),
                                     [&](const auto& k) { return k.first == folded; });
        if (existing == machine_.end()) {
            machine_.push_back({folded, {std::move(key.values)}});
            continue;
        }
        for (SettingsStore::Value& v : key.values)
            existing->second.values.push_back(std::move(v));
    }
}

// A linear scan; the pointer stays valid while machine_ is unchanged, which after the constructor
// is always.
const SettingsStore::MachineKey* SettingsStore::machineKey(const QString& folded) const {
    for (const auto& [path, key] : machine_)
        if (path == folded)
            return &key;
    return nullptr;
}

// ---- values -------------------------------------------------------------------------------

int SettingsStore::Key::setValue(const QString& name, int type, const QByteArray& data) {
    SettingsStore& s = *store_;
    if (!s.db_)
        return SettingsStatus::StoreFailed;
    if (sqlite3_exec(s.db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return SettingsStatus::StoreFailed;
    // Rolls back when a connection remains, then recovers when the code shows damage.
    auto fail = [&s](int rc) {
        if (s.db_)
            sqlite3_exec(s.db_, "ROLLBACK", nullptr, nullptr, nullptr);
        s.recoverFrom(rc);
        return SettingsStatus::StoreFailed;
    };
    // ensureUserKey() has already run its own recovery, so SQLITE_OK here only rolls back.
    if (!s.ensureUserKey(path_))
        return fail(SQLITE_OK);
    {
        // A rewritten value keeps its row, and so its place in the enumeration.
        Statement upsert(s.db_, "INSERT INTO vals (key, folded_name, name, type, data)"
                                " VALUES (?1, ?2, ?3, ?4, ?5)"
                                " ON CONFLICT (key, folded_name)"
                                " DO UPDATE SET type = excluded.type, data = excluded.data");
        if (!upsert.ok())
            return fail(upsert.result());
        // The key and the folded name form the lookup; the name as given is kept for enumeration.
        upsert.bind(1, fold(path_));
        upsert.bind(2, fold(name));
        upsert.bind(3, name);
        upsert.bind(4, type);
        upsert.bind(5, data);
        if (upsert.step() != SQLITE_DONE)
            return fail(upsert.result());
    }
    const int rc = sqlite3_exec(s.db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return fail(rc);
    return SettingsStatus::Success;
}

// No row, or no user database, falls through to the machine layer; a user-layer error returns
// StoreFailed without that fallback.
int SettingsStore::Key::queryValue(const QString& name, Value& out) const {
    SettingsStore& s = *store_;
    if (s.db_) {
        Statement q(s.db_, "SELECT name, type, data FROM vals WHERE key = ?1 AND folded_name = ?2");
        if (!q.ok()) {
            s.recoverFrom(q.result());
            return SettingsStatus::StoreFailed;
        }
        q.bind(1, fold(path_));
        q.bind(2, fold(name));
        const int rc = q.step();
        if (rc == SQLITE_ROW) {
            out = {q.text(0), q.number(1), q.blob(2)};
            return SettingsStatus::Success;
        }
        if (rc != SQLITE_DONE) {
            s.recoverFrom(rc);
            return SettingsStatus::StoreFailed;
        }
    }
    return queryMachineValue(name, out);
}

int SettingsStore::Key::queryMachineValue(const QString& name, Value& out) const {
    if (const MachineKey* key = store_->machineKey(fold(path_))) {
        const QString wanted = fold(name);
        for (const Value& v : key->values) {
            // The first machine value whose folded name matches wins.
            if (fold(v.name) == wanted) {
                out = v;
                return SettingsStatus::Success;
            }
        }
    }
    return SettingsStatus::NotFound;
}

std::vector<SettingsStore::Value> SettingsStore::Key::values() const {
    SettingsStore& s = *store_;
    std::vector<Value> user;
    if (s.db_) {
        // Ordered by seq, which the upsert keeps, so values come in the order they were first
        // written.
        Statement q(s.db_, "SELECT name, type, data FROM vals WHERE key = ?1 ORDER BY seq");
        if (!q.ok()) {
            s.recoverFrom(q.result());
            return {};
        }
        q.bind(1, fold(path_));
        int rc;
        while ((rc = q.step()) == SQLITE_ROW)
            user.push_back({q.text(0), q.number(1), q.blob(2)});
        if (rc != SQLITE_DONE) {
            s.recoverFrom(rc);
            return {};
        }
    }
    // Machine [A, B] with user [b, C] gives [A, b, C]: the user value takes B's place with the
    // user's spelling of the name.
    std::vector<Value> all;
    if (const MachineKey* key = s.machineKey(fold(path_)))
        all = key->values;
    for (Value& v : user) {
        auto same = std::find_if(all.begin(), all.end(),
                                 [&](const Value& m) { return fold(m.name) == fold(v.name); });
        if (same != all.end())
            *same = std::move(v);
        else
            all.push_back(std::move(v));
    }
    return all;
}

} // namespace platform
