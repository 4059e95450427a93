/*
 * Builds the photo chooser's controls and connects them to the window's handlers. buildControls
 * makes the three numbered group boxes (source folders, available photos, selected photos), the
 * preview box and the OK and Cancel buttons. buildOptions makes the options frame with its two
 * counting rows, two drop-down boxes and four check boxes. Places are given in twips through
 * platform::TwipsRect, and each widget is kept in one of the dialog's public member pointers and
 * parented to its group box or the dialog. placeDropDowns sizes the two drop-down boxes from their
 * size hints, so it has to run after buildOptions has filled them and the window's font is set.
 */
#include "photos/ChooserArt.h"
#include "photos/CutTextToolTip.h"
#include "photos/Drives.h"
#include "photos/FolderList.h"
#include "photos/PictureButton.h"
#include "photos/RightCheckBox.h"
#include "photos/UpDown.h"
#include "photos/frmCompress.h"
#include "platform/ButtonPictures.h"
#include "platform/Twips.h"

#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

// The chooser's controls at their places, with their captions and tool tips, and the wiring of
// their events to the window's handlers.

namespace {

// Every caption made here wraps and sits at the top left of its rectangle; a caller that wants one
// right-aligned line, as lblSelectedFiles does, changes both afterwards.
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
    // The height of 0 is never used: the height comes from the size hint. The right edge stays at
    // the place's right edge and only the left edge moves. Example: a place 65 pixels wide and a
    // hint of 90 gives a box 90 wide that starts 25 pixels left of the place.
    const QRect place = platform::TwipsRect(2280, top, 975, 0);
    const int width = std::max(place.width(), box->sizeHint().width());
    // QRect::right() is left + width - 1, hence the + 1: a box exactly as wide as the place keeps
    // the place's left edge.
    box->setGeometry(place.right() + 1 - width, place.top(), width, box->sizeHint().height());
}

