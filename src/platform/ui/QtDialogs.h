#pragma once

#include "platform/ui/Dialogs.h"

// The real dialogs: Qt's message box, file dialogs and beep.
class QtDialogs : public Dialogs {
public:
    MsgAnswer messageBox(QWidget* parent, const MessageBoxRequest& request) override;
    void beep() override;
    std::optional<QString> openFile(QWidget* parent, const OpenFileRequest& request) override;
    std::optional<QString> chooseFolder(QWidget* parent, const QString& title,
                                        const QString& folder) override;

    // The host folder the open dialog starts in: the folder of a DOS path where that
    // is a host folder, else the user's pictures folder, else the home folder.
    static QString startFolder(const QString& startNear);
};
