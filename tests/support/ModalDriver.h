#pragma once

#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>

namespace testsupport {

// Drives modal windows that a call under test shows with exec(): each step waits for the next
// modal window of its type to come up and then acts on it (clicks, checks), usually ending with
// a click that closes it. Steps run in the order queued, one per window shown.
//
//     testsupport::ModalDriver modal;
//     modal.next<frmSelectImageType>([](frmSelectImageType& w) { w.cmdOK->click(); });
//     modal.next<frmCompress>([](frmCompress& w) { ... w.cmdCancel->click(); });
//     chooser.makeGallery(gallery);      // returns once both windows have closed
//
// A step that leaves its window open must queue the next step for it. A modal window that is up
// with no step queued for it, or of another type than the next step's, fails the test and is
// closed (reject), so that a test never hangs on it. The driver looks every few milliseconds
// while any event loop runs, nested ones included, so a step may open further modal windows.
class ModalDriver : public QObject {
public:
    ModalDriver();
    // Fails the test when steps are left that never found their window.
    ~ModalDriver() override;

    template <class Window>
    void next(std::function<void(Window&)> step) {
        steps_.push_back([step](QWidget* w) {
            auto* window = qobject_cast<Window*>(w);
            if (!window)
                return false;
            step(*window);
            return true;
        });
    }

    // Steps still waiting for their window.
    std::size_t pending() const { return steps_.size(); }

private:
    void poll();

    std::deque<std::function<bool(QWidget*)>> steps_;
    QTimer timer_;
};

} // namespace testsupport
