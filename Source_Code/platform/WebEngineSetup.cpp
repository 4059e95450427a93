/*
 * Sets the shared-OpenGL attribute for every process, and adds --no-sandbox only when running as
 * root.
 */
#include "platform/WebEngineSetup.h"

#include <QByteArray>
#include <QCoreApplication>
#include <unistd.h>

namespace platform {

void prepareWebEngine() {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (geteuid() != 0)
        return;
    const QByteArray name = "QTWEBENGINE_CHROMIUM_FLAGS";
    QByteArray flags = qgetenv(name.constData());
    // An exact flag already present is not added twice.
    if (flags.split(' ').contains("--no-sandbox"))
        return;
    if (!flags.isEmpty())
        flags += ' ';
    qputenv(name.constData(), flags + "--no-sandbox");
}

} // namespace platform
