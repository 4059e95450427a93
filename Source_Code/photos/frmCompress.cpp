/*
 * Lets the user pick a gallery's photos. The drive and folder lists fill the available list,
 * photos move between it and the selected list, and a PreviewCache decodes the previewed photo and
 * the next few off the user-interface thread. makeGallery fills the selected list from the
 * gallery, runs the dialog with exec, and returns whether cmdOK_Click ran, which writes the option
 * choices and photo paths back; cmdCancel_Click restores the gallery's type. thisGallery_ is set
 * only inside makeGallery. RefreshOptions updates the visible options, the count text and the grid
 * after each add or remove.
 */
#include "photos/frmCompress.h"

#include "model/clsWizGallery.h"
#include "model/modCommon.h"
#include "model/modRegistry.h"
#include "model/wizStrings.h"
#include "photos/ChooserArt.h"
#include "photos/Drives.h"
#include "photos/FolderFiles.h"
#include "photos/FolderList.h"
#include "photos/GalleryOptions.h"
#include "photos/PhotosHost.h"
#include "photos/PictureButton.h"
#include "photos/PreviewCache.h"
#include "photos/PreviewPlacement.h"
#include "photos/RightCheckBox.h"
#include "photos/UpDown.h"
#include "photos/WindowFont.h"
#include "photos/frmSelectImageType.h"
#include "platform/Error.h"
#include "platform/Prompts.h"
#include "platform/Services.h"
#include "platform/Twips.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QTreeWidget>

namespace {

constexpr int ZoomGallery = 0;
// How many photos after the one shown are decoded ahead.
constexpr int kDecodedAhead = 4;

// The folder the chooser opens first.
QString firstFolder(platform::SettingsStore& settings) {
    // Tried in order: the stored ImageDir if it is still a folder, the Pictures location if it
    // exists, else the home folder.
    const QString stored =
        modRegistry_ReadValue(settings, modRegistry_PelorixKey, QStringLiteral("ImageDir"))
            .toString();
    if (!stored.isEmpty() && QFileInfo(stored).isDir())
        return QDir::cleanPath(QFileInfo(stored).absoluteFilePath());
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir())
        return pictures;
    return QDir::homePath();
}

} // namespace

