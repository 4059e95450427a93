#pragma once

#include <QString>
#include <QStringList>

// The upload window's server list as its load fills it from the settings.
struct UploadServerList {
    // The hosts in the list's sorted order (letter case ignored; equal names in the order read).
    QStringList hosts;
    // The selected entry, whose text is the host of every request; -1 for none (the host is
    // then the empty text).
    int selected = -1;
    // No entry equals DefaultServer and the list has no entry at position 1 to fall back on:
    // the window's load stops with its error box.
    bool selectFailed = false;
};

// `rows`: the hosts of the Servers key in the order read; `defaultServer`: the DefaultServer
// setting. Each row is sorted into the list in turn; a row equal to defaultServer (exactly) is
// selected as it goes in and stays selected while later rows are sorted in. When none matched,
// the first entry that is defaultServer reached over https ("https://" + defaultServer, letter
// case ignored) is selected, so that a default saved before the server's entry gained its
// https:// keeps naming it; else the entry at position 1 (the second in sorted order).
UploadServerList frmUpload_ServerList(const QStringList& rows, const QString& defaultServer);
