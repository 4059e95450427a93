#include "platform/Prompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>

namespace platform {

namespace {

// The last return is reached only for a value outside the enumeration.
QMessageBox::StandardButton toQt(Answer a) {
    switch (a) {
    case Answer::Ok:
        return QMessageBox::Ok;
    case Answer::Cancel:
        return QMessageBox::Cancel;
    case Answer::Yes:
        return QMessageBox::Yes;
    case Answer::No:
        return QMessageBox::No;
    case Answer::Retry:
        return QMessageBox::Retry;
    case Answer::Abort:
        return QMessageBox::Abort;
    case Answer::Ignore:
        return QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

// Each set becomes the OR of its Qt flags; for example, YesNoCancel gives Yes | No | Cancel.
QMessageBox::StandardButtons toQt(Buttons b) {
    switch (b) {
    case Buttons::Ok:
        return QMessageBox::Ok;
    case Buttons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Buttons::RetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    case Buttons::AbortRetryIgnore:
        return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

// Exclamation is shown with Qt's Warning icon.
QMessageBox::Icon toQt(Icon i) {
    switch (i) {
    case Icon::None:
        return QMessageBox::NoIcon;
    case Icon::Critical:
        return QMessageBox::Critical;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::Exclamation:
        return QMessageBox::Warning;
    case Icon::Information:
        return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

// `offered` matters only when the box was closed without a button. A YesNo box closed with Escape
// therefore returns Cancel, which is not among the offered buttons.
Answer fromQt(int button, Buttons offered) {
    switch (button) {
    case QMessageBox::Ok:
        return Answer::Ok;
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Retry:
        return Answer::Retry;
    case QMessageBox::Abort:
        return Answer::Abort;
    case QMessageBox::Ignore:
        return Answer::Ignore;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    default:
        // Closed with Escape or the frame's close button.
        return offered == Buttons::Ok ? Answer::Ok : Answer::Cancel;
    }
}

// A dialog made on the heap over its owner. The owner may be deleted while the dialog is open,
// taking the dialog with it; the guard then reads as null and the dialog counts as cancelled.
template <typename Dialog>
class OwnedDialog {
public:
    // The owner is appended as the last constructor argument, so Dialog must take its parent last.
    // QMessageBox(icon, title, text, buttons, parent) fits this, and the others are built from the
    // owner alone.
    template <typename... Args>
    explicit OwnedDialog(const QtPrompts::Placement& place, Args&&... args)
        : dialog_(new Dialog(std::forward<Args>(args)..., place.owner)) {
        if (place.onTop)
            dialog_->setWindowFlag(Qt::WindowStaysOnTopHint);
    }
    // Copying is deleted because the destructor deletes the dialog; two copies would delete it
    // twice.
    OwnedDialog(const OwnedDialog&) = delete;
    OwnedDialog& operator=(const OwnedDialog&) = delete;
    // If the owner already deleted the dialog, data() is null and the delete does nothing.
    ~OwnedDialog() { delete dialog_.data(); }

    Dialog* operator->() const { return dialog_.data(); }
    // exec()'s result; QDialog::Rejected when the dialog went away meanwhile.
    int exec() {
        const int result = dialog_->exec();
        // The guard is read after exec() because exec()'s event loop may delete the owner, and the
        // dialog with it.
        return dialog_ ? result : int(QDialog::Rejected);
    }

private:
    QPointer<Dialog> dialog_;
};

// The file dialog's choice, or the empty text.
QString chosenFile(OwnedDialog<QFileDialog>& dialog) {
    // An accepted dialog with no selection also yields the empty text, the same result as a
    // cancel.
    if (dialog.exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return {};
    return dialog->selectedFiles().constFirst();
}

} // namespace

// The scan stops at the first match in topLevelWidgets() order, so with several such windows the
// earlier one wins.
QtPrompts::Placement QtPrompts::placement() const {
    Placement place;
    QWidget* topmost = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = w->windowType();
        if (w->isVisible() && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint) &&
            (type == Qt::Window || type == Qt::Dialog || type == Qt::Tool)) {
            topmost = w;
            break;
        }
    }
    // A window that ends itself as it closes (the title window when its time is up) would take
    // the dialog with it; the dialog then only stays above others as that window does.
    if (topmost && !topmost->testAttribute(Qt::WA_DeleteOnClose))
        place.owner = topmost;
    // Fallbacks in order: the active modal dialog, then the active window, then the parent given
    // at construction. Any of them may be null, which leaves a dialog without an owner.
    if (!place.owner)
        place.owner = QApplication::activeModalWidget();
    if (!place.owner)
        place.owner = QApplication::activeWindow();
    if (!place.owner)
        place.owner = parent_;
    // This is true whenever a stays-on-top window was found, even one rejected as owner because it
    // deletes itself on close.
    place.onTop =
        topmost ||
        (place.owner && place.owner->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    return place;
}

Answer QtPrompts::message(const Message& m) {
    // The arguments follow QMessageBox's constructor order: icon, title, text, buttons.
    OwnedDialog<QMessageBox> box(placement(), toQt(m.icon), m.title, m.text, toQt(m.buttons));
    // The texts are plain, and often carry outside words (file names, error descriptions, a
    // server's reply) that must show as they are, never be taken for markup.
    box->setTextFormat(Qt::PlainText);
    box->setDefaultButton(toQt(m.defaultButton));
    const int pressed = box.exec();
    // The offered buttons are passed along so that a box closed without a button still maps to an
    // answer.
    return fromQt(pressed, m.buttons);
}

QString QtPrompts::input(const InputRequest& r) {
    OwnedDialog<QInputDialog> dialog(placement());
    dialog->setWindowTitle(r.title);
    dialog->setLabelText(r.prompt);
    dialog->setInputMode(QInputDialog::TextInput);
    dialog->setTextValue(r.defaultText);
    // Cancel and an accepted empty text both return an empty QString, so callers cannot tell them
    // apart.
    return dialog.exec() == QDialog::Accepted ? dialog->textValue() : QString();
}

QString QtPrompts::openFile(const FileRequest& r) {
    OwnedDialog<QFileDialog> dialog(placement());
    dialog->setWindowTitle(r.title);
    dialog->setDirectory(r.initialDir);
    dialog->setNameFilter(r.filter);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // Only a file that already exists can be chosen.
    dialog->setFileMode(QFileDialog::ExistingFile);
    if (!r.fileName.isEmpty())
        dialog->selectFile(r.fileName);
    return chosenFile(dialog);
}

QString QtPrompts::saveFile(const FileRequest& r) {
    OwnedDialog<QFileDialog> dialog(placement());
    dialog->setWindowTitle(r.title);
    dialog->setDirectory(r.initialDir);
    dialog->setNameFilter(r.filter);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // The system's save dialogs do not ask before replacing a file.
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    // The suffix is added when the typed name has no extension.
    dialog->setDefaultSuffix(r.defaultSuffix);
    if (!r.fileName.isEmpty())
        dialog->selectFile(r.fileName);
    return chosenFile(dialog);
}

QString QtPrompts::folder(const QString& title, const QString& initialDir) {
    OwnedDialog<QFileDialog> dialog(placement());
    dialog->setWindowTitle(title);
    dialog->setDirectory(initialDir);
    // Directory mode with ShowDirsOnly lets the user pick a folder and hides plain files.
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    return chosenFile(dialog);
}

Answer ScriptedPrompts::message(const Message& m) {
    // The request is recorded before the script is consulted, so shown_ also holds prompts that no
    // script entry answered.
    shown_.push_back({Kind::Message, m, {}, {}});
    if (answers_.empty())
        return m.defaultButton;
    const Answer a = answers_.front();
    answers_.erase(answers_.begin());
    return a;
}

QString ScriptedPrompts::nextReply() {
    if (replies_.empty())
        return {};
    QString r = replies_.front();
    replies_.erase(replies_.begin());
    return r;
}

QString ScriptedPrompts::input(const InputRequest& r) {
    shown_.push_back({Kind::Input, {}, r, {}});
    return nextReply();
}

QString ScriptedPrompts::openFile(const FileRequest& r) {
    shown_.push_back({Kind::OpenFile, {}, {}, r});
    return nextReply();
}

QString ScriptedPrompts::saveFile(const FileRequest& r) {
    shown_.push_back({Kind::SaveFile, {}, {}, r});
    return nextReply();
}

QString ScriptedPrompts::folder(const QString& title, const QString& initialDir) {
    // The folder request is stored as a FileRequest holding only the title and the starting
    // folder; its other fields stay empty.
    FileRequest r;
    r.title = title;
    r.initialDir = initialDir;
    shown_.push_back({Kind::Folder, {}, {}, r});
    return nextReply();
}

// Only message-box entries count; input and file requests are left out.
QStringList ScriptedPrompts::messages() const {
    QStringList texts;
    for (const Shown& s : shown_)
        if (s.kind == Kind::Message)
            texts << s.message.text;
    return texts;
}

} // namespace platform
