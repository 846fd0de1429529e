#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The [Options] of Windows 95's C:\MSDOS.SYS that decide what the boot shows: Logo=
// (0 hides the startup screen) and BootGUI= (0 starts Windows at the DOS prompt).
// The file is read as bytes and changed in place, so that a change keeps every
// other byte, the line ends and the padding lines included.
class MsdosSys {
public:
    // A real MSDOS.SYS is a few KB; anything past this is not one.
    static constexpr qint64 MaxSize = 64 * 1024;

    explicit MsdosSys(QByteArray contents) : m_contents(std::move(contents)) {}

    // The value of the first line of that key in [Options], names matched without
    // regard to case, blanks around the value taken off; nothing where there is none.
    std::optional<QByteArray> option(const QByteArray& key) const;
    // The option is the number 0 ("Logo=0", "BootGUI = 0").
    bool turnsOff(const QByteArray& key) const;

    bool hidesStartupScreen() const { return turnsOff("Logo"); }
    bool startsAtDosPrompt() const { return turnsOff("BootGUI"); }

    // The file with the value of the Logo= line that hides the startup screen
    // changed to 1; every other byte as it was. The same bytes where no line hides it.
    QByteArray withStartupScreenOn() const;

private:
    struct Value {
        qsizetype start = 0; // offset of the value in the file
        qsizetype length = 0;
    };
    std::optional<Value> valueOf(const QByteArray& key) const;

    QByteArray m_contents;
};
