#pragma once

#include "shell/EcwViewControl.h"

namespace platform {
class EcwView;
}

// The project window's zoom view over the program's zoom viewer widget.
class EcwViewWidget : public EcwViewControl {
public:
    // The viewer widget is made as a child of parent, which owns it.
    explicit EcwViewWidget(QWidget* parent);

    QWidget* widget() override;
    bool OpenEx(const QString& path) override;
    void Close(bool freeCache) override;
    QString GetFileName() const override;
    void SetExtentsAll() override;
    void SetPointerMode(int mode) override;

private:
    platform::EcwView* view_;
};
