/*
 * Checks that ReturnFreeMemory hands freed heap pages back to the system, measured by the
 * process's resident size.
 */
#include "platform/Memory.h"

#include <QFile>
#include <QTest>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

qint64 residentBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    // The second field of statm is the count of resident pages, and times the page size it gives
    // bytes. The result is -1 when the file can't be read or has too few fields.
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : -1;
}

} // namespace

class tst_memory : public QObject {
    Q_OBJECT
private slots:
    void freedMemoryBetweenBlocksGoesBack();
};

// Blocks freed below one still in use are not the heap's top, which the allocator gives back
// by itself: they stay resident until given back.
void tst_memory::freedMemoryBetweenBlocksGoesBack() {
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the address sanitizer's allocator keeps a heap of its own");
#endif
    constexpr std::size_t blockSize = 1000;
    constexpr int blockCount = 20000;
    std::vector<char*> blocks;
    for (int i = 0; i < blockCount; ++i) {
        blocks.push_back(static_cast<char*>(std::malloc(blockSize)));
        // Writing each block makes its pages resident.
        std::memset(blocks.back(), 1, blockSize);
    }
    for (int i = 0; i + 1 < blockCount; ++i)
        std::free(blocks[i]);
    const qint64 before = residentBytes();
    ReturnFreeMemory();
    const qint64 after = residentBytes();
    // The last block stays allocated through both measurements, so the freed blocks sit below a
    // live one.
    std::free(blocks.back());
    QVERIFY(before > 0 && after > 0);
    const qint64 freed = qint64(blockSize) * (blockCount - 1);
    // The freed blocks hold 1000 * 19999 = 19,999,000 bytes; more than half of that must leave
    // residence.
    QVERIFY2(
        before - after > freed / 2,
        qPrintable(QStringLiteral("%1 bytes resident before, %2 after").arg(before).arg(after)));
}

QTEST_GUILESS_MAIN(tst_memory)
#include "tst_memory.moc"
