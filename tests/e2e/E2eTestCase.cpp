/*
 * Keeps at most one session per test function: newSession ends any current one before making
 * another, and cleanup ends it after each function with its failed state.
 */
#include "E2eTestCase.h"

#include <QTest>

namespace E2e {

QString TestCase::missingTools() const {
    return Session::missingTools();
}

Session& TestCase::newSession() {
    endSession();
    m_session = std::make_unique<Session>();
    return *m_session;
}

void TestCase::endSession() {
    if (m_session)
        m_session->finish(QTest::currentTestFailed());
    m_session.reset();
}

void TestCase::initTestCase() {
    const QString missing = missingTools();
    if (!missing.isEmpty())
        QSKIP(qPrintable(missing));
}

void TestCase::cleanup() {
    endSession();
}

} // namespace E2e
