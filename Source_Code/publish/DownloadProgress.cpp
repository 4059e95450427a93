/*
 * Shows a download as a bar over a plain-text label of byte counts. With a known total, showBytes
 * fills the bar in thousandths; with an unknown total it sets the range to 0..0, which makes
 * QProgressBar show a busy indicator. reset puts the bar back at 0 of 1000 and empties the label.
 */
#include "publish/DownloadProgress.h"

#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QVBoxLayout>

DownloadProgress::DownloadProgress(QWidget* parent)
    : QWidget(parent)
    , bar_(new QProgressBar(this))
    , bytes_(new QLabel(this)) {
    bar_->setTextVisible(false);
    bar_->setAccessibleName(QStringLiteral("Download progress"));
    bytes_->setTextFormat(Qt::PlainText);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(bar_);
    layout->addWidget(bytes_);
    // The label stays empty until the first showBytes.
    reset();
}

void DownloadProgress::showBytes(qint64 received, qint64 total) {
    const QLocale locale;
    if (total > 0) {
        // The bar counts in thousandths, so files beyond the range of int still fit.
        bar_->setRange(0, 1000);
        // Received bytes are capped at the total, so the bar never passes full. For example, 250
        // of 1000 gives 250, and 1200 of 1000 gives 1000.
        bar_->setValue(int(std::min<qint64>(received, total) * 1000 / total));
        bytes_->setText(
            tr("%1 of %2 bytes").arg(locale.toString(received), locale.toString(total)));
    } else {
        // A 0..0 range switches QProgressBar to its busy animation; reset or the next known total
        // switches it back.
        bar_->setRange(0, 0);
        bytes_->setText(tr("%1 bytes").arg(locale.toString(received)));
    }
}

void DownloadProgress::reset() {
    bar_->setRange(0, 1000);
    bar_->setValue(0);
    bytes_->clear();
}

QString DownloadProgress::text() const {
    return bytes_->text();
}
