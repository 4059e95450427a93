/*
 * Out-of-line empty virtual destructors for the three interfaces.
 */
#include "publish/PublishWindows.h"

#include "publish/PublishHost.h"

UploadWindow::~UploadWindow() = default;
UpdateWindow::~UpdateWindow() = default;
PublishHost::~PublishHost() = default;
