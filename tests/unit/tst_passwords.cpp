/*
 * Tests the storing, reading and checking of named passwords kept in the password section of the
 * registry settings, each against a fresh temporary registry made by init. Passwords go in through
 * StoreValidPassword and come back through GetValidPassword, CheckValidPassword and
 * PasswordsMatch, while storedDigits reads the raw stored text so its encoded form can be checked.
 * The cases fix the rules: spaces are dropped and case matters, blank or unreadable stored text
 * means no password, a refused write keeps the old value, and a store leaves the settings file
 * open to its owner alone.
 */
#include "TestSupport.h"

#include "settings/modRegistry.h"
#include "settings/passwords.h"

#include <QFile>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// Reads the stored text for a name as it lies in the current user's hive, without decoding, so
// tests can inspect the digits; no stored value gives an empty string.
QString storedDigits(const QString& name) {
    return GetRegSetting(name, QString(), PasswordSection, true, HKEY_CURRENT_USER);
}

} // namespace

class tst_passwords : public QObject {
    Q_OBJECT
private slots:
    void init();
    void noPasswordSet();
    void storedAndRead_data();
    void storedAndRead();
    void twoStoresDifferAndBothRead();
    void storedAsDigits_data();
    void storedAsDigits();
    void emptyTextClears();
    void namesAreApart();
    void damagedValueHoldsNoPassword_data();
    void damagedValueHoldsNoPassword();
    void unwritableKeepsTheOldPassword();
    void settingsFileKeptToItsOwner();
    void promptComparison_data();
    void promptComparison();

private:
    std::unique_ptr<TempRegistry> m_registry;
};

// Destroys the previous test's registry before making the next, so no password from one test
// reaches another.
void tst_passwords::init() {
    m_registry.reset();
    m_registry = std::make_unique<TempRegistry>();
}

// With nothing stored, blank text (empty or only spaces) passes the check and any other text
// fails.
void tst_passwords::noPasswordSet() {
    QCOMPARE(GetValidPassword(OptionsPasswordName), QString());
    QVERIFY(CheckValidPassword(QString(), OptionsPasswordName));
    QVERIFY(CheckValidPassword(u"  "_s, ExitPasswordName));
    QVERIFY(!CheckValidPassword(u"x"_s, ExitPasswordName));
}

void tst_passwords::storedAndRead_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("check");
    QTest::addColumn<bool>("matches");
    QTest::addRow("same") << u"Open4Me"_s << u"Open4Me"_s << u"Open4Me"_s << true;
    // Spaces are dropped both on storing and on checking: " Open 4Me " is stored as Open4Me, and
    // "Open4 Me" then matches it.
    QTest::addRow("spaces dropped") << u" Open 4Me "_s << u"Open4Me"_s << u"Open4 Me"_s << true;
    QTest::addRow("case matters") << u"Open4Me"_s << u"Open4Me"_s << u"open4me"_s << false;
    QTest::addRow("one character") << u"x"_s << u"x"_s << u"x"_s << true;
    QTest::addRow("prefix is not enough") << u"Open4Me"_s << u"Open4Me"_s << u"Open4"_s << false;
}

void tst_passwords::storedAndRead() {
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, check);
    QFETCH(bool, matches);
    QVERIFY(StoreValidPassword(typed, OptionsPasswordName));
    QCOMPARE(GetValidPassword(OptionsPasswordName), stored);
    QCOMPARE(CheckValidPassword(check, OptionsPasswordName), matches);
}

// Storing the same password twice gives different stored text, yet each reads back as the same
// password.
void tst_passwords::twoStoresDifferAndBothRead() {
    QVERIFY(StoreValidPassword(u"Secret9"_s, ExitPasswordName));
    const QString first = storedDigits(ExitPasswordName);
    QCOMPARE(GetValidPassword(ExitPasswordName), u"Secret9"_s);
    QVERIFY(StoreValidPassword(u"Secret9"_s, ExitPasswordName));
    const QString second = storedDigits(ExitPasswordName);
    QCOMPARE(GetValidPassword(ExitPasswordName), u"Secret9"_s);
    QVERIFY(first != second);
}

void tst_passwords::storedAsDigits_data() {
    QTest::addColumn<QString>("password");
    QTest::addRow("1 character") << u"a"_s;
    QTest::addRow("4 characters") << u"abcd"_s;
    QTest::addRow("12 characters") << u"abcdefGHIJ12"_s;
}

