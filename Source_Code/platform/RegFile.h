#pragma once

#include "platform/SettingsStore.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace platform {

// One key of a .reg file: its path below HKEY_LOCAL_MACHINE ("SOFTWARE\Pelorix", as spelled
// in the file) and its values in file order.
struct RegFileKey {
    QString path;
    std::vector<SettingsStore::Value> values;
};

// Reads the text of a Windows registry export ("Windows Registry Editor Version 5.00"), UTF-8
// or UTF-16 with its byte-order mark. Understood: [HKEY_LOCAL_MACHINE\...] sections;
// "Name"="text" with \\ and \" escapes (stored as UTF-8 and a terminating zero), @ for the
// unnamed value, "Name"=dword:<1-8 hex digits>, "Name"=hex:<bytes> and hex(<type>):<bytes> with
// lines continued by a trailing backslash. Sections of other roots, deletions and lines that do
// not parse are skipped; a value named twice in a key keeps its first place and its last data.
std::vector<RegFileKey> parseRegFile(const QByteArray& content);

} // namespace platform
