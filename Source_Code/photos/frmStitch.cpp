#include "photos/frmStitch.h"

#include "model/clsWizGallery.h"
#include "model/clsWizImage.h"
#include "model/modCommon.h"
#include "model/modRegistry_TourPassPhrase.h"
#include "model/wizStrings.h"
#include "photos/PhotoWindows.h"
#include "photos/PhotosHost.h"
#include "photos/frmStitchArtwork.h"
#include "photos/frmStitchImaging.h"
#include "platform/Error.h"
#include "platform/HelpViewer.h"
#include "platform/ImgX.h"
#include "platform/Progress.h"
#include "platform/Prompts.h"
#include "platform/Services.h"
#include "platform/TempFiles.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <cmath>

using platform::ImgX;
using StitchGeometry::Box;

namespace {

// 6405 twips at 15 twips per pixel; only the width can be changed.
constexpr int kWindowHeight = 427;
constexpr int kMarkerInterval = 200;
constexpr int kHelpTopic = 1014;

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

platform::Error stitchError(const QString& description) {
    return platform::Error(QStringLiteral("Stitch"), description);
}

} // namespace

frmStitch::frmStitch(platform::Services& services, PhotosHost& host, TourPreviewer* previewer,
                     QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , services_(services)
    , host_(host)
    , previewer_(previewer) {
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
    CoolBar1_->setAutoFillBackground(true);
    QPalette bar = CoolBar1_->palette();
    bar.setColor(QPalette::Window, QGuiApplication::palette().color(QPalette::Window));
    CoolBar1_->setPalette(bar);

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
}

frmStitch::~frmStitch() = default;

void frmStitch::buildToolbar() {
    ctlToolbar_->setMovable(false);
    ctlToolbar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ctlToolbar_->setIconSize(QSize(24, 24));
    int index = 0;
    for (const ButtonDesign& design : kButtons) {
        ++index;
        QAction* action = nullptr;
        if (!design.caption) {
            action = ctlToolbar_->addSeparator();
        } else {
            QIcon icon;
            for (int size : {24, 48})
                icon.addPixmap(StitchToolbarPicture(index, size));
            action = ctlToolbar_->addAction(icon, QString::fromUtf8(design.caption));
            action->setToolTip(QString::fromUtf8(design.toolTip));
            connect(action, &QAction::triggered, this, [this, index] { stitchToolbar(index); });
        }
        buttons_.push_back(action);
    }
}

QAction* frmStitch::ToolButton(int index) const {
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
        InUse_ = true;
        ImgX_ = std::make_unique<ImgX>();
        imgNeighbour_ = std::make_unique<ImgX>();
        imgCurrent_ = std::make_unique<ImgX>();
        imgMask_ = std::make_unique<ImgX>();
        imgResult_ = std::make_unique<ImgX>();
        ImgX_->SetOption(ImgX::OptionProgressEvents, 1);
        ImgX_->SetProgressHandler([this](int percent, const QString& description, bool&) {
            ImgX_Progress(percent, description);
        });
        imgMask_->LoadPicture(StitchImaging::BlendMask());
        CachedNeighbour_ = -1;
        SelectedIndex_ = 0;
        const QScreen* screen = parentWidget() ? parentWidget()->screen() : this->screen();
        const int screenWidth = screen ? screen->geometry().width() : 1024;
        setFixedHeight(kWindowHeight);
        resize(int(std::nearbyint(screenWidth * 0.9)), kWindowHeight);
        Form_Resize();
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
    return fullTour() ? photoCount() : photoCount() - 1;
}

Box frmStitch::box(int k) const {
    const QRect r = ctlImage_.at(size_t(k))->geometry();
    return {r.x(), r.y(), r.width(), r.height()};
}

void frmStitch::LoadImages() {
    platform::Progress& progress = services_.progress;
    try {
        const int N = photoCount();
        progress.Setup(0, N,
                       QStringLiteral("Your images are being loaded into the stitching area..."));
        for (int k = 0; k <= lastBox(); ++k) {
            // The wrap box shows photo 1 again, which is loaded already.
            const std::shared_ptr<clsWizImage> photo = gallery_->Image(k == N ? 1 : k + 1).get();
            if (!photo)
                throw stitchError(QStringLiteral("Photo %1 is missing.").arg(k + 1));
            if (k != N)
                photo->LoadImage();
            ImgX_->ListAdd(photo->ImgOriginal());
            PlaceImage(k);
            if (size_t(k) < ctlImage_.size())
                ctlImage_[size_t(k)]->setAccessibleName(QFileInfo(photo->Filename()).fileName());
            progress.Increment(1);
        }
        setFrameWidth();
        ctlScroll_->setVisible(picBackground_->width() > frameGeometry().width());
        progress.Finish();
    } catch (const std::exception& e) {
        progress.Finish();
        setFrameWidth();
        modCommon_ShowError(services_.prompts, QStringLiteral("Stitch: LoadImages"), e);
    }
}

void frmStitch::setFrameWidth() {
    const frmStitchBox* last = ctlImage_.back();
    picBackground_->resize(last->geometry().right() + 1, picBackground_->height());
}

void frmStitch::PlaceImage(int k) {
    try {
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
        const Box placed =
            StitchGeometry::PlacedBox(target->x(), target->size(), picBackground_->height());
        target->move(placed.left, placed.top);
    } catch (const std::exception& e) {
        modCommon_ShowError(services_.prompts, QStringLiteral("Stitch: PlaceImage"), e);
    }
}

// --- Layout and scrolling -----------------------------------------------------------------------

void frmStitch::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    Form_Resize();
}

