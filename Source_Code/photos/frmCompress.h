#pragma once

#include <QDialog>
#include <QIcon>
#include <QString>
#include <memory>

class clsWizGallery;
class FolderList;
class PhotosHost;
class PictureButton;
class PreviewCache;
class QFrame;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;
class RightCheckBox;
class UpDown;
namespace platform {
struct Services;
} // namespace platform

// The photo chooser: the user walks the drives and folders, previews photos, moves them into
// the list of selected photos and presses OK, which writes the photos and the options into the
// gallery. Made once and kept: OK only hides it, so its drive, folder, lists, options and
// preview are still there at the next call; Cancel closes it (Closed()), and its owner then
// lets it go, so that the next call starts from the settings again.
//
// Reads "HidePreview" and "ImageDir" and writes "HidePreview" under the program's settings key.
class frmCompress : public QDialog {
    Q_OBJECT

public:
    // Runs the loading steps: the preview check box from "HidePreview", the default entries of
    // the option boxes, and the folder of "ImageDir" (the user's Pictures folder when that is
    // missing or names no folder, else the home folder). A failure shows the error box
    // "ChooseImages: Load" and leaves the rest of the steps undone.
    frmCompress(platform::Services& services, PhotosHost& host, QWidget* owner = nullptr);
    ~frmCompress() override;

    // Fills the gallery with photos: a gallery without photos first gets its type from the
    // gallery-type question (cancelling it returns false at once, nothing shown). Shows the
    // window modally with the gallery's photos in the selected list and returns true when the
    // user pressed OK: the gallery's type, options and photos are then replaced (which leaves it
    // to be built again). False after Cancel, with the gallery's type as it was at the call and
    // nothing else changed. Whenever it returns false, the wizard or the main window is enabled
    // again.
    bool makeGallery(clsWizGallery& aGallery);
    // True once Cancel has closed the window.
    bool Closed() const { return closed_; }

    // The tag of a selected entry: the photo's full path.
    static constexpr int TagRole = Qt::UserRole + 1;

    QGroupBox* frmSourceImages = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* drv = nullptr;
    FolderList* dlb = nullptr;
    QGroupBox* frmCheckImages = nullptr;
    QLabel* Label2 = nullptr;
    QTreeWidget* lstAvailableFiles = nullptr;
    // Over the available list: why the folder could not be listed; hidden while it could.
    QLabel* lblFolderProblem = nullptr;
    PictureButton* cmdAdd = nullptr;
    PictureButton* cmdRemove = nullptr;
    QGroupBox* frmSelectedImage = nullptr;
    QLabel* Label3 = nullptr;
    QTreeWidget* lstSelectedFiles = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* lblSelectedFiles = nullptr;
    QGroupBox* frmPreview = nullptr;
    QFrame* picPreview = nullptr;
    QLabel* lblPreviewLoading = nullptr;
    QLabel* imgPreview = nullptr;
    // In the preview box: why the photo clicked last cannot be shown; hidden while it can.
    QLabel* lblPreviewProblem = nullptr;
    QGroupBox* frmOptions = nullptr;
    QLabel* lblRows = nullptr;
    QLineEdit* txtRows = nullptr;
    UpDown* ctlRows = nullptr;
    QLabel* lblColumns = nullptr;
    QLineEdit* txtColumns = nullptr;
    UpDown* ctlColumns = nullptr;
    QLabel* lblTargetHeight = nullptr;
    QComboBox* ctlTargetHeight = nullptr;
    RightCheckBox* chkPreprocess = nullptr;
    QLabel* lblDegrees = nullptr;
    QComboBox* ctlDegrees = nullptr;
    RightCheckBox* chkPartial360 = nullptr;
    RightCheckBox* chkAdvancedOptions = nullptr;
    RightCheckBox* chkHidePreview = nullptr;
    PictureButton* cmdOK = nullptr;
    PictureButton* cmdCancel = nullptr;

    // The path of the photo shown in the preview; empty before the first, and after a photo
    // that could not be shown.
    const QString& PreviewFile() const { return previewFile_; }

public Q_SLOTS:
    // Esc and closing through the window system are Cancel.
    void reject() override;

private:
    // The controls at their places (frmCompress_Layout.cpp).
    void buildControls();
    void buildOptions();
    // The option frame's drop-down boxes grown to their entries, once the window's font is set.
    void placeDropDowns();
    void Form_Load();
    void drv_Change();
    void dlb_Change();
    // Asks for the photo at `path` to be shown; `next` are the photos after it in its list,
    // decoded ahead. The photo is decoded on a worker thread: "Loading Preview..." shows until
    // it is shown by showPreview, or its problem by showPreviewProblem; a later click replaces
    // the request.
    void ShowPreview(const QString& path, const QStringList& next);
    void showPreview(const QString& path, const QImage& picture);
    void showPreviewProblem(const QString& problem);
    void showFolderProblem(const QString& problem);
    QStringList pathsAfter(QTreeWidget* list, QTreeWidgetItem* item) const;
    QString pathOf(QTreeWidget* list, QTreeWidgetItem* item) const;
    void AddPhoto(bool moveOn);
    void RemovePhoto(bool takeFocus);
    void chkHidePreview_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    void RefreshOptions();
    void placeCount();
    QTreeWidgetItem* photoEntry(const QString& text) const;
    int galType() const;

    platform::Services& services_;
    PhotosHost& host_;
    // The gallery being filled, the caller's own object; set for the length of a call.
    clsWizGallery* thisGallery_ = nullptr;
    // The gallery's type at the start of the call, for Cancel.
    int oldGalType_ = 0;
    bool previewHidden_ = false;
    bool okPressed_ = false;
    bool closed_ = false;
    QString previewFile_;
    std::unique_ptr<PreviewCache> previews_;
    QIcon photoIcon_;
    // Set by RefreshOptions; empty when no warning is due.
    QString fillWarning_;
};
