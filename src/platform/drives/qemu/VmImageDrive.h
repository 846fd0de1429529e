#pragma once

#include "platform/drives/Drive.h"
#include "platform/drives/image/ImageDrive.h"
#include "platform/drives/qemu/ImageExports.h"

#include <QString>
#include <functional>
#include <optional>

// A drive whose entry in the drive map leads to a disk image in an emulator's format
// (VDI, VMDK, qcow2, VHD, VHDX): QEMU exports the image as a raw file (ImageExports),
// and an ImageDrive works on that file through mtools, as on a raw image. Messages
// name the image, never the exported file. A change is refused while another
// program holds the image, and is written out to the image before it is reported
// done: mtools closes the exported file after each step, and QEMU writes out all it
// holds at that.
class VmImageDrive : public Drive {
public:
    VmImageDrive(QChar letter, QString image) : m_letter(letter), m_image(std::move(image)) {}

    std::optional<QString> hostPath(const QString&) const override { return std::nullopt; }
    Lookup lookUp(const QString& path) const override;
    std::optional<QStringList> list(const QString& folder, const QString& pattern,
                                    ListKind kind) const override;
    std::optional<quint32> attributes(const QString& path) const override;
    Contents read(const QString& path, qint64 maxBytes) const override;
    void readAhead(const QStringList& paths, qint64 maxBytes) const override;
    FileResult write(const QString& path, const QByteArray& data) const override;
    FileResult replaceKeepingAttributes(const QString& path, const QByteArray& data) const override;
    FileResult create(const QString& path, const QByteArray& data) const override;
    FileResult remove(const QString& path) const override;
    QString label() const override;
    std::unique_ptr<WalkFolder> openFolder(const QString& dosFolder) const override;

    // Why the drive cannot be read; success when it can.
    FileResult reachable() const;

private:
    struct Exported {
        FileResult result;
        std::optional<ImageDrive> drive; // on the exported file
        QString file;
    };

    Exported exported(ImageExports::Use use) const;
    // A result of the drive on the exported file, naming the image instead.
    FileResult namingImage(const FileResult& result, const QString& file) const;
    FileResult change(const std::function<FileResult(const ImageDrive&)>& step) const;

    QChar m_letter;
    QString m_image;
};
