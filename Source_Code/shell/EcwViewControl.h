#pragma once

#include <QString>

class QWidget;

// The zoom-gallery view of a project window: shows one JPEG 2000 gallery image at a time.
class EcwViewControl {
public:
    virtual ~EcwViewControl() = default;
    // The widget to place in the window.
    virtual QWidget* widget() = 0;
    // Opens and shows the file. False when it cannot be read; shows no message of its own.
    virtual bool OpenEx(const QString& path) = 0;
    // Closes and releases the file shown (so that a save can move it); freeCache also drops
    // the decoded tiles.
    virtual void Close(bool freeCache) = 0;
    // The path exactly as given to a successful OpenEx; empty when no file is open.
    virtual QString GetFileName() const = 0;
    // Fits the whole image into the view.
    virtual void SetExtentsAll() = 0;
    // 1 zoom (dragging zooms), 0 roam (dragging moves the image).
    virtual void SetPointerMode(int mode) = 0;
};
