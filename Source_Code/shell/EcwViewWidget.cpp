/*
 * Adapts the zoom viewer widget to EcwViewControl by passing each call straight on to it.
 */
#include "shell/EcwViewWidget.h"

#include "platform/EcwView.h"

EcwViewWidget::EcwViewWidget(QWidget* parent)
    : view_(new platform::EcwView(parent)) {}

QWidget* EcwViewWidget::widget() {
    return view_;
}

bool EcwViewWidget::OpenEx(const QString& path) {
    return view_->OpenEx(path);
}

// The viewer frees its decoded pictures whenever it closes a file.
void EcwViewWidget::Close(bool) {
    view_->Close();
}

QString EcwViewWidget::GetFileName() const {
    return view_->GetFileName();
}

void EcwViewWidget::SetExtentsAll() {
    view_->SetExtentsAll();
}

void EcwViewWidget::SetPointerMode(int mode) {
    // Every mode but 1 maps to Roam, so 0 and any unexpected value alike make dragging move the
    // image.
    view_->SetPointerMode(mode == 1 ? platform::EcwView::PointerMode::Zoom
                                    : platform::EcwView::PointerMode::Roam);
}
