// One running copy per user: the first start listens on a socket in the user's
// runtime folder, a later one hands its request over and is told it arrived.

#include "TestEnvironment.h"
#include "platform/ui/SingleInstance.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <memory>

using Claim = SingleInstance::Claim;

namespace {

// A later start, in a thread of its own as it would be a process of its own.
Claim claimElsewhere(const QByteArray& request, int answerTimeoutMs = SingleInstance::AnswerTimeoutMs) {
    Claim claim = Claim::Unavailable;
    std::unique_ptr<QThread> later(
        QThread::create([&] { claim = SingleInstance().claim(request, answerTimeoutMs); }));
    later->start();
    while (!later->wait(5))
        QCoreApplication::processEvents();
    return claim;
}

} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void laterStartHandsItsRequestOver();
    void socketLeftBehindIsTakenOver();
    void copyThatDoesNotAnswer();
    void copyThatEndsWhenAskedLeavesItsPlace();
    void startsAtTheSameMomentMakeOneFirst();

private:
    std::unique_ptr<QTemporaryDir> m_runtime;
    QByteArray m_oldRuntime;
};

void TestSingleInstance::init() {
    m_runtime = std::make_unique<QTemporaryDir>();
    QFile::setPermissions(m_runtime->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime->path()));
}

void TestSingleInstance::cleanup() {
    qputenv("XDG_RUNTIME_DIR", m_oldRuntime);
    m_runtime.reset();
}

void TestSingleInstance::laterStartHandsItsRequestOver() {
    SingleInstance first;
    QCOMPARE(first.claim("first"), Claim::First);
    QCOMPARE(SingleInstance::socketPath(), m_runtime->path() + QStringLiteral("/vanu-logo-manager.socket"));
    QVERIFY(QFile::exists(SingleInstance::socketPath()));
    QSignalSpy received(&first, &SingleInstance::requestReceived);
    QCOMPARE(claimElsewhere("token-1"), Claim::AnotherRuns);
    QCOMPARE(claimElsewhere(""), Claim::AnotherRuns);
    QCOMPARE(received.size(), 2);
    QCOMPARE(received.at(0).at(0).toByteArray(), QByteArray("token-1"));
    QCOMPARE(received.at(1).at(0).toByteArray(), QByteArray());
}

// A copy that crashed leaves its socket behind; nobody answers there.
void TestSingleInstance::socketLeftBehindIsTakenOver() {
    QVERIFY(TestEnvironment::writeFile(SingleInstance::socketPath(), "left behind"));
    SingleInstance first;
    QCOMPARE(first.claim("first"), Claim::First);
    QCOMPARE(claimElsewhere("later"), Claim::AnotherRuns);
}

// A copy that takes the request but never confirms it: the later start does not hang
// and does not start a second window.
void TestSingleInstance::copyThatDoesNotAnswer() {
    QLocalServer silent;
    QVERIFY(silent.listen(SingleInstance::socketPath()));
    QCOMPARE(claimElsewhere("later", 300), Claim::NoAnswer);
}

// It closes the connection unanswered and stops listening, as a copy does that ends
// just then: the later start runs in its place.
void TestSingleInstance::copyThatEndsWhenAskedLeavesItsPlace() {
    QLocalServer ending;
    QVERIFY(ending.listen(SingleInstance::socketPath()));
    connect(&ending, &QLocalServer::newConnection, this, [&] {
        ending.nextPendingConnection()->abort();
        ending.close();
    });
    QCOMPARE(claimElsewhere("later"), Claim::First);
}

void TestSingleInstance::startsAtTheSameMomentMakeOneFirst() {
    constexpr int Starts = 4;
    std::atomic<int> first = 0;
    std::atomic<int> others = 0;
    std::atomic<int> served = 0;
    std::vector<std::unique_ptr<QThread>> starts;
    for (int i = 0; i < Starts; ++i) {
        starts.emplace_back(QThread::create([&] {
            SingleInstance instance;
            if (instance.claim("start") != Claim::First) {
                ++others;
                return;
            }
            ++first;
            QEventLoop serving;
            QObject::connect(&instance, &SingleInstance::requestReceived, &serving, [&] {
                if (++served == Starts - 1)
                    QTimer::singleShot(100, &serving, &QEventLoop::quit);
            });
            QTimer::singleShot(15000, &serving, &QEventLoop::quit);
            serving.exec();
        }));
    }
    for (const auto& start : starts)
        start->start();
    for (const auto& start : starts)
        QVERIFY(start->wait(30000));
    QCOMPARE(first.load(), 1);
    QCOMPARE(others.load(), Starts - 1);
    QCOMPARE(served.load(), Starts - 1);
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
