#pragma once

#include "platform/files/FileResult.h"

#include <QByteArrayView>

// Writes all of data to the open file, going on after a signal or a short write; a
// write that takes nothing counts as a full disk.
FileResult writeAll(int fd, QByteArrayView data);