void frmStitch::Form_Resize() {
    try {
        if (height() != kWindowHeight)
            setFixedHeight(kWindowHeight);
        const int coolBarHeight = CoolBar1_->sizeHint().height();
        const int statusHeight = StatusBar_->sizeHint().height();
        const int scrollHeight = ctlScroll_->sizeHint().height();
        CoolBar1_->setGeometry(0, 0, width(), coolBarHeight);
        StatusBar_->setGeometry(0, height() - statusHeight, width(), statusHeight);
        const int scrollTop = height() - scrollHeight - statusHeight;
        ctlScroll_->setGeometry(0, scrollTop, width(), scrollHeight);
        picBackground_->setGeometry(picBackground_->x(), coolBarHeight, picBackground_->width(),
                                    scrollTop - coolBarHeight);
    } catch (const std::exception& e) {
        modCommon_ShowError(services_.prompts, QStringLiteral("Stitch: Form_Resize"), e);
    }
}

void frmStitch::Scroll(int value) {
    const double travel = picBackground_->width() - ctlScroll_->width();
    picBackground_->move(int(std::nearbyint(travel * value / -100.0)), picBackground_->y());
}

// --- The mouse on the boxes ---------------------------------------------------------------------

void frmStitch::MouseDown(int index, Qt::MouseButton, QPoint pos) {
    if (commandRunning_) {
        PressPosition_.reset();
        return;
    }
    try {
        PressPosition_ = pos;
        if (SelectedIndex_ >= 0 && size_t(SelectedIndex_) < ctlImage_.size())
            ctlImage_[size_t(SelectedIndex_)]->EraseMarker();
        SelectedIndex_ = index;
        frmStitchBox* pressed = ctlImage_.at(size_t(index));
        pressed->raise();
        ImgX_->ListItem(index);
        imgCurrent_->Copy(*ImgX_);
        // Until this press draws, the box keeps its own photo: a drawing left from an earlier
        // press (of this box or another) must never become its picture.
        imgResult_->Copy(*imgCurrent_);
        if (index > 0)
            pressed->setCursor(StitchClosedHand());
        MouseIsDown_ = true;
        OverlapDrawn_ = false;
    } catch (const std::exception& e) {
        modCommon_ShowError(services_.prompts, QStringLiteral("Stitch: ctlImage_MouseDown"), e);
    }
}

void frmStitch::MouseMove(int index, Qt::MouseButtons buttons, QPoint pos) {
    if (!(buttons & Qt::LeftButton) || index <= 0 || commandRunning_ || !PressPosition_)
        return;
    try {
        const Box neighbour = box(index - 1);
        const int dx =
            StitchGeometry::AllowedShift(box(index), neighbour, PressPosition_->x() - pos.x());
        const int dy = PressPosition_->y() - pos.y();
        for (size_t k = size_t(index); k < ctlImage_.size(); ++k)
            ctlImage_[k]->move(ctlImage_[k]->pos() - QPoint(dx, dy));
        overlap_ = StitchGeometry::OverlapOf(box(index), neighbour);
        Overlapping_ = overlap_.overlapping;
        if (Overlapping_ && index - 1 != CachedNeighbour_) {
            CachedNeighbour_ = index - 1;
            ImgX_->ListItem(index - 1);
            imgNeighbour_->Copy(*ImgX_);
            ImgX_->ListItem(index);
        }
        if (Busy_ || !MouseIsDown_)
            return;
        const QScopedValueRollback busy(Busy_, true);
        if (SelectedIndex_ > 0 && Overlapping_) {
            doDrawOverlap();
            OverlapDrawn_ = true;
        } else if (SelectedIndex_ > 0) {
            // Dragged back to touching (or apart, after a rotation): no seam, so no blend.
            imgResult_->Copy(*imgCurrent_);
            ctlImage_[size_t(SelectedIndex_)]->PaintDrawing(imgResult_->Picture());
            OverlapDrawn_ = true;
        }
    } catch (const std::exception& e) {
        modCommon_ShowError(services_.prompts, QStringLiteral("Stitch: ctlImage_MouseMove"), e);
    }
}

