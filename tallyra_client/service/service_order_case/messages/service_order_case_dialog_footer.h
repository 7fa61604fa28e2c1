#pragma once

#include <QPointer>
#include <QString>
#include <functional>

class QVBoxLayout;
class QWidget;

namespace tallyra {

class FocusNode;
class GlobalButton;

// The footer of the case's writing dialogs: Cancel and the main button side by side at equal
// width, 12 apart; the main action also runs on the form's submit keys anywhere in host.
struct ServiceOrderCaseDialogFooter {
    GlobalButton* cancel = nullptr;
    GlobalButton* primary = nullptr;
};

struct ServiceOrderCaseDialogFooterArgs {
    std::function<void()> onCancel;
    QString primaryLabel;
    std::function<void()> onPrimary;
    // A glyph of the symbols font before the main label; 0 for none.
    char32_t primarySymbol = 0;
    FocusNode* cancelFocusNode = nullptr;
};

// A footer action: method on dialog, while the dialog lives.
template <class Dialog>
std::function<void()> serviceOrderCaseDialogCall(Dialog* dialog, void (Dialog::*method)())
{
    QPointer<Dialog> guard(dialog);
    return [guard, method] {
        if (guard)
            (guard.data()->*method)();
    };
}

ServiceOrderCaseDialogFooter addServiceOrderCaseDialogFooter(QWidget* host, QVBoxLayout* column,
                                                             ServiceOrderCaseDialogFooterArgs args);

} // namespace tallyra
