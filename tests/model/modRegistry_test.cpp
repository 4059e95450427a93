/*
 * Exercises the settings functions against a store made of a user database over a read-only
 * machine layer. Values go in through modRegistry_WriteValue and come back through
 * modRegistry_ReadValue, modRegistry_ReadCheckBox and modRegistry_ListStringValues. Raw bytes are
 * planted or inspected directly through SettingsStore, to mimic data that other tools leave. The
 * tests cover type conversion, case-insensitive key paths, throwing on unstorable numbers,
 * overriding of the machine layer, and protected storage of the password, including its conversion
 * from plain text on first read.
 */
#include "model/modRegistry.h"
#include "platform/Error.h"
#include "support/Files.h"
#include "support/TestEnv.h"

#include <QFile>
#include <gtest/gtest.h>

using platform::SettingsStore;
namespace ValueType = platform::ValueType;
using testsupport::TestEnv;

namespace {

const QString Pelorix = modRegistry_PelorixKey;

// Stores raw bytes, as another tool (or an earlier version) may have left them.
void storeRaw(SettingsStore& store, const QString& keyPath, const QString& name, int type,
              const QByteArray& data) {
    // The key is created first so that openKey has a key to open.
    store.createKey(keyPath);
    ASSERT_EQ(store.openKey(keyPath)->setValue(name, type, data),
              platform::SettingsStatus::Success);
}

// Returns the bytes exactly as stored, without modRegistry's conversions, and the stored type
// through type when it is given.
QByteArray storedBytes(SettingsStore& store, const QString& keyPath, const QString& name,
                       int* type = nullptr) {
    SettingsStore::Value v;
    // The status of queryValue is not checked; callers here ask only for values they have just
    // stored.
    store.openKey(keyPath)->queryValue(name, v);
    if (type)
        *type = v.type;
    return v.data;
}

} // namespace

TEST(modRegistry, ReadsBackWhatWasWrittenAndTellsEmptyFromMissing) {
    TestEnv env;
    // The writes cover each conversion: empty text, a Number given as text or as a fractional
    // double, and text written as Binary.
    modRegistry_WriteValue(env.settings, Pelorix, "SaveDir", QString(), ValueType::String);
    // A raw type code is passed instead of a ValueType name; the read below expects this value
    // back as a string.
    modRegistry_WriteValue(env.settings, Pelorix, "ImageDir", "/home/agent/Photos", 1);
    modRegistry_WriteValue(env.settings, Pelorix, "ShowWizardAtStartup", 0, ValueType::Number);
    modRegistry_WriteValue(env.settings, Pelorix, "HidePreview", -7, ValueType::Number);
    modRegistry_WriteValue(env.settings, Pelorix, "TimeOut", "30", ValueType::Number);
    modRegistry_WriteValue(env.settings, Pelorix, "Half", 2.5, ValueType::Number);
    modRegistry_WriteValue(env.settings, Pelorix, "Other", "x", ValueType::Binary);
    // These raw writes plant forms that modRegistry_WriteValue does not produce: a String with no
    // terminating zero, an ExpandString and a MultiString. All three must read back as invalid.
    storeRaw(env.settings, Pelorix, "NoZero", ValueType::String, QByteArray());
    storeRaw(env.settings, Pelorix, "Expand", ValueType::ExpandString, QByteArray("a\0", 2));
    storeRaw(env.settings, Pelorix, "Multi", ValueType::MultiString, QByteArray("a\0\0", 3));

    // The empty text is a string of its terminating zero alone.
    EXPECT_EQ(storedBytes(env.settings, Pelorix, "SaveDir"), QByteArray(1, '\0'));

    struct Case {
        const char* name;
        QVariant expected;
    };
    // Validity and type id are compared as well as the value, so an int read back as text, or an
    // empty string read back as invalid, fails its case. For example, 2.5 written as a Number
    // reads back as the int 2, and the text "30" as the int 30.
    const Case cases[] = {
        {"SaveDir", QString("")},
        {"ImageDir", QString("/home/agent/Photos")},
        {"ShowWizardAtStartup", 0},
        {"HidePreview", -7},
        {"TimeOut", 30},
        {"Half", 2},
        {"Other", QVariant()},
        {"NoZero", QVariant()},
        {"Expand", QVariant()},
        {"Multi", QVariant()},
        {"Missing", QVariant()},
    };
    for (const Case& c : cases) {
        const QVariant got = modRegistry_ReadValue(env.settings, Pelorix, c.name);
        EXPECT_EQ(got.isValid(), c.expected.isValid()) << c.name;
        EXPECT_EQ(got.typeId(), c.expected.typeId()) << c.name;
        EXPECT_EQ(got, c.expected) << c.name;
    }
    // A value under a key that does not exist reads as invalid, just like a missing value under an
    // existing key.
    EXPECT_FALSE(modRegistry_ReadValue(env.settings, "SOFTWARE\\Nobody", "SaveDir").isValid());
}