void tst_passwords::storedAsDigits() {
    QFETCH(QString, password);
    QVERIFY(StoreValidPassword(password, OptionsPasswordName));
    const QString digits = storedDigits(OptionsPasswordName);
    // Each character takes three digits, with four more three-digit groups on top: one character
    // gives 3 × 5 = 15 digits, twelve give 48.
    QCOMPARE(digits.size(), 3 * (password.size() + 4));
    QVERIFY(std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); }));
}

void tst_passwords::emptyTextClears() {
    QVERIFY(StoreValidPassword(u"abc"_s, OptionsPasswordName));
    // Text of only spaces counts as empty: the store succeeds and leaves no stored value.
    QVERIFY(StoreValidPassword(u"   "_s, OptionsPasswordName));
    QCOMPARE(storedDigits(OptionsPasswordName), QString());
    QCOMPARE(GetValidPassword(OptionsPasswordName), QString());
}

void tst_passwords::namesAreApart() {
    QVERIFY(StoreValidPassword(u"opt"_s, OptionsPasswordName));
    QVERIFY(StoreValidPassword(u"ex"_s, ExitPasswordName));
    QCOMPARE(GetValidPassword(OptionsPasswordName), u"opt"_s);
    QCOMPARE(GetValidPassword(ExitPasswordName), u"ex"_s);
}

// Stored text written straight into the section, each row broken in one way: a non-digit, a length
// of 20 digits, or a group above 255.
void tst_passwords::damagedValueHoldsNoPassword_data() {
    QTest::addColumn<QString>("stored");
    QTest::addRow("letters") << u"065abc066067068069070071"_s;
    QTest::addRow("length not a multiple of three") << u"06506606706806907007"_s;
    QTest::addRow("code above 255") << u"999066067068069070071072"_s;
}

// Unreadable, it protects nothing, and it stays as it was until a new password is stored.
void tst_passwords::damagedValueHoldsNoPassword() {
    QFETCH(QString, stored);
    // SetRegSetting stores the text as given, without the encoding StoreValidPassword applies.
    QVERIFY(SetRegSetting(OptionsPasswordName, stored, PasswordSection));
    QCOMPARE(GetValidPassword(OptionsPasswordName), QString());
    QVERIFY(CheckValidPassword(QString(), OptionsPasswordName));
    QCOMPARE(storedDigits(OptionsPasswordName), stored);
}

void tst_passwords::unwritableKeepsTheOldPassword() {
    QVERIFY(StoreValidPassword(u"Old1"_s, ExitPasswordName));
    const QString before = storedDigits(ExitPasswordName);
    {
        // The protection lasts only for this block; inForce shows it took hold, as without it the
        // refused store would prove nothing.
        const UnwritableRegistry unwritable(m_registry->dir());
        QVERIFY(unwritable.inForce());
        QVERIFY(!StoreValidPassword(u"New2"_s, ExitPasswordName));
    }
    QCOMPARE(storedDigits(ExitPasswordName), before);
    QCOMPARE(GetValidPassword(ExitPasswordName), u"Old1"_s);
}

void tst_passwords::settingsFileKeptToItsOwner() {
    QVERIFY(SetRegSetting(u"ShowDays"_s, u"1"_s));
    const QByteArray hive = QFile::encodeName(m_registry->userHive());
    // Loosens the file first, after ShowDays made it exist, so the 0600 read below must come from
    // the password store.
    QCOMPARE(::chmod(hive.constData(), 0644), 0);
    QVERIFY(StoreValidPassword(u"Mine"_s, OptionsPasswordName));
    struct stat info {};
    QCOMPARE(::stat(hive.constData(), &info), 0);
    QCOMPARE(info.st_mode & 0777, 0600u);
}

void tst_passwords::promptComparison_data() {
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("matches");
    QTest::addRow("same") << u"abc"_s << u"abc"_s << true;
    // Spaces anywhere are dropped from both sides before comparing, so both texts reduce to abc.
    QTest::addRow("spaces on either side") << u"a bc"_s << u" ab c"_s << true;
    QTest::addRow("case") << u"abc"_s << u"ABC"_s << false;
    QTest::addRow("empty typed") << u"abc"_s << QString() << false;
}

void tst_passwords::promptComparison() {
    QFETCH(QString, expected);
    QFETCH(QString, typed);
    QFETCH(bool, matches);
    QCOMPARE(PasswordsMatch(expected, typed), matches);
}

QTEST_GUILESS_MAIN(tst_passwords)
#include "tst_passwords.moc"
