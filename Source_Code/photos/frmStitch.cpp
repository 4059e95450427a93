/*
 * Builds and drives the photo-joining window: a toolbar of 15 slots, a white background widget
 * holding a row of frmStitchBox picture boxes, a horizontal scroll bar and a status bar. Form_Load
 * prepares the image list, the blend mask and the marker timer. LoadImages then loads each gallery
 * photo into ImgX_ and shows it in a box, adding boxes as needed, and fitToPhotos fixes the window
 * height and the background's width. Mouse presses and moves on the boxes go to StitchDrag, which
 * was given the box list and both ImgX objects, except while commandRunning_ is set. Form_Unload
 * stops the timer and rejects the dialog.
 */
#include "photos/frmStitch.h"

#include "model/clsWizGallery.h"
#include "model/clsWizImage.h"
#include "model/modCommon.h"
#include "photos/frmStitchArtwork.h"
#include "photos/frmStitchDrag.h"
#include "photos/frmStitchImaging.h"
#include "platform/Error.h"
#include "platform/ImgX.h"
#include "platform/Progress.h"
#include "platform/Services.h"

#include <QAction>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <cmath>
#include <limits>

using platform::ImgX;

namespace {

// In milliseconds: the selected box's marker is toggled at this interval, so it blinks.
constexpr int kMarkerInterval = 200;

struct ButtonDesign {
    const char* caption;
    const char* toolTip;
};

// Index 1 to 15; separators at 3, 9 and 12.
const ButtonDesign kButtons[] = {
    {"Finish", "View your completed Virtual Tour."},
    {"Cancel", "Cancel your Virtual Tour creation."},
    {nullptr, nullptr},
    {"Bright", "Increase brightness of selected image."},
    {"Auto", "Automatically adjust brightness of the selected image."},
    {"Bright", "Decrease brightness of the selected image."},
    {"Contrast", "Increase contrast of the selcted image."},
    {"Contrast", "Decrease contrast of the selected image."},
    {nullptr, nullptr},
    {"Rotate", "Rotate image Left 90°"},
    {"Rotate", "Rotate image Right 90°"},
    {nullptr, nullptr},
    {"Restore", "Load original image."},
    {"Preview", "Preview how your tour will look on your website."},
    {"Tips", "Show Tips"},
};

// The "Stitch" source and the description go into the platform::Error thrown for a missing photo.
platform::Error stitchError(const QString& description) {
    return platform::Error(QStringLiteral("Stitch"), description);
}

} // namespace

