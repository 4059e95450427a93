/*
 * Shows a tour's demo page in a fixed-size dialog filled by a web view whose page is built on the
 * window's own profile, parented to the window. PrepareDemo sets the title, sizes and centres the
 * window through fitOuterSize and loads the local page named for the angle; ShowDemo then runs the
 * window modally. fitOuterSize runs again on each move, because the frame's size is only known
 * once the window system has framed the window.
 */
#include "photos/frmHelp.h"

#include "model/modCommon.h"
#include "model/wizStrings.h"
#include "photos/GalleryIcons.h"
#include "photos/modOvoCreator_PreviewTour.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

frmHelp::frmHelp(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                         Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , profile_(new QWebEngineProfile(this)) {
    setWindowIcon(TourIcon(32, QColor(0xc0, 0x00, 0x00)));
    txtHelp = new QWebEngineView(this);
    txtHelp->setObjectName(QStringLiteral("txtHelp"));
    txtHelp->setPage(new QWebEnginePage(profile_, txtHelp));
    txtHelp->setContextMenuPolicy(Qt::NoContextMenu);
    txtHelp->setAccessibleName(QStringLiteral("Virtual Tour Demo"));
    txtHelp->move(0, 0);
    modCommon_SetTopMost(this, false);
}

frmHelp::~frmHelp() {
    // The page must go before the profile it was made with.
    delete txtHelp;
}

void frmHelp::ShowDemo(int sDegrees, const QString& demoFolder) {
    PrepareDemo(sDegrees, demoFolder);
    exec();
}

void frmHelp::PrepareDemo(int sDegrees, const QString& demoFolder) {
    setWindowTitle(App_Title + QStringLiteral(" Virtual Tour Demo"));
    fitOuterSize();
    txtHelp->setUrl(QUrl::fromLocalFile(
        QFileInfo(demoFolder + modOvoCreator_DemoPageName(sDegrees)).absoluteFilePath()));
}

void frmHelp::fitOuterSize() {
    // Before framing, frameGeometry equals geometry, so inner is OuterSize itself. Afterwards the
    // frame's extra is taken off; for example, a frame adding 8 x 31 gives an inner size of 316 x
    // 213.
    const QSize inner = OuterSize - (frameGeometry().size() - size());
    // Once the size is right and fixed, later moves return here, so the window is not recentred
    // each time it moves.
    if (inner == size() && minimumSize() == maximumSize())
        return;
    setFixedSize(inner);
    // Centres the outer size on this window's screen, or on the primary screen when it has none
    // yet; with no screen at all the window keeps its position.
    if (const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() -
             QPoint(OuterSize.width() / 2, OuterSize.height() / 2));
}

void frmHelp::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The web view always fills the whole client area.
    txtHelp->setGeometry(rect());
}

void frmHelp::moveEvent(QMoveEvent* event) {
    QDialog::moveEvent(event);
    // The window system frames a shown window a moment later and moves it to make room.
    fitOuterSize();
}
