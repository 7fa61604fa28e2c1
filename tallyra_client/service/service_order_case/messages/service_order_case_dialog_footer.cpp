/*
 * Appends the cancel and main buttons as one row to a dialog's column and binds the main action to
 * the form's submit keys on host. Both buttons go back to the caller, which can name them and
 * change their state.
 */
#include "service/service_order_case/messages/service_order_case_dialog_footer.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/keyboard/callback_shortcuts.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"

namespace tallyra {

ServiceOrderCaseDialogFooter addServiceOrderCaseDialogFooter(QWidget* host, QVBoxLayout* column,
                                                             ServiceOrderCaseDialogFooterArgs args)
{
    ServiceOrderCaseDialogFooter footer;
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    ButtonOptions cancelOptions;
    cancelOptions.expandWidth = true;
    cancelOptions.focusNode = args.cancelFocusNode;
    footer.cancel = GlobalButtonSecondary::closeOrDismiss(AppLocalizations::current().cancel(),
                                                          std::move(args.onCancel), cancelOptions);
    buttons->addWidget(footer.cancel, 1);
    ButtonOptions primaryOptions;
    primaryOptions.expandWidth = true;
    primaryOptions.symbol = args.primarySymbol;
    // Copies onPrimary, since the shortcut binding below moves it out of args and has to come
    // second.
    footer.primary = GlobalButtonPrimary::submit(args.onPrimary, primaryOptions, args.primaryLabel);
    buttons->addWidget(footer.primary, 1);
    column->addLayout(buttons);
    // The keys are given the action itself, not the button, so the action should check for itself
    // whether it may run.
    GlobalCallbackShortcuts::attach(host, GlobalFormShortcuts::bindingsFor({.onSubmit = std::move(args.onPrimary)}));
    return footer;
}

} // namespace tallyra
