#pragma once

#include "platform/pictures/Picture.h"

#include <QDialog>
#include <optional>

class QLabel;
class QPushButton;

// The resize offer: shows the file named by ResizeTarget stretched to 320 x 400
// pixels and, on "OK", writes that picture as a new bitmap in the program's data
// folder (ResizedCopy); the file itself is never written. Its answer is left in
// ResizeCancelled: false after a successful "OK", true after "Cancel", the close
// box, Escape or a write that failed.
class formAnpassen : public QDialog {
    Q_OBJECT
public:
    // Shows a fresh offer modally over `parent` and returns once it is closed: the
    // path of the new bitmap after "OK", nothing otherwise.
    static std::optional<QString> offer(QWidget* parent);

    explicit formAnpassen(QWidget* parent = nullptr);

    // The stretched picture that Picture1 shows and "OK" writes.
    const Picture& stretched() const { return m_stretched; }

    QLabel* Picture1;
    QPushButton* Command1;
    QPushButton* Command2;

public Q_SLOTS:
    void reject() override;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void layOut();
    void Form_Activate();
    void Command1_Click();

    Picture m_stretched;
    std::optional<QString> m_written;
};
