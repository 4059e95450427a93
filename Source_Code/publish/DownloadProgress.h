#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

// The download's progress control: a bar and the bytes received so far, of how many when the
// server said.
class DownloadProgress : public QWidget {
    Q_OBJECT

public:
    explicit DownloadProgress(QWidget* parent = nullptr);

    // Shows `received` of `total` bytes; a total below 1 (unknown) keeps the bar moving.
    void showBytes(qint64 received, qint64 total);
    // Back to nothing received.
    void reset();

    QString text() const;

private:
    QProgressBar* bar_;
    QLabel* bytes_;
};
