#include "photos/PreviewCache.h"

#include "photos/PreviewPlacement.h"
#include "platform/ImgX.h"

#include <QFileInfo>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

PreviewCache::PreviewCache(QSize box)
    : box_(box) {
    pool_.setMaxThreadCount(std::clamp(QThread::idealThreadCount() - 1, 1, 4));
}

PreviewCache::~PreviewCache() {
    retain({});
    pool_.waitForDone();
}

void PreviewCache::retain(const QStringList& keep) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (keep.contains(it->first)) {
            ++it;
            continue;
        }
        it->second.state->store(Stopped);
        it = entries_.erase(it);
    }
}

void PreviewCache::prefetch(const QStringList& paths) {
    retain(paths);
    for (const QString& path : paths) {
        if (entries_.count(path))
            continue;
        const QFileInfo file(path);
        Entry entry;
        entry.size = file.size();
        entry.modified = file.lastModified();
        entry.state = std::make_shared<std::atomic<int>>(Queued);
        const std::shared_ptr<std::atomic<int>> state = entry.state;
        const QSize box = box_;
        entry.picture = QtConcurrent::run(&pool_, [path, box, state]() -> QImage {
            int queued = Queued;
            if (!state->compare_exchange_strong(queued, Running))
                return QImage();
            try {
                platform::ImgX picture;
                // Stopped from the user-interface thread, the decode ends within a few rows.
                picture.SetOption(platform::ImgX::OptionProgressEvents, 1);
                picture.SetProgressHandler(
                    [state](int, const QString&, bool& cancel) { cancel = *state == Stopped; });
                picture.LoadFile(path, PreviewWidth(platform::ImgX::ImageSize(path), box.width()));
                return picture.Picture();
            } catch (const std::exception&) {
                return QImage();
            }
        });
        entries_.emplace(path, std::move(entry));
    }
}

std::optional<QImage> PreviewCache::take(const QString& path) {
    const auto it = entries_.find(path);
    if (it == entries_.end())
        return std::nullopt;
    const Entry entry = std::move(it->second);
    entries_.erase(it);
    int queued = Queued;
    if (entry.state->compare_exchange_strong(queued, Stopped))
        return std::nullopt;
    const QImage picture = entry.picture.result();
    const QFileInfo file(path);
    if (picture.isNull() || file.size() != entry.size || file.lastModified() != entry.modified)
        return std::nullopt;
    return picture;
}

bool PreviewCache::decoded(const QString& path) const {
    const auto it = entries_.find(path);
    return it != entries_.end() && it->second.picture.isFinished();
}
