#pragma once

#include "platform/ui/Dialogs.h"

#include <QList>
#include <QStringList>

// Stands in for the real dialogs while it lives: records every message box, beep
// and open or folder dialog, and answers with what the test queued (Ok / No / cancel when
// nothing is queued).
class ScriptedDialogs : public Dialogs {
public:
    ScriptedDialogs();
    ~ScriptedDialogs() override;

    MsgAnswer messageBox(QWidget* parent, const MessageBoxRequest& request) override;
    void beep() override;
    std::optional<QString> openFile(QWidget* parent, const OpenFileRequest& request) override;
    std::optional<QString> chooseFolder(QWidget* parent, const QString& title,
                                        const QString& folder) override;

    QList<MessageBoxRequest> boxes;
    QList<OpenFileRequest> openRequests;
    QStringList folderRequests; // their titles
    // Each entry is "beep" or "box:<title>", in the order they happened.
    QStringList events;
    int beeps = 0;

    QList<MsgAnswer> answers;
    QList<std::optional<QString>> chosenFiles;
    QList<std::optional<QString>> chosenFolders;
};
