#pragma once

#include <QString>
#include <QWidget>
#include <functional>

#include <qcoro/qcorotask.h>

#include "core/keyboard/key_router.h"

namespace tallyra {

class DevtoolsGate;
class GlobalButton;
class GlobalTextFieldWidget;
class GlobalTouchNumpadWidget;

// "Wrong code. 2 tries left" and so on; empty before the first wrong code.
QString devtoolsWrongCodeText(int wrongCodeCount);

// The content of the unlock dialog: the mascot, the code field, the pad in touch mode, "Open" and
// "Cancel". In touch mode the view holds the focus and takes digits, Backspace and Enter from the
// hardware keyboard.
class DevtoolsUnlockView : public QWidget, public KeyChainNode {
    Q_OBJECT
public:
    // onDone: true when the code was accepted, false when cancelled or blocked.
    DevtoolsUnlockView(DevtoolsGate& gate, bool touchMode, std::function<void(bool)> onDone, QWidget* parent = nullptr);

    GlobalTextFieldWidget* codeField() const { return m_field; }
    GlobalTouchNumpadWidget* numpad() const { return m_numpad; }
    GlobalButton* openButton() const { return m_open; }
    GlobalButton* cancelButton() const { return m_cancel; }
    bool isTouchMode() const { return m_touchMode; }
    QString code() const;

    void submit();
    void appendDigit(int digit);
    void removeLast();

    Stage keyStage() const override { return Stage::handler; }
    KeyResult onChainKey(const QKeyEvent& event) override;

private:
    void showWrongCodes();

    DevtoolsGate& m_gate;
    bool m_touchMode;
    std::function<void(bool)> m_onDone;
    GlobalTextFieldWidget* m_field = nullptr;
    GlobalTouchNumpadWidget* m_numpad = nullptr;
    GlobalButton* m_open = nullptr;
    GlobalButton* m_cancel = nullptr;
};

class DevtoolsUnlockDialog {
public:
    // Asks for the day's code; true only when it was accepted. False at once while another unlock
    // dialog shows, and with the blocked banner while the gate is blocked.
    static QCoro::Task<bool> open(const QWidget* context);
    static bool isShowing();
    static QString blockedText()
    {
        return QStringLiteral("Too many wrong codes. Try devtools again in a few minutes.");
    }
};

} // namespace tallyra
