#pragma once

#include <QDateTime>
#include <QFuture>
#include <QFutureWatcher>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <atomic>
#include <map>
#include <memory>

// The photo chooser's previews, every one decoded on a worker thread, so that no photo (a huge
// one, a damaged one, one on a slow disk) can hold up the window: the user-interface thread
// only asks and is told. The photos after the one asked for are decoded ahead, so that the
// photo the user clicks next is often ready: a 12 MP JPEG takes tens of milliseconds to decode
// even at the smallest DCT scale, nearly all of it in reading the compressed data, which one
// thread cannot make faster.
//
// A picture is made exactly as the chooser's own load would make it: the photo loaded by an
// imaging object with the width PreviewWidth gives for the box, so it has the very size and
// pixels the chooser shows. Used from the user-interface thread; the decodes run on a pool of
// their own (at most four threads, one core left to the user interface). A photo forgotten
// stops its decode, running or not; the destructor stops them all and waits for them.
class PreviewCache : public QObject {
    Q_OBJECT

public:
    explicit PreviewCache(QSize box, QObject* parent = nullptr);
    ~PreviewCache() override;

    // Asks for the preview of `path`, in place of any request not answered yet, and decodes
    // `next` ahead (forgetting every other photo). Exactly one of Ready and Failed follows for
    // it, always later, from the event loop (also when the photo was decoded ahead and the file
    // has not changed since: same size, same modification time), unless another request or
    // withdraw comes first: then nothing ever comes for this one, so a slow photo never
    // replaces the one asked for after it.
    void request(const QString& path, const QStringList& next);
    // Withdraws the request not answered yet: nothing will come for it. Its decode goes on and
    // is kept, in case the photo is asked for again.
    void withdraw();
    // Forgets every photo but those in `keep` and the one asked for.
    void retain(const QStringList& keep);
    // retain(paths), then starts decoding those of `paths`, in order, that are neither decoded
    // nor being decoded.
    void prefetch(const QStringList& paths);

    // Whether the decode of `path` has ended.
    bool decoded(const QString& path) const;

Q_SIGNALS:
    // The preview of the photo asked for, at the size the chooser shows it.
    void Ready(const QString& path, const QImage& picture);
    // The photo asked for cannot be shown; `problem` says why in one line for the user
    // (see PreviewProblem).
    void Failed(const QString& path, const QString& problem);

private:
    enum State { Queued, Running, Stopped };
    // What a decode gives: the picture, or why there is none.
    struct Preview {
        QImage picture;
        QString problem;
    };
    struct Entry {
        QFuture<Preview> result;
        std::shared_ptr<std::atomic<int>> state;
        qint64 size = -1;
        QDateTime modified;
    };

    // Starts the decode of `path`; the one asked for goes before those decoded ahead.
    void start(const QString& path, bool first);
    // Whether the file of `entry` has changed since its decode was started.
    static bool changed(const QString& path, const Entry& entry);
    void forget(std::map<QString, Entry>::iterator it);
    void answer();

    QSize box_;
    QThreadPool pool_;
    std::map<QString, Entry> entries_;
    // The photo asked for and not answered yet; empty when there is none.
    QString asked_;
    QFutureWatcher<Preview> watcher_;
};
