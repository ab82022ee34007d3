/*
 * Checks how the tray tip is built and how it is fitted into a fixed field. MainTipText puts
 * together a project name, an optional note that active time was not detected, and either the
 * custom timer or the active counter, all taken from MainTipParts. TipField fits that text into
 * exactly TipFieldLength characters. TipFieldText reads the text back out of such a field. The
 * rows show that the field ends the text with a zero and pads it with spaces when it is short,
 * cuts it when it is long, and never keeps half of a two-unit character.
 */
#include "ui/TrayTip.h"

#include <QTest>

class tst_trayTip : public QObject {
    Q_OBJECT
private slots:
    void tipText_data();
    void tipText();
    void undetectedActiveTimeComesFirst_data();
    void undetectedActiveTimeComesFirst();
    void field_data();
    void field();
    void cutNeverLeavesHalfACharacter();
};

void tst_trayTip::tipText_data() {
    QTest::addColumn<bool>("customRunning");
    QTest::addColumn<bool>("onlyActive");
    QTest::addColumn<QString>("projectName");
    QTest::addColumn<QString>("tip");
    // The custom timer shows 2 minutes; the active counter "Active today" 1 hour.
    QTest::addRow("active counter") << false << false << ""
                                    << "Active today: 1 hour ";
    // A running custom timer replaces the active counter. customOnlyActive chooses between
    // "Running for" and "Active for", and that word is lowercased once a project name comes before
    // it.
    QTest::addRow("custom, all time, first letter raised") << true << false << ""
                                                           << "Running for 2 minutes ";
    QTest::addRow("custom, active time only") << true << true << ""
                                              << "Active for 2 minutes ";
    QTest::addRow("project and custom running") << true << false << "Report"
                                                << "Report - running for 2 minutes ";
    QTest::addRow("project and active only custom") << true << true << "Report"
                                                    << "Report - active for 2 minutes ";
    // The active caption is taken as given, even after a project name.
    QTest::addRow("project and active counter") << false << false << "Report"
                                                << "Report - Active today: 1 hour ";
    // Without customRunning the customOnlyActive flag has no effect.
    QTest::addRow("a paused custom timer is not shown") << false << true << ""
                                                        << "Active today: 1 hour ";
}

void tst_trayTip::tipText() {
    QFETCH(bool, customRunning);
    QFETCH(bool, onlyActive);
    QFETCH(QString, projectName);
    QFETCH(QString, tip);
    // Only the fields set below vary between rows; the two descriptions are fixed so every
    // expected tip can be written out in full.
    MainTipParts parts;
    parts.customRunning = customRunning;
    parts.customOnlyActive = onlyActive;
    parts.customDescription = QStringLiteral("2 minutes ");
    parts.activeCaption = QStringLiteral("Active today");
    parts.activeDescription = QStringLiteral("1 hour ");
    parts.projectName = projectName;
    QCOMPARE(MainTipText(parts), tip);
}

// Where no idle source answers, the tip says so before anything else, so that the field's cut
// never takes it away.
void tst_trayTip::undetectedActiveTimeComesFirst_data() {
    QTest::addColumn<bool>("customRunning");
    QTest::addColumn<QString>("projectName");
    QTest::addColumn<QString>("tip");
    QTest::addRow("active counter") << false << ""
                                    << "Active time not detected. Active today: 1 hour ";
    QTest::addRow("custom running") << true << ""
                                    << "Active time not detected. Running for 2 minutes ";
    // An 80-character name pushes the tip well past the field, so the cut falls after the note.
    QTest::addRow("long project name")
        << false << QString(80, u'p')
        << "Active time not detected. " + QString(80, u'p') + " - Active today: 1 hour ";
}

void tst_trayTip::undetectedActiveTimeComesFirst() {
    QFETCH(bool, customRunning);
    QFETCH(QString, projectName);
    QFETCH(QString, tip);
    MainTipParts parts;
    parts.customRunning = customRunning;
    parts.customDescription = QStringLiteral("2 minutes ");
    parts.activeCaption = QStringLiteral("Active today");
    parts.activeDescription = QStringLiteral("1 hour ");
    parts.projectName = projectName;
    parts.activeTimeDetected = false;
    QCOMPARE(MainTipText(parts), tip);
    // Passing the tip through the field and back must still begin with the note, because the cut
    // only removes the end.
    QVERIFY(TipFieldText(TipField(MainTipText(parts)))
                .startsWith(QStringLiteral("Active time not detected. ")));
}

void tst_trayTip::field_data() {
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("endsAtZero");
    // The expected results imply that TipFieldLength is 64. Up to 63 characters fit with room for
    // the ending zero. At 64 the text fills the field and no zero is left, and anything longer is
    // cut to 64.
    QTest::addRow("empty") << 0 << true;
    QTest::addRow("62 characters") << 62 << true;
    QTest::addRow("63 characters end at the zero") << 63 << true;
    QTest::addRow("64 characters fill the field") << 64 << false;
    QTest::addRow("65 characters are cut") << 65 << false;
    QTest::addRow("200 characters are cut") << 200 << false;
}

void tst_trayTip::field() {
    QFETCH(int, length);
    QFETCH(bool, endsAtZero);
    QString text;
    for (int i = 0; i < length; ++i)
        text += QChar(u'a' + i % 26);
    const QString field = TipField(text);
    QCOMPARE(field.size(), TipFieldLength);
    QCOMPARE(field.contains(QChar(u'\0')), endsAtZero);
    if (endsAtZero) {
        QCOMPARE(field.indexOf(QChar(u'\0')), text.size());
        // Padded with spaces after the zero.
        QCOMPARE(field.mid(text.size() + 1), QString(TipFieldLength - text.size() - 1, u' '));
    }
    // Reading the field back gives the text unchanged, or its first 64 characters when it was cut.
    QCOMPARE(TipFieldText(field), text.left(TipFieldLength));
}

void tst_trayTip::cutNeverLeavesHalfACharacter() {
    // A character outside the basic plane is two halves; cut between them, neither stays.
    const QString clock = QString::fromUtf8("\xF0\x9F\x95\x90"); // one character, two halves
    // 63 plain characters plus a two-unit character make 65 units, so a cut at 64 would fall
    // between the two halves.
    const QString text = QString(63, u'x') + clock;
    const QString field = TipField(text);
    QCOMPARE(field.size(), TipFieldLength);
    QCOMPARE(field.left(63), QString(63, u'x'));
    // The trailing half must not remain; whatever fills that last place, it is not half of a
    // character.
    QVERIFY(!field.back().isSurrogate());
}

QTEST_GUILESS_MAIN(tst_trayTip)
#include "tst_trayTip.moc"
