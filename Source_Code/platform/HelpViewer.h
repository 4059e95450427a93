#pragma once

#include <QString>
#include <QWidget>
#include <vector>

class QTextBrowser;
class QToolButton;

namespace platform {

// The help that the program calls by help file name and topic. The help file is a name such as
// "<install folder>/Roamcraft.hlp"; its pages are HTML files in the folder "help" beside it:
// index.html for the contents and topic-<number>.html for a numbered topic.

// The topic that asks for the contents page.
inline constexpr int HelpContents = 0;

// The folder of pages that stands for a help file: the file's folder followed by "help/"
// ("/opt/r/Roamcraft.hlp" gives "/opt/r/help/"; a bare "Roamcraft.hlp" gives "./help/").
QString helpFolderFor(const QString& helpFile);

// The page of a topic: "index.html" for HelpContents, "topic-<n>.html" for a topic n > 0, and
// the empty text for a negative topic, which has no page.
QString helpPageFor(int topic);

// The help seam: windows that open help hold one of these.
class Help {
public:
    virtual ~Help() = default;
    // Shows `topic` of `helpFile`. Throws platform::Error, with a description fit to show the
    // user, when the help folder or the topic's page is missing.
    virtual void showHelp(const QString& helpFile, int topic) = 0;
};

// The help window: one window that shows the pages in a text browser with Contents, Back and
// Forward buttons; links between pages stay in the window, web and mail links open in the
// user's own programs. Closing the window hides it; the next call shows it again. Give it the
// main window as parent so that it closes with the program.
class HelpViewer : public QWidget, public Help {
    Q_OBJECT

public:
    explicit HelpViewer(QWidget* parent = nullptr);

    void showHelp(const QString& helpFile, int topic) override;

    // The page shown, as a local file path; empty before the first page.
    QString currentPage() const;

private:
    void updateTitle();

    QTextBrowser* browser_;
    QToolButton* contents_;
    QString folder_;
};

// For tests: records every call and, when told, fails the next one as the viewer would.
class RecordingHelp : public Help {
public:
    struct Call {
        QString helpFile;
        int topic;
    };

    // The next call throws a platform::Error with this description.
    void failNext(const QString& description) { failure_ = description; }
    void showHelp(const QString& helpFile, int topic) override;
    const std::vector<Call>& calls() const { return calls_; }

private:
    QString failure_;
    std::vector<Call> calls_;
};

} // namespace platform
