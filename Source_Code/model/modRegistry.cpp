/*
 * Reads and writes typed values in a platform::SettingsStore. Strings are kept as UTF-8 with a
 * terminating zero, and numbers as four little-endian bytes. The public read and write functions
 * open the key, send the Password value under the program key to the protection helpers, and
 * otherwise hand off to modRegistry_ReadTypedValue or modRegistry_WriteTypedValue. A protected
 * password goes through platform::DataProtection, keyed by the store's keyFile, and is stored as
 * binary; a plain string password found on read is rewritten in protected form. The check-box and
 * string-list readers build on the same value decoding.
 */
#include "model/modRegistry.h"

#include "platform/DataProtection.h"
#include "platform/Error.h"

#include <QtEndian>
#include <cmath>
#include <limits>

namespace SettingsStatus = platform::SettingsStatus;
using platform::SettingsStore;
namespace ValueType = platform::ValueType;

namespace {

const QString PasswordName = QStringLiteral("Password");

// Only the Password value directly under modRegistry_PelorixKey counts as the password. The store
// normalises the key path, and both names are compared without regard to letter case.
bool isPassword(const QString& keyPath, const QString& valueName) {
    return SettingsStore::normaliseKey(keyPath).compare(modRegistry_PelorixKey,
                                                        Qt::CaseInsensitive) == 0 &&
           valueName.compare(PasswordName, Qt::CaseInsensitive) == 0;
}

// The 32-bit conversion of a value to be stored as a number: halves round to the even
// neighbour; an empty value is 0.
qint32 toNumber(const QVariant& value) {
    // An invalid QVariant stores 0 rather than failing.
    if (!value.isValid())
        return 0;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    bool ok = false;
    // Text is trimmed first, so " 12.5" parses. Other types go through QVariant's own conversion.
    // A failed conversion, or a NaN result, is a type mismatch.
    const double d = value.typeId() == QMetaType::QString ? value.toString().trimmed().toDouble(&ok)
                                                          : value.toDouble(&ok);
    if (!ok || std::isnan(d))
        throw platform::Error(QStringLiteral("modRegistry"), QStringLiteral("Type mismatch"));
    // nearbyint rounds in the current rounding mode, which is half to even by default: 12.5 gives
    // 12 and 13.5 gives 14.
    const double rounded = std::nearbyint(d);
    // The range test is written in negated form so that infinity fails as an overflow. For
    // example, 2147483648.0 fails, while 2147483647.4 rounds to a value in range.
    if (!(rounded >= std::numeric_limits<qint32>::min() &&
          rounded <= std::numeric_limits<qint32>::max()))
        throw platform::Error(QStringLiteral("modRegistry"), QStringLiteral("Overflow"));
    return static_cast<qint32>(rounded);
}

// A string value's text: its characters less the last one, the terminating zero.
QString stringText(const QByteArray& data) {
    // This pairs with the zero that modRegistry_WriteTypedValue appends: "abc" plus its zero gives
    // back "abc".
    QString text = QString::fromUtf8(data);
    text.chop(1);
    return text;
}

// Stores the password protected, over whatever the value held. When no protection can be had
// nothing is stored: better the old value than the new password in the clear.
int writePassword(SettingsStore& root, SettingsStore::Key& key, const QString& valueName,
                  const QString& text) {
    // The protection is keyed by the store's keyFile. A nullopt result means no protection could
    // be had; StoreFailed is then returned and the old value stays untouched.
    const std::optional<QByteArray> sealed = platform::DataProtection(root.keyFile()).protect(text);
    if (!sealed)
        return SettingsStatus::StoreFailed;
    // The sealed bytes are stored as Binary so that readPassword can tell a protected value from a
    // plain string.
    return key.setValue(valueName, ValueType::Binary, *sealed);
}

QVariant readPassword(SettingsStore& root, SettingsStore::Key& key, const QString& valueName) {
    SettingsStore::Value stored;
    // A missing value, or any failed query, reads as the empty value.
    if (key.queryValue(valueName, stored) != SettingsStatus::Success)
        return {};
    if (stored.type == ValueType::Binary) {
        const std::optional<QString> text =
            platform::DataProtection(root.keyFile()).unprotect(stored.data);
        // Bytes that cannot be unprotected give the empty value, never the raw bytes.
        return text ? QVariant(*text) : QVariant();
    }
    QVariant value;
    // Any type other than binary is decoded as usual, so a number password reads as an int.
    modRegistry_ReadTypedValue(key, valueName, value);
    // A password that an earlier version left in the clear is protected as soon as it is seen.
    if (stored.type == ValueType::String && value.isValid())
        writePassword(root, key, stored.name, value.toString());
    return value;
}

} // namespace

void modRegistry_EnsureKey(SettingsStore& root, const QString& keyPath) {
    root.createKey(keyPath);
}

