/*
 * A 5 ms timer looks for the active modal window and hands it to the oldest queued step; a window
 * that no step takes fails the test and is closed.
 */
#include "support/ModalDriver.h"

#include <QApplication>
#include <QDialog>
#include <gtest/gtest.h>

namespace testsupport {

ModalDriver::ModalDriver() {
    timer_.setInterval(5);
    connect(&timer_, &QTimer::timeout, this, &ModalDriver::poll);
    timer_.start();
}

ModalDriver::~ModalDriver() {
    EXPECT_TRUE(steps_.empty()) << steps_.size() << " modal step(s) never found their window";
}

void ModalDriver::poll() {
    // A modal widget that is not yet visible is left for a later tick.
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return;
    bool ran = false;
    if (!steps_.empty()) {
        // Taken off first: the step may run event loops in which the driver looks again.
        const std::function<bool(QWidget*)> step = std::move(steps_.front());
        steps_.pop_front();
        ran = step(modal);
    }
    // ran is false both when no step is queued and when the front step's cast fails; in the second
    // case that step has already been consumed.
    if (!ran) {
        ADD_FAILURE() << "unexpected modal window " << modal->metaObject()->className();
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }
}

} // namespace testsupport
