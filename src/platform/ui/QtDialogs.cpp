/*
 * Implements the dialogs with Qt widgets: message box text gets Windows-style line breaks and
 * Yes/No defaults, while the file dialogs start in a folder derived from a DOS path, take a
 * converted pipe-separated filter list and widen their detail columns.
 */
#include "platform/ui/QtDialogs.h"

#include "platform/drives/DosFileSystem.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTreeView>

namespace {

// The exclamation icon maps to Qt's warning icon; None and any unlisted value give no icon.
QMessageBox::Icon toQtIcon(MsgIcon icon) {
    switch (icon) {
    case MsgIcon::Critical:
        return QMessageBox::Critical;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::Exclamation:
        return QMessageBox::Warning;
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// "Bitmaps (*.bmp)|*.bmp|Systemdateien (*.sys)|*.sys|" becomes the Qt filter list
// "Bitmaps (*.bmp);;Systemdateien (*.sys)": the descriptions already name the patterns.
QString toQtFilter(const QString& filter) {
    // The trailing '|' leaves an empty last part, and the loop needs both a description and a
    // pattern, so that part and any unpaired description are dropped.
    const QStringList parts = filter.split(u'|');
    QStringList descriptions;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts.at(i);
        const QString& pattern = parts.at(i + 1);
        // "Text|*.txt|" becomes "Text (*.txt)", while "Bitmaps (*.bmp)" already contains its
        // pattern and stays as it is.
        descriptions << (description.contains(pattern) ? description
                                                       : description + QStringLiteral(" (") + pattern + u')');
    }
    return descriptions.join(QStringLiteral(";;"));
}

// A Windows message box breaks its text at a carriage return alone as well as at a
// line feed; Qt breaks only at line feeds.
QString withLineBreaks(QString text) {
    // CRLF is handled first, so it becomes one line break, not two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

// The detail view's columns take the width their contents need, so sizes, types and
// dates are not cut short in the program's small font; the name gets the rest.
void fitColumns(QFileDialog& dialog) {
    // The detail view exists only in Qt's own widget-based dialog, so with a native dialog the
    // function does nothing.
    auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!details)
        return;
    QHeaderView* header = details->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < header->count(); ++column)
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
}

} // namespace

MsgAnswer QtDialogs::messageBox(QWidget* parent, const MessageBoxRequest& request) {
    QMessageBox box(
        toQtIcon(request.icon), request.title, withLineBreaks(request.text),
        request.buttons == MsgButtons::YesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, parent);
    if (request.buttons == MsgButtons::YesNo) {
        // Escape and the close button answer No.
        box.setEscapeButton(QMessageBox::No);
        box.setDefaultButton(request.defaultButton == MsgAnswer::No ? QMessageBox::No : QMessageBox::Yes);
    }
    const int answer = box.exec();
    // An OK box reports OK however it was closed.
    if (request.buttons == MsgButtons::Ok)
        return MsgAnswer::Ok;
    // Any result other than Yes, such as Escape, counts as No.
    return answer == QMessageBox::Yes ? MsgAnswer::Yes : MsgAnswer::No;
}

void QtDialogs::beep() {
    QApplication::beep();
}

QString QtDialogs::startFolder(const QString& startNear) {
    // An empty path skips the conversion, and a DOS path with no host equivalent falls through to
    // the pictures folder.
    if (const std::optional<QString> near =
            startNear.isEmpty() ? std::nullopt : DosFileSystem::toHostPath(startNear)) {
        // The folder containing the path is used, so a file path opens the folder the file is in.
        const QFileInfo folder(QFileInfo(*near).absolutePath());
        if (folder.isDir())
            return folder.absoluteFilePath();
    }
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir())
        return pictures;
    return QDir::homePath();
}

std::optional<QString> QtDialogs::openFile(QWidget* parent, const OpenFileRequest& request) {
    const QString folder = request.folder.isEmpty() ? startFolder(request.startNear) : request.folder;
    QFileDialog dialog(parent, request.title, folder, toQtFilter(request.filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    fitColumns(dialog);
    // Cancelling, or accepting with nothing selected, gives no result.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> QtDialogs::chooseFolder(QWidget* parent, const QString& title, const QString& folder) {
    QFileDialog dialog(parent, title, folder);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    fitColumns(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}
