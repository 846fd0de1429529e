#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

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

    Claim claim(const QByteArray& request);
    // The socket's path: in the user's runtime folder, named after the program.
    static QString socketPath();

    // How long a later start waits for the running copy to confirm.
    static constexpr int AnswerTimeoutMs = 20000;

Q_SIGNALS:
    void requestReceived(const QByteArray& request);

private:
    Claim handOver(QLocalSocket& socket, const QByteArray& request) const;
    bool listen(const QString& path);
    void serve(QLocalSocket* socket);

    QLocalServer* m_server = nullptr;
};
