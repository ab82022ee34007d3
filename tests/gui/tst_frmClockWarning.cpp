/*
 * Qt Test suite for the clock-change warning that frmClockWarning::ShowWarning opens over a shown
 * owner widget, reporting to a FakeHost that stands in for the main window. init sets a FakeClock
 * at tick 100000, starts the idle tracker and gives each test a fresh owner and a host with no
 * refreshes; cleanup destroys the owner first, taking any open warning with it, and then the
 * clock. Tests set the global counters directly and act through buttons, keys and clicks. They
 * check that Reset zeroes only the counters since start-up, that every other way out closes
 * without touching them, that at most one warning exists and that none opens while a modal dialog
 * runs.
 */
#include "DialogDriver.h"
#include "TestSupport.h"

#include "app/AppError.h"
#include "app/Counters.h"
#include "timing/frmClockWarning.h"
#include "timing/modIdle.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

// The main window as the warning sees it: only its counters matter.
class FakeHost : public SilentView {
public:
    // Counts RefreshCounters calls: Reset must call it once, and no close path may call it.
    int refreshes = 0;
    void RefreshCounters() override { ++refreshes; }
};

QString labelText(const QWidget* form, const char* name) {
    const auto* label = form->findChild<QLabel*>(QString::fromLatin1(name));
    // A missing label yields "<no name>" instead of a null dereference, so a failed lookup shows
    // up as a readable mismatch.
    return label ? label->text() : QStringLiteral("<no %1>").arg(QString::fromLatin1(name));
}

QPushButton* button(const QWidget* form, const char* name) {
    // Null when the form has no button of that name.
    return form->findChild<QPushButton*>(QString::fromLatin1(name));
}

} // namespace

class tst_frmClockWarning : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void texts();
    void closePaths_data();
    void closePaths();
    void keysOfTheButtonsKeepTheirMeaning();
    void resetCounters_data();
    void resetCounters();
    void shownOnceWhileOpen();
    void notShownOverAModalWindow();

private:
    frmClockWarning* show();

    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<QWidget> m_owner;
    FakeHost m_host;
};

void tst_frmClockWarning::init() {
    m_clock = std::make_unique<FakeClock>();
    m_clock->tick = 100000;
    InitIdleTracker();
    m_owner = std::make_unique<QWidget>();
    m_owner->show();
    // Assigning a fresh FakeHost sets refreshes back to 0 for each test, since m_host is a member
    // that outlives single tests.
    m_host = FakeHost();
}

void tst_frmClockWarning::cleanup() {
    m_owner.reset();
    m_clock.reset();
}

frmClockWarning* tst_frmClockWarning::show() {
    return frmClockWarning::ShowWarning(m_owner.get(), m_host);
}

void tst_frmClockWarning::texts() {
    frmClockWarning* form = show();
    QVERIFY(form->isVisible());
    QCOMPARE(form->windowTitle(), QStringLiteral("Clock has changed"));
    QVERIFY(labelText(form, "lblInfo")
                .startsWith(QStringLiteral(
                    "There is a significant difference between the Tickwell internal clock "
                    "and your computer system clock.")));
    QVERIFY(labelText(form, "lblInfo")
                .endsWith(QStringLiteral("This has the same effect as restarting Tickwell.")));
    QCOMPARE(labelText(form, "lblAdvice"),
             QStringLiteral("Please make sure your clock remains set to the correct time or your "
                            "counters may show incorrect information"));
    QCOMPARE(labelText(form, "lblCompensationValue"), QStringLiteral("No compensation"));
    QCOMPARE(button(form, "cmdReset")->text(), QStringLiteral("&Reset counters"));
    QCOMPARE(button(form, "cmdclose")->text(), QStringLiteral("&Close"));
    // Over the main window, which stays usable.
    QCOMPARE(form->parentWidget(), m_owner.get());
    // Not modal: the owner keeps taking input while the warning is open.
    QVERIFY(!form->isModal());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QVERIFY(form->width() >= 360 && form->width() < 800);
}

void tst_frmClockWarning::closePaths_data() {
    QTest::addColumn<QString>("path");
    QTest::addRow("close button") << QStringLiteral("click cmdclose");
    QTest::addRow("its access key") << QStringLiteral("Alt+C");
    QTest::addRow("Enter") << QStringLiteral("Return");
    QTest::addRow("Escape") << QStringLiteral("Escape");
    QTest::addRow("any other key") << QStringLiteral("X");
    QTest::addRow("a click on the window") << QStringLiteral("click window");
    QTest::addRow("a click on a text") << QStringLiteral("click lblInfo");
}

void tst_frmClockWarning::closePaths() {
    QFETCH(QString, path);
    QPointer<frmClockWarning> form = show();
    QVERIFY(QTest::qWaitForWindowActive(form));
    // Sets the global and keeps the same 5000 locally, so the compare after closing shows that
    // none of these paths altered it.
    const double ticks = TotalTicks = 5000;
    if (path == QLatin1String("click cmdclose"))
        QTest::mouseClick(button(form, "cmdclose"), Qt::LeftButton);
    else if (path == QLatin1String("Alt+C"))
        QTest::keyClick(form->windowHandle(), Qt::Key_C, Qt::AltModifier);
    else if (path == QLatin1String("Return"))
        QTest::keyClick(form->windowHandle(), Qt::Key_Return);
    else if (path == QLatin1String("Escape"))
        QTest::keyClick(form->windowHandle(), Qt::Key_Escape);
    else if (path == QLatin1String("X"))
        QTest::keyClick(form->windowHandle(), Qt::Key_X);
    else if (path == QLatin1String("click window"))
        QTest::mouseClick(form, Qt::LeftButton, {}, QPoint(2, 2));
    else
        QTest::mouseClick(form->findChild<QLabel*>(QStringLiteral("lblInfo")), Qt::LeftButton);
    // The QPointer turns null only when the warning is deleted, so each path must destroy it, not
    // just hide it; the polling allows for a deferred delete.
    QTRY_VERIFY(!form);
    QCOMPARE(TotalTicks, ticks);
    QCOMPARE(m_host.refreshes, 0);
    QVERIFY(m_owner->isVisible());
}

