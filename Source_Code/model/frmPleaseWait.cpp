/*
 * Shows a frameless progress window with a label above a bar, sized to its message and centred on
 * the primary screen. Setup sets the range and message, marks the window ready and shows it.
 * Increment and Update act only while IsSetup_ holds and otherwise show a notice. Finish clears
 * the flag and closes the window. Design sizes go through platform::Pixels.
 */
#include "model/frmPleaseWait.h"

#include "model/modCommon.h"
#include "model/wizStrings.h"
#include "platform/Error.h"
#include "platform/Prompts.h"
#include "platform/Twips.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <algorithm>
#include <climits>

frmPleaseWait::frmPleaseWait(platform::Prompts& prompts, QWidget* parent)
    : QFrame(parent, Qt::Tool | Qt::FramelessWindowHint)
    , prompts_(prompts)
    , lblImageName_(new QLabel(this))
    , ctlProgress_(new QProgressBar(this)) {
    setObjectName(QStringLiteral("frmPleaseWait"));
    // Closing it ends a piece of work, never the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    // A thin line in place of the dialog border that a window without a title bar has.
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    // The initial fixed size; showMessage resizes the window to each message.
    setFixedSize(platform::Pixels(5415), platform::Pixels(540));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    // Without auto-fill, the white Window colour of the palette would not be painted.
    setAutoFillBackground(true);

    lblImageName_->setObjectName(QStringLiteral("lblImageName"));
    lblImageName_->setGeometry(platform::Pixels(120), platform::Pixels(0), platform::Pixels(5175),
                               platform::Pixels(255));
    // The label is translucent so the frame's white shows through it.
    lblImageName_->setAttribute(Qt::WA_TranslucentBackground);

    ctlProgress_->setObjectName(QStringLiteral("ctlProgress"));
    ctlProgress_->setGeometry(platform::Pixels(120), platform::Pixels(240), platform::Pixels(5175),
                              platform::Pixels(255));
    ctlProgress_->setTextVisible(false);
}

void frmPleaseWait::Setup(int theMinimum, int theMaximum, const QString& theMessage) {
    // Adds 2 to the maximum, saturating at INT_MAX so that theMaximum + 2 cannot overflow.
    // Example: Setup(0, 9) gives the range 0..11.
    const int maximum = theMaximum > INT_MAX - 2 ? INT_MAX : theMaximum + 2;
    // A maximum below the minimum is raised to it, so the range is never inverted.
    ctlProgress_->setRange(theMinimum, std::max(theMinimum, maximum));
    ctlProgress_->setValue(theMinimum);
    ctlProgress_->setVisible(true);
    showMessage(theMessage);
    IsSetup_ = true;
    // Flag false keeps the window above others.
    modCommon_SetTopMost(this, false);
    // It is centred before show, so it appears in place.
    centre();
    show();
}

void frmPleaseWait::showMessage(const QString& theMessage) {
    lblImageName_->setText(theMessage);
    // The design's width holds a short message. A longer one widens the label and the bar
    // with it, up to two thirds of the screen, and wraps beyond that: the whole message shows
    // at whatever font the system uses.
    const QScreen* screen = QGuiApplication::primaryScreen();
    // The widest width is never below the design width, even on a small screen or with no screen.
    const int widest =
        std::max(platform::Pixels(5175),
                 screen ? screen->availableGeometry().width() * 2 / 3 : platform::Pixels(5175));
    const int textWidth = lblImageName_->fontMetrics().horizontalAdvance(theMessage) +
                          2 * lblImageName_->margin() + 2;
    // Example: a design width of 361 and a 1920-wide screen give a widest of 1280. A 500-pixel
    // text gets width 500 and no wrap; a 2000-pixel text gets width 1280 and wraps.
    const int width = std::clamp(textWidth, platform::Pixels(5175), widest);
    lblImageName_->setWordWrap(textWidth > width);
    const int height = std::max(platform::Pixels(255), lblImageName_->wordWrap()
                                                           ? lblImageName_->heightForWidth(width)
                                                           : lblImageName_->sizeHint().height());
    lblImageName_->setGeometry(platform::Pixels(120), platform::Pixels(0), width, height);
    // The bar overlaps the label's last pixel row and leaves three rows below it, as designed.
    ctlProgress_->setGeometry(platform::Pixels(120), height - 1, width, platform::Pixels(255));
    // The design margin of 120 sits on each side. The height runs to the bar's bottom plus the
    // three rows below it.
    const QSize size(width + 2 * platform::Pixels(120), height - 1 + platform::Pixels(255) + 3);
    if (size != this->size()) {
        setFixedSize(size);
        // Only a visible window is re-centred here; Setup centres before it shows the window.
        if (isVisible())
            centre();
    }
}

void frmPleaseWait::centre() {
    // Places the window's centre at the centre of the screen's available area; with no screen, the
    // window stays where it is.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmPleaseWait::Increment(int inc) {
    if (IsSetup_) {
        // The sum is computed as long long, so INT_MAX plus 1 is caught as out of range instead of
        // overflowing. A throw leaves the bar unchanged.
        const long long value = static_cast<long long>(ctlProgress_->value()) + inc;
        if (value < ctlProgress_->minimum() || value > ctlProgress_->maximum())
            throw platform::Error(QStringLiteral("frmPleaseWait"),
                                  QStringLiteral("Invalid property value"));
        ctlProgress_->setValue(static_cast<int>(value));
    } else {
        showNotSetUp();
    }
    // This runs in the not-set-up case as well, letting the bar repaint during work in the
    // user-interface thread.
    QCoreApplication::processEvents();
}

void frmPleaseWait::Update(const QString& theMessage, bool showProgress) {
    if (IsSetup_) {
        // An empty message keeps the current one.
        if (!theMessage.isEmpty())
            showMessage(theMessage);
        ctlProgress_->setVisible(showProgress);
    } else {
        showNotSetUp();
    }
    QCoreApplication::processEvents();
}

void frmPleaseWait::Finish() {
    // The flag is cleared first, so any later Increment or Update shows the notice.
    IsSetup_ = false;
    close();
}

void frmPleaseWait::showNotSetUp() {
    platform::Message m;
    m.text = QStringLiteral("You must setup the form first");
    m.title = App_Title;
    m.icon = platform::Icon::None;
    m.buttons = platform::Buttons::Ok;
    m.defaultButton = platform::Answer::Ok;
    prompts_.message(m);
}
