#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <optional>

class QLocalServer;
class QLocalSocket;

// One running copy of the program per user: the first start listens on a local
// socket in the user's runtime folder; a later start hands its request to that copy
// and ends. A lock file next to the socket makes the check and the listening one
// step, so two starts at the same moment cannot both become the first.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        First,       // this copy runs and now receives the requests of later starts
        AnotherRuns, // the running copy confirmed the request
        NoAnswer,    // a copy runs but did not answer in time
        Unavailable, // no socket can be made here: this copy runs on its own
    };

    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    // A later start waits `answerTimeoutMs` for the running copy to confirm.
    Claim claim(const QByteArray& request, int answerTimeoutMs = AnswerTimeoutMs);
    // The socket's path: in the user's runtime folder, named after the program.
    static QString socketPath();

    // Long enough for a copy that is still loading its window (from a slow disk image).
    static constexpr int AnswerTimeoutMs = 20000;

Q_SIGNALS:
    void requestReceived(const QByteArray& request);

private:
    std::optional<Claim> tryClaim(const QByteArray& request, int answerTimeoutMs);
    static std::optional<Claim> handOver(QLocalSocket& socket, const QByteArray& request,
                                         int answerTimeoutMs);
    bool listen(const QString& path);
    void serve(QLocalSocket* socket);

    QLocalServer* m_server = nullptr;
};
