/*
 * Adds the entries for quoting and for writing to the customer to a case view that is being put
 * together. place() appends to the pieces it is given, so calling it twice with the same pieces
 * would add the entries twice. The quote chip is kept between calls and rebuilt only when what it
 * shows has changed. The callbacks hold the dialog and the cubit weakly and start their dialogs
 * through spawn(), so they can be kept without keeping either alive.
 */
#include "service/service_order_case/messages/service_order_case_writing_entries.h"

#include "core/state/spawn.h"
#include "data/models/service/service_order.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/dialog/service_order_case_shortcuts.h"
#include "service/service_order_case/messages/service_order_case_message_dialog.h"
#include "service/service_order_case/portal_link/service_order_case_portal_link_dialog.h"
#include "service/service_order_case/quote/service_order_quote_dialog.h"
#include "service/service_order_case/rules/service_order_case_portal_link.h"
#include "service/service_order_case/rules/service_order_quote.h"
#include "service/service_order_case/send_text/service_order_case_send_text_dialog.h"
#include "service/service_order_case/service_order_case_view.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "service/service_order_case/widgets/service_order_case_state_chip.h"

namespace tallyra {

void ServiceOrderCaseWritingEntries::place(QWidget* dialog, const std::shared_ptr<ServiceOrderCaseCubit>& cubit,
                                           const ServiceOrder& serviceOrder, const ServiceOrderCaseReach& reach,
                                           bool readOnly, ServiceOrderCaseViewPieces& pieces,
                                           ServiceOrderCaseShortcutActions& actions)
{
    QPointer<QWidget> context(dialog);
    // A strong pointer in the callbacks would hold the cubit for as long as a chip, menu entry or
    // key action exists. Each callback locks it when it is used and does nothing if the cubit or
    // the dialog is gone.
    std::weak_ptr<ServiceOrderCaseCubit> weak = cubit;
    auto openQuote = [context, weak] {
        const auto c = weak.lock();
        if (context && c)
            spawn(onOpenServiceOrderQuote(context, c), QStringLiteral("service order quote"));
    };
    if (serviceOrderQuoteChipShows(serviceOrder)) {
        // The shape is a key for what the chip displays. State number 2 with a price of 150 gives
        // "2/150", and without a price it gives "2/", so a missing price differs from a price of
        // 0, which gives "2/0".
        const QString shape =
            QStringLiteral("%1/%2")
                .arg(int(serviceOrder.quoteState))
                .arg(serviceOrder.quotedPrice ? QString::number(*serviceOrder.quotedPrice) : QString());
        // m_quoteChip turns null when the chip is deleted elsewhere, so an unchanged shape alone
        // is not enough to reuse it. A reused chip keeps the callback it was built with, bound to
        // the dialog and cubit of that call.
        if (!m_quoteChip || shape != m_quoteShape) {
            m_quoteChip =
                ServiceOrderCaseStateChipWidget::quote(openQuote, serviceOrder.quoteState, serviceOrder.quotedPrice);
            m_quoteShape = shape;
        }
        pieces.stateChips.append(m_quoteChip);
    }
    // The chip and this entry have separate conditions, so either can appear without the other;
    // both run the same callback.
    if (serviceOrderCaseShowsQuote(serviceOrder, reach))
        pieces.options.append(GlobalButtonOptionsItem{AppLocalizations::current().serviceOrderQuoteTitle(), openQuote});
    // One condition governs both the portal link entry and the send text entry, so they appear
    // together.
    if (serviceOrderCaseOffersPortalLink(serviceOrder, reach)) {
        const AppLocalizations& l = AppLocalizations::current();
        pieces.options.append(GlobalButtonOptionsItem{l.serviceOrderPortalMenu(), [context, weak] {
                                                          const auto c = weak.lock();
                                                          if (context && c)
                                                              spawn(onOpenServiceOrderCasePortalLink(context, c),
                                                                    QStringLiteral("service order portal link"));
                                                      }});
        pieces.options.append(GlobalButtonOptionsItem{l.serviceOrderSendTextOpen(), [context, weak] {
                                                          const auto c = weak.lock();
                                                          if (context && c)
                                                              spawn(onSendServiceOrderCaseText(context, c),
                                                                    QStringLiteral("service order send text"));
                                                      }});
    }
    // An action that is already set wins. For a read-only case or a store that is not the owner,
    // the action is left as it was.
    if (!actions.message && !readOnly && reach.isOwner())
        actions.message = [context, weak] {
            const auto c = weak.lock();
            if (context && c)
                spawn(onWriteServiceOrderCaseMessage(context, c), QStringLiteral("service order message"));
        };
}

} // namespace tallyra
