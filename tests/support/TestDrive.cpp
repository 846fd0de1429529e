/*
 * A folder drive uses drive_c as TestEnvironment already mapped it. Any other kind builds an image
 * from that folder under the test root and remaps c: to the image only when building worked.
 */
#include "TestDrive.h"

#include "TestEnvironment.h"

TestDrive::TestDrive(const TestEnvironment& env, DriveKind kind) : m_kind(kind), m_folder(env.driveC()) {
    if (kind == DriveKind::Folder)
        return;
    m_image = env.root() + QStringLiteral("/c.") + DiskImages::extension(kind);
    m_error = DiskImages::make(kind, m_image, m_folder);
    if (m_error.isEmpty())
        env.mapDrive(u'c', m_image);
}

QMap<QString, QByteArray> TestDrive::snapshot() const {
    return m_image.isEmpty() ? TestEnvironment::snapshot(m_folder) : DiskImages::snapshot(m_image);
}