int modRegistry_WriteTypedValue(SettingsStore::Key& key, const QString& valueName, int type,
                                const QVariant& value) {
    switch (type) {
    case ValueType::String: {
        // An invalid value becomes the empty text and is stored as the single zero byte. That zero
        // is what stringText later drops.
        QByteArray data = value.toString().toUtf8();
        data.append('\0');
        return key.setValue(valueName, ValueType::String, data);
    }
    case ValueType::Number: {
        // The number is stored as four bytes, little-endian whatever the host, so 30 is stored as
        // the bytes 1E 00 00 00. If toNumber throws, setValue is never reached.
        QByteArray data(4, '\0');
        qToLittleEndian<qint32>(toNumber(value), data.data());
        return key.setValue(valueName, ValueType::Number, data);
    }
    default:
        // Any other type stores nothing and returns 0.
        return 0;
    }
}

void modRegistry_WriteValue(SettingsStore& root, const QString& keyPath, const QString& valueName,
                            const QVariant& value, int type) {
    // The key is made first so that the first write under a new path can succeed. If the key still
    // cannot be opened, the write is dropped without a report.
    modRegistry_EnsureKey(root, keyPath);
    std::optional<SettingsStore::Key> key = root.openKey(keyPath);
    if (!key)
        return;
    // Only string and number writes of the password are sealed. A number is sealed as its text, so
    // 1234 reads back as "1234".
    if (isPassword(keyPath, valueName) &&
        (type == ValueType::String || type == ValueType::Number)) {
        writePassword(root, *key, valueName, value.toString());
        return;
    }
    modRegistry_WriteTypedValue(*key, valueName, type, value);
}

int modRegistry_ReadTypedValue(SettingsStore::Key& key, const QString& valueName, QVariant& value) {
    SettingsStore::Value stored;
    const int status = key.queryValue(valueName, stored);
    if (status != SettingsStatus::Success)
        return status;
    switch (stored.type) {
    case ValueType::String:
        // A zero-length string has no terminator to drop, so it is treated as invalid and `value`
        // stays empty.
        if (stored.data.isEmpty())
            return SettingsStatus::InvalidData;
        value = stringText(stored.data);
        return 0;
    case ValueType::Number:
        if (stored.data.size() != 4)
            return SettingsStatus::InvalidData;
        // Only exactly four bytes are decoded; any other size is InvalidData.
        value = static_cast<int>(qFromLittleEndian<qint32>(stored.data.constData()));
        return 0;
    default:
        // Binary and every other type return -1, so a protected password read through this
        // function stays empty.
        return -1;
    }
}

QVariant modRegistry_ReadValue(SettingsStore& root, const QString& keyPath,
                               const QString& valueName) {
    std::optional<SettingsStore::Key> key = root.openKey(keyPath);
    if (!key)
        return {};
    // The password never goes through the plain decoding, which would return nothing for its
    // binary value.
    if (isPassword(keyPath, valueName))
        return readPassword(root, *key, valueName);
    QVariant value;
    modRegistry_ReadTypedValue(*key, valueName, value);
    return value;
}

QString modRegistry_ReadMachineText(SettingsStore& root, const QString& keyPath,
                                    const QString& valueName) {
    std::optional<SettingsStore::Key> key = root.openKey(keyPath);
    SettingsStore::Value stored;
    // queryMachineValue reads only the machine layer. Every failure, and any type other than
    // string, gives the empty text.
    if (!key || key->queryMachineValue(valueName, stored) != SettingsStatus::Success ||
        stored.type != ValueType::String)
        return {};
    return stringText(stored.data);
}

std::optional<int> modRegistry_ReadCheckBox(SettingsStore& root, const QString& keyPath,
                                            const QString& valueName, const QString& source) {
    // An int value becomes its decimal text here, so number and string values are checked the same
    // way: 1 and "1" both give 1.
    const QString text = modRegistry_ReadValue(root, keyPath, valueName).toString();
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    // The text is trimmed before parsing, so " 2 " gives 2. "1.0" is not a whole number and is
    // reported as a type mismatch.
    const int number = text.trimmed().toInt(&ok);
    if (!ok)
        throw platform::Error(source, QStringLiteral("Type mismatch"));
    if (number < 0 || number > 2)
        throw platform::Error(source, QStringLiteral("Invalid property value"));
    return number;
}

std::vector<modRegistry_StringValue> modRegistry_ListStringValues(SettingsStore& root,
                                                                  const QString& keyPath) {
    std::optional<SettingsStore::Key> key = root.openKey(keyPath);
    if (!key)
        return {};
    std::vector<modRegistry_StringValue> rows;
    for (const SettingsStore::Value& v : key->values()) {
        if (v.type != ValueType::String)
            continue;
        // Empty data is listed with a null QString instead of being passed to stringText.
        rows.push_back({v.name, v.data.isEmpty() ? QString() : stringText(v.data)});
    }
    return rows;
}
