#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QWidget;

namespace platform {

// The program's message boxes, input boxes and common file dialogs go through this seam so
// that tests can script the user's answers and check the exact texts shown.

enum class Icon { None, Critical, Question, Exclamation, Information };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class Answer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

struct Message {
    QString text;
    QString title;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
    // The button that Enter presses; Ok, Yes or No, ... (must be one of `buttons`).
    Answer defaultButton = Answer::Ok;
};

struct InputRequest {
    QString prompt;
    QString title;
    QString defaultText;
};

struct FileRequest {
    QString title;
    // Qt filter text: "Pelorix Roamcraft Project (*.ovo);;All Files (*)"
    QString filter;
    QString initialDir;
    // Proposed file name (save) or pre-selected file (open).
    QString fileName;
    // Added when the user types a name without an extension ("ovo", no dot).
    QString defaultSuffix;
};

class Prompts {
public:
    virtual ~Prompts() = default;
    // Shows a modal message box and returns the button pressed.
    virtual Answer message(const Message& m) = 0;
    // Shows a modal input box; Cancel gives the empty text, as the system's input box does.
    virtual QString input(const InputRequest& r) = 0;
    // Common open and save dialogs: the chosen path, or the empty text when cancelled.
    virtual QString openFile(const FileRequest& r) = 0;
    virtual QString saveFile(const FileRequest& r) = 0;
    // Picks a folder; the empty text when cancelled.
    virtual QString folder(const QString& title, const QString& initialDir) = 0;
};

// Real dialogs with Qt widgets. Each is shown over the window the user is looking at when it
// comes up (see placement()), so that it is never hidden under a window that stays above the
// others, such as the progress window of a build, and its buttons can always be reached.
class QtPrompts : public Prompts {
public:
    explicit QtPrompts(QWidget* parent = nullptr)
        : parent_(parent) {}
    Answer message(const Message& m) override;
    QString input(const InputRequest& r) override;
    QString openFile(const FileRequest& r) override;
    QString saveFile(const FileRequest& r) override;
    QString folder(const QString& title, const QString& initialDir) override;

    struct Placement {
        // The window the dialog is parented to and centred on; null for none.
        QWidget* owner = nullptr;
        // The dialog stays above other windows, as its owner does.
        bool onTop = false;
    };
    // Where a dialog shown now goes: over the program's visible window that stays above the
    // others (the progress window while a build runs; the first one found when there are
    // several), else over the modal dialog in use, else over the active window, else over the
    // `parent` given at construction. While such a window is on the screen the dialog stays
    // above others too, also when it is not placed over it (a window that deletes itself as
    // it closes is never made the owner).
    Placement placement() const;

private:
    QWidget* parent_;
};

// For tests: answers come from a script, in order; everything shown is recorded. With the
// script empty, a message box answers with its default button, an input box and a dialog
// with the empty text (as if cancelled).
class ScriptedPrompts : public Prompts {
public:
    enum class Kind { Message, Input, OpenFile, SaveFile, Folder };
    struct Shown {
        Kind kind;
        Message message;    // Kind::Message
        InputRequest input; // Kind::Input
        FileRequest file;   // Kind::OpenFile, Kind::SaveFile; title also for Kind::Folder
    };

    void answer(Answer a) { answers_.push_back(a); }
    // The next input box, file dialog or folder picker gives this text.
    void reply(const QString& text) { replies_.push_back(text); }

    Answer message(const Message& m) override;
    QString input(const InputRequest& r) override;
    QString openFile(const FileRequest& r) override;
    QString saveFile(const FileRequest& r) override;
    QString folder(const QString& title, const QString& initialDir) override;

    const std::vector<Shown>& shown() const { return shown_; }
    // Texts of the message boxes shown so far, in order.
    QStringList messages() const;
    void clear() { shown_.clear(); }

private:
    QString nextReply();

    std::vector<Answer> answers_;
    std::vector<QString> replies_;
    std::vector<Shown> shown_;
};

} // namespace platform
