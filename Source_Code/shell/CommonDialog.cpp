/*
 * Turns the shared dialog fields into a platform::FileRequest and lets Prompts show it, storing
 * the answer back in FileName. QtFilter converts the pipe-separated filter into Qt's ";;" form.
 * UserDocumentsFolder gives the starting folder when InitDir is empty.
 */
#include "shell/CommonDialog.h"

#include "platform/Prompts.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>

namespace {

platform::FileRequest request(const CommonDialog& d) {
    platform::FileRequest r;
    r.title = d.DialogTitle;
    r.filter = CommonDialog::QtFilter(d.Filter);
    // The dialog's own first folder is the user's documents folder, never the folder the
    // program happened to be started from.
    r.initialDir = d.InitDir.isEmpty() ? UserDocumentsFolder() : d.InitDir;
    r.fileName = d.FileName;
    // An "exe" default extension in any case is dropped, matching QtFilter's turning "*.exe" into
    // "*".
    r.defaultSuffix = d.DefaultExt.compare(QLatin1String("exe"), Qt::CaseInsensitive) == 0
                          ? QString()
                          : d.DefaultExt;
    return r;
}

} // namespace

QString CommonDialog::QtFilter(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    // Strips a trailing "(...)" from each description, because the patterns are appended again
    // below. So "Projects (*.ovo)|*.ovo" gives "Projects (*.ovo)", not "Projects (*.ovo) (*.ovo)".
    static const QRegularExpression trailingPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    // Parts are read in pairs, so an odd last description with no pattern part is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        description.remove(trailingPatterns);
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& p : patterns) {
            if (p == QLatin1String("*.*") ||
                p.compare(QLatin1String("*.exe"), Qt::CaseInsensitive) == 0)
                p = QStringLiteral("*");
        }
        entries << QStringLiteral("%1 (%2)").arg(description, patterns.join(QLatin1Char(' ')));
    }
    return entries.join(QStringLiteral(";;"));
}

void CommonDialog::ShowSave() {
    // FileName is overwritten even when the user cancels.
    FileName = prompts_.saveFile(request(*this));
}

void CommonDialog::ShowOpen() {
    FileName = prompts_.openFile(request(*this));
}

QString UserDocumentsFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder when the documents location is empty or is not an existing
    // folder.
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}
