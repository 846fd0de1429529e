#include "platform/ui/SingleInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <optional>

namespace {

constexpr int ConnectTimeoutMs = 2000;
constexpr int LockTimeoutMs = 10000;
// A request is one short line; anything longer is no request of the program's.
constexpr qint64 MaxRequest = 64 * 1024;
const QByteArray Confirmation = QByteArrayLiteral("ok\n");

} // namespace

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::socketPath() {
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        return {};
    return runtime + QStringLiteral("/vanu-logo-manager.socket");
}

// A copy that ends just when it is asked closes the connection unanswered; the next
// attempt finds its place free.
SingleInstance::Claim SingleInstance::claim(const QByteArray& request, int answerTimeoutMs) {
    std::optional<Claim> claimed = tryClaim(request, answerTimeoutMs);
    if (!claimed)
        claimed = tryClaim(request, answerTimeoutMs);
    return claimed.value_or(Claim::NoAnswer);
}

std::optional<SingleInstance::Claim> SingleInstance::tryClaim(const QByteArray& request,
                                                              int answerTimeoutMs) {
    const QString path = socketPath();
    if (path.isEmpty())
        return Claim::Unavailable;
    QLockFile lock(path + QStringLiteral(".lock"));
    if (!lock.tryLock(LockTimeoutMs))
        return Claim::Unavailable;
    QLocalSocket socket;
    socket.connectToServer(path);
    if (socket.waitForConnected(ConnectTimeoutMs)) {
        lock.unlock();
        return handOver(socket, request, answerTimeoutMs);
    }
    // Nobody listens: a socket left behind by a copy that crashed is removed first.
    return listen(path) ? Claim::First : Claim::Unavailable;
}

// One line out, one line back once the running copy has acted on it; nothing when
// it closed the connection without an answer.
std::optional<SingleInstance::Claim> SingleInstance::handOver(QLocalSocket& socket, const QByteArray& request,
                                                              int answerTimeoutMs) {
    QByteArray line = request;
    line.replace('\n', ' ');
    socket.write(line + '\n');
    socket.waitForBytesWritten(ConnectTimeoutMs);
    QByteArray answer;
    while (!answer.endsWith('\n') && socket.waitForReadyRead(answerTimeoutMs))
        answer += socket.readAll();
    answer += socket.readAll();
    if (answer == Confirmation)
        return Claim::AnotherRuns;
    if (socket.state() == QLocalSocket::UnconnectedState)
        return std::nullopt;
    return Claim::NoAnswer;
}

bool SingleInstance::listen(const QString& path) {
    QLocalServer::removeServer(path);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(path)) {
        delete m_server;
        m_server = nullptr;
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection())
            serve(socket);
    });
    return true;
}

void SingleInstance::serve(QLocalSocket* socket) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
        if (!socket->canReadLine()) {
            if (socket->bytesAvailable() > MaxRequest)
                socket->abort();
            return;
        }
        const QByteArray request = socket->readLine().chopped(1);
        Q_EMIT requestReceived(request);
        socket->write(Confirmation);
        socket->flush();
        socket->disconnectFromServer();
    });
}
