/*
 * Checks three number helpers: RoundHalfEven rounds halves to the even neighbour, LeadingNumber
 * reads the number at the start of a text, and ToLong converts a whole text to a 32-bit integer or
 * throws an AppError. Each test is table-driven, with one row per case.
 */
#include "app/AppError.h"
#include "app/Numbers.h"

#include <QTest>

class tst_numbers : public QObject {
    Q_OBJECT
private slots:
    void roundHalfEven_data();
    void roundHalfEven();
    void leadingNumber_data();
    void leadingNumber();
    void toLong_data();
    void toLong();
    void toLongRejects_data();
    void toLongRejects();
};

void tst_numbers::roundHalfEven_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("expected");
    // Halves go to the even neighbour in both directions: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2
    // and 0.5 gives 0.
    QTest::addRow("half down to even") << 2.5 << 2.0;
    QTest::addRow("half up to even") << 3.5 << 4.0;
    QTest::addRow("below half") << 1500.4 << 1500.0;
    QTest::addRow("above half") << 1500.6 << 1501.0;
    QTest::addRow("negative half") << -2.5 << -2.0;
    QTest::addRow("negative odd half") << -3.5 << -4.0;
    QTest::addRow("whole") << 7.0 << 7.0;
    QTest::addRow("zero half") << 0.5 << 0.0;
}

void tst_numbers::roundHalfEven() {
    QFETCH(double, value);
    QFETCH(double, expected);
    QCOMPARE(RoundHalfEven(value), expected);
}

void tst_numbers::leadingNumber_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    QTest::addRow("plain") << "60000" << 60000.0;
    QTest::addRow("fraction") << "250.5" << 250.5;
    // Reading stops at the first character that cannot continue a number, leading blanks and tabs
    // are skipped, and text with no number gives 0.
    QTest::addRow("trailing text") << "12abc" << 12.0;
    QTest::addRow("leading blanks") << "  \t42" << 42.0;
    QTest::addRow("sign") << "-3" << -3.0;
    QTest::addRow("plus") << "+8" << 8.0;
    QTest::addRow("point only fraction") << ".5x" << 0.5;
    QTest::addRow("trailing point") << "7." << 7.0;
    QTest::addRow("exponent") << "1e3" << 1000.0;
    // An exponent letter with no digits after it is not part of the number, so 5e reads as 5.
    QTest::addRow("bare exponent letter") << "5e" << 5.0;
    QTest::addRow("comma is not a decimal point") << "1,5" << 1.0;
    QTest::addRow("second point stops") << "1.2.3" << 1.2;
    QTest::addRow("no number") << "abc" << 0.0;
    QTest::addRow("empty") << "" << 0.0;
    QTest::addRow("sign alone") << "-" << 0.0;
    QTest::addRow("point alone") << "." << 0.0;
    // Only ASCII 0 to 9 count as digits.
    QTest::addRow("arabic-indic digits are not digits") << QStringLiteral("\u0663") << 0.0;
}

void tst_numbers::leadingNumber() {
    QFETCH(QString, text);
    QFETCH(double, expected);
    QCOMPARE(LeadingNumber(text), expected);
}

void tst_numbers::toLong_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint32>("expected");
    QTest::addRow("plain") << "60000" << 60000;
    // Fractions round half to even: 250.5 gives 250, 1500.5 gives 1500 and 1501.5 gives 1502.
    QTest::addRow("half to even down") << "250.5" << 250;
    QTest::addRow("half down") << "1500.5" << 1500;
    QTest::addRow("half up") << "1501.5" << 1502;
    QTest::addRow("blanks around") << "  42 " << 42;
    QTest::addRow("negative") << "-7" << -7;
    QTest::addRow("largest") << "2147483647" << 2147483647;
    // The smallest value is written as -2147483647 - 1 because 2147483648 on its own does not fit
    // an int literal.
    QTest::addRow("smallest") << "-2147483648" << qint32(-2147483647 - 1);
}

void tst_numbers::toLong() {
    QFETCH(QString, text);
    QFETCH(qint32, expected);
    QCOMPARE(ToLong(text), expected);
}

void tst_numbers::toLongRejects_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<long>("number");
    // Text that is not wholly a number, empty text included, raises ErrTypeMismatch, unlike
    // LeadingNumber, which reads 12 from 12abc; values past the qint32 range raise ErrOverflow.
    QTest::addRow("words") << "abc" << long(ErrTypeMismatch);
    QTest::addRow("number then words") << "12abc" << long(ErrTypeMismatch);
    QTest::addRow("empty") << "" << long(ErrTypeMismatch);
    QTest::addRow("too large") << "2147483648" << long(ErrOverflow);
    QTest::addRow("far too large") << "1e300" << long(ErrOverflow);
}

void tst_numbers::toLongRejects() {
    QFETCH(QString, text);
    QFETCH(long, number);
    // The test fails if ToLong returns; otherwise the thrown error number is compared.
    try {
        ToLong(text);
        QFAIL("no error raised");
    } catch (const AppError& e) {
        QCOMPARE(e.number, number);
    }
}

QTEST_GUILESS_MAIN(tst_numbers)
#include "tst_numbers.moc"