void frmStitch::doDrawOverlap() {
    try {
        StitchGeometry::Strip strip;
        if (!StitchGeometry::StripOf(overlap_,
                                     QSize(imgNeighbour_->Width(), imgNeighbour_->Height()), strip))
            return;
        StitchImaging::DrawOverlap(*imgNeighbour_, *imgCurrent_, *imgMask_, strip, *imgResult_);
        ctlImage_.at(size_t(SelectedIndex_))->PaintDrawing(imgResult_->Picture());
    } catch (const std::exception&) {
        // Nothing is painted for this move; the next one tries again.
    }
}

void frmStitch::MouseUp(int index, Qt::MouseButton, QPoint) {
    try {
        MouseIsDown_ = false;
        frmStitchBox* released = ctlImage_.at(size_t(index));
        if (index > 0 && OverlapDrawn_) {
            released->SetPicture(imgResult_->Picture());
            OverlapDrawn_ = false;
        }
        // Each box lies over its left neighbour, the last one on top.
        for (size_t k = size_t(index); k < ctlImage_.size(); ++k)
            ctlImage_[k]->raise();
        released->setCursor(StitchOpenHand());
    } catch (const std::exception& e) {
        modCommon_ShowError(services_.prompts, QStringLiteral("Stitch: ctlImage_MouseUp"), e);
    }
}

void frmStitch::picTimer_Timer() {
    try {
        if (SelectedIndex_ < 0 || SelectedIndex_ >= BoxCount())
            return;
        ctlImage_[size_t(SelectedIndex_)]->ToggleMarker();
    } catch (const std::exception& e) {
        modCommon_ShowError(services_.prompts, QStringLiteral("Stitch: picTimer_Timer"), e);
    }
}

// --- Tool-bar commands --------------------------------------------------------------------------

void frmStitch::reject() {
    stitchToolbar(2);
}

void frmStitch::stitchToolbar(int index) {
    if (commandRunning_ || !InUse_)
        return;
    const QScopedValueRollback running(commandRunning_, true);
    try {
        switch (index) {
        case 1:
            // A tour that was not written keeps the window open with the user's arrangement.
            if (make360(false))
                Form_Unload();
            break;
        case 2:
            if (services_.prompts.message({QStringLiteral("Cancel your changes?"), App_Title,
                                           platform::Icon::None, platform::Buttons::YesNo,
                                           platform::Answer::No}) == platform::Answer::Yes)
                Form_Unload();
            break;
        case 4:
        case 5:
        case 6:
        case 7:
        case 8:
        case 10:
        case 11:
            adjust(index);
            break;
        case 13:
            Restore();
            break;
        case 14:
            make360(true);
            break;
        case 15:
            Tips();
            break;
        default:
            return;
        }
        CachedNeighbour_ = -1;
    } catch (const std::exception& e) {
        modCommon_ShowError(services_.prompts, QStringLiteral("Stitch: stitchToolbar"), e);
    }
}

void frmStitch::adjust(int index) {
    const int s = SelectedIndex_;
    frmStitchBox* target = ctlImage_.at(size_t(s));
    ImgX_->ListItem(s);
    switch (index) {
    case 4:
        ImgX_->BrightnessContrast(1, 0);
        break;
    case 6:
        ImgX_->BrightnessContrast(-1, 0);
        break;
    case 7:
        ImgX_->BrightnessContrast(0, 1);
        break;
    case 8:
        ImgX_->BrightnessContrast(0, -1);
        break;
    case 5:
        ImgX_->AutoLevels(8, 248);
        break;
    case 10:
        ImgX_->Rotate(90);
        break;
    case 11:
        ImgX_->Rotate(-90);
        break;
    default:
        return;
    }
    target->SetPicture(ImgX_->Picture());
}

