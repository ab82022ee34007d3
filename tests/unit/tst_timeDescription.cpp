/*
 * Checks how a span of milliseconds is turned into words, into whole parts, into single unit
 * phrases and into counter digits. The global ShowDays switch decides whether whole days get their
 * own part or are folded into hours. Each data function feeds rows to its test of the same name.
 * cleanup turns ShowDays off again after every row, so no row inherits the setting of the one
 * before it.
 */
#include "app/Settings.h"
#include "ui/TimeDescription.h"

#include <QTest>

class tst_timeDescription : public QObject {
    Q_OBJECT
private slots:
    // ShowDays is global, so a row that sets it would otherwise leak into the next row or test.
    void cleanup() { ShowDays = false; }
    void description_data();
    void description();
    void daysLeftAloneWithoutShowDays();
    void unitFromVal_data();
    void unitFromVal();
    void digitText_data();
    void digitText();
};

void tst_timeDescription::description_data() {
    QTest::addColumn<double>("ticks");
    QTest::addColumn<bool>("showDays");
    QTest::addColumn<QString>("description");
    // Without ShowDays the list holds only hours, minutes and seconds, because days is then not
    // written at all.
    QTest::addColumn<QList<double>>("parts"); // days (with ShowDays), hours, minutes, seconds

    QTest::addRow("nothing") << 0.0 << false << "0 seconds" << QList<double>{0, 0, 0};
    // 3725000 ms is 3725 s, which is 3600 + 2·60 + 5, hence 1 hour, 2 minutes and 5 seconds; each
    // part shown ends in a space.
    QTest::addRow("hour minutes seconds")
        << 3725000.0 << false << "1 hour 2 minutes 5 seconds " << QList<double>{1, 2, 5};
    QTest::addRow("a day and one of each")
        << 90061000.0 << true << "1 day 1 hour 1 minute 1 second " << QList<double>{1, 1, 1, 1};
    // 90061000 ms is 90061 s, which is 25 h 1 min 1 s; with ShowDays the 24 hours become 1 day.
    QTest::addRow("a day folded into hours")
        << 90061000.0 << false << "25 hours 1 minute 1 second " << QList<double>{25, 1, 1};
    QTest::addRow("zero parts left out")
        << 60000.0 << false << "1 minute " << QList<double>{0, 1, 0};
    QTest::addRow("zero parts left out with days")
        << 172800000.0 << true << "2 days " << QList<double>{2, 0, 0, 0};
    QTest::addRow("400 ms is no second") << 400.0 << false << "0 seconds" << QList<double>{0, 0, 0};
    // Seconds round half to even: 0.5 goes to 0, 1.5 and 2.5 both go to 2, and 59.5 goes to 60,
    // which carries into a whole minute.
    QTest::addRow("half a second goes to even 0")
        << 500.0 << false << "0 seconds" << QList<double>{0, 0, 0};
    QTest::addRow("1.5 s goes to even 2")
        << 1500.0 << false << "2 seconds " << QList<double>{0, 0, 2};
    QTest::addRow("2.5 s goes to even 2")
        << 2500.0 << false << "2 seconds " << QList<double>{0, 0, 2};
    QTest::addRow("100 hours") << 360000000.0 << false << "100 hours " << QList<double>{100, 0, 0};
    QTest::addRow("a million hours, not in exponent form")
        << 3600000000000.0 << false << "1000000 hours " << QList<double>{1000000, 0, 0};
    QTest::addRow("59.5 s rounds into a minute")
        << 59500.0 << false << "1 minute " << QList<double>{0, 1, 0};
}

void tst_timeDescription::description() {
    QFETCH(double, ticks);
    QFETCH(bool, showDays);
    QFETCH(QString, description);
    QFETCH(QList<double>, parts);
    ShowDays = showDays;
    // The -1 starting values show whether each output was actually written.
    double days = -1, hours = -1, minutes = -1, seconds = -1;
    QCOMPARE(CalcTimeDescription(ticks, days, hours, minutes, seconds), description);
    const QList<double> found = showDays ? QList<double>{days, hours, minutes, seconds}
                                         : QList<double>{hours, minutes, seconds};
    QCOMPARE(found, parts);
}

// Without ShowDays the days output must keep whatever the caller put there, here 7.
void tst_timeDescription::daysLeftAloneWithoutShowDays() {
    double days = 7, hours = 0, minutes = 0, seconds = 0;
    CalcTimeDescription(90061000.0, days, hours, minutes, seconds);
    QCOMPARE(days, 7.0);
}

void tst_timeDescription::unitFromVal_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // Zero gives no text at all; 1 and -1 take the singular, every other value the plural, and a
    // fraction is printed unrounded.
    QTest::addRow("zero") << 0.0 << "";
    QTest::addRow("one") << 1.0 << "1 hour ";
    QTest::addRow("minus one") << -1.0 << "-1 hour ";
    QTest::addRow("two, not 2.0") << 2.0 << "2 hours ";
    QTest::addRow("large") << 123456789.0 << "123456789 hours ";
    QTest::addRow("a fraction as it stands") << 1.5 << "1.5 hours ";
}

void tst_timeDescription::unitFromVal() {
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(UnitFromVal(value, QStringLiteral("hour")), text);
}

void tst_timeDescription::digitText_data() {
    QTest::addColumn<QList<double>>("parts"); // days, hours, minutes, seconds
    QTest::addColumn<bool>("showDays");
    QTest::addColumn<QString>("text");
    // Hours, minutes and seconds are always padded to two digits. Days are not padded, and a zero
    // day count is left blank while its separating space stays. An hour count above 99 simply
    // widens.
    QTest::addRow("nothing") << QList<double>{0, 0, 0, 0} << false << "00 00 00";
    QTest::addRow("nothing with days, no day digits")
        << QList<double>{0, 0, 0, 0} << true << " 00 00 00";
    QTest::addRow("hour minutes seconds") << QList<double>{0, 1, 2, 5} << false << "01 02 05";
    QTest::addRow("a day") << QList<double>{1, 1, 1, 1} << true << "1 01 01 01";
    QTest::addRow("hundreds of days") << QList<double>{365, 23, 59, 59} << true << "365 23 59 59";
    QTest::addRow("25 hours") << QList<double>{0, 25, 1, 1} << false << "25 01 01";
    QTest::addRow("100 hours") << QList<double>{0, 100, 0, 0} << false << "100 00 00";
}

void tst_timeDescription::digitText() {
    QFETCH(QList<double>, parts);
    QFETCH(bool, showDays);
    QFETCH(QString, text);
    QCOMPARE(CounterDigitText(parts[0], parts[1], parts[2], parts[3], showDays), text);
}

QTEST_GUILESS_MAIN(tst_timeDescription)
#include "tst_timeDescription.moc"
