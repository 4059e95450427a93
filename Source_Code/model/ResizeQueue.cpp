#include "model/ResizeQueue.h"

#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#ifdef __GLIBC__
#include <malloc.h>
#endif

ResizeQueue::ResizeQueue(std::vector<clsWizImage::ResizeWork> work) {
    pool_.setMaxThreadCount(QThread::idealThreadCount());
    outcomes_.reserve(work.size());
    for (clsWizImage::ResizeWork& w : work)
        outcomes_.push_back(QtConcurrent::run(&pool_, [this, w = std::move(w)] {
            if (stopped_.load())
                return clsWizImage::ResizeOutcome();
            return clsWizImage::resize(w);
        }));
}

ResizeQueue::~ResizeQueue() {
    stopped_.store(true);
    pool_.waitForDone();
#ifdef __GLIBC__
    // The workers' buffers (each photo's file, its picture decoded and its copy encoded) were
    // freed into the per-thread heaps that glibc keeps for itself; hand them back, so that the
    // compressor that runs next does not find them still taken.
    malloc_trim(0);
#endif
}

clsWizImage::ResizeOutcome ResizeQueue::take(std::size_t k) {
    // A work that no worker has started yet runs on this thread meanwhile.
    return outcomes_.at(k).result();
}
