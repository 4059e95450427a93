/*
 * Gives each optional ChildWindow member a default that throws platform::Error naming that member.
 * A window then overrides only what it answers.
 */
#include "shell/ChildWindow.h"

#include "platform/Error.h"

// The error names frmMain as its source and puts the member in the text, for example ending in ":
// doUpload".
void ChildWindow::unsupported(const char* member) {
    throw platform::Error(QStringLiteral("frmMain"),
                          QStringLiteral("Object doesn't support this property or method: %1")
                              .arg(QLatin1String(member)));
}

void ChildWindow::doUpload() {
    unsupported("doUpload");
}
// The non-void defaults need no return statement, since unsupported is [[noreturn]] and always
// throws.
bool ChildWindow::GalleryNew() {
    unsupported("GalleryNew");
}
void ChildWindow::GalleryEdit() {
    unsupported("GalleryEdit");
}
void ChildWindow::GalleryDelete() {
    unsupported("GalleryDelete");
}
void ChildWindow::LocationNew() {
    unsupported("LocationNew");
}
void ChildWindow::LocationDelete() {
    unsupported("LocationDelete");
}
QString ChildWindow::Filename() const {
    unsupported("Filename");
}
void ChildWindow::Filename(const QString&) {
    unsupported("Filename");
}
QString ChildWindow::DefaultFilename() const {
    unsupported("DefaultFilename");
}
bool ChildWindow::SaveToFile(const QString&) {
    unsupported("SaveToFile");
}
void ChildWindow::ShowFirst() {
    unsupported("ShowFirst");
}
EcwViewControl& ChildWindow::ctlECW() {
    unsupported("ctlECW");
}
// Two members report a shorter name than their own: ctl360Picture reports "ctl360" and
// txtDegreesText reports "txtDegrees".
QImage ChildWindow::ctl360Picture() const {
    unsupported("ctl360");
}
QString ChildWindow::txtDegreesText() const {
    unsupported("txtDegrees");
}
QTreeWidget& ChildWindow::treeGallery() {
    unsupported("treeGallery");
}
