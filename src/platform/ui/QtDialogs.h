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
};
