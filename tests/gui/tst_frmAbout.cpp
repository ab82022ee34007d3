/*
 * Qt Test suite that checks the About window's texts, its logo and maker links, and its ways to
 * close. init gives each test a fresh temporary registry and a shown, active frmAbout, and cleanup
 * deletes both. initTestCase routes every https address to openAddress, which records it in
 * m_opened, so the link tests compare recorded addresses instead of launching a browser. The
 * data-driven tests vary the stored address setting or the idle source the form reports, and the
 * close test waits for the form to delete itself.
 */
#include "TestSupport.h"

#include "settings/modRegistry.h"
#include "ui/AboutText.h"
#include "ui/frmAbout.h"
#include "ui/modXPLook.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QUrl>

class tst_frmAbout : public QObject {
    Q_OBJECT
public slots:
    // Registered in initTestCase as the https handler, so each https address the form asks the
    // desktop to open lands here in order and no browser starts.
    void openAddress(const QUrl& url) { m_opened << url.toString(); }

private slots:
    void initTestCase();
    // Removes the handler set in initTestCase, so no later https request reaches this object once
    // the test object is gone.
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }
    void init();
    void cleanup();
    void saysWhatItIs();
    void namesTheIdleSource_data();
    void namesTheIdleSource();
    void logoDoubleClickOpensTheProductSite_data();
    void logoDoubleClickOpensTheProductSite();
    void makerLinkOpensTheMakerSite_data();
    void makerLinkOpensTheMakerSite();
    void okAndEscapeUnloadIt_data();
    void okAndEscapeUnloadIt();

private:
    // Finds the label by object name under the current form and returns its text; callers pass
    // names the form is expected to have.
    QString text(const QString& label) const { return m_about->findChild<QLabel*>(label)->text(); }

    std::unique_ptr<TempRegistry> m_registry;
    // A QPointer turns null once the form deletes itself, which okAndEscapeUnloadIt waits for; the
    // delete in cleanup is then a no-op on null.
    QPointer<frmAbout> m_about;
    QStringList m_opened;
};

void tst_frmAbout::initTestCase() {
    QApplication::setApplicationVersion(QStringLiteral("1.2.0.4"));
    InitXPLook();
    QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "openAddress");
}

void tst_frmAbout::init() {
    m_registry = std::make_unique<TempRegistry>();
    m_opened.clear();
    m_about = new frmAbout;
    m_about->show();
    QVERIFY(QTest::qWaitForWindowActive(m_about));
}

void tst_frmAbout::cleanup() {
    delete m_about;
    m_registry.reset();
}

void tst_frmAbout::saysWhatItIs() {
    QCOMPARE(m_about->windowTitle(), QStringLiteral("About Tickwell"));
    QCOMPARE(text(QStringLiteral("lblTitle")), QStringLiteral("Tickwell"));
    QCOMPARE(text(QStringLiteral("lblVersion")), QStringLiteral("Version 1.2.4"));
    QCOMPARE(text(QStringLiteral("lblLarchmereFront")),
             QStringLiteral("Software designed and built by"));
    QVERIFY(text(QStringLiteral("lblLarchmereURL")).contains(QStringLiteral("Larchmere Limited")));
    QVERIFY(!m_about->findChild<QLabel*>(QStringLiteral("imgLogo"))->pixmap().isNull());
}

void tst_frmAbout::namesTheIdleSource_data() {
    QTest::addColumn<QString>("source"); // empty: none answers
    QTest::addColumn<QString>("shown");
    for (const char* name : {"X11 screen saver extension", "GNOME idle monitor",
                             "Wayland idle notification", "desktop screen saver service"})
        QTest::addRow("%s", name) << name << QStringLiteral("Idle detection: ") + name;
    QTest::addRow("none") << ""
                          << "Idle detection: not available: all time counts as active";
}

void tst_frmAbout::namesTheIdleSource() {
    QFETCH(QString, source);
    QFETCH(QString, shown);
    FakeClock clock;
    clock.idleSource = source;
    // The form from init was built before this idle source was set, so a new one is made while the
    // FakeClock reports it; it need not be shown for its label text to be read.
    delete m_about;
    m_about = new frmAbout;
    QCOMPARE(text(QStringLiteral("lblIdleDetection")), shown);
}

void tst_frmAbout::logoDoubleClickOpensTheProductSite_data() {
    QTest::addColumn<QString>("stored"); // empty: nothing stored
    QTest::addColumn<QString>("opened");
    // An empty stored value writes nothing to the registry, so this row checks the address the
    // form falls back to.
    QTest::addRow("default") << "" << DefaultTickwellURL;
    QTest::addRow("stored") << "https://example.org/tw"
                            << "https://example.org/tw";
}

void tst_frmAbout::logoDoubleClickOpensTheProductSite() {
    QFETCH(QString, stored);
    QFETCH(QString, opened);
    if (!stored.isEmpty())
        SetRegSetting(QStringLiteral("TickwellURL"), stored);
    auto* logo = m_about->findChild<QLabel*>(QStringLiteral("imgLogo"));
    // A single click must open nothing; only the double click below opens, and exactly one
    // address.
    QTest::mouseClick(logo, Qt::LeftButton);
    QVERIFY(m_opened.isEmpty());
    QTest::mouseDClick(logo, Qt::LeftButton);
    QCOMPARE(m_opened, QStringList{opened});
}

void tst_frmAbout::makerLinkOpensTheMakerSite_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("opened");
    QTest::addRow("default") << "" << DefaultLarchmereURL;
    QTest::addRow("stored") << "https://example.org/lm"
                            << "https://example.org/lm";
}

void tst_frmAbout::makerLinkOpensTheMakerSite() {
    QFETCH(QString, stored);
    QFETCH(QString, opened);
    if (!stored.isEmpty())
        SetRegSetting(QStringLiteral("LarchmereURL"), stored);
    // From the keyboard: Tab to the link, Enter to follow it.
    auto* link = m_about->findChild<QLabel*>(QStringLiteral("lblLarchmereURL"));
    link->setFocus();
    QTest::keyClick(link, Qt::Key_Tab);
    QTest::keyClick(link, Qt::Key_Return);
    QCOMPARE(m_opened, QStringList{opened});
}

void tst_frmAbout::okAndEscapeUnloadIt_data() {
    QTest::addColumn<bool>("byEscape");
    QTest::addRow("OK") << false;
    QTest::addRow("Escape") << true;
}

void tst_frmAbout::okAndEscapeUnloadIt() {
    QFETCH(bool, byEscape);
    if (byEscape)
        QTest::keyClick(m_about, Qt::Key_Escape);
    else
        QTest::mouseClick(m_about->findChild<QPushButton*>(QStringLiteral("cmdOK")),
                          Qt::LeftButton);
    // Passes only once the form was deleted, not merely hidden, and allows for a deferred delete.
    QTRY_VERIFY(m_about.isNull());
}

QTEST_MAIN(tst_frmAbout)
#include "tst_frmAbout.moc"
