#include "photos/frmCompress.h"

#include "model/clsWizGallery.h"
#include "model/modCommon.h"
#include "model/modRegistry.h"
#include "model/wizStrings.h"
#include "photos/ChooserArt.h"
#include "photos/CutTextToolTip.h"
#include "photos/Drives.h"
#include "photos/FolderFiles.h"
#include "photos/FolderList.h"
#include "photos/GalleryOptions.h"
#include "photos/PhotosHost.h"
#include "photos/PictureButton.h"
#include "photos/PreviewCache.h"
#include "photos/PreviewPlacement.h"
#include "photos/PreviewProblem.h"
#include "photos/RightCheckBox.h"
#include "photos/UpDown.h"
#include "photos/WindowFont.h"
#include "photos/frmSelectImageType.h"
#include "platform/ButtonPictures.h"
#include "platform/Error.h"
#include "platform/ImgX.h"
#include "platform/Prompts.h"
#include "platform/Services.h"
#include "platform/Twips.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int ZoomGallery = 0;
// How many photos after the one shown are decoded ahead.
constexpr int kDecodedAhead = 4;

QLabel* label(const QString& text, const QRect& place, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(place);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

// A drop-down box of the options frame at its place (2280 twips from the left, 975 wide), grown
// to the left where its entries need more room.
void placeDropDown(QComboBox* box, int top) {
    const QRect place = platform::TwipsRect(2280, top, 975, 0);
    const int width = std::max(place.width(), box->sizeHint().width());
    box->setGeometry(place.right() + 1 - width, place.top(), width, box->sizeHint().height());
}

QTreeWidget* photoList(const QRect& place, QWidget* parent) {
    auto* list = new QTreeWidget(parent);
    list->setGeometry(place);
    list->setColumnCount(1);
    list->setHeaderLabels({QStringLiteral("Name")});
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setIconSize(QSize(16, 16));
    list->header()->setSectionsClickable(false);
    list->setItemDelegate(new CutTextToolTip(list));
    return list;
}

// A line of text over the middle of `area`, wrapped, for what `area` would show if it could.
QLabel* problemLine(QWidget* area) {
    auto* line = new QLabel(area);
    line->setWordWrap(true);
    line->setAlignment(Qt::AlignCenter);
    line->setAttribute(Qt::WA_TransparentForMouseEvents);
    line->hide();
    return line;
}

// The folder the chooser opens first.
QString firstFolder(platform::SettingsStore& settings) {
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

frmCompress::frmCompress(platform::Services& services, PhotosHost& host, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , services_(services)
    , host_(host)
    , preview_(std::make_unique<platform::ImgX>())
    , photoIcon_(PhotoIcon(16)) {
    setObjectName(QStringLiteral("frmCompress"));
    const QFont small = UseWhiteDialogLook(*this);
    buildControls();
    buildOptions();
    previews_ = std::make_unique<PreviewCache>(picPreview->size());
    connect(previews_.get(), &PreviewCache::Ready, this,
            [this](const QString& path, const QImage& picture) { showPreview(path, picture); });
    connect(previews_.get(), &PreviewCache::Failed, this,
            [this](const QString&, const QString& problem) { showPreviewProblem(problem); });
    SetWindowFont(*this, small);
    QFont bold = small;
    bold.setBold(true);
    for (QWidget* caption : std::initializer_list<QWidget*>{frmSourceImages, frmCheckImages,
                                                            frmSelectedImage, lblPreviewLoading})
        caption->setFont(bold);
    placeDropDown(ctlTargetHeight, 1080);
    placeDropDown(ctlDegrees, 1800);
    setFixedSize(platform::Pixels(8775), platform::Pixels(7575));
    Form_Load();
}

frmCompress::~frmCompress() = default;

void frmCompress::buildControls() {
    frmSourceImages = new QGroupBox(QStringLiteral("1 - Locate your photos"), this);
    frmSourceImages->setObjectName(QStringLiteral("frmSourceImages"));
    frmSourceImages->setGeometry(platform::TwipsRect(120, 0, 2535, 3495));
    frmSourceImages->setToolTip(
        QStringLiteral("Please locate your photos from the folder you usually store them in"));
    Label1 = label(QStringLiteral("Open the folder you normally store your photos in"),
                   platform::TwipsRect(120, 240, 2295, 480), frmSourceImages);
    drv = new QComboBox(frmSourceImages);
    drv->setGeometry(platform::TwipsRect(120, 720, 2295, 315));
    const QString home = QDir::cleanPath(QDir::homePath());
    const QStringList drives = UserDrives();
    // A long drive name is cut in the box (its drop-down list is as wide as the longest): the
    // tool tips give it whole.
    connect(drv, &QComboBox::currentTextChanged, drv, &QWidget::setToolTip);
    for (const QString& drive : drives) {
        drv->addItem(drive == home ? HomeIcon(16) : DriveIcon(16), drive);
        drv->setItemData(drv->count() - 1, drive, Qt::ToolTipRole);
    }
    drv->setAccessibleName(Label1->text());
    dlb = new FolderList(frmSourceImages);
    dlb->setGeometry(platform::TwipsRect(120, 1080, 2295, 2115));
    dlb->setAccessibleName(frmSourceImages->title());

    frmCheckImages = new QGroupBox(QStringLiteral("2 - Check your photos"), this);
    frmCheckImages->setGeometry(platform::TwipsRect(2760, 0, 2415, 3495));
    Label2 = label(QStringLiteral("Click once to check your photos in the Check Box then select "
                                  "those you want to use by clicking Select"),
                   platform::TwipsRect(120, 240, 2175, 840), frmCheckImages);
    lstAvailableFiles = photoList(platform::TwipsRect(120, 1080, 2175, 2250), frmCheckImages);
    lstAvailableFiles->setToolTip(QStringLiteral("Click the Photos you want to preview"));
    lstAvailableFiles->setAccessibleName(frmCheckImages->title());
    lblFolderProblem = problemLine(lstAvailableFiles->viewport());
    auto* overList = new QVBoxLayout(lstAvailableFiles->viewport());
    overList->addWidget(lblFolderProblem);

    cmdAdd = new PictureButton(QStringLiteral("Select photos for your tour or gallery"),
                               AddPicture(18), this);
    cmdAdd->setGeometry(platform::TwipsRect(5280, 1200, 735, 1335));
    cmdAdd->setToolTip(QStringLiteral("This button adds the currently selected Photo in the Check "
                                      "Photos list to the Selected Photos list"));
    cmdRemove = new PictureButton(QStringLiteral("Remove Photos"), RemovePicture(16), this);
    cmdRemove->setGeometry(platform::TwipsRect(5280, 2640, 735, 735));
    cmdRemove->setToolTip(QStringLiteral(
        "This button removes the currently selected Photo from the Selected Photos list"));

    frmSelectedImage = new QGroupBox(QStringLiteral("3 - Selected photos"), this);
    frmSelectedImage->setObjectName(QStringLiteral("frmSelectedImage"));
    frmSelectedImage->setGeometry(platform::TwipsRect(6120, 0, 2535, 3495));
    Label3 = label(QStringLiteral("These selected photos will appear in your tour or gallery"),
                   platform::TwipsRect(120, 240, 2295, 480), frmSelectedImage);
    lstSelectedFiles = photoList(platform::TwipsRect(120, 720, 2295, 2010), frmSelectedImage);
    lstSelectedFiles->setToolTip(QStringLiteral("These are the Photos you have selected."));
    lstSelectedFiles->setAccessibleName(frmSelectedImage->title());
    Label4 = label(QStringLiteral("After selecting your photos please click OK"),
                   platform::TwipsRect(120, 2760, 2295, 480), frmSelectedImage);
    lblSelectedFiles =
        label(QString(), platform::TwipsRect(1095, 3240, 1320, 255), frmSelectedImage);
    lblSelectedFiles->setWordWrap(false);
    lblSelectedFiles->setAlignment(Qt::AlignRight | Qt::AlignTop);

    frmPreview = new QGroupBox(QStringLiteral("Check Photo Box"), this);
    frmPreview->setObjectName(QStringLiteral("frmPreview"));
    frmPreview->setGeometry(platform::TwipsRect(120, 3480, 5055, 3975));
    picPreview = new QFrame(frmPreview);
    picPreview->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    picPreview->setGeometry(platform::TwipsRect(120, 240, 4800, 3600));
    QPalette paper = picPreview->palette();
    paper.setColor(QPalette::Window, Qt::white);
    picPreview->setPalette(paper);
    picPreview->setAutoFillBackground(true);
    picPreview->setAccessibleName(frmPreview->title());
    imgPreview = new QLabel(picPreview);
    imgPreview->setScaledContents(true);
    imgPreview->setToolTip(QStringLiteral("This is what your Photo looks like"));
    imgPreview->setGeometry(0, 0, 0, 0);
    lblPreviewProblem = problemLine(picPreview);
    lblPreviewProblem->setGeometry(picPreview->rect().adjusted(12, 0, -12, 0));
    lblPreviewLoading = new QLabel(picPreview);
    lblPreviewLoading->setGeometry(platform::TwipsRect(0, 0, 2175, 255));
    QPalette red = lblPreviewLoading->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    lblPreviewLoading->setPalette(red);

    cmdOK = new PictureButton(QStringLiteral("&OK"), OkPicture(24), this);
    cmdOK->setGeometry(platform::TwipsRect(6840, 6720, 855, 735));
    cmdOK->setDefault(true);
    cmdOK->setToolTip(QStringLiteral(
        "Click here when you have selected all the Photos you want to use for this gallery"));
    cmdCancel = new PictureButton(QStringLiteral("&Cancel"), CancelPicture(24), this);
    cmdCancel->setGeometry(platform::TwipsRect(7800, 6720, 855, 735));
    cmdCancel->setToolTip(QStringLiteral("Cancel"));
    for (QPushButton* button :
         {static_cast<QPushButton*>(cmdAdd), static_cast<QPushButton*>(cmdRemove),
          static_cast<QPushButton*>(cmdCancel)})
        button->setAutoDefault(false);

    connect(drv, &QComboBox::activated, this, [this] { drv_Change(); });
    connect(dlb, &FolderList::Change, this, [this] { dlb_Change(); });
    // Moving through a list with the keys previews as a click does; the program's own moves
    // block the list's signals, and a list that only takes the focus selects nothing.
    for (QTreeWidget* list : {lstAvailableFiles, lstSelectedFiles}) {
        connect(list, &QTreeWidget::itemClicked, this, [this, list](QTreeWidgetItem* item) {
            ShowPreview(pathOf(list, item), pathsAfter(list, item));
        });
        connect(list, &QTreeWidget::currentItemChanged, this, [this, list](QTreeWidgetItem* item) {
            if (item && item->isSelected())
                ShowPreview(pathOf(list, item), pathsAfter(list, item));
        });
    }
    connect(lstAvailableFiles, &QTreeWidget::itemDoubleClicked, this, [this] { AddPhoto(false); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { AddPhoto(true); });
    connect(lstSelectedFiles, &QTreeWidget::itemDoubleClicked, this,
            [this] { RemovePhoto(false); });
    connect(cmdRemove, &QPushButton::clicked, this, [this] { RemovePhoto(true); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

void frmCompress::buildOptions() {
    frmOptions = new QGroupBox(QStringLiteral("Options"), this);
    frmOptions->setObjectName(QStringLiteral("frmOptions"));
    frmOptions->setGeometry(platform::TwipsRect(5280, 3480, 3375, 3015));

    const auto gridRow = [this](const QString& caption, int top, QLabel*& name, QLineEdit*& text,
                                UpDown*& arrows) {
        name = label(caption, platform::TwipsRect(120, top, 2415, 255), frmOptions);
        text = new QLineEdit(QStringLiteral("1"), frmOptions);
        text->setGeometry(platform::TwipsRect(2640, top, 375, 285));
        text->setReadOnly(true);
        text->setAlignment(Qt::AlignRight);
        text->setAccessibleName(caption);
        arrows = new UpDown(0, 10, frmOptions);
        arrows->setGeometry(platform::TwipsRect(3000, top, 240, 285));
        arrows->setValue(1);
        arrows->setAccessibleName(caption);
        arrows->hide();
        QLineEdit* shown = text;
        connect(arrows, &UpDown::valueChanged, shown,
                [shown](int value) { shown->setText(QString::number(value)); });
    };
    gridRow(QStringLiteral("Number of Photo Rows"), 360, lblRows, txtRows, ctlRows);
    gridRow(QStringLiteral("Number of Photo Columns"), 720, lblColumns, txtColumns, ctlColumns);

    lblTargetHeight = label(QStringLiteral("Maximum Photo Size"),
                            platform::TwipsRect(120, 1080, 2055, 255), frmOptions);
    ctlTargetHeight = new QComboBox(frmOptions);
    ctlTargetHeight->addItem(QStringLiteral("Large"), 2048);
    ctlTargetHeight->addItem(QStringLiteral("Medium"), 1024);
    ctlTargetHeight->addItem(QStringLiteral("Small"), 800);
    ctlTargetHeight->setAccessibleName(lblTargetHeight->text());

    chkPreprocess = new RightCheckBox(QStringLiteral("Optimise Tour Images "), frmOptions);
    chkPreprocess->setGeometry(platform::TwipsRect(90, 1440, 3135, 255));

    lblDegrees = label(QStringLiteral("Degrees in View"), platform::TwipsRect(120, 1800, 1455, 255),
                       frmOptions);
    ctlDegrees = new QComboBox(frmOptions);
    for (int degrees : {315, 270, 225, 180, 135, 90})
        ctlDegrees->addItem(QString::number(degrees) + QStringLiteral("°"), degrees);
    ctlDegrees->setAccessibleName(lblDegrees->text());

    chkPartial360 = new RightCheckBox(QStringLiteral("Partial 360° Virtual Tour"), frmOptions);
    chkPartial360->setGeometry(platform::TwipsRect(90, 2160, 3135, 255));
    chkAdvancedOptions = new RightCheckBox(QStringLiteral("Show Advanced Options"), frmOptions);
    chkAdvancedOptions->setGeometry(platform::TwipsRect(90, 2400, 3135, 255));
    chkHidePreview = new RightCheckBox(QStringLiteral("Hide Photo Preview Box"), frmOptions);
    chkHidePreview->setGeometry(platform::TwipsRect(90, 2640, 3135, 255));

    for (QWidget* hidden :
         std::initializer_list<QWidget*>{ctlTargetHeight, ctlDegrees, lblTargetHeight, lblDegrees})
        hidden->hide();

    connect(chkAdvancedOptions, &QCheckBox::clicked, this, [this] { RefreshOptions(); });
    connect(chkPartial360, &QCheckBox::clicked, this, [this] { RefreshOptions(); });
    connect(chkHidePreview, &QCheckBox::clicked, this, [this] { chkHidePreview_Click(); });
}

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
        ctlTargetHeight->setCurrentIndex(ctlTargetHeight->findData(1024));
        ctlDegrees->setCurrentIndex(ctlDegrees->findData(180));
        const QString folder = firstFolder(services_.settings);
        QStringList drives;
        for (int i = 0; i < drv->count(); ++i)
            drives << drv->itemText(i);
        const QString drive = DriveOf(folder, drives);
        dlb->setPath(folder, drive);
        drv->setCurrentIndex(drv->findText(drive));
    } catch (const std::exception& e) {
        modCommon_ShowError(services_.prompts, QStringLiteral("ChooseImages: Load"), e);
    }
}

bool frmCompress::makeGallery(clsWizGallery& aGallery) {
    okPressed_ = false;
    oldGalType_ = aGallery.GalType();
    thisGallery_ = &aGallery;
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
        QTreeWidgetItem* entry = photoEntry(file.mid(file.lastIndexOf(QLatin1Char('/')) + 1));
        entry->setData(0, TagRole, file);
        lstSelectedFiles->addTopLevelItem(entry);
    }
    RefreshOptions();
    exec();
    thisGallery_ = nullptr;
    return okPressed_;
}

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
    previews_->request(path, next);
}

void frmCompress::showPreview(const QString& path, const QImage& picture) {
    try {
        preview_->LoadPicture(picture);
        previewFile_ = path;
        imgPreview->setPixmap(preview_->Pixmap());
        imgPreview->setGeometry(
            PreviewRect(QSize(preview_->Width(), preview_->Height()), picPreview->size()));
        lblPreviewLoading->clear();
    } catch (const std::exception& e) {
        showPreviewProblem(PreviewProblem(e));
    }
}

void frmCompress::showPreviewProblem(const QString& problem) {
    // The box says why instead of showing a photo: the one shown before is not this one.
    previewFile_.clear();
    imgPreview->clear();
    imgPreview->setGeometry(0, 0, 0, 0);
    lblPreviewProblem->setText(problem);
    lblPreviewProblem->setVisible(!previewHidden_);
    lblPreviewLoading->clear();
}

void frmCompress::showFolderProblem(const QString& problem) {
    lblFolderProblem->setText(problem);
    lblFolderProblem->setVisible(!problem.isEmpty());
}

QString frmCompress::pathOf(QTreeWidget* list, QTreeWidgetItem* item) const {
    return list == lstSelectedFiles ? item->data(0, TagRole).toString()
                                    : FolderPrefix(dlb->Path()) + item->text(0);
}

QStringList frmCompress::pathsAfter(QTreeWidget* list, QTreeWidgetItem* item) const {
    QStringList paths;
    const int index = list->indexOfTopLevelItem(item);
    for (int i = index + 1; i < list->topLevelItemCount() && paths.size() < kDecodedAhead; ++i)
        paths << pathOf(list, list->topLevelItem(i));
    return paths;
}

void frmCompress::AddPhoto(bool moveOn) {
    QTreeWidgetItem* item = lstAvailableFiles->currentItem();
    if (!item || !item->isSelected())
        return;
    if (PhotoLimitReached(galType(), lstSelectedFiles->topLevelItemCount()))
        return;
    QTreeWidgetItem* entry = photoEntry(item->text(0));
    entry->setData(0, TagRole, FolderPrefix(dlb->Path()) + item->text(0));
    lstSelectedFiles->addTopLevelItem(entry);
    {
        const QSignalBlocker quiet(lstSelectedFiles);
        lstSelectedFiles->setCurrentItem(entry);
        lstSelectedFiles->scrollToItem(entry);
    }
    if (moveOn) {
        const QSignalBlocker quiet(lstAvailableFiles);
        const int index = lstAvailableFiles->indexOfTopLevelItem(item);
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
        modRegistry_WriteValue(services_.settings, modRegistry_PelorixKey,
                               QStringLiteral("HidePreview"), previewHidden_ ? 1 : 0, 4);
    } catch (const std::exception&) {
        // A number always fits; nothing else can fail here.
    }
}

void frmCompress::cmdOK_Click() {
    if (galType() == ZoomGallery && !fillWarning_.isEmpty() &&
        services_.prompts.message({fillWarning_, App_Title, platform::Icon::None,
                                   platform::Buttons::YesNo, platform::Answer::No}) ==
            platform::Answer::Yes)
        return;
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
    if (const std::optional<Grid> grid = AutomaticGrid(n)) {
        ctlRows->setValue(grid->rows);
        ctlColumns->setValue(grid->columns);
    }
    if (const std::optional<QString> warning = FillWarningText(n))
        fillWarning_ = *warning;
}

void frmCompress::placeCount() {
    // Right-aligned at the frame's inner right edge, as wide as its text.
    const QRect place = platform::TwipsRect(1095, 3240, 2535 - 1095 - 120, 255);
    const int width = std::max(place.width(), lblSelectedFiles->sizeHint().width());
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
