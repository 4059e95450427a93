#include "shell/frmTitle.h"

#include "model/modCommon.h"
#include "model/wizStrings.h"
#include "shell/ShellContext.h"
#include "shell/TitleArt.h"
#include "shell/frmMain.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int kWidth = 420; // 6300 twips
const QString kVersion = QStringLiteral("1.1.12");
} // namespace

frmTitle::frmTitle(frmMain& main, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::Tool)
    , main_(main) {
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);

    // The title picture across the top (6135 x 1455 twips), its red frame drawn at its edge.
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Picture1"));
    picture->setGeometry((kWidth - 409) / 2, 5, 409, 97);
    picture->setPixmap(TitlePicture(picture->devicePixelRatioF()));

    lblTitle = new QLabel(QStringLiteral("Application Title"), this);
    QFont titleFont(QStringLiteral("MS Sans Serif"), 12);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    lblTitle->setAlignment(Qt::AlignCenter);
    lblTitle->setGeometry(0, 110, kWidth, 28);

    lblVersion = new QLabel(QStringLiteral("Ver. 0.0.0"), this);
    lblVersion->setAlignment(Qt::AlignCenter);
    lblVersion->setGeometry(0, 144, kWidth, 20);

    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setGeometry((kWidth - 81) / 2, 184, 81, 25);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);

    Timer1 = new QTimer(this);
    Timer1->setInterval(1500);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &frmTitle::Timer1_Timer);

    setFixedSize(kWidth, kSplashHeight);
}

frmTitle* frmTitle::StartUp(frmMain& main, const QString& commandLine) {
    auto* title = new frmTitle(main, nullptr);
    title->setAttribute(Qt::WA_DeleteOnClose);
    // Not the main window's child, which would grey it while the main window is disabled; but
    // never left behind it, where its timer would reach a main window that is gone.
    QObject::connect(&main, &QObject::destroyed, title, [title] { delete title; });
    title->commandLine_ = commandLine;
    title->Timer1->start();
    title->cmdClose->hide();
    title->lblVersion->hide();
    title->setFixedSize(kWidth, kSplashHeight);
    modCommon_SetTopMost(title, false);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        title->move(screen->geometry().center() - title->rect().center());
    title->show();
    return title;
}

void frmTitle::AboutClick(frmMain& main) {
    frmTitle about(main, &main);
    about.Timer1->stop();
    about.cmdClose->show();
    about.lblVersion->show();
    about.setFixedSize(kWidth, kAboutHeight);
    about.exec();
}

void frmTitle::reject() {
    // A splash closed before its time would take its timer along and leave the main window
    // disabled, with no project and no wizard, for good. The program's end (the main window
    // closed) takes it along all the same.
    if (Timer1->isActive() && main_.isVisible())
        return;
    QDialog::reject();
}

void frmTitle::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Form_Activate();
}

void frmTitle::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter p(this);
    p.setPen(palette().color(QPalette::Dark));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void frmTitle::Form_Activate() {
    lblTitle->setText(App_Title);
    lblVersion->setText(kVersion);
    if (!main_.TitleActivated) {
        main_.TitleActivated = true;
        main_.setEnabled(false);
        main_.show();
        main_.lower();
        raise();
    }
}

void frmTitle::Timer1_Timer() {
    Timer1->stop();
    main_.setEnabled(true);
    // The window goes once control returns to the event loop; Start may run long before that.
    const QString commandLine = commandLine_;
    frmMain& main = main_;
    close();
    main.Start(commandLine);
}
