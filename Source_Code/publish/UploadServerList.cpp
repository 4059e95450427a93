#include "publish/UploadServerList.h"

UploadServerList frmUpload_ServerList(const QStringList& rows, const QString& defaultServer) {
    UploadServerList list;
    for (const QString& host : rows) {
        qsizetype at = 0;
        while (at < list.hosts.size() &&
               QString::compare(list.hosts.at(at), host, Qt::CaseInsensitive) <= 0)
            ++at;
        list.hosts.insert(at, host);
        if (host == defaultServer)
            list.selected = static_cast<int>(at);
        else if (list.selected >= at)
            ++list.selected;
    }
    // The maker's server moved to https; a DefaultServer that an earlier version's Options
    // copied into the user's own settings still names it without the scheme. Only that way
    // round: an https default never selects a plain entry.
    if (list.selected < 0 && !defaultServer.isEmpty()) {
        const QString secure = QStringLiteral("https://") + defaultServer;
        for (qsizetype at = 0; at < list.hosts.size() && list.selected < 0; ++at)
            if (QString::compare(list.hosts.at(at), secure, Qt::CaseInsensitive) == 0)
                list.selected = static_cast<int>(at);
    }
    if (list.selected < 0 && !list.hosts.isEmpty()) {
        if (list.hosts.size() > 1)
            list.selected = 1;
        else
            list.selectFailed = true;
    }
    return list;
}
