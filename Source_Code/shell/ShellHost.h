#pragma once

#include "photos/PhotosHost.h"
#include "publish/PublishHost.h"

struct ShellContext;

// The main window as the photos and publish libraries reach it. Works on the main window that
// exists at the time of each call (ShellContext::mainWindow), so it can be made before it.
class ShellHost : public PhotosHost, public PublishHost {
public:
    explicit ShellHost(ShellContext& context)
        : context_(context) {}

    // PhotosHost
    void EnableWizardOrMain() override;
    QWidget* OwnerWindow() const override;
    QString HelpFile() const override;
    platform::Help* HelpWindow() const override;

    // PublishHost
    void ClickToolbar(int lIndex) override;
    void EndProgram() override;

private:
    ShellContext& context_;
};
