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
    if (list.selected < 0 && !list.hosts.isEmpty()) {
        if (list.hosts.size() > 1)
            list.selected = 1;
        else
            list.selectFailed = true;
    }
    return list;
}
