#include "TestSupport.h"

#include "app/AppError.h"
#include "app/SharedObjects.h"
#include "msglib/MessageBoxObject.h"
#include "ui/modMessage.h"

#include <QTest>

// Without a display neither the library nor the system can show a message: the caller learns
// it through an error, rather than an answer nobody gave.
class tst_msgBoxWithoutDisplay : public QObject {
    Q_OBJECT
private slots:
    void bothFailingIsAnError();
};

void tst_msgBoxWithoutDisplay::bothFailingIsAnError() {
    TempRegistry registry;
    QWidget* owner = nullptr;
    try {
        MsgBox(QStringLiteral("Hello"), 0, QStringLiteral("~NoTitle~"), QString(), 0, QString(),
               owner);
        QFAIL("no error");
    } catch (const AppError& e) {
        QVERIFY2(e.description.startsWith(QStringLiteral("lm MsgBox Override ")),
                 qPrintable(e.description));
        QVERIFY(e.description.size() > QStringLiteral("lm MsgBox Override ").size());
        QCOMPARE(e.number, long(ErrInternal));
    }
    delete ::MessageBoxObject;
    ::MessageBoxObject = nullptr;
}

QTEST_GUILESS_MAIN(tst_msgBoxWithoutDisplay)
#include "tst_msgBoxWithoutDisplay.moc"