// CustomizeWindowHint with only the title hint gives a title bar without close, minimise or
// maximise buttons.
frmStitch::frmStitch(platform::Services& services, PhotosHost& host, TourPreviewer* previewer,
                     QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , services_(services)
    , host_(host)
    , previewer_(previewer)
    , ImgX_(std::make_unique<ImgX>())
    , imgMask_(std::make_unique<ImgX>()) {
    setWindowTitle(QStringLiteral("Join Photos together"));
    setSizeGripEnabled(false);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    CoolBar1_ = new QWidget(this);
    auto* band = new QHBoxLayout(CoolBar1_);
    band->setContentsMargins(2, 2, 2, 2);
    ctlToolbar_ = new QToolBar(CoolBar1_);
    band->addWidget(ctlToolbar_);
    buildToolbar();
    // The bars keep the platform's colour, so that they stand apart from the white frame.
    QPalette bar = palette();
    bar.setColor(QPalette::Window, QGuiApplication::palette().color(QPalette::Window));
    CoolBar1_->setPalette(bar);
    CoolBar1_->setAutoFillBackground(true);

    picBackground_ = new QWidget(this);
    picBackground_->setAccessibleName(windowTitle());
    picBackground_->setPalette(white);
    picBackground_->setAutoFillBackground(true);

    ctlScroll_ = new QScrollBar(Qt::Horizontal, this);
    ctlScroll_->setRange(0, 100);
    ctlScroll_->setSingleStep(5);
    ctlScroll_->setPageStep(20);
    connect(ctlScroll_, &QScrollBar::valueChanged, this, &frmStitch::Scroll);

    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    status->setPalette(bar);
    status->setAutoFillBackground(true);
    statusText_ = new QLabel(status);
    status->addWidget(statusText_, 1);
    StatusBar_ = status;

    // The form's own box; further boxes are made while loading.
    auto* first = new frmStitchBox(0, *this, picBackground_);
    first->setCursor(StitchOpenHand());
    ctlImage_.push_back(first);

    picTimer_ = new QTimer(this);
    picTimer_->setInterval(kMarkerInterval);
    connect(picTimer_, &QTimer::timeout, this, &frmStitch::picTimer_Timer);

    drag_ = std::make_unique<StitchDrag>(ctlImage_, *ImgX_, *imgMask_);
}

frmStitch::~frmStitch() = default;

void frmStitch::buildToolbar() {
    ctlToolbar_->setMovable(false);
    ctlToolbar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ctlToolbar_->setIconSize(QSize(24, 24));
    int index = 0;
    // index counts every entry of kButtons, separators included, starting at 1: the same number
    // picks the picture and is passed to stitchToolbar.
    for (const ButtonDesign& design : kButtons) {
        ++index;
        QAction* action = nullptr;
        if (!design.caption) {
            action = ctlToolbar_->addSeparator();
        } else {
            QIcon icon;
            // Pictures at 24 and 48 pixels let the icon pick the sharper one on dense screens.
            for (int size : {24, 48})
                icon.addPixmap(StitchToolbarPicture(index, size));
            action = ctlToolbar_->addAction(icon, QString::fromUtf8(design.caption));
            action->setToolTip(QString::fromUtf8(design.toolTip));
            connect(action, &QAction::triggered, this, [this, index] { stitchToolbar(index); });
        }
        // Separators are stored too, so buttons_[i - 1] always belongs to index i.
        buttons_.push_back(action);
    }
}

QAction* frmStitch::ToolButton(int index) const {
    // index runs from 1; out of range gives null, and a separator's index gives its separator
    // action.
    return index >= 1 && index <= int(buttons_.size()) ? buttons_[size_t(index - 1)] : nullptr;
}

QString frmStitch::StatusText() const {
    return statusText_->text();
}

void frmStitch::SetStatus(const QString& text) {
    statusText_->setText(text);
}

// --- Loading ------------------------------------------------------------------------------------

bool frmStitch::Form_Load() {
    try {
        // InUse_ is set first; if loading fails, Form_Unload clears it again.
        InUse_ = true;
        ImgX_->SetOption(ImgX::OptionProgressEvents, 1);
        // The handler ignores the cancel flag, so progress can never stop an operation.
        ImgX_->SetProgressHandler([this](int percent, const QString& description, bool&) {
            ImgX_Progress(percent, description);
        });
        imgMask_->LoadPicture(StitchImaging::BlendMask());
        drag_->ForgetNeighbour();
        SelectedIndex_ = 0;
        const QScreen* screen = parentWidget() ? parentWidget()->screen() : this->screen();
        // Without a screen the width is taken as 1024. The window gets 90% of the screen width:
        // 1920 gives 1728.
        const int screenWidth = screen ? screen->geometry().width() : 1024;
        resize(int(std::nearbyint(screenWidth * 0.9)), height());
        // Called here with only box 0, so the window has a height and layout before any photo is
        // loaded.
        fitToPhotos();
        picTimer_->start();
        return true;
    } catch (const std::exception& e) {
        modCommon_ShowError(services_.prompts, QStringLiteral("Stitch: Form_Load"), e);
        Form_Unload();
        return false;
    }
}

bool frmStitch::fullTour() const {
    return !gallery_->InComplete();
}

int frmStitch::photoCount() const {
    return gallery_->Image(0).count();
}

int frmStitch::lastBox() const {
    // A full tour has one wrap box past the photos: 4 photos give boxes 0 to 4. Otherwise the
    // boxes are 0 to 3.
    return fullTour() ? photoCount() : photoCount() - 1;
}

void frmStitch::LoadImages() {
    platform::Progress& progress = services_.progress;
    try {
        const int N = photoCount();
        progress.Setup(0, N,
                       QStringLiteral("Your images are being loaded into the stitching area..."));
        // Gallery images count from 1: box k shows photo k + 1, and the wrap box k == N shows
        // photo 1. For N = 4: boxes 0..3 show photos 1..4 and box 4 shows photo 1.
        for (int k = 0; k <= lastBox(); ++k) {
            // The wrap box shows photo 1 again, which is loaded already.
            const std::shared_ptr<clsWizImage> photo = gallery_->Image(k == N ? 1 : k + 1).get();
            if (!photo)
                throw stitchError(QStringLiteral("Photo %1 is missing.").arg(k + 1));
            if (k != N)
                photo->LoadImage();
            // Entries go into the list in box order, since PlaceImage(k) then reads list item k
            // into box k.
            ImgX_->ListAdd(photo->ImgOriginal());
            PlaceImage(k);
            // Accessible names are set only for boxes that exist, each with its photo's file name.
            if (size_t(k) < ctlImage_.size())
                ctlImage_[size_t(k)]->setAccessibleName(QFileInfo(photo->Filename()).fileName());
            progress.Increment(1);
        }
        fitToPhotos();
        // The scroll bar shows only when the row of photos is wider than the window frame.
        ctlScroll_->setVisible(picBackground_->width() > frameGeometry().width());
        progress.Finish();
    } catch (const std::exception& e) {
        // On failure, progress is closed and the layout refitted to the boxes placed so far before
        // the error is shown.
        progress.Finish();
        fitToPhotos();
        modCommon_ShowError(services_.prompts, QStringLiteral("Stitch: LoadImages"), e);
    }
}

void frmStitch::fitToPhotos() {
    int tallest = 0;
    for (const frmStitchBox* placed : ctlImage_)
        tallest = std::max(tallest, placed->Picture().height());
    // The window's frame (title bar) is not part of its height but must fit on the screen too.
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : this->screen();
    // Without a screen there is no limit on the height.
    const int available = screen ? screen->availableGeometry().height() -
                                       style()->pixelMetric(QStyle::PM_TitleBarHeight)
                                 : std::numeric_limits<int>::max();
    setFixedHeight(StitchLayout::WindowHeight(Bars(), tallest, available));
    Form_Resize();
    const frmStitchBox* last = ctlImage_.back();
    // The background ends at the last box's right edge (right() + 1 is x + width), so scrolling
    // reaches exactly the end of the row.
    picBackground_->resize(last->geometry().right() + 1, picBackground_->height());
    for (frmStitchBox* placed : ctlImage_)
        centreInFrame(*placed);
}

void frmStitch::centreInFrame(frmStitchBox& placed) {
    // Only the vertical position changes: the box keeps its x and takes the top that
    // StitchGeometry gives for the background's current height.
    placed.move(placed.x(),
                StitchGeometry::PlacedBox(placed.x(), placed.size(), picBackground_->height()).top);
}

void frmStitch::PlaceImage(int k) {
    try {
        // LoadImages calls this with k rising from 0, so k equals ctlImage_.size() here and the
        // new box lands at index k, just right of the previous one.
        if (size_t(k) >= ctlImage_.size()) {
            const QRect before = ctlImage_.back()->geometry();
            auto* made = new frmStitchBox(k, *this, picBackground_);
            made->setCursor(StitchOpenHand());
            made->move(before.x() + before.width(), 0);
            ctlImage_.push_back(made);
        }
        frmStitchBox* target = ctlImage_[size_t(k)];
        ImgX_->ListItem(k);
        target->SetPicture(ImgX_->Picture());
        target->show();
        centreInFrame(*target);
    } catch (const std::exception& e) {
        modCommon_ShowError(services_.prompts, QStringLiteral("Stitch: PlaceImage"), e);
    }
}

// --- Layout and scrolling -----------------------------------------------------------------------

void frmStitch::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    Form_Resize();
}

