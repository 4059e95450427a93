#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// The settings as the shell reads and writes them: values under a key path of the
// machine-wide root ("SOFTWARE\Pelorix"). The program's store sits behind it; tests use a map.
class SettingsAccess {
public:
    virtual ~SettingsAccess() = default;
    // A value that may be empty: a text, a 32-bit number, or an invalid QVariant when the value
    // is missing or unreadable. Never throws.
    virtual QVariant ReadValue(const QString& key, const QString& name) = 0;
    // type 1 stores value as text, 4 as a 32-bit number. A write the store refuses leaves the
    // old value; nothing is reported.
    virtual void WriteValue(const QString& key, const QString& name, const QVariant& value,
                            int type) = 0;
    // The key's string values as (name, data) pairs in stored order; empty when there are none.
    virtual QList<QStringList> ListStringValues(const QString& key) = 0;
};

// Key paths the shell uses.
inline const QString kPelorixKey = QStringLiteral("SOFTWARE\\Pelorix");
inline const QString kServersKey = QStringLiteral("SOFTWARE\\Pelorix\\Servers");
inline const QString kCompressorKey =
    QStringLiteral("SOFTWARE\\Earth Resource Mapping\\ecw_compress_free(libversion6.2)");