TEST(modRegistry, KeyNamesIgnoreCaseAndATrailingSeparator) {
    TestEnv env;
    // The value is written with upper-case SOFTWARE and no trailing separator, then read with
    // mixed case and a trailing backslash; both spellings must reach the same key.
    modRegistry_WriteValue(env.settings, "SOFTWARE\\Pelorix", "ShowWizardAtStartup", 1, 4);
    EXPECT_EQ(modRegistry_ReadValue(env.settings, "Software\\Pelorix\\", "ShowWizardAtStartup"),
              QVariant(1));
}

TEST(modRegistry, NumbersThatCannotBeStoredRaiseAndKeepTheOldValue) {
    TestEnv env;
    modRegistry_WriteValue(env.settings, Pelorix, "TimeOut", 12, ValueType::Number);
    // Each of these must throw platform::Error: text that is not a number, the empty text, and
    // 4294967296, one more than the largest unsigned 32-bit value.
    for (const QVariant& bad : {QVariant("twelve"), QVariant(""), QVariant(4294967296.0)})
        EXPECT_THROW(modRegistry_WriteValue(env.settings, Pelorix, "TimeOut", bad, 4),
                     platform::Error)
            << bad.toString().toStdString();
    // After three failed writes the earlier 12 is still stored, so a write that throws changes
    // nothing.
    EXPECT_EQ(modRegistry_ReadValue(env.settings, Pelorix, "TimeOut"), QVariant(12));
}

TEST(modRegistry, CheckBoxStatesAreZeroOneOrTwo) {
    TestEnv env;
    // An absent value gives no state rather than an error.
    EXPECT_EQ(modRegistry_ReadCheckBox(env.settings, Pelorix, "HidePreview", "frm"), std::nullopt);
    struct Row {
        QVariant stored;
        int type;
        std::optional<int> state;
        const char* error;
    };
    // Each row stores a value with its type code, then expects either a state or an error carrying
    // the given description, with the form name as its source. " 1 " reads as 1 despite the
    // spaces, and empty text gives no state. "yes" and "1.5" are type mismatches, while 3 and "-1"
    // are numbers outside 0 to 2.
    const Row rows[] = {
        {"", 1, std::nullopt, nullptr},
        {0, 4, 0, nullptr},
        {2, 4, 2, nullptr},
        {" 1 ", 1, 1, nullptr},
        {"yes", 1, std::nullopt, "Type mismatch"},
        {"1.5", 1, std::nullopt, "Type mismatch"},
        {3, 4, std::nullopt, "Invalid property value"},
        {"-1", 1, std::nullopt, "Invalid property value"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.stored.toString().toStdString());
        modRegistry_WriteValue(env.settings, Pelorix, "HidePreview", r.stored, r.type);
        // If a row expects an error but the read returns normally, the nullptr check below fails
        // that row.
        try {
            EXPECT_EQ(modRegistry_ReadCheckBox(env.settings, Pelorix, "HidePreview", "frm"),
                      r.state);
            EXPECT_EQ(r.error, nullptr);
        } catch (const platform::Error& e) {
            EXPECT_EQ(e.source(), "frm");
            EXPECT_EQ(e.description(), r.error);
        }
    }
}

TEST(modRegistry, ListsOnlyStringValuesInInsertionOrder) {
    TestEnv env;
    const QString servers = modRegistry_ServersKey;
    modRegistry_WriteValue(env.settings, servers, "Zulu", "z.example", 1);
    modRegistry_WriteValue(env.settings, servers, "Count", 3, 4);
    modRegistry_WriteValue(env.settings, servers, "Alpha", "a.example", 1);
    storeRaw(env.settings, servers, "Expand", ValueType::ExpandString, QByteArray("e\0", 2));
    storeRaw(env.settings, servers, "Bare", ValueType::String, QByteArray());
    modRegistry_WriteValue(env.settings, servers, "Mid", "m.example", 1);

    // Listing keeps insertion order, not name order, and skips the Number and the ExpandString. It
    // includes the String stored without its terminating zero as the empty text, although
    // modRegistry_ReadValue reads that same form as invalid.
    const std::vector<modRegistry_StringValue> expected = {
        {"Zulu", "z.example"}, {"Alpha", "a.example"}, {"Bare", ""}, {"Mid", "m.example"}};
    EXPECT_EQ(modRegistry_ListStringValues(env.settings, servers), expected);
}

