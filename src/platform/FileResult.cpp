/*
 * Turns an errno value into a failure whose reason is strerror's text.
 */
#include "platform/FileResult.h"

#include <cstring>

FileResult FileResult::fromErrno(int error) {
    return failure(QString::fromLocal8Bit(std::strerror(error)));
}
