#pragma once

#include "model/clsWizImage.h"

#include <QFuture>
#include <QThreadPool>
#include <atomic>
#include <cstddef>
#include <vector>

// Shrinks the photos of a zoom-gallery build on worker threads, as many at once as there are
// cores, and hands the outcomes back in photo order, so that the caller stores them in the
// photos, steps its progress and shows its error boxes in that order, whatever order the
// workers finish in. Each work is a copy taken from its photo beforehand
// (clsWizImage::prepareResize): the workers touch nothing that belongs to a photo, and nothing
// that the caller may change or destroy meanwhile. The outcomes are the ones that
// clsWizImage::ResizeImage would give, one photo after another: the same pictures and the same
// files, byte for byte.
class ResizeQueue {
public:
    // Starts the work at once.
    explicit ResizeQueue(std::vector<clsWizImage::ResizeWork> work);
    // Lets no further work start and waits for the work still running; the copies that running
    // work writes are finished, not left half-written.
    ~ResizeQueue();
    ResizeQueue(const ResizeQueue&) = delete;
    ResizeQueue& operator=(const ResizeQueue&) = delete;

    // The outcome of work k (0-based, in the order given), waiting for it when it is not done.
    clsWizImage::ResizeOutcome take(std::size_t k);

private:
    // Declared before the pool, whose destruction waits for the workers that read it.
    std::atomic<bool> stopped_{false};
    QThreadPool pool_;
    std::vector<QFuture<clsWizImage::ResizeOutcome>> outcomes_;
};
