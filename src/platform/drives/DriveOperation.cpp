/*
 * Tracks the outermost DriveOperation alive on each thread; a nested one only records it, so every
 * call on the thread shares that object's Windows directory and image sessions.
 */
#include "platform/drives/DriveOperation.h"

#include "platform/drives/image/ImageSession.h"

namespace {

thread_local DriveOperation* operationUnderWay = nullptr;

} // namespace

DriveOperation::DriveOperation() : m_outer(operationUnderWay) {
    if (!m_outer)
        operationUnderWay = this;
}

// The image sessions end here: their claims are released and their files closed.
DriveOperation::~DriveOperation() {
    if (!m_outer)
        operationUnderWay = nullptr;
}

DriveOperation* DriveOperation::current() {
    return operationUnderWay;
}

void DriveOperation::noteChange(const QString& dosPath) {
    DriveOperation* operation = current();
    // With no separator, -1 plus one takes the whole path; "C:\MSDOS.SYS" yields "MSDOS.SYS".
    const qsizetype separator = std::max(dosPath.lastIndexOf(u'\\'), dosPath.lastIndexOf(u'/'));
    if (operation && dosPath.mid(separator + 1).compare(QLatin1String("MSDOS.SYS"), Qt::CaseInsensitive) == 0)
        operation->m_windowsDir.reset();
}

std::shared_ptr<ImageSession> DriveOperation::imageSession(const QString& image) {
    // The first request for a path inserts an empty pointer, which is filled here and reused
    // afterwards.
    std::shared_ptr<ImageSession>& session = m_images[image];
    if (!session)
        session = std::make_shared<ImageSession>(image);
    return session;
}
