/*
 * Builds the about dialog in code. The constructor creates the labels and OK button and lays them
 * out in a fixed-size column. Form_Load then fills in the title, version, idle-source line and
 * window title, each in its own reported step. A double click on the logo, caught by the event
 * filter, and the maker link both open an address read from a setting, with a built-in default,
 * through ShellExecute.
 */
#include "frmAbout.h"

#include "AboutText.h"
#include "app/AppError.h"
#include "app/AppGlobals.h"
#include "platform/Clock.h"
#include "platform/Shell.h"
#include "settings/modRegistry.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Passed to QIcon::pixmap as the extent of a square logo.
constexpr int LogoSize = 64;

QFrame* line(QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setFrameShape(QFrame::HLine);
    frame->setFrameShadow(QFrame::Sunken);
    return frame;
}

QLabel* label(const QString& objectName, QWidget* parent) {
    auto* created = new QLabel(parent);
    created->setObjectName(objectName);
    return created;
}

} // namespace

frmAbout::frmAbout(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmAbout"));
    // OK's close() therefore also destroys the dialog and its children.
    setAttribute(Qt::WA_DeleteOnClose);
    imgLogo = label(QStringLiteral("imgLogo"), this);
    imgLogo->setPixmap(QApplication::windowIcon().pixmap(LogoSize));
    imgLogo->setToolTip(QStringLiteral("Double-click to visit the %1 web site").arg(ProductName));
    // QLabel has no double-click signal, so the event filter catches the double click instead.
    imgLogo->installEventFilter(this);
    lblTitle = label(QStringLiteral("lblTitle"), this);
    QFont titleFont = lblTitle->font();
    // With a 9-point default font, this gives a 14.4-point title.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    lblVersion = label(QStringLiteral("lblVersion"), this);
    lblLarchmereFront = label(QStringLiteral("lblLarchmereFront"), this);
    lblLarchmereFront->setText(QStringLiteral("Software designed and built by"));
    // A link, so that it can be reached with Tab and opened with Enter as well as clicked.
    lblLarchmereURL = label(QStringLiteral("lblLarchmereURL"), this);
    // The href value is never opened: linkActivated passes it to a slot that ignores it and reads
    // the address from the LarchmereURL setting.
    lblLarchmereURL->setText(QStringLiteral("<a href=\"maker\">Larchmere Limited</a>"));
    lblLarchmereURL->setTextInteractionFlags(Qt::LinksAccessibleByMouse |
                                             Qt::LinksAccessibleByKeyboard);
    connect(lblLarchmereURL, &QLabel::linkActivated, this, &frmAbout::lblLarchmereURL_Click);
    lblCopyright = label(QStringLiteral("lblCopyright"), this);
    lblCopyright->setText(CopyrightNotice);
    lblIdleDetection = label(QStringLiteral("lblIdleDetection"), this);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // Enter then closes the dialog.
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);

    auto* heading = new QVBoxLayout;
    heading->addWidget(lblTitle);
    heading->addWidget(lblVersion);
    auto* top = new QHBoxLayout;
    top->addWidget(imgLogo, 0, Qt::AlignTop);
    // The heading takes the spare width, and the logo stays aligned to the top.
    top->addLayout(heading, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(line(this));
    layout->addWidget(lblLarchmereFront);
    layout->addWidget(lblLarchmereURL);
    layout->addWidget(lblCopyright);
    layout->addWidget(lblIdleDetection);
    layout->addWidget(line(this));
    layout->addLayout(buttons);
    // The dialog takes its layout's preferred size and cannot be resized, so it follows the texts
    // set by Form_Load.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Must come after the labels are created, since each step writes into one of them.
    Form_Load();
}

void frmAbout::Form_Load() {
    reported(QStringLiteral("About Form_Load&"), QStringLiteral("loading 'About' form"),
             [&](Step& step) {
                 step(
                     [&] { lblVersion->setText(VersionText(QApplication::applicationVersion())); });
                 step([&] { lblTitle->setText(ProductName); });
                 step([&] {
                     lblIdleDetection->setText(IdleDetectionText(currentClock().IdleSourceName()));
                 });
                 step([&] { setWindowTitle(QStringLiteral("About ") + ProductName); });
             });
}

void frmAbout::cmdOK_Click() {
    close();
}

bool frmAbout::eventFilter(QObject* watched, QEvent* event) {
    // Only double clicks on the logo are consumed; every other event goes on to the base filter.
    if (watched == imgLogo && event->type() == QEvent::MouseButtonDblClick) {
        imgLogo_DblClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmAbout::imgLogo_DblClick() {
    reported(QStringLiteral("imgLogo_DblClick&"), QStringLiteral("trying to browse to web site"),
             [&](Step& step) {
                 step([&] {
                     BrowseToWebSite(
                         GetRegSetting(QStringLiteral("TickwellURL"), DefaultTickwellURL));
                 });
             });
}

void frmAbout::lblLarchmereURL_Click() {
    reported(QStringLiteral("lblLarchmereURL_Click&"),
             QStringLiteral("trying to browse to web site"), [&](Step& step) {
                 step([&] {
                     BrowseToWebSite(
                         GetRegSetting(QStringLiteral("LarchmereURL"), DefaultLarchmereURL));
                 });
             });
}

void frmAbout::BrowseToWebSite(const QString& address) {
    // No parameters and no working folder are passed; only the address.
    ShellExecute(address, QString(), QString());
}
