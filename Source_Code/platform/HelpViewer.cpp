/*
 * Maps a help file name and topic number to an HTML page in a folder beside it and shows that page
 * in one reusable window. showHelp checks that the folder and the page exist before touching the
 * window, so a failed call leaves the window as it was, then remembers the folder for the Contents
 * button and the search paths. The title follows each page's document title. RecordingHelp stands
 * in for the window in tests, keeping every call in order.
 */
#include "platform/HelpViewer.h"

#include "platform/Error.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace platform {

namespace {
const QString Source = QStringLiteral("Help");
}

QString helpFolderFor(const QString& helpFile) {
    return QFileInfo(helpFile).path() + QStringLiteral("/help/");
}

QString helpPageFor(int topic) {
    // Topic 0 is the contents; a negative topic falls through to the empty page, which showHelp
    // reports as missing.
    if (topic == HelpContents)
        return QStringLiteral("index.html");
    if (topic > 0)
        return QStringLiteral("topic-%1.html").arg(topic);
    return {};
}

HelpViewer::HelpViewer(QWidget* parent)
    : QWidget(parent, Qt::Window)
    , browser_(new QTextBrowser(this))
    , contents_(new QToolButton(this)) {
    auto* back = new QToolButton(this);
    auto* forward = new QToolButton(this);
    contents_->setText(tr("Contents"));
    back->setText(tr("Back"));
    forward->setText(tr("Forward"));
    // Both start disabled; the browser's backwardAvailable and forwardAvailable signals enable
    // them once there is history.
    back->setEnabled(false);
    forward->setEnabled(false);

    browser_->setOpenLinks(true);
    browser_->setOpenExternalLinks(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(contents_);
    buttons->addWidget(back);
    buttons->addWidget(forward);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(browser_);

    connect(contents_, &QToolButton::clicked, this, [this] {
        browser_->setSource(QUrl::fromLocalFile(folder_ + helpPageFor(HelpContents)));
    });
    connect(back, &QToolButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward, &QToolButton::clicked, browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QToolButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward, &QToolButton::setEnabled);
    connect(browser_, &QTextBrowser::sourceChanged, this, &HelpViewer::updateTitle);
    resize(640, 560);
    updateTitle();
}

void HelpViewer::showHelp(const QString& helpFile, int topic) {
    const QString folder = helpFolderFor(helpFile);
    if (!QFileInfo(folder).isDir())
        throw Error(Source, QStringLiteral("The help pages cannot be found: the folder \"%1\" "
                                           "does not exist.")
                                .arg(QDir::toNativeSeparators(folder)));
    const QString page = helpPageFor(topic);
    const QString path = QDir(folder).absoluteFilePath(page);
    // An empty page would make path the folder itself, so it is rejected by name as well as by the
    // isFile test.
    if (page.isEmpty() || !QFileInfo(path).isFile())
        throw Error(Source, QStringLiteral("Help topic %1 cannot be found in \"%2\".")
                                .arg(topic == HelpContents ? QStringLiteral("Contents")
                                                           : QString::number(topic),
                                     QDir::toNativeSeparators(folder)));
    // Kept absolute with a trailing '/' so the Contents button can append "index.html" to it
    // directly.
    folder_ = QFileInfo(folder).absoluteFilePath() + QLatin1Char('/');
    browser_->setSearchPaths({folder_});
    browser_->setSource(QUrl::fromLocalFile(path));
    if (!isVisible()) {
        // Each time it opens: whole on the screen, in its middle.
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect free = screen->availableGeometry();
            // Example: with 1920x1040 free, the window may be at most 1728x936, so the default
            // 640x560 keeps its size and is centred.
            resize(size().boundedTo(free.size() * 9 / 10));
            move(free.center() - rect().center());
        }
    }
    show();
    raise();
    activateWindow();
}

QString HelpViewer::currentPage() const {
    return browser_->source().toLocalFile();
}

void HelpViewer::updateTitle() {
    const QString title = browser_->documentTitle();
    setWindowTitle(title.isEmpty() ? tr("Help") : title);
}

void RecordingHelp::showHelp(const QString& helpFile, int topic) {
    calls_.push_back(Call{helpFile, topic});
    if (!failure_.isEmpty()) {
        // The call is recorded before it fails, and exchange clears the description so that only
        // this one call throws.
        const QString description = std::exchange(failure_, QString());
        throw Error(Source, description);
    }
}

} // namespace platform
