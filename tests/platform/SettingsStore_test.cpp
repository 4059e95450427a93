/*
 * Exercises a settings store of keys and named values. The user's part is kept in a SQLite file,
 * over a read-only machine layer read from a registry-format text file. Each test builds a TestEnv
 * that gives both paths and an open store, then opens keys and sets and queries values. Tests
 * often open a second store on the same paths to see what was saved. The later tests damage, block
 * or redirect the database, and check that the store still answers, still gives the machine layer,
 * sets broken files aside and leaves unwritable files unchanged.
 */
#include "platform/SettingsStore.h"
#include "support/Files.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::SettingsStore;
namespace ValueType = platform::ValueType;
namespace SettingsStatus = platform::SettingsStatus;
using testsupport::TestEnv;

namespace {

// A string value's bytes: the text and its terminating zero.
QByteArray sz(const char* text) {
    // QByteArray(const char*) stops at the first zero, so the terminator has to be appended.
    QByteArray bytes(text);
    bytes.append('\0');
    return bytes;
}

// Names in the order values() returns them, so tests can compare lists.
QStringList names(const std::vector<SettingsStore::Value>& values) {
    QStringList out;
    for (const SettingsStore::Value& v : values)
        out.append(v.name);
    return out;
}

} // namespace

TEST(SettingsStore, KeysIgnoreCaseAndATrailingSeparator) {
    TestEnv env;
    // Opening fails before the key has been created.
    EXPECT_FALSE(env.settings.openKey(QStringLiteral("SOFTWARE\\Pelorix")));
    ASSERT_EQ(env.settings.createKey(QStringLiteral("SOFTWARE\\Pelorix\\Servers")),
              SettingsStatus::Success);
    // The keys above a new key exist too.
    auto key = env.settings.openKey(QStringLiteral("software\\PELORIX\\"));
    ASSERT_TRUE(key);
    ASSERT_EQ(key->setValue(QStringLiteral("UserName"), ValueType::String, sz("agent")),
              SettingsStatus::Success);

    SettingsStore::Value v;
    ASSERT_EQ(env.settings.openKey(QStringLiteral("SOFTWARE\\Pelorix"))
                  ->queryValue(QStringLiteral("username"), v),
              SettingsStatus::Success);
    // A query in another case returns the name as it was stored, not as it was asked.
    EXPECT_EQ(v.name, QStringLiteral("UserName"));
    EXPECT_EQ(v.type, ValueType::String);
    EXPECT_EQ(v.data, (sz("agent")));
    EXPECT_EQ(key->queryValue(QStringLiteral("Missing"), v), SettingsStatus::NotFound);
}

TEST(SettingsStore, KeepsBytesExactlyAndValuesInInsertionOrderAcrossRuns) {
    TestEnv env;
    env.settings.createKey(QStringLiteral("K"));
    auto key = env.settings.openKey(QStringLiteral("K"));
    ASSERT_TRUE(key);
    // An empty array and a single zero stay distinct, because string data is stored exactly as
    // given, with no zero added.
    key->setValue(QStringLiteral("b"), ValueType::String, QByteArray());
    key->setValue(QStringLiteral("a"), ValueType::String, QByteArray(1, '\0'));
    key->setValue(QStringLiteral("c"), ValueType::Binary, QByteArray("\x00\xFF\x01", 3));
    // Rewriting keeps the value's place.
    key->setValue(QStringLiteral("B"), ValueType::Number, QByteArray("\x07\0\0\0", 4));

    // A second store on the same files reads back what the first saved, here through a lower-case
    // key name.
    SettingsStore again(env.userDatabase, env.machineLayer);
    const auto values = again.openKey(QStringLiteral("k"))->values();
    // B replaced b in place. The name stays as first written, while the type and data come from
    // the later call.
    ASSERT_EQ(names(values), (QStringList{"b", "a", "c"}));
    EXPECT_EQ(values[0].type, ValueType::Number);
    EXPECT_EQ(values[0].data, QByteArray("\x07\0\0\0", 4));
    EXPECT_EQ(values[1].data, QByteArray(1, '\0'));
    EXPECT_EQ(values[2].data, QByteArray("\x00\xFF\x01", 3));
}

TEST(SettingsStore, DatabaseAndItsNewFolderArePrivateToTheUser) {
    TestEnv env;
    // The TestEnv store has already created both the file and its folder.
    struct stat file {
    }, folder{};
    ASSERT_EQ(::stat(QFile::encodeName(env.userDatabase).constData(), &file), 0);
    ASSERT_EQ(
        ::stat(QFile::encodeName(QFileInfo(env.userDatabase).absolutePath()).constData(), &folder),
        0);
    EXPECT_EQ(file.st_mode & 07777, 0600u);
    EXPECT_EQ(folder.st_mode & 07777, 0700u);
}