StitchLayout::Bars frmStitch::Bars() const {
    return {CoolBar1_->sizeHint().height(), ctlScroll_->sizeHint().height(),
            StatusBar_->sizeHint().height()};
}

// The height is fixed (fitToPhotos sets it); only the width follows the user.
void frmStitch::Form_Resize() {
    try {
        const StitchLayout::Bars bars = Bars();
        CoolBar1_->setGeometry(0, 0, width(), bars.coolBar);
        StatusBar_->setGeometry(0, height() - bars.statusBar, width(), bars.statusBar);
        // The scroll bar sits right above the status bar. For example, a height of 600 with a
        // 20-pixel scroll bar and a 22-pixel status bar puts its top at 558.
        const int scrollTop = height() - bars.scrollBar - bars.statusBar;
        ctlScroll_->setGeometry(0, scrollTop, width(), bars.scrollBar);
        // The background keeps its x, which is the scroll offset, and its width; only its top and
        // height follow the bars.
        picBackground_->setGeometry(picBackground_->x(), bars.coolBar, picBackground_->width(),
                                    scrollTop - bars.coolBar);
    } catch (const std::exception& e) {
        modCommon_ShowError(services_.prompts, QStringLiteral("Stitch: Form_Resize"), e);
    }
}

void frmStitch::Scroll(int value) {
    // travel is how far the background can move. Value 0 to 100 maps x from 0 to -travel: a width
    // of 3000, a bar of 1000 and value 50 give x = -1000.
    const double travel = picBackground_->width() - ctlScroll_->width();
    picBackground_->move(int(std::nearbyint(travel * value / -100.0)), picBackground_->y());
}

