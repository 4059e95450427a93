#pragma once

#include "model/modRegistry.h"
#include "platform/ImgX.h"
#include "platform/Prompts.h"
#include "shell/EcwViewControl.h"
#include "shell/ProjectWindow.h"
#include "shell/ShellContext.h"
#include "shell/Subsystems.h"
#include "support/TestEnv.h"

#include <QCloseEvent>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStringList>
#include <QTreeWidget>
#include <QWidget>
#include <deque>
#include <functional>
#include <memory>

// A view that records what the window asks of it.
class FakeView : public EcwViewControl {
public:
    QWidget* widget() override { return &widget_; }
    bool OpenEx(const QString& path) override {
        log << QStringLiteral("OpenEx ") + path;
        file = canOpen ? path : QString();
        return canOpen;
    }
    void Close(bool) override {
        log << QStringLiteral("Close");
        file.clear();
    }
    QString GetFileName() const override { return file; }
    void SetExtentsAll() override { log << QStringLiteral("SetExtentsAll"); }
    void SetPointerMode(int mode) override { log << QStringLiteral("SetPointerMode %1").arg(mode); }

    bool canOpen = true;
    QString file;
    QStringList log;

private:
    QWidget widget_;
};

// A project window that records every member the main window calls.
class FakeChild : public QWidget, public ProjectWindow {
public:
    explicit FakeChild(QStringList& log)
        : log_(log) {}
    QWidget* widget() override { return this; }
    bool LoadFromFile(const QString& f) override {
        log_ << QStringLiteral("LoadFromFile ") + f;
        return loads;
    }
    void Index(int i) override { index_ = i; }
    int Index() const override { return index_; }
    void Activate() override {
        log_ << QStringLiteral("Activate");
        show();
    }
    void SetMenu(int m) override { log_ << QStringLiteral("SetMenu %1").arg(m); }
    bool Uploadable() const override { return uploadable; }
    void doUpload() override { log_ << QStringLiteral("doUpload"); }
    bool GalleryNew() override {
        log_ << QStringLiteral("GalleryNew");
        return true;
    }
    void GalleryEdit() override { log_ << QStringLiteral("GalleryEdit"); }
    void GalleryDelete() override { log_ << QStringLiteral("GalleryDelete"); }
    void LocationNew() override { log_ << QStringLiteral("LocationNew"); }
    void LocationDelete() override { log_ << QStringLiteral("LocationDelete"); }
    QString Filename() const override { return filename; }
    void Filename(const QString& f) override {
        log_ << QStringLiteral("Filename ") + f;
        filename = f;
    }
    QString DefaultFilename() const override { return QStringLiteral("12 Elm St.ovo"); }
    QString Directory() const override { return directory; }
    bool SaveToFile(const QString&) override {
        log_ << QStringLiteral("SaveToFile");
        return saves;
    }
    void ShowFirst() override { log_ << QStringLiteral("ShowFirst"); }
    EcwViewControl& ctlECW() override { return view; }
    QImage ctl360Picture() const override { return picture; }
    QString txtDegreesText() const override { return degrees; }
    QTreeWidget& treeGallery() override { return tree; }

    void closeEvent(QCloseEvent* event) override {
        log_ << QStringLiteral("close ") + objectName();
        if (frontAtClose) {
            const auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
            const QMdiSubWindow* front = sub ? sub->mdiArea()->currentSubWindow() : nullptr;
            *frontAtClose << (front ? front->widget()->objectName() : QString());
        }
        if (refuseClose)
            event->ignore();
        else
            event->accept();
    }

    bool refuseClose = false;
    // Where a close records the name of the window in front of the main window at that moment.
    QStringList* frontAtClose = nullptr;
    bool loads = true;
    bool uploadable = false;
    bool saves = true;
    QString filename;
    QString directory;
    QImage picture;
    QString degrees;
    FakeView view;
    QTreeWidget tree;

private:
    QStringList& log_;
    int index_ = -1;
};

// A photo chooser that answers from a script: each call takes the next reply (none left: the
// user cancels). OK gives the gallery the reply's type and `photos` photos (without files).
// `during` runs inside the call, while the chooser would be open.
class ScriptedChooser : public PhotoChooser {
public:
    struct Reply {
        bool ok = true;
        int galType = 0;
        int photos = 2;
    };
    explicit ScriptedChooser(QStringList& log)
        : log_(log) {}
    bool makeGallery(clsWizGallery& aGallery) override;

    std::deque<Reply> replies;
    std::function<void()> during;
    // The next call throws this error instead of answering.
    QString failure;

private:
    QStringList& log_;
};

// A joiner that records the galleries it was given.
class RecordingJoiner : public Joiner {
public:
    explicit RecordingJoiner(QStringList& log)
        : log_(log) {}
    bool StitchImages(clsWizGallery& aGallery) override;

private:
    QStringList& log_;
};

struct RecordingSubsystems {
    struct Wizard : WizardStarter {
        void Start(frmMain&) override { ++starts; }
        int starts = 0;
    } wizard;
    struct Preview : TourPreviewer {
        void PreviewTour(platform::ImgX& p, int d) override {
            size = QSize(p.Width(), p.Height());
            degrees = d;
        }
        QSize size;
        int degrees = -1;
    } preview;
    struct Update : UpdateWindow {
        void Check() override { ++checks; }
        int checks = 0;
    } update;
    Subsystems all() {
        Subsystems s;
        s.wizard = &wizard;
        s.preview = &preview;
        s.update = &update;
        return s;
    }
};

// A main window's surroundings with fake project windows: every window the table makes is a
// FakeChild added to the main window, and `log` records what was asked of them.
struct ShellEnv {
    // `machineLayer`: the installation's settings (none by default).
    explicit ShellEnv(const QByteArray& machineLayer = QByteArray());
    testsupport::TestEnv base;
    platform::ScriptedPrompts& prompts = base.prompts;
    platform::SettingsStore& settings = base.settings;
    RecordingSubsystems recorded;
    Subsystems subsystems = recorded.all();
    ShellContext context{base.services, subsystems};

    // Stores a setting: numbers as number values, anything else as text.
    void set(const QString& name, const QVariant& value,
             const QString& key = modRegistry_PelorixKey) {
        modRegistry_WriteValue(settings, key, name, value,
                               value.typeId() == QMetaType::Int ? 4 : 1);
    }
    QVariant get(const QString& name, const QString& key = modRegistry_PelorixKey) {
        return modRegistry_ReadValue(settings, key, name);
    }
    QStringList log;
    // The window in front as each project window was asked to close.
    QStringList frontAtClose;
    // The windows made so far, in order; a failed one stays listed while it lives.
    QList<FakeChild*> made;
    // The next window made fails to load.
    bool nextLoadFails = false;
};
