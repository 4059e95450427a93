#pragma once

namespace platform {

// Prepares the process for the web view of the tour preview; call before the QApplication is
// made. The web engine shares its OpenGL contexts with the widgets. Run as root, the engine's
// sandbox cannot start, so --no-sandbox is added to QTWEBENGINE_CHROMIUM_FLAGS (keeping flags
// already set) for this process only; any other user keeps the sandbox.
void prepareWebEngine();

} // namespace platform
