#pragma once

#include "E2eSession.h"

#include <QObject>
#include <memory>

namespace E2e {

// The frame of an end-to-end test class: the whole class is skipped when a tool it
// needs is missing, and each test function's session is ended after it, its folder
// kept when the function failed.
class TestCase : public QObject {
    Q_OBJECT
protected:
    // Why the tests cannot run here; empty when they can. The session's own tools
    // unless a class needs more.
    virtual QString missingTools() const;
    // A fresh session for the current test function.
    Session& newSession();
    // Ends the current test function's session, if it has one.
    void endSession();

    std::unique_ptr<Session> m_session;

private Q_SLOTS:
    void initTestCase();
    void cleanup();
};

} // namespace E2e
