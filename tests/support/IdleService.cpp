// A desktop idle monitor for tests, on the session bus it is started on: it owns the given
// service name and answers the given method at /path with the idle time in the given manner.
//   tickwell_idle_service <service> <path> <interface> <method> <answer>
// answer: "u32" and "u64" answer the milliseconds since the start or the latest
// SimulateUserActivity call as an unsigned 32- or 64-bit number (KDE's and Mutter's types);
// "slow" answers likewise after two seconds; "negative", "text" and "fraction" answer -5,
// "5000" and 5000.5. It prints "ready" once it owns the name.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QTextStream>
#include <QThread>

namespace {

class IdleMonitor : public QDBusVirtualObject {
public:
    IdleMonitor(QString interface, QString method, QString answer)
        : m_interface(std::move(interface)), m_method(std::move(method)),
          m_answer(std::move(answer)) {
        m_sinceInput.start();
    }

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() == QLatin1String("SimulateUserActivity")) {
            m_sinceInput.restart();
            connection.send(message.createReply());
            return true;
        }
        if (message.interface() != m_interface || message.member() != m_method)
            return false;
        if (m_answer == QLatin1String("slow"))
            QThread::msleep(2000);
        connection.send(message.createReply(answer()));
        return true;
    }

private:
    QVariant answer() const {
        const qint64 ms = m_sinceInput.elapsed();
        if (m_answer == QLatin1String("u64"))
            return QVariant::fromValue(quint64(ms));
        if (m_answer == QLatin1String("negative"))
            return QVariant::fromValue(qint32(-5));
        if (m_answer == QLatin1String("text"))
            return QStringLiteral("5000");
        if (m_answer == QLatin1String("fraction"))
            return 5000.5;
        return QVariant::fromValue(quint32(ms));
    }

    QString m_interface;
    QString m_method;
    QString m_answer;
    QElapsedTimer m_sinceInput;
};

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 6) {
        QTextStream(stderr) << "usage: tickwell_idle_service service path interface method "
                               "answer\n";
        return 2;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    IdleMonitor monitor(args.at(3), args.at(4), args.at(5));
    if (!bus.registerVirtualObject(args.at(2), &monitor) || !bus.registerService(args.at(1))) {
        QTextStream(stderr) << "cannot serve " << args.at(1) << " on the session bus\n";
        return 1;
    }
    QTextStream(stdout) << "ready" << Qt::endl;
    return app.exec();
}
