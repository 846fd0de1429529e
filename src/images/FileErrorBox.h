#pragma once

#include <QString>

class QWidget;

// The box that reports a file operation that failed: one critical "Error" box that
// says what failed, names the file and gives the reason.
namespace FileErrorBox {

void show(QWidget* parent, const QString& whatFailed, const QString& file, const QString& reason);

} // namespace FileErrorBox