// Holding Alt on the way to an access key must not close the window.
void tst_frmClockWarning::keysOfTheButtonsKeepTheirMeaning() {
    QPointer<frmClockWarning> form = show();
    QVERIFY(QTest::qWaitForWindowActive(form));
    TotalTicks = 5000;
    // Alt is pressed and released around Alt+R as a user types it, so the Alt press alone must not
    // act as the any-key close seen in closePaths.
    QTest::keyPress(form->windowHandle(), Qt::Key_Alt);
    QTest::keyClick(form->windowHandle(), Qt::Key_R, Qt::AltModifier);
    QTest::keyRelease(form->windowHandle(), Qt::Key_Alt);
    // The access key clicks its button a moment later.
    QTRY_COMPARE(labelText(form, "lblCompensationValue"), QStringLiteral("Counters reset"));
    QVERIFY(form);
    // The 5000 set above is now zero, so R reached the "&Reset counters" button.
    QCOMPARE(TotalTicks, 0.0);
    // Unlike X in closePaths, Tab must leave the window open.
    QTest::keyClick(form->windowHandle(), Qt::Key_Tab);
    QVERIFY(form);
}

void tst_frmClockWarning::resetCounters_data() {
    QTest::addColumn<double>("ticksSinceRefresh");
    QTest::addRow("at a refresh") << 0.0;
    QTest::addRow("between refreshes") << 700.0;
}

// Like a restart: the counters since start-up begin again and the clocks count as in step at
// the previous refresh; today's, this week's and the custom timer stay.
void tst_frmClockWarning::resetCounters() {
    QFETCH(double, ticksSinceRefresh);
    frmClockWarning* form = show();
    TotalActive = 1000;
    TotalIdle = 2000;
    TotalTicks = 3000;
    TotalToday = 4000;
    TotalThisWeek = 5000;
    TotalCustom = 6000;
    SlewCompensation = -900000;
    LastRefreshTick = 100000;
    const QDateTime lastRefreshTime = LastRefreshTime = m_clock->now;
    // Moves the fake clock 0 or 700 ticks past the recorded refresh; in the 700 row the compares
    // below show that the start times come from LastRefreshTime, not from the clock's later
    // reading.
    m_clock->advance(static_cast<quint32>(ticksSinceRefresh));
    QTest::mouseClick(button(form, "cmdReset"), Qt::LeftButton);
    QCOMPARE(labelText(form, "lblCompensationValue"), QStringLiteral("Counters reset"));
    QVERIFY(form->isVisible());
    // Reset asks the host for exactly one refresh and leaves the warning open with its label
    // changed.
    QCOMPARE(m_host.refreshes, 1);
    QCOMPARE(TotalActive, 0.0);
    QCOMPARE(TotalIdle, 0.0);
    QCOMPARE(TotalTicks, 0.0);
    QCOMPARE(SlewCompensation, 0.0);
    QCOMPARE(TotalToday, 4000.0);
    QCOMPARE(TotalThisWeek, 5000.0);
    QCOMPARE(TotalCustom, 6000.0);
    QCOMPARE(SlewReferenceTime, lastRefreshTime);
    QCOMPARE(StartTime, lastRefreshTime);
    // A boundary passed since the previous refresh is still seen by the next one.
    QCOMPARE(LastRefreshTime, lastRefreshTime);
}

// A new large difference while the warning is open brings the same window forward.
void tst_frmClockWarning::shownOnceWhileOpen() {
    frmClockWarning* first = show();
    QTest::mouseClick(button(first, "cmdReset"), Qt::LeftButton);
    frmClockWarning* second = show();
    // A second ShowWarning hands back the same object and, as the next compare shows, sets the
    // label back to "No compensation" after the Reset above.
    QCOMPARE(second, first);
    QCOMPARE(labelText(second, "lblCompensationValue"), QStringLiteral("No compensation"));
    QCOMPARE(m_owner->findChildren<frmClockWarning*>().size(), 1);
    second->close();
    // close may delete the warning later, so the count is polled until it drops to 0; only then
    // does a new ShowWarning make a new window.
    QTRY_COMPARE(m_owner->findChildren<frmClockWarning*>().size(), 0);
    QPointer<frmClockWarning> third = show();
    QVERIFY(third);
    QVERIFY(third->isVisible());
    QCOMPARE(m_owner->findChildren<frmClockWarning*>().size(), 1);
}

void tst_frmClockWarning::notShownOverAModalWindow() {
    QDialog modal(m_owner.get());
    long number = 0;
    // whenModal runs this callback once the dialog below is running modally; accepting the dialog
    // lets exec return.
    whenModal([&](QDialog* dialog) {
        try {
            frmClockWarning::ShowWarning(m_owner.get(), m_host);
        } catch (const AppError& e) {
            // number stays 0 if ShowWarning does not throw, so the compare with 401 then fails.
            number = e.number;
        }
        dialog->accept();
    });
    modal.exec();
    QCOMPARE(number, 401L);
    QCOMPARE(m_owner->findChildren<frmClockWarning*>().size(), 0);
}

QTEST_MAIN(tst_frmClockWarning)
#include "tst_frmClockWarning.moc"