TEST(modRegistry, ListingNothingListableGivesTheEmptyValue) {
    TestEnv env;
    modRegistry_WriteValue(env.settings, "SOFTWARE\\Numbers", "A", 1, 4);
    modRegistry_WriteValue(env.settings, "SOFTWARE\\Numbers", "B", 2, 4);
    modRegistry_EnsureKey(env.settings, "SOFTWARE\\Empty");
    // A key holding only numbers, an empty key and a missing key all list as empty.
    EXPECT_TRUE(modRegistry_ListStringValues(env.settings, "SOFTWARE\\Numbers").empty());
    EXPECT_TRUE(modRegistry_ListStringValues(env.settings, "SOFTWARE\\Empty").empty());
    EXPECT_TRUE(modRegistry_ListStringValues(env.settings, "SOFTWARE\\Missing").empty());
}

TEST(modRegistry, MachineLayerIsReadAndOverriddenButNeverWritten) {
    // The machine layer is registry-export text with CRLF line ends; it adds two server values to
    // what machineLayerText provides.
    TestEnv env(testsupport::machineLayerText("/opt/pelorix/", "/opt/ecw") +
                "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Pelorix\\Servers]\r\n"
                "\"1\"=\"one.example\"\r\n"
                "\"2\"=\"two.example\"\r\n");
    // The machine layer's bytes are kept so that the end of the test can prove no write reached
    // it.
    const QByteArray before = testsupport::readFile(env.machineLayer);

    EXPECT_EQ(modRegistry_ReadValue(env.settings, Pelorix, "InstallDir"),
              QVariant("/opt/pelorix/"));
    EXPECT_EQ(modRegistry_ReadValue(env.settings, modRegistry_CompressorKey, "BASE_PATH"),
              QVariant("/opt/ecw"));

    modRegistry_WriteValue(env.settings, Pelorix, "InstallDir", "/home/agent/pelorix/", 1);
    // Overriding value 1 and adding value 3 leaves the machine's value 2 visible, so the listing
    // merges both layers and the user's value wins for a shared name.
    modRegistry_WriteValue(env.settings, modRegistry_ServersKey, "1", "mine.example", 1);
    modRegistry_WriteValue(env.settings, modRegistry_ServersKey, "3", "three.example", 1);
    EXPECT_EQ(modRegistry_ReadValue(env.settings, Pelorix, "InstallDir"),
              QVariant("/home/agent/pelorix/"));
    const std::vector<modRegistry_StringValue> expected = {
        {"1", "mine.example"}, {"2", "two.example"}, {"3", "three.example"}};
    EXPECT_EQ(modRegistry_ListStringValues(env.settings, modRegistry_ServersKey), expected);

    EXPECT_EQ(testsupport::readFile(env.machineLayer), before);
    // The next run sees the same.
    SettingsStore again(env.userDatabase, env.machineLayer);
    EXPECT_EQ(modRegistry_ReadValue(again, Pelorix, "InstallDir"),
              QVariant("/home/agent/pelorix/"));
}