TEST(SettingsStore, MachineLayerUnderTheUserLayer) {
    // One more section with two values is appended after what machineLayerText builds.
    TestEnv env(testsupport::machineLayerText(QStringLiteral("/opt/roamcraft/"),
                                              QStringLiteral("/opt/ecw")) +
                "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Pelorix\\Servers]\r\n"
                "\"one\"=\"up1.example\"\r\n"
                "\"two\"=\"up2.example\"\r\n");
    const QByteArray before = testsupport::readFile(env.machineLayer);

    auto servers = env.settings.openKey(QStringLiteral("SOFTWARE\\Pelorix\\Servers"));
    ASSERT_TRUE(servers);
    // Both go to the user layer. three is new, and ONE matches the machine's one regardless of
    // case.
    servers->setValue(QStringLiteral("three"), ValueType::String, sz("up3.example"));
    servers->setValue(QStringLiteral("ONE"), ValueType::String, sz("mine.example"));

    const auto values = servers->values();
    // ONE takes the place of the machine's one, with the user's spelling and data. A value only
    // the user has comes after the machine's values.
    ASSERT_EQ(names(values), (QStringList{"ONE", "two", "three"}));
    EXPECT_EQ(values[0].data, (sz("mine.example")));
    SettingsStore::Value v;
    // A value from machineLayerText's own section, equal to the second argument it was given.
    ASSERT_EQ(env.settings
                  .openKey(QStringLiteral("SOFTWARE\\Earth Resource Mapping\\"
                                          "ecw_compress_free(libversion6.2)"))
                  ->queryValue(QStringLiteral("BASE_PATH"), v),
              SettingsStatus::Success);
    EXPECT_EQ(v.data, (sz("/opt/ecw")));
    // Keys above a section exist in the machine layer.
    EXPECT_TRUE(env.settings.openKey(QStringLiteral("SOFTWARE\\Earth Resource Mapping")));
    // Setting values never writes the machine layer file, so its bytes are unchanged.
    EXPECT_EQ(testsupport::readFile(env.machineLayer), before);

    // The machine layer alone: the user's value of the same name is passed over, and a value
    // only the user layer holds is not found.
    ASSERT_EQ(servers->queryMachineValue(QStringLiteral("one"), v), SettingsStatus::Success);
    EXPECT_EQ(v.data, (sz("up1.example")));
    EXPECT_EQ(servers->queryMachineValue(QStringLiteral("three"), v), SettingsStatus::NotFound);
}

TEST(SettingsStore, DamagedDatabaseIsKeptAsideAndAFreshOneUsed) {
    QByteArray garbage;
    // 8192 bytes from a multiplicative pattern, which is not a database.
    for (int i = 0; i < 8192; ++i)
        garbage.append(static_cast<char>((i * 7919) & 0xFF));
    QByteArray foreign;
    {
        // A healthy SQLite file of another shape.
        TestEnv other;
        sqlite3* db = nullptr;
        const QString path = other.path("foreign.sqlite");
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
        sqlite3_exec(db, "CREATE TABLE vals (x INTEGER); INSERT INTO vals VALUES (1)", nullptr,
                     nullptr, nullptr);
        sqlite3_close(db);
        foreign = testsupport::readFile(path);
        ASSERT_FALSE(foreign.isEmpty());
    }
    const struct {
        const char* what;
        QByteArray content;
    } cases[] = {{"garbage", garbage},
                 {"truncated header", QByteArray("SQLite format 3\0", 16) + QByteArray(80, '\x01')},
                 {"foreign database", foreign}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestEnv env;
        const QString db = env.path(QStringLiteral("damaged/settings.sqlite"));
        QDir().mkpath(QFileInfo(db).absolutePath());
        {
            QFile f(db);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.content);
        }

        // Opening over the damaged file must still give a usable store.
        SettingsStore store(db, env.machineLayer);
        ASSERT_EQ(store.createKey(QStringLiteral("SOFTWARE\\Pelorix")), SettingsStatus::Success);
        auto key = store.openKey(QStringLiteral("SOFTWARE\\Pelorix"));
        ASSERT_TRUE(key);
        EXPECT_EQ(key->setValue(QStringLiteral("SaveDir"), ValueType::String, sz("/x")),
                  SettingsStatus::Success);

        // The damaged file is renamed with a damaged- suffix. There is exactly one such file, byte
        // for byte as written.
        const QStringList aside = QDir(QFileInfo(db).absolutePath())
                                      .entryList({QStringLiteral("settings.sqlite.damaged-*")});
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(testsupport::readFile(QFileInfo(db).absolutePath() + "/" + aside.first()),
                  c.content);
        // A fresh store on the same path finds the value, so the new database was saved.
        EXPECT_EQ(SettingsStore(db, env.machineLayer)
                      .openKey(QStringLiteral("SOFTWARE\\Pelorix"))
                      ->values()
                      .size(),
                  1u);
    }
}

