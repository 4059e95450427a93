#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;

namespace platform {

// Types of a stored value, numbered as the registry numbers them.
namespace ValueType {
inline constexpr int String = 1;       // text and one terminating zero (REG_SZ)
inline constexpr int ExpandString = 2; // REG_EXPAND_SZ
inline constexpr int Binary = 3;       // bytes (REG_BINARY)
inline constexpr int Number = 4;       // 32-bit number, 4 bytes little-endian (REG_DWORD)
inline constexpr int MultiString = 7;  // REG_MULTI_SZ
} // namespace ValueType

// Status codes of the store, numbered as the registry's error codes.
namespace SettingsStatus {
inline constexpr int Success = 0;
inline constexpr int NotFound = 2;       // no such key or value
inline constexpr int InvalidData = 13;   // a value whose bytes do not fit its type
inline constexpr int StoreFailed = 1009; // the user database could not be read or written
} // namespace SettingsStatus

// The program's settings: the stand-in for the machine-wide registry root.
//
// Two layers: a per-user SQLite database (file 0600, folder made 0700), which takes every
// write, over a read-only machine layer, a .reg text file that an installer leaves (install
// folder, the compressor's base path, the server list). Reads look in the user layer first and
// fall back to the machine layer. The .reg file is read once, when the store is made, and never
// written.
//
// Keys are paths such as "SOFTWARE\Pelorix": backslash separators, letter case ignored, and a
// trailing separator names the same key. Value names ignore letter case too. A value is a name,
// a type (ValueType) and bytes, kept as given: a string value's bytes are its text in UTF-8 and
// its terminating zero, so a string of size 0 and the empty text (size 1) are two values.
//
// Nothing here throws and nothing is reported to the caller: a write that fails leaves the
// stored values as they were, a read that fails finds nothing. A database file that SQLite
// cannot use is moved aside as "<file>.damaged-<time>" and a fresh one is started.
//
// A database that cannot be written (a read-only file, folder or mount, a symbolic link, which
// is not written through) is read all the same: the store works on a copy of it in memory, so
// the user's values are found and changes last until the store is destroyed; cannotSave() says
// why they are not kept, for the program to tell the user. Such a file is never changed or
// moved, damaged or not.
class SettingsStore {
public:
    struct Value {
        QString name;
        int type = 0;
        QByteArray data;
    };

    // An open key of this store; valid while the store lives. Opening a key that does not
    // exist fails, as the registry's open does; writing to a key that only the machine layer
    // holds makes it in the user layer.
    class Key {
    public:
        // Stores the value in the user layer; a value of the same name (either layer) is
        // replaced and keeps its place in the enumeration. Returns a SettingsStatus code.
        int setValue(const QString& name, int type, const QByteArray& data);
        // Finds the value (user layer, then machine layer); a SettingsStatus code.
        int queryValue(const QString& name, Value& out) const;
        // Finds the value in the machine layer only, whatever the user layer holds: for values
        // that only an installation may set. A SettingsStatus code.
        int queryMachineValue(const QString& name, Value& out) const;
        // The key's values in enumeration order: the machine layer's in file order, each
        // replaced in place by a user value of the same name, then the user layer's others in
        // the order they were first written. Empty when the user database cannot be read.
        std::vector<Value> values() const;

    private:
        friend class SettingsStore;
        Key(SettingsStore& store, QString path)
            : store_(&store)
            , path_(std::move(path)) {}
        SettingsStore* store_;
        QString path_;
    };

    // `userDatabase`: the SQLite file (made when missing, with its folders); `machineLayer`:
    // the .reg file (a missing or unreadable file is an empty layer).
    SettingsStore(const QString& userDatabase, const QString& machineLayer);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // The store at its usual places: $ROAMCRAFT_USER_SETTINGS, else the user's configuration
    // folder + "/pelorix-roamcraft/settings.sqlite"; $ROAMCRAFT_MACHINE_SETTINGS, else
    // "machine-settings.reg" in the program's data folder beside its bin folder.
    static std::unique_ptr<SettingsStore> openDefault();
    static QString defaultUserDatabase();
    static QString defaultMachineLayer();

    // Makes the key and every key above it in the user layer (an existing key is fine).
    int createKey(const QString& keyPath);
    // The key when either layer holds it.
    std::optional<Key> openKey(const QString& keyPath);

    const QString& userDatabase() const { return userDatabase_; }
    // Why changes are not kept in userDatabase() ("" when they are): the system's words for
    // what stops the write ("Read-only file system", "Permission denied"), "it is a symbolic
    // link", or why the folder cannot be written.
    const QString& cannotSave() const { return cannotSave_; }
    // The password key file of DataProtection, beside the user database.
    QString keyFile() const;

    // "SOFTWARE\Pelorix\" -> "SOFTWARE\Pelorix"; the form in which keys compare is its case
    // fold.
    static QString normaliseKey(const QString& keyPath);

private:
    struct MachineKey {
        std::vector<Value> values;
    };

    bool open();
    // The user layer as a copy in memory of what the file holds (empty when it cannot be read).
    bool openCopy();
    void close();
    // Prepares an opened file for use: a SQLite result code, SQLITE_CORRUPT or SQLITE_NOTADB
    // when the file cannot serve as the user layer.
    int initialise();
    void moveAside();
    // When `sqliteResult` shows that the file is no usable database, moves it aside and starts
    // afresh, so that the next call works on an empty user layer; other results change nothing.
    void recoverFrom(int sqliteResult);
    bool userKeyExists(const QString& folded);
    bool ensureUserKey(const QString& keyPath);
    void loadMachineLayer(const QString& path);
    const MachineKey* machineKey(const QString& folded) const;

    QString userDatabase_;
    QString cannotSave_;
    sqlite3* db_ = nullptr;
    // Folded key path -> values in file order; keys above a section are present with none.
    std::vector<std::pair<QString, MachineKey>> machine_;
};

} // namespace platform