void frmStitch::Restore() {
    const int s = SelectedIndex_;
    frmStitchBox* target = ctlImage_.at(size_t(s));
    const int photo = fullTour() && s == photoCount() ? 1 : s + 1;
    const std::shared_ptr<clsWizImage> original = gallery_->Image(photo).get();
    if (!original)
        throw stitchError(QStringLiteral("Photo %1 is missing.").arg(photo));
    ImgX_->ListAdd(original->ImgOriginal(), s);
    ImgX_->ListRemove(s + 1);
    ImgX_->ListItem(s);
    target->SetPicture(ImgX_->Picture());
}

void frmStitch::Tips() {
    const QString helpFile = host_.HelpFile();
    if (helpFile.isEmpty()) {
        services_.prompts.message({QStringLiteral("Unable to display Help Contents."),
                                   windowTitle(), platform::Icon::Information,
                                   platform::Buttons::Ok, platform::Answer::Ok});
        return;
    }
    platform::Help* help = host_.HelpWindow();
    if (!help)
        return;
    try {
        help->showHelp(helpFile, kHelpTopic);
    } catch (const std::exception& e) {
        services_.prompts.message({platform::Description(e), App_Title, platform::Icon::None,
                                   platform::Buttons::Ok, platform::Answer::Ok});
    }
}

void frmStitch::ImgX_Progress(int percent, const QString& description) {
    try {
        if (percent == 100)
            SetStatus(QString());
        else
            SetStatus(QStringLiteral("Processing ") + description + QStringLiteral(": ") +
                      QString::number(percent) + QStringLiteral("%"));
        QCoreApplication::processEvents();
    } catch (const std::exception& e) {
        modCommon_ShowError(services_.prompts, QStringLiteral("Stitch: ImgX_Progress"), e);
    }
}

// --- Composition --------------------------------------------------------------------------------

bool frmStitch::make360(bool preview) {
    ctlToolbar_->setEnabled(false);
    QString written;
    bool done = false;
    try {
        const int U = lastBox();
        if (U < 0 || BoxCount() != U + 1 || ImgX_->ListCount() != U + 1)
            throw stitchError(QStringLiteral("Not every photo of the tour could be loaded, so the "
                                             "tour cannot be made. Cancel, then choose the "
                                             "photos again."));
        // The boxes as they stand now: the composition reads nothing that changes meanwhile.
        std::vector<StitchImaging::BoxPicture> boxes;
        for (int k = 0; k <= U; ++k)
            boxes.push_back({box(k), ctlImage_[size_t(k)]->Picture()});
        SetStatus(QStringLiteral("Saving..."));
        QCoreApplication::processEvents();
        const std::unique_ptr<ImgX> canvas = StitchImaging::ComposePanorama(
            boxes, fullTour(), *imgMask_, [this](const QString& text) {
                SetStatus(text);
                QCoreApplication::processEvents();
            });
        QCoreApplication::processEvents();
        if (preview) {
            SetStatus(QStringLiteral("Launching Demo Tour..."));
            if (previewer_)
                previewer_->PreviewTour(*canvas, gallery_->Degrees());
            services_.prompts.message(
                {QStringLiteral("If you are happy with your preview, click the 'Finish' button."),
                 App_Title, platform::Icon::Information, platform::Buttons::Ok,
                 platform::Answer::Ok});
        } else {
            canvas->Scramble(modRegistry_TourPassPhrase(services_.settings));
            written = platform::TempFiles::createFile(QStringLiteral(".360"));
            canvas->SaveFile(written, ImgX::FormatTour, 24);
            if (!QFileInfo(written).isFile() || QFileInfo(written).size() == 0)
                throw stitchError(QStringLiteral("The tour file %1 was not written.").arg(written));
            gallery_->Source(written);
            SetStatus(QStringLiteral("Done."));
        }
        done = true;
    } catch (const std::exception& e) {
        // No empty placeholder is left under the name of a tour that was never written.
        if (!written.isEmpty() && QFileInfo(written).size() == 0)
            QFile::remove(written);
        SetStatus(QString());
        modCommon_ShowError(services_.prompts, QStringLiteral("Stitch: make360"), e);
    }
    ctlToolbar_->setEnabled(true);
    return done;
}

// --- Unloading ----------------------------------------------------------------------------------

void frmStitch::Form_Unload() {
    InUse_ = false;
    picTimer_->stop();
    // The boxes, the image list and the imaging objects go with the window, which its joiner
    // destroys once it has closed.
    done(QDialog::Rejected);
}
