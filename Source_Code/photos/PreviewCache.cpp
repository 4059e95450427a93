/*
 * Decodes photo previews on a private thread pool and reports the one asked for to the
 * user-interface thread: the watcher's finished signal runs answer, which emits Ready or Failed
 * once and erases that entry. Each entry pairs a decode's future with an atomic state shared with
 * its task. Forgetting an entry sets that state to Stopped, so a queued task skips its work and a
 * running one cancels it. retain never drops the asked_ photo.
 */
#include "photos/PreviewCache.h"

#include "photos/PreviewPlacement.h"
#include "photos/PreviewProblem.h"
#include "platform/ImgX.h"

#include <QFileInfo>
#include <QThread>
#include <QtConcurrent/qtconcurrenttask.h>
#include <algorithm>

PreviewCache::PreviewCache(QSize box, QObject* parent)
    : QObject(parent)
    , box_(box) {
    // One core is left to the user interface: 8 ideal threads give 4, 3 give 2, and 1 or 2 give 1.
    pool_.setMaxThreadCount(std::clamp(QThread::idealThreadCount() - 1, 1, 4));
    connect(&watcher_, &QFutureWatcherBase::finished, this, [this] { answer(); });
}

PreviewCache::~PreviewCache() {
    // asked_ is cleared first, or retain would keep the asked photo and its decode would not be
    // stopped before waitForDone.
    asked_.clear();
    retain({});
    pool_.waitForDone();
}

void PreviewCache::request(const QString& path, const QStringList& next) {
    asked_ = path;
    const auto it = entries_.find(path);
    // A decode still waiting for a thread is started afresh ahead of the others; one of a file
    // changed since is started again.
    if (it != entries_.end() && (*it->second.state == Queued || changed(path, it->second)))
        forget(it);
    if (!entries_.count(path))
        start(path, true);
    prefetch(next);
    watcher_.setFuture(entries_.at(path).result);
}

void PreviewCache::withdraw() {
    asked_.clear();
}

void PreviewCache::retain(const QStringList& keep) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        // The iterator is advanced before forget, which erases the entry `here` points at.
        const auto here = it++;
        if (here->first != asked_ && !keep.contains(here->first))
            forget(here);
    }
}

void PreviewCache::prefetch(const QStringList& paths) {
    retain(paths);
    for (const QString& path : paths) {
        if (!entries_.count(path))
            start(path, false);
    }
}

bool PreviewCache::decoded(const QString& path) const {
    const auto it = entries_.find(path);
    return it != entries_.end() && it->second.result.isFinished();
}

void PreviewCache::start(const QString& path, bool first) {
    const QFileInfo file(path);
    Entry entry;
    entry.size = file.size();
    entry.modified = file.lastModified();
    entry.state = std::make_shared<std::atomic<int>>(Queued);
    const std::shared_ptr<std::atomic<int>> state = entry.state;
    const QSize box = box_;
    auto decode = [path, box, state]() -> Preview {
        int queued = Queued;
        // Only a decode still Queued may run; one forgotten before its turn finds Stopped and
        // returns an empty Preview without opening the file.
        if (!state->compare_exchange_strong(queued, Running))
            return {};
        try {
            platform::ImgX picture;
            // Stopped from the user-interface thread, the decode ends within a few rows (or
            // scans, while a progressive file's data are read).
            picture.SetOption(platform::ImgX::OptionProgressEvents, 1);
            picture.SetProgressHandler(
                [state](int, const QString&, bool& cancel) { cancel = *state == Stopped; });
            picture.LoadFile(path, PreviewWidth(platform::ImgX::ImageSize(path), box.width()));
            return {picture.Picture(), QString()};
        } catch (const std::exception& e) {
            return {QImage(), PreviewProblem(e)};
        }
    };
    // Priority 1 puts the asked photo ahead of queued read-ahead decodes in the pool.
    entry.result = QtConcurrent::task(std::move(decode))
                       .onThreadPool(pool_)
                       .withPriority(first ? 1 : 0)
                       .spawn();
    entries_.emplace(path, std::move(entry));
}

bool PreviewCache::changed(const QString& path, const Entry& entry) {
    const QFileInfo file(path);
    return file.size() != entry.size || file.lastModified() != entry.modified;
}

void PreviewCache::forget(std::map<QString, Entry>::iterator it) {
    // Stopped is stored before the erase; the task keeps its own share of the state, so it sees
    // the flag after the entry is gone.
    it->second.state->store(Stopped);
    entries_.erase(it);
}

void PreviewCache::answer() {
    const auto it = entries_.find(asked_);
    if (asked_.isEmpty() || it == entries_.end() || !it->second.result.isFinished())
        return;
    const QString path = asked_;
    if (changed(path, it->second)) {
        // Changed while it was decoded: what came out may be neither the old photo nor the new.
        forget(it);
        start(path, true);
        watcher_.setFuture(entries_.at(path).result);
        return;
    }
    const Preview preview = it->second.result.result();
    asked_.clear();
    // The entry is dropped once delivered, so a later request for the same photo decodes it
    // afresh.
    entries_.erase(it);
    if (preview.picture.isNull())
        Q_EMIT Failed(path, preview.problem);
    else
        Q_EMIT Ready(path, preview.picture);
}
