#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// Keeps the keyboard with a modal window while it is open, as Windows does: a window
// it blocks that becomes the active one (some window managers give the focus to the
// window clicked, even a blocked one, and Qt then sends it the keys, which it drops)
// hands the activation straight back. Windows it does not block, such as the help
// window, keep what they get. Owned by the modal window.
class ModalKeyboard : public QObject {
    Q_OBJECT
public:
    explicit ModalKeyboard(QWidget* modal);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool blocks(const QWidget* window) const;
    void takeBack();

    QPointer<QWidget> m_modal;
};
