/*
 * Tests for the single-instance guard, which uses a lock file and a local socket inside
 * XDG_RUNTIME_DIR. init points that variable at a fresh temporary directory, and cleanup puts the
 * old value back. The first tryLock wins and later ones fail. CallRunningInstance then reaches the
 * lock holder through the socket, and the holder raises calledByAnotherStart.
 */
#include "platform/SingleInstance.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class tst_singleInstance : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void secondStartFindsTheFirst();
    void aLaterStartCallsTheRunningOne();
    void nobodyToCallWithoutARunningInstance_data();
    void nobodyToCallWithoutARunningInstance();
    void socketLeftByACrashIsTakenOver();

private:
    std::unique_ptr<QTemporaryDir> m_runtime;
    QByteArray m_savedRuntime;
};

void tst_singleInstance::init() {
    // Saved before it is overwritten, so cleanup can restore it.
    m_savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    m_runtime = std::make_unique<QTemporaryDir>();
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime->path()));
}

void tst_singleInstance::cleanup() {
    qputenv("XDG_RUNTIME_DIR", m_savedRuntime);
    m_runtime.reset();
}

void tst_singleInstance::secondStartFindsTheFirst() {
    SingleInstance first;
    QVERIFY(first.tryLock());
    SingleInstance second;
    QVERIFY(!second.tryLock());
    QCOMPARE(QFileInfo(SingleInstance::lockFilePath()).path(), m_runtime->path());
    QCOMPARE(QFileInfo(SingleInstance::socketPath()).path(), m_runtime->path());
    // Nobody else may call.
    QCOMPARE(QFileInfo(SingleInstance::socketPath()).permissions() &
                 (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
             QFile::Permissions());
}

void tst_singleInstance::aLaterStartCallsTheRunningOne() {
    SingleInstance running;
    QVERIFY(running.tryLock());
    QSignalSpy called(&running, &SingleInstance::calledByAnotherStart);
    QVERIFY(SingleInstance::CallRunningInstance());
    // The call arrives through the event loop, so QTRY_COMPARE keeps it running until the signal
    // comes.
    QTRY_COMPARE(called.size(), 1);
    // Every later start calls again.
    QVERIFY(SingleInstance::CallRunningInstance());
    QTRY_COMPARE(called.size(), 2);
}

void tst_singleInstance::nobodyToCallWithoutARunningInstance_data() {
    QTest::addColumn<bool>("ranBefore");
    QTest::addRow("never ran") << false;
    QTest::addRow("the instance ended") << true;
}

void tst_singleInstance::nobodyToCallWithoutARunningInstance() {
    QFETCH(bool, ranBefore);
    // A lock taken and then released when this scope ends must leave no socket behind.
    if (ranBefore) {
        SingleInstance ended;
        QVERIFY(ended.tryLock());
    }
    QVERIFY(!SingleInstance::CallRunningInstance());
    QVERIFY(!QFile::exists(SingleInstance::socketPath()));
}

void tst_singleInstance::socketLeftByACrashIsTakenOver() {
    // An empty file at the socket path stands for one left by a crash. tryLock must still succeed
    // and listen there.
    QFile left(SingleInstance::socketPath());
    QVERIFY(left.open(QIODevice::WriteOnly));
    left.close();
    SingleInstance running;
    QVERIFY(running.tryLock());
    QSignalSpy called(&running, &SingleInstance::calledByAnotherStart);
    QVERIFY(SingleInstance::CallRunningInstance());
    QTRY_COMPARE(called.size(), 1);
}

QTEST_GUILESS_MAIN(tst_singleInstance)
#include "tst_singleInstance.moc"