TEST(modRegistry, PasswordIsStoredProtectedAndReadBack) {
    TestEnv env;
    const QString secret = QStringLiteral("Tr0ub4dor&3-clear");
    // A plain value is written first, so the search of the file below also shows that the
    // overwritten plain text is gone.
    modRegistry_WriteValue(env.settings, Pelorix, "Password", "old plain", 1);
    modRegistry_WriteValue(env.settings, Pelorix, "Password", secret, 1);

    int type = 0;
    const QByteArray stored = storedBytes(env.settings, Pelorix, "Password", &type);
    EXPECT_EQ(type, ValueType::Binary);
    EXPECT_FALSE(stored.contains(secret.toUtf8()));
    // The read goes through a lower-case key path with a trailing separator and still returns the
    // secret.
    EXPECT_EQ(modRegistry_ReadValue(env.settings, "software\\pelorix\\", "Password"),
              QVariant(secret));
    SettingsStore again(env.userDatabase, env.machineLayer);
    EXPECT_EQ(modRegistry_ReadValue(again, Pelorix, "Password"), QVariant(secret));

    // The whole database file is searched, not only the current value, for the text of either
    // password.
    const QByteArray file = testsupport::readFile(env.userDatabase);
    ASSERT_FALSE(file.isEmpty());
    EXPECT_FALSE(file.contains(secret.toUtf8()));
    EXPECT_FALSE(file.contains("old plain"));
    // Only the password is protected; other values keep their plain form.
    modRegistry_WriteValue(env.settings, "SOFTWARE\\Other", "Password", "visible", 1);
    EXPECT_EQ(storedBytes(env.settings, "SOFTWARE\\Other", "Password"), QByteArray("visible\0", 8));
}

TEST(modRegistry, PasswordThatDoesNotAuthenticateReadsAsTheEmptyValue) {
    TestEnv env;
    modRegistry_WriteValue(env.settings, Pelorix, "Password", "secret", 1);
    QByteArray stored = storedBytes(env.settings, Pelorix, "Password");
    // Flipping the lowest bit of the last stored byte must make the protected value fail to
    // authenticate, and it then reads as invalid.
    stored[stored.size() - 1] = static_cast<char>(stored.at(stored.size() - 1) ^ 1);
    storeRaw(env.settings, Pelorix, "Password", ValueType::Binary, stored);
    EXPECT_FALSE(modRegistry_ReadValue(env.settings, Pelorix, "Password").isValid());

    // Under another user's key (another key file) nothing authenticates either.
    modRegistry_WriteValue(env.settings, Pelorix, "Password", "secret", 1);
    // With the store's key file gone, the stored password cannot be authenticated and reads as
    // invalid.
    ASSERT_TRUE(QFile::remove(env.settings.keyFile()));
    EXPECT_FALSE(modRegistry_ReadValue(env.settings, Pelorix, "Password").isValid());
}

TEST(modRegistry, PlainPasswordOfAnEarlierVersionIsReadAndProtectedAtOnce) {
    TestEnv env;
    // 25 bytes: the 24 characters of the text plus its terminating zero, stored as a plain String.
    const QByteArray legacy("Legacy-Passw0rd-in-clear\0", 25);
    storeRaw(env.settings, Pelorix, "Password", ValueType::String, legacy);
    // This confirms the plain text is on disk before the read, so its later absence can only come
    // from the read.
    ASSERT_TRUE(testsupport::readFile(env.userDatabase).contains("Legacy-Passw0rd-in-clear"));

    EXPECT_EQ(modRegistry_ReadValue(env.settings, Pelorix, "Password"),
              QVariant("Legacy-Passw0rd-in-clear"));

    // The read itself rewrote the value as Binary and removed the plain text from the file; the
    // value still reads back afterwards.
    int type = 0;
    storedBytes(env.settings, Pelorix, "Password", &type);
    EXPECT_EQ(type, ValueType::Binary);
    EXPECT_FALSE(testsupport::readFile(env.userDatabase).contains("Legacy-Passw0rd-in-clear"));
    EXPECT_EQ(modRegistry_ReadValue(env.settings, Pelorix, "Password"),
              QVariant("Legacy-Passw0rd-in-clear"));
}

TEST(modRegistry, BuildTreeMachineLayerNamesTheInstallAndCompressorFolders) {
    // The build-directory macro locates the generated machine layer. InstallDir in it must point
    // into its share folder, and the compressor's BASE_PATH must point at the build directory
    // itself.
    const QString built =
        QStringLiteral(ROAMCRAFT_BUILD_DIR "/share/pelorix-roamcraft/machine-settings.reg");
    ASSERT_TRUE(QFile::exists(built));
    TestEnv env;
    SettingsStore store(env.userDatabase, built);
    const QString installDir = modRegistry_ReadValue(store, Pelorix, "InstallDir").toString();
    EXPECT_TRUE(installDir.endsWith("/share/pelorix-roamcraft/")) << installDir.toStdString();
    EXPECT_EQ(modRegistry_ReadValue(store, modRegistry_CompressorKey, "BASE_PATH"),
              QVariant(QStringLiteral(ROAMCRAFT_BUILD_DIR)));
}