// With CustomizeWindowHint and only a title hint, the title bar shows no close button.
frmCompress::frmCompress(platform::Services& services, PhotosHost& host, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , services_(services)
    , host_(host)
    , photoIcon_(PhotoIcon(16)) {
    setObjectName(QStringLiteral("frmCompress"));
    const QFont small = UseWhiteDialogLook(*this);
    buildControls();
    buildOptions();
    // Made after buildControls, since its box size comes from picPreview; the Ready and Failed
    // answers then feed showPreview and showPreviewProblem.
    previews_ = std::make_unique<PreviewCache>(picPreview->size());
    connect(previews_.get(), &PreviewCache::Ready, this,
            [this](const QString& path, const QImage& picture) { showPreview(path, picture); });
    connect(previews_.get(), &PreviewCache::Failed, this,
            [this](const QString&, const QString& problem) { showPreviewProblem(problem); });
    SetWindowFont(*this, small);
    // Bold captions are set after SetWindowFont, which would otherwise overwrite them.
    QFont bold = small;
    bold.setBold(true);
    for (QWidget* caption : std::initializer_list<QWidget*>{frmSourceImages, frmCheckImages,
                                                            frmSelectedImage, lblPreviewLoading})
        caption->setFont(bold);
    placeDropDowns();
    setFixedSize(platform::Pixels(8775), platform::Pixels(7575));
    // Runs last: it may call chkHidePreview_Click, which touches the preview controls made above.
    Form_Load();
}

frmCompress::~frmCompress() = default;

void frmCompress::Form_Load() {
    try {
        // Missing, the box stays unchecked; 2, the Options dialog's grey state, checks it as 1
        // does. A change runs the box's Click handler, as the user's click would.
        const bool hidden =
            modRegistry_ReadCheckBox(services_.settings, modRegistry_PelorixKey,
                                     QStringLiteral("HidePreview"), QStringLiteral("frmCompress"))
                .value_or(0) != 0;
        if (hidden != chkHidePreview->isChecked()) {
            chkHidePreview->setChecked(hidden);
            chkHidePreview_Click();
        }
        // If a value is not among the entries, findData gives -1 and the box shows no choice.
        ctlTargetHeight->setCurrentIndex(ctlTargetHeight->findData(1024));
        ctlDegrees->setCurrentIndex(ctlDegrees->findData(180));
        const QString folder = firstFolder(services_.settings);
        QStringList drives;
        for (int i = 0; i < drv->count(); ++i)
            drives << drv->itemText(i);
        // The drive list is then set to the drive DriveOf picked from its own texts, so the two
        // lists start in step.
        const QString drive = DriveOf(folder, drives);
        dlb->setPath(folder, drive);
        drv->setCurrentIndex(drv->findText(drive));
    } catch (const std::exception& e) {
        modCommon_ShowError(services_.prompts, QStringLiteral("ChooseImages: Load"), e);
    }
}

bool frmCompress::makeGallery(clsWizGallery& aGallery) {
    okPressed_ = false;
    // Kept so cmdCancel_Click can undo a type set by the question below.
    oldGalType_ = aGallery.GalType();
    thisGallery_ = &aGallery;
    // Image(0).count() is the number of photos, which are read from 1 to that count. An empty
    // gallery must first get a type, and cancelling that question (-1) returns false without
    // showing this dialog.
    if (aGallery.Image(0).count() == 0) {
        frmSelectImageType question(host_.OwnerWindow());
        const int type = question.GalleryType();
        if (type == -1) {
            thisGallery_ = nullptr;
            host_.EnableWizardOrMain();
            return false;
        }
        aGallery.GalType(type);
    }
    setWindowTitle(QStringLiteral("Choose Images for ") + aGallery.Name());
    lstSelectedFiles->clear();
    const int count = aGallery.Image(0).count();
    for (int i = 1; i <= count; ++i) {
        const QString file = aGallery.Image(i)->Filename();
        // The list shows the name after the last '/'; the full path rides in TagRole for pathOf
        // and cmdOK_Click.
        QTreeWidgetItem* entry = photoEntry(file.mid(file.lastIndexOf(QLatin1Char('/')) + 1));
        entry->setData(0, TagRole, file);
        lstSelectedFiles->addTopLevelItem(entry);
    }
    RefreshOptions();
    // Blocks until done() is called; okPressed_ then tells how the dialog ended.
    exec();
    // Cleared so galType falls back to ZoomGallery while no gallery is open.
    thisGallery_ = nullptr;
    return okPressed_;
}

// Every rejection, Escape included, goes through cancel, so the gallery's type is restored and the
// host re-enabled.
void frmCompress::reject() {
    cmdCancel_Click();
}

void frmCompress::drv_Change() {
    try {
        QString drive = drv->currentText();
        if (!DriveReady(drive)) {
            // A drive that is not ready takes the list back to the root, without a message.
            drive = QStringLiteral("/");
            drv->setCurrentIndex(drv->findText(drive));
        }
        dlb->setPath(drive, drive);
    } catch (const std::exception&) {
        // Any other failure leaves the folder list where it was.
    }
}

void frmCompress::dlb_Change() {
    lstAvailableFiles->clear();
    QStringList names;
    // A folder that cannot be read leaves the list empty and shows why; a readable one clears the
    // message.
    try {
        names = AvailableNames(GetFolderFiles(dlb->Path()));
        showFolderProblem(QString());
    } catch (const std::exception& e) {
        showFolderProblem(QStringLiteral("This folder cannot be read: ") +
                          platform::Description(e));
    }
    QList<QTreeWidgetItem*> entries;
    entries.reserve(names.size());
    for (const QString& name : names)
        entries << photoEntry(name);
    lstAvailableFiles->addTopLevelItems(entries);
    // The first photo and up to kDecodedAhead after it (five paths) are decoded ahead below;
    // prefetch also forgets every other decode but the one asked for.
    lstAvailableFiles->scrollToTop();
    // The first photos are the likeliest to be clicked first.
    if (!previewHidden_ && !entries.isEmpty())
        previews_->prefetch(QStringList{pathOf(lstAvailableFiles, entries.front())} +
                            pathsAfter(lstAvailableFiles, entries.front()));
}

void frmCompress::ShowPreview(const QString& path, const QStringList& next) {
    if (previewHidden_) {
        lblPreviewLoading->clear();
        return;
    }
    if (path == previewFile_) {
        // A click back to the photo shown while another one loads keeps it.
        previews_->withdraw();
        lblPreviewLoading->clear();
        return;
    }
    lblPreviewLoading->setText(QStringLiteral("Loading Preview..."));
    lblPreviewProblem->clear();
    lblPreviewProblem->hide();
    // The answer comes later through Ready or Failed; any earlier request still pending is
    // dropped.
    previews_->request(path, next);
}

void frmCompress::showPreview(const QString& path, const QImage& picture) {
    // previewFile_ records what the box shows, so ShowPreview can recognise a click back to it.
    previewFile_ = path;
    imgPreview->setPixmap(QPixmap::fromImage(picture));
    // Centred in picPreview: a 400×300 picture in a 400×400 box sits at (0, 50).
    imgPreview->setGeometry(PreviewRect(picture.size(), picPreview->size()));
    lblPreviewLoading->clear();
}

void frmCompress::showPreviewProblem(const QString& problem) {
    // The box says why instead of showing a photo: the one shown before is not this one.
    previewFile_.clear();
    imgPreview->clear();
    imgPreview->setGeometry(0, 0, 0, 0);
    lblPreviewProblem->setText(problem);
    // The label stays hidden while the preview is off; chkHidePreview_Click shows it again if text
    // remains.
    lblPreviewProblem->setVisible(!previewHidden_);
    lblPreviewLoading->clear();
}

void frmCompress::showFolderProblem(const QString& problem) {
    lblFolderProblem->setText(problem);
    lblFolderProblem->setVisible(!problem.isEmpty());
}

QString frmCompress::pathOf(QTreeWidget* list, QTreeWidgetItem* item) const {
    // Selected items carry their full path in TagRole; available ones hold only a name, joined to
    // the current folder.
    return list == lstSelectedFiles ? item->data(0, TagRole).toString()
                                    : FolderPrefix(dlb->Path()) + item->text(0);
}

QStringList frmCompress::pathsAfter(QTreeWidget* list, QTreeWidgetItem* item) const {
    QStringList paths;
    const int index = list->indexOfTopLevelItem(item);
    // Stops at kDecodedAhead paths or at the list's end: from index 8 of 12 items, indices 9 to 11
    // give three paths. An item not in the list (index -1) starts from the first.
    for (int i = index + 1; i < list->topLevelItemCount() && paths.size() < kDecodedAhead; ++i)
        paths << pathOf(list, list->topLevelItem(i));
    return paths;
}

void frmCompress::AddPhoto(bool moveOn) {
    QTreeWidgetItem* item = lstAvailableFiles->currentItem();
    // Acts only when the current item is also selected.
    if (!item || !item->isSelected())
        return;
    if (PhotoLimitReached(galType(), lstSelectedFiles->topLevelItemCount()))
        return;
    QTreeWidgetItem* entry = photoEntry(item->text(0));
    entry->setData(0, TagRole, FolderPrefix(dlb->Path()) + item->text(0));
    lstSelectedFiles->addTopLevelItem(entry);
    {
        // Signals are blocked, so making the new entry current fires none of the list's handlers.
        const QSignalBlocker quiet(lstSelectedFiles);
        lstSelectedFiles->setCurrentItem(entry);
        lstSelectedFiles->scrollToItem(entry);
    }
    if (moveOn) {
        const QSignalBlocker quiet(lstAvailableFiles);
        const int index = lstAvailableFiles->indexOfTopLevelItem(item);
        // At the last photo there is no next one: it is deselected instead, so a repeated add does
        // nothing until another photo is chosen.
        if (index == lstAvailableFiles->topLevelItemCount() - 1)
            item->setSelected(false);
        else
            lstAvailableFiles->setCurrentItem(lstAvailableFiles->topLevelItem(index + 1));
        lstAvailableFiles->setFocus();
    }
    RefreshOptions();
}

void frmCompress::RemovePhoto(bool takeFocus) {
    QTreeWidgetItem* item = lstSelectedFiles->currentItem();
    if (!item || !item->isSelected())
        return;
    {
        const QSignalBlocker quiet(lstSelectedFiles);
        delete item;
        // The last remaining photo becomes current, not the deleted one's neighbour.
        if (const int count = lstSelectedFiles->topLevelItemCount(); count > 0)
            lstSelectedFiles->setCurrentItem(lstSelectedFiles->topLevelItem(count - 1));
    }
    if (takeFocus)
        lstSelectedFiles->setFocus();
    RefreshOptions();
}

void frmCompress::chkHidePreview_Click() {
    previewHidden_ = chkHidePreview->isChecked();
    imgPreview->setVisible(!previewHidden_);
    lblPreviewProblem->setVisible(!previewHidden_ && !lblPreviewProblem->text().isEmpty());
    try {
        // Stored as 1 or 0, the value Form_Load reads back for the box.
        modRegistry_WriteValue(services_.settings, modRegistry_PelorixKey,
                               QStringLiteral("HidePreview"), previewHidden_ ? 1 : 0, 4);
    } catch (const std::exception&) {
        // A number always fits; nothing else can fail here.
    }
}

void frmCompress::cmdOK_Click() {
    // Only for a zoom gallery with a fill warning pending: a Yes answer keeps the dialog open, and
    // any other answer carries on.
    if (galType() == ZoomGallery && !fillWarning_.isEmpty() &&
        services_.prompts.message({fillWarning_, App_Title, platform::Icon::None,
                                   platform::Buttons::YesNo, platform::Answer::No}) ==
            platform::Answer::Yes)
        return;
    // done() ends exec only once this slot returns, so the writes below happen before makeGallery
    // reads okPressed_.
    done(Accepted);
    if (thisGallery_) {
        clsWizGallery& gallery = *thisGallery_;
        OptionChoices choices;
        choices.advanced = chkAdvancedOptions->isChecked();
        choices.preprocess = chkPreprocess->isChecked();
        choices.partial360 = chkPartial360->isChecked();
        choices.degrees = ctlDegrees->currentData().toInt();
        choices.targetSize = ctlTargetHeight->currentData().toInt();
        choices.grid = {ctlRows->value(), ctlColumns->value()};
        WriteGalleryOptions(gallery, choices);
        // The photos are rebuilt in list order; a NewImage index below 1 stops the copy.
        gallery.Clear();
        for (int i = 0; i < lstSelectedFiles->topLevelItemCount(); ++i) {
            const int k = gallery.NewImage();
            if (k < 1)
                break;
            try {
                gallery.Image(k)->Filename(
                    lstSelectedFiles->topLevelItem(i)->data(0, TagRole).toString());
            } catch (const std::exception&) {
                // A file that is not a picture stays a photo without a size; the build reports
                // it.
            }
        }
    }
    okPressed_ = true;
}

void frmCompress::cmdCancel_Click() {
    if (thisGallery_)
        thisGallery_->GalType(oldGalType_);
    host_.EnableWizardOrMain();
    okPressed_ = false;
    closed_ = true;
    done(Rejected);
}

void frmCompress::RefreshOptions() {
    const int n = lstSelectedFiles->topLevelItemCount();
    // ShownOptions decides each group's visibility from the gallery type and the two check boxes.
    const OptionsShown shown =
        ShownOptions(galType(), chkAdvancedOptions->isChecked(), chkPartial360->isChecked());
    for (QWidget* w : std::initializer_list<QWidget*>{lblRows, lblColumns, txtRows, txtColumns})
        w->setVisible(shown.grid);
    for (QWidget* w :
         std::initializer_list<QWidget*>{ctlRows, ctlColumns, ctlTargetHeight, lblTargetHeight})
        w->setVisible(shown.gridArrows);
    chkPartial360->setVisible(shown.partial360);
    ctlDegrees->setVisible(shown.degrees);
    lblDegrees->setVisible(shown.degrees);
    chkPreprocess->setVisible(shown.preprocess);
    chkAdvancedOptions->show();
    chkHidePreview->show();

    lblSelectedFiles->setText(SelectedCountText(n));
    placeCount();
    cmdOK->setEnabled(n > 0);
    // The row and column counts are reset only when AutomaticGrid gives a grid; otherwise the
    // user's values stay.
    if (const std::optional<Grid> grid = AutomaticGrid(n)) {
        ctlRows->setValue(grid->rows);
        ctlColumns->setValue(grid->columns);
    }
    // A count with no warning text leaves the previous fillWarning_ in place.
    if (const std::optional<QString> warning = FillWarningText(n))
        fillWarning_ = *warning;
}

void frmCompress::placeCount() {
    // Right-aligned at the frame's inner right edge, as wide as its text.
    const QRect place = platform::TwipsRect(1095, 3240, 2535 - 1095 - 120, 255);
    const int width = std::max(place.width(), lblSelectedFiles->sizeHint().width());
    // The right edge stays fixed and a wider text grows leftward: with a place from x 73 to 160
    // and a text needing 100, the label starts at 61.
    lblSelectedFiles->setGeometry(place.right() + 1 - width, place.top(), width, place.height());
}

QTreeWidgetItem* frmCompress::photoEntry(const QString& text) const {
    auto* entry = new QTreeWidgetItem({text});
    entry->setIcon(0, photoIcon_);
    return entry;
}

int frmCompress::galType() const {
    return thisGallery_ ? thisGallery_->GalType() : ZoomGallery;
}
