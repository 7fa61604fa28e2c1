#pragma once

#include <QObject>

#include "core/ui/focus_node.h"

namespace tallyra {

// The focus handles of the Cancel and confirm buttons that every payment step's footer shares;
// made together and released together with the steps area.
class PaymentPanelFooterFocus : public QObject {
    Q_OBJECT
public:
    explicit PaymentPanelFooterFocus(QObject* parent = nullptr)
        : QObject(parent), secondaryBtnFocusNode(new FocusNode(this)), primaryBtnFocusNode(new FocusNode(this))
    {}
    // A field of a step jumps to the confirm button.
    bool focusPrimaryButton() { return primaryBtnFocusNode->requestFocus(); }
    FocusNode* const secondaryBtnFocusNode;
    FocusNode* const primaryBtnFocusNode;
};

} // namespace tallyra