// --- The mouse on the boxes ---------------------------------------------------------------------

void frmStitch::MouseDown(int index, Qt::MouseButton, QPoint pos) {
    // While a command runs, a press is refused at the drag and neither the selection nor the
    // marker changes.
    if (commandRunning_) {
        drag_->Refuse();
        return;
    }
    try {
        // The old selection's marker is erased before the selection moves, so no blink is left
        // behind on it.
        if (SelectedIndex_ >= 0 && size_t(SelectedIndex_) < ctlImage_.size())
            ctlImage_[size_t(SelectedIndex_)]->EraseMarker();
        SelectedIndex_ = index;
        drag_->Press(index, pos);
    } catch (const std::exception& e) {
        modCommon_ShowError(services_.prompts, QStringLiteral("Stitch: ctlImage_MouseDown"), e);
    }
}

void frmStitch::MouseMove(int index, Qt::MouseButtons buttons, QPoint pos) {
    if (commandRunning_)
        return;
    try {
        drag_->Move(index, buttons, pos);
    } catch (const std::exception& e) {
        modCommon_ShowError(services_.prompts, QStringLiteral("Stitch: ctlImage_MouseMove"), e);
    }
}

void frmStitch::doDrawOverlap() {
    drag_->doDrawOverlap(SelectedIndex_);
}

// The release is not checked against commandRunning_, so it always reaches the drag.
void frmStitch::MouseUp(int index, Qt::MouseButton, QPoint) {
    try {
        drag_->Release(index);
    } catch (const std::exception& e) {
        modCommon_ShowError(services_.prompts, QStringLiteral("Stitch: ctlImage_MouseUp"), e);
    }
}

void frmStitch::picTimer_Timer() {
    try {
        // Does nothing when no valid box is selected, so a negative or stale index never reaches
        // ctlImage_.
        if (SelectedIndex_ < 0 || SelectedIndex_ >= BoxCount())
            return;
        ctlImage_[size_t(SelectedIndex_)]->ToggleMarker();
    } catch (const std::exception& e) {
        modCommon_ShowError(services_.prompts, QStringLiteral("Stitch: picTimer_Timer"), e);
    }
}

// --- Unloading ----------------------------------------------------------------------------------

void frmStitch::Form_Unload() {
    // Cleared before the dialog closes, together with stopping the marker timer.
    InUse_ = false;
    picTimer_->stop();
    // The boxes, the image list and the imaging objects go with the window, which its joiner
    // destroys once it has closed.
    done(QDialog::Rejected);
}
