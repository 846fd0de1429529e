#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Text of bytes that come from the host: file names, link targets, environment
// values, the settings file. Valid UTF-8 is the text it spells; every byte that is
// not part of valid UTF-8 is carried as a lone surrogate U+DC80..U+DCFF (surrogate
// escape), so that the text goes back to the very same bytes.
//
// Such text is kept and shown, but never handed to the host as a name: Qt's own
// conversions (and so every Qt file function) would turn it into other bytes, which
// name another file. So a host name that needs an escape is skipped or refused where
// it is read, and a path that holds one is no path.
namespace HostText {

QString fromHost(QByteArrayView bytes);
QByteArray toHost(QStringView text);
// True when the text holds no lone surrogate: it is UTF-8 text, and Qt's file
// functions name the host file it was read from.
bool isFaithful(QStringView text);

} // namespace HostText
