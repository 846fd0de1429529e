#include "platform/drives/qemu/StopOnSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int Signals[] = {SIGTERM, SIGINT, SIGHUP};
int wakeUp[2] = {-1, -1};

// Only what is safe in a signal handler: the signal's number goes down a pipe that
// the event loop watches.
void onSignal(int signal) {
    const char number = char(signal);
    const int saved = errno;
    [[maybe_unused]] const ssize_t written = write(wakeUp[1], &number, 1);
    errno = saved;
}

void endBy(int signal) {
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigaction(signal, &byDefault, nullptr);
    raise(signal);
}

} // namespace

namespace StopOnSignals {

void install(const std::function<void()>& lastStep) {
    if (wakeUp[0] >= 0 || !QCoreApplication::instance())
        return;
    if (pipe2(wakeUp, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto* notifier = new QSocketNotifier(wakeUp[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [lastStep] {
        char number = 0;
        if (read(wakeUp[0], &number, 1) != 1)
            return;
        lastStep();
        endBy(number);
    });
    for (const int signal : Signals) {
        struct sigaction old {};
        sigaction(signal, nullptr, &old);
        if (old.sa_handler == SIG_IGN)
            continue;
        struct sigaction handler {};
        handler.sa_handler = onSignal;
        sigemptyset(&handler.sa_mask);
        // A second signal ends the program at once, should the last step never come.
        handler.sa_flags = SA_RESTART | SA_RESETHAND;
        sigaction(signal, &handler, nullptr);
    }
}

} // namespace StopOnSignals
