#pragma once

#include <QImage>
#include <QString>

class EcwViewControl;
class QTreeWidget;

// What the main window and the start-up module ask of the active child window. The project
// window answers everything; the wizard window only SetMenu and Uploadable. A member a window
// does not answer throws platform::Error, which the calling command reports.
class ChildWindow {
public:
    virtual ~ChildWindow() = default;

    // Called with 0 as the File menu opens: sets the enabled state of its items.
    virtual void SetMenu(int lMenu) = 0;
    virtual bool Uploadable() const = 0;
    // Runs each time the window becomes the active child.
    virtual void Form_Activate() {}

    virtual void doUpload();
    virtual bool GalleryNew();
    virtual void GalleryEdit();
    virtual void GalleryDelete();
    virtual void LocationNew();
    virtual void LocationDelete();
    // The project's file; empty while it was never saved. Save As sets the full path.
    virtual QString Filename() const;
    virtual void Filename(const QString& sNewFilename);
    virtual QString DefaultFilename() const;
    // The folder of the project's file, ending in "/"; empty while the project was never saved
    // or opened, and for a window without a project. The Open and Save As dialogs start there
    // when the user has set no folder for projects.
    virtual QString Directory() const { return {}; }
    // Saves the project to its own file (or to theFilename); true on success.
    virtual bool SaveToFile(const QString& theFilename = QString());
    virtual void ShowFirst();
    virtual EcwViewControl& ctlECW();
    // The tour panorama shown in the tour pane (null when none) and its angle as text.
    virtual QImage ctl360Picture() const;
    virtual QString txtDegreesText() const;
    virtual QTreeWidget& treeGallery();

protected:
    [[noreturn]] static void unsupported(const char* member);
};
