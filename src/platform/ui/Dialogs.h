#pragma once

#include <QString>
#include <optional>
#include <utility>

class QWidget;

enum class MsgIcon { None, Critical, Question, Exclamation, Information };
enum class MsgButtons { Ok, YesNo };
enum class MsgAnswer { Ok, Yes, No };

struct MessageBoxRequest {
    MessageBoxRequest() = default;
    MessageBoxRequest(QString title, QString text, MsgIcon icon = MsgIcon::None,
                      MsgButtons buttons = MsgButtons::Ok, std::optional<MsgAnswer> defaultButton = {})
        : title(std::move(title)), text(std::move(text)), icon(icon), buttons(buttons),
          defaultButton(defaultButton) {}

    QString title;
    QString text;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    // The button that Return presses; the first (OK or Yes) when none is named. A
    // question whose Yes cannot be undone names No.
    std::optional<MsgAnswer> defaultButton;
};

struct OpenFileRequest {
    QString title;
    // Filter list in the form "Bitmaps (*.bmp)|*.bmp|Systemdateien (*.sys)|*.sys|".
    QString filter;
    // A DOS path whose folder the dialog starts in; the user's pictures folder where
    // it is empty or names no folder the dialog can show (on a disk image, say).
    QString startNear = {};
};

// Every message box, the open-file dialog and the system beep go through this
// one seam, so that tests can answer them without a modal loop.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    virtual MsgAnswer messageBox(QWidget* parent, const MessageBoxRequest& request) = 0;
    virtual void beep() = 0;
    // The chosen file as a host path, or nothing when the user cancelled.
    virtual std::optional<QString> openFile(QWidget* parent, const OpenFileRequest& request) = 0;

    // The dialogs in use; the real ones unless a test installed its own.
    static Dialogs& current();
    // Installs another implementation (not owned); nullptr restores the real one.
    static void install(Dialogs* dialogs);
};