TEST(SettingsStore, UnusableDatabaseLocationStillGivesTheMachineLayer) {
    TestEnv env(testsupport::machineLayerText(QStringLiteral("/opt/roamcraft/"), QString()));
    // A file where the database's folder should be.
    QFile blocker(env.path(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString db = env.path(QStringLiteral("blocked/settings.sqlite"));
    SettingsStore store(db, env.machineLayer);
    // cannotSave reports why nothing can be saved, here the system text for ENOTDIR.
    EXPECT_EQ(store.cannotSave(), QStringLiteral("Not a directory"));
    auto key = store.openKey(QStringLiteral("SOFTWARE\\Pelorix"));
    ASSERT_TRUE(key);
    SettingsStore::Value v;
    // InstallDir comes from the machine layer, which stays readable.
    EXPECT_EQ(key->queryValue(QStringLiteral("InstallDir"), v), SettingsStatus::Success);
    // A change lasts while the store does, and is not kept.
    EXPECT_EQ(key->setValue(QStringLiteral("SaveDir"), ValueType::String, sz("/x")),
              SettingsStatus::Success);
    EXPECT_EQ(key->queryValue(QStringLiteral("SaveDir"), v), SettingsStatus::Success);
    // A new store on the same paths does not see SaveDir.
    EXPECT_EQ(SettingsStore(db, env.machineLayer)
                  .openKey(QStringLiteral("SOFTWARE\\Pelorix"))
                  ->queryValue(QStringLiteral("SaveDir"), v),
              SettingsStatus::NotFound);
}

TEST(SettingsStore, ADatabaseThatCannotBeWrittenIsReadAndLeftAsItIs) {
    struct Case {
        const char* name;
        // Makes the database at `db` unwritable in its own way; gives the path the store opens.
        std::function<QString(const QString& db)> block;
        // The expected cannotSave text. An empty one accepts any non-empty reason.
        QString why;
    };
    std::vector<Case> cases = {
        {"reached through a symbolic link",
         [](const QString& db) {
             const QString link = db + QStringLiteral(".link");
             EXPECT_TRUE(QFile::link(db, link));
             return link;
         },
         QStringLiteral("it is a symbolic link")},
    };
    // The system lets root write whatever the rights say; a user is held back by them.
    if (::geteuid() != 0) {
        cases.push_back({"a read-only file",
                         [](const QString& db) {
                             EXPECT_TRUE(QFile::setPermissions(db, QFileDevice::ReadOwner));
                             return db;
                         },
                         QStringLiteral("Permission denied")});
        cases.push_back(
            {"in a read-only folder",
             [](const QString& db) {
                 EXPECT_TRUE(QFile::setPermissions(QFileInfo(db).absolutePath(),
                                                   QFileDevice::ReadOwner | QFileDevice::ExeOwner));
                 return db;
             },
             QString()});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnv env;
        const QString folder = env.path(QStringLiteral("settings"));
        QDir().mkpath(folder);
        const QString db = folder + QStringLiteral("/settings.sqlite");
        {
            // Made and filled while writable, in its own scope, so the store is closed before the
            // file is blocked.
            SettingsStore user(db, env.machineLayer);
            user.createKey("SOFTWARE\\Pelorix");
            ASSERT_EQ(user.openKey("SOFTWARE\\Pelorix")
                          ->setValue("SaveDir", ValueType::String, sz("/kept")),
                      SettingsStatus::Success);
        }
        // The bytes on disk before blocking, to show later that the store never wrote them.
        const QByteArray before = testsupport::readFile(db);
        const QString opened = c.block(db);

        SettingsStore store(opened, env.machineLayer);
        if (c.why.isEmpty())
            EXPECT_FALSE(store.cannotSave().isEmpty());
        else
            EXPECT_EQ(store.cannotSave(), c.why);
        auto key = store.openKey("SOFTWARE\\Pelorix");
        ASSERT_TRUE(key);
        SettingsStore::Value v;
        ASSERT_EQ(key->queryValue("SaveDir", v), SettingsStatus::Success);
        EXPECT_EQ(v.data, sz("/kept"));
        // Changes still succeed and read back, but they live only in this store.
        EXPECT_EQ(key->setValue("SaveDir", ValueType::String, sz("/changed")),
                  SettingsStatus::Success);
        ASSERT_EQ(key->queryValue("SaveDir", v), SettingsStatus::Success);
        EXPECT_EQ(v.data, sz("/changed"));

        // Gives the owner full rights on the folder again, undoing the read-only folder case so
        // its files can be removed later.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
        EXPECT_EQ(testsupport::readFile(db), before);
        // Only the database, plus the link in the link case, so no journal, copy or set-aside file
        // was made.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), opened == db ? 1 : 2);
    }

    // A damaged file that cannot be written is not moved aside: the store starts empty.
    TestEnv env;
    const QString db = env.path(QStringLiteral("damaged.sqlite"));
    QFile damaged(db);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // The SQLite header text followed by filler, a database whose body is damaged.
    damaged.write(QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\x01'));
    damaged.close();
    ASSERT_TRUE(QFile::link(db, db + QStringLiteral(".link")));
    SettingsStore store(db + QStringLiteral(".link"), env.machineLayer);
    EXPECT_EQ(store.cannotSave(), QStringLiteral("it is a symbolic link"));
    // The store still works, and starts empty.
    EXPECT_EQ(store.createKey("K"), SettingsStatus::Success);
    EXPECT_TRUE(QFile::exists(db));
    // Only damaged.sqlite and its link remain, so the damaged file was not renamed aside.
    EXPECT_EQ(QDir(env.dir.path()).entryList({"damaged.sqlite*"}).size(), 2);
}

TEST(SettingsStore, DefaultPlacesComeFromTheEnvironment) {
    // Both overrides are unset so the defaults come from the rest of the environment.
    qunsetenv("ROAMCRAFT_USER_SETTINGS");
    qunsetenv("ROAMCRAFT_MACHINE_SETTINGS");
    // The user database sits under XDG_CONFIG_HOME, and the machine layer under some share folder.
    EXPECT_EQ(SettingsStore::defaultUserDatabase(),
              qEnvironmentVariable("XDG_CONFIG_HOME") + "/pelorix-roamcraft/settings.sqlite");
    EXPECT_TRUE(SettingsStore::defaultMachineLayer().endsWith(
        "/share/pelorix-roamcraft/machine-settings.reg"));

    TestEnv env(testsupport::machineLayerText("/opt/roamcraft/", "/opt/ecw"));
    qputenv("ROAMCRAFT_USER_SETTINGS", QFile::encodeName(env.userDatabase));
    qputenv("ROAMCRAFT_MACHINE_SETTINGS", QFile::encodeName(env.machineLayer));
    // Written through the TestEnv store, so the store from openDefault must see it.
    env.settings.createKey("SOFTWARE\\Pelorix");
    env.settings.openKey("SOFTWARE\\Pelorix")->setValue("SaveDir", ValueType::String, sz("/s"));
    // openDefault reads the variables when called. They are unset right after, so later tests get
    // the defaults.
    const std::unique_ptr<SettingsStore> store = SettingsStore::openDefault();
    qunsetenv("ROAMCRAFT_USER_SETTINGS");
    qunsetenv("ROAMCRAFT_MACHINE_SETTINGS");

    EXPECT_EQ(store->userDatabase(), env.userDatabase);
    SettingsStore::Value v;
    auto key = store->openKey("SOFTWARE\\Pelorix");
    ASSERT_TRUE(key);
    EXPECT_EQ(key->queryValue("SaveDir", v), SettingsStatus::Success);
    // InstallDir comes from the machine layer file named by the variable.
    EXPECT_EQ(key->queryValue("InstallDir", v), SettingsStatus::Success);
}

TEST(SettingsStore, DatabaseDamagedWhileInUseIsKeptAsideAndAFreshOneUsed) {
    TestEnv env;
    env.settings.createKey("K");
    ASSERT_EQ(env.settings.openKey("K")->setValue("a", ValueType::String, sz("1")),
              SettingsStatus::Success);
    {
        QFile f(env.userDatabase);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // 4096 bytes of one value overwrite the database the store has open.
        f.write(QByteArray(4096, '\x5A'));
    }
    // The call that meets the damage finds nothing; the store goes on with a fresh file.
    EXPECT_FALSE(env.settings.openKey("K"));
    // The key must be created again in the fresh file.
    ASSERT_EQ(env.settings.createKey("K"), SettingsStatus::Success);
    ASSERT_EQ(env.settings.openKey("K")->setValue("b", ValueType::String, sz("2")),
              SettingsStatus::Success);
    // Only b, because nothing from before the damage is in the fresh file.
    EXPECT_EQ(names(env.settings.openKey("K")->values()), QStringList{"b"});
    EXPECT_EQ(QDir(QFileInfo(env.userDatabase).absolutePath())
                  .entryList({"settings.sqlite.damaged-*"})
                  .size(),
              1);
}
