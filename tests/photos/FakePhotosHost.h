#pragma once

#include "photos/PhotosHost.h"
#include "platform/HelpViewer.h"

// The program around the photos library's windows, as a test sets it up: an owner window (none
// unless set), a help file name (none unless set) with a help window that records what it is
// asked to show, and a count of the times the wizard or the main window was enabled again.
struct FakePhotosHost : PhotosHost {
    void EnableWizardOrMain() override { ++enables; }
    QWidget* OwnerWindow() const override { return owner; }
    QString HelpFile() const override { return helpFile; }
    platform::Help* HelpWindow() const override { return &help; }

    QWidget* owner = nullptr;
    QString helpFile;
    mutable platform::RecordingHelp help;
    int enables = 0;
};
