#pragma once

#include "shell/ChildWindow.h"

#include <QString>

class QWidget;

// A project window as the project-window table creates and opens it.
class ProjectWindow : public ChildWindow {
public:
    // The window itself, to be placed in the main window.
    virtual QWidget* widget() = 0;
    // Loads the project file and shows it; false when the project loader refused the file.
    virtual bool LoadFromFile(const QString& theFilename) = 0;
    virtual void Index(int lNewIndex) = 0;
    virtual int Index() const = 0;
    // Applies the window's tool-bar state and shows it.
    virtual void Activate() = 0;
};
