/*
 * Defines the factory that every ShellEnv installs, which makes each project window a FakeChild
 * and lists it in made, together with the scripted photo chooser and the joiner that only records.
 */
#include "ShellFixtures.h"

#include "model/clsWizGallery.h"
#include "platform/Error.h"
#include "shell/frmMain.h"

#include <QMdiSubWindow>

ShellEnv::ShellEnv(const QByteArray& machineLayer)
    : base(machineLayer) {
    context.makeProjectWindow = [this](frmMain& main) -> ProjectWindow* {
        auto* child = new FakeChild(log);
        // nextLoadFails affects one window only: it is cleared right after being read.
        child->loads = !nextLoadFails;
        child->frontAtClose = &frontAtClose;
        nextLoadFails = false;
        main.AddChild(child);
        made << child;
        return child;
    };
}

bool ScriptedChooser::makeGallery(clsWizGallery& aGallery) {
    log_ << QStringLiteral("chooser ") + aGallery.Name();
    if (during)
        during();
    // The failure is cleared before it is thrown, so the next call answers from the script again.
    if (!failure.isEmpty()) {
        const QString description = failure;
        failure.clear();
        throw platform::Error(QStringLiteral("frmCompress"), description);
    }
    if (replies.empty())
        return false;
    const Reply reply = replies.front();
    replies.pop_front();
    if (!reply.ok)
        return false;
    aGallery.GalType(reply.galType);
    // The gallery is cleared first, so it ends with exactly reply.photos images.
    aGallery.Clear();
    for (int i = 0; i < reply.photos; ++i)
        aGallery.NewImage();
    return true;
}

bool RecordingJoiner::StitchImages(clsWizGallery& aGallery) {
    log_ << QStringLiteral("joiner ") + aGallery.Name();
    // The joiner always fails after logging, so no stitching ever happens.
    return false;
}