// Both photo lists are made here: one column headed "Name", no tree indentation, one selected item
// at a time and 16-pixel icons. The header cannot be clicked, and the delegate is parented to the
// list, so it goes with it.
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
    // Starts hidden and empty; the caller sets its text and shows it. Mouse events pass through
    // it, so clicks still reach the list or preview underneath.
    auto* line = new QLabel(area);
    line->setWordWrap(true);
    line->setAlignment(Qt::AlignCenter);
    line->setAttribute(Qt::WA_TransparentForMouseEvents);
    line->hide();
    return line;
}

} // namespace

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
    // Each drive entry is compared with the home path in cleaned form; the entry equal to it gets
    // the home icon and every other entry the drive icon.
    const QString home = QDir::cleanPath(QDir::homePath());
    const QStringList drives = UserDrives();
    // A long drive name is cut in the box (its drop-down list is as wide as the longest): the
    // tool tips give it whole.
    connect(drv, &QComboBox::currentTextChanged, drv, &QWidget::setToolTip);
    // The tool-tip connection above is made before any entry is added, so the first addItem, which
    // makes entry 0 current in an empty box, already gives the box its tool tip.
    for (const QString& drive : drives) {
        drv->addItem(drive == home ? HomeIcon(16) : DriveIcon(16), drive);
        drv->setItemData(drv->count() - 1, drive, Qt::ToolTipRole);
    }
    // The drive box and folder list have no caption of their own, so they take the label's text
    // and the group title as accessible names.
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
    // The folder problem line lives in the list's viewport and is managed by a layout there, so
    // its centred text stays in the middle of the visible area when the list changes size.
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
    // Starts empty on one unwrapped, right-aligned line, so any text set later grows leftward from
    // the frame's right margin.
    lblSelectedFiles =
        label(QString(), platform::TwipsRect(1095, 3240, 1320, 255), frmSelectedImage);
    lblSelectedFiles->setWordWrap(false);
    lblSelectedFiles->setAlignment(Qt::AlignRight | Qt::AlignTop);

    frmPreview = new QGroupBox(QStringLiteral("Check Photo Box"), this);
    frmPreview->setObjectName(QStringLiteral("frmPreview"));
    frmPreview->setGeometry(platform::TwipsRect(120, 3480, 5055, 3975));
    // White, sunken preview area; autoFillBackground is required or the white palette colour is
    // never painted.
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
    // Zero-sized at first, so nothing of it shows until it is given a size; scaled contents
    // stretch any pixmap to whatever size it gets.
    imgPreview->setGeometry(0, 0, 0, 0);
    lblPreviewProblem = problemLine(picPreview);
    // Placed once, 12 pixels in from each side of picPreview's current rect. Unlike the folder
    // problem line it has no layout, so it does not follow later size changes of picPreview.
    lblPreviewProblem->setGeometry(picPreview->rect().adjusted(12, 0, -12, 0));
    // Made after the image and the problem line, so as the newest sibling it is drawn above both;
    // its text is red.
    lblPreviewLoading = new QLabel(picPreview);
    lblPreviewLoading->setGeometry(platform::TwipsRect(0, 0, 2175, 255));
    QPalette red = lblPreviewLoading->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    lblPreviewLoading->setPalette(red);

    cmdOK = new PictureButton(QStringLiteral("&OK"), OkPicture(24), this);
    cmdOK->setGeometry(platform::TwipsRect(6840, 6720, 855, 735));
    // Being the default, OK is pressed by Enter; the loop below turns auto-default off on the
    // other three buttons so focusing one of them does not take Enter away from OK.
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

    // activated fires only on a user's choice and not on a change of index made in code, so
    // setting the drive from code does not run drv_Change.
    connect(drv, &QComboBox::activated, this, [this] { drv_Change(); });
    connect(dlb, &FolderList::Change, this, [this] { dlb_Change(); });
    // Moving through a list with the keys previews as a click does; the program's own moves
    // block the list's signals, and a list that only takes the focus selects nothing.
    for (QTreeWidget* list : {lstAvailableFiles, lstSelectedFiles}) {
        // A click previews the photo even when it was already current, which currentItemChanged
        // alone would miss. The preview also gets the paths after the clicked item in the same
        // list, for decoding ahead.
        connect(list, &QTreeWidget::itemClicked, this, [this, list](QTreeWidgetItem* item) {
            ShowPreview(pathOf(list, item), pathsAfter(list, item));
        });
        connect(list, &QTreeWidget::currentItemChanged, this, [this, list](QTreeWidgetItem* item) {
            // A null item (the current item went away) and a current item that is not selected are
            // both skipped.
            if (item && item->isSelected())
                ShowPreview(pathOf(list, item), pathsAfter(list, item));
        });
    }
    // Double-clicking works like the buttons, but passes false where the buttons pass true:
    // AddPhoto's moveOn and RemovePhoto's takeFocus.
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

    // Makes one counting row: a caption, a read-only text box that starts at "1", and an UpDown
    // set to 1 whose value changes are written into the text box. The arrows start hidden, so only
    // the number shows.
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
        // The text box itself is the connection's context, so the connection is dropped when the
        // text box is destroyed.
        QLineEdit* shown = text;
        connect(arrows, &UpDown::valueChanged, shown,
                [shown](int value) { shown->setText(QString::number(value)); });
    };
    gridRow(QStringLiteral("Number of Photo Rows"), 360, lblRows, txtRows, ctlRows);
    gridRow(QStringLiteral("Number of Photo Columns"), 720, lblColumns, txtColumns, ctlColumns);

    lblTargetHeight = label(QStringLiteral("Maximum Photo Size"),
                            platform::TwipsRect(120, 1080, 2055, 255), frmOptions);
    ctlTargetHeight = new QComboBox(frmOptions);
    // Each size carries a number as item data (2048, 1024, 800), readable with currentData without
    // parsing the caption.
    ctlTargetHeight->addItem(QStringLiteral("Large"), 2048);
    ctlTargetHeight->addItem(QStringLiteral("Medium"), 1024);
    ctlTargetHeight->addItem(QStringLiteral("Small"), 800);
    ctlTargetHeight->setAccessibleName(lblTargetHeight->text());

    chkPreprocess = new RightCheckBox(QStringLiteral("Optimise Tour Images "), frmOptions);
    chkPreprocess->setGeometry(platform::TwipsRect(90, 1440, 3135, 255));

    lblDegrees = label(QStringLiteral("Degrees in View"), platform::TwipsRect(120, 1800, 1455, 255),
                       frmOptions);
    ctlDegrees = new QComboBox(frmOptions);
    // Six choices from 315 down to 90 in steps of 45. The text adds a degree sign, and the item
    // data keeps the bare number.
    for (int degrees : {315, 270, 225, 180, 135, 90})
        ctlDegrees->addItem(QString::number(degrees) + QStringLiteral("°"), degrees);
    ctlDegrees->setAccessibleName(lblDegrees->text());

    chkPartial360 = new RightCheckBox(QStringLiteral("Partial 360° Virtual Tour"), frmOptions);
    chkPartial360->setGeometry(platform::TwipsRect(90, 2160, 3135, 255));
    chkAdvancedOptions = new RightCheckBox(QStringLiteral("Show Advanced Options"), frmOptions);
    chkAdvancedOptions->setGeometry(platform::TwipsRect(90, 2400, 3135, 255));
    chkHidePreview = new RightCheckBox(QStringLiteral("Hide Photo Preview Box"), frmOptions);
    chkHidePreview->setGeometry(platform::TwipsRect(90, 2640, 3135, 255));

    // The size and degrees boxes and their captions start hidden.
    for (QWidget* hidden :
         std::initializer_list<QWidget*>{ctlTargetHeight, ctlDegrees, lblTargetHeight, lblDegrees})
        hidden->hide();

    // clicked fires on user clicks and not on setChecked, so setting these boxes from code does
    // not run RefreshOptions or chkHidePreview_Click.
    connect(chkAdvancedOptions, &QCheckBox::clicked, this, [this] { RefreshOptions(); });
    connect(chkPartial360, &QCheckBox::clicked, this, [this] { RefreshOptions(); });
    connect(chkHidePreview, &QCheckBox::clicked, this, [this] { chkHidePreview_Click(); });
}

void frmCompress::placeDropDowns() {
    // The tops 1080 and 1800 are those of lblTargetHeight and lblDegrees, so each box lines up
    // with its caption.
    placeDropDown(ctlTargetHeight, 1080);
    placeDropDown(ctlDegrees, 1800);
}
