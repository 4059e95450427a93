#pragma once

#include <QDateTime>
#include <QFuture>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <atomic>
#include <map>
#include <memory>
#include <optional>

// The photo chooser's previews decoded ahead on worker threads, so that the photo the user
// clicks next is often ready: a 12 MP JPEG takes tens of milliseconds to decode even at the
// smallest DCT scale, nearly all of it in reading the compressed data, which one thread cannot
// make faster.
//
// A picture is made exactly as the chooser's own load makes it: the photo loaded by an imaging
// object with the width PreviewWidth gives for the box, so it has the very size and pixels the
// chooser would show. Used from the user-interface thread; the decodes run on a pool of their
// own (at most four threads, one core left to the user interface). A photo forgotten stops its
// decode, running or not; the destructor stops them all and waits for them.
class PreviewCache {
public:
    explicit PreviewCache(QSize box);
    ~PreviewCache();
    PreviewCache(const PreviewCache&) = delete;
    PreviewCache& operator=(const PreviewCache&) = delete;

    // Forgets every photo but those in `keep`.
    void retain(const QStringList& keep);
    // retain(paths), then starts decoding those of `paths`, in order, that are neither decoded
    // nor being decoded.
    void prefetch(const QStringList& paths);

    // The preview of `path` when it was asked for ahead and the file has not changed since
    // (same size, same modification time): at once when it is decoded, after waiting when its
    // decode is running. Nothing when it was not asked for, its decode has not started yet
    // (loading it directly is then quicker), the file changed, or it is no readable picture.
    // The photo is forgotten either way.
    std::optional<QImage> take(const QString& path);

    // Whether the decode of `path` has ended, so that take gives its result without waiting.
    bool decoded(const QString& path) const;

private:
    enum State { Queued, Running, Stopped };
    struct Entry {
        QFuture<QImage> picture;
        std::shared_ptr<std::atomic<int>> state;
        qint64 size = -1;
        QDateTime modified;
    };

    QSize box_;
    QThreadPool pool_;
    std::map<QString, Entry> entries_;
};
