/*
 * Keeps at most one update window, made on demand. The QPointer turns null once the window deletes
 * itself on close.
 */
#include "publish/OnlineUpdate.h"

#include "publish/PublishHost.h"
#include "publish/frmUpdate.h"

OnlineUpdate::~OnlineUpdate() {
    // Deletes a window that is still open; when there is none, the pointer is null and delete does
    // nothing.
    delete window_.data();
}

void OnlineUpdate::Check() {
    if (!window_)
        window_ = new frmUpdate(services_, host_, today_, host_.OwnerWindow());
    window_->Check();
}

frmUpdate* OnlineUpdate::window() const {
    return window_;
}
