/*
 * Reduces the sale's state to one outcome through the supplied reader and acts when its status
 * moves. The constructor records the starting status, and each change signal leads to update,
 * which takes or drops the overlay hold and reports the result.
 */
#include "features/sale/sale_dialogs/sale_operation_watch.h"

#include "core/diagnostics/failure_text.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"

namespace tallyra {

SaleOperationWatch::SaleOperationWatch(std::shared_ptr<SaleCubit> sale, QWidget* dialog, Read read,
                                       std::function<void(const Outcome&)> onComplete)
    : m_sale(std::move(sale)), m_dialog(dialog), m_read(std::move(read)), m_onComplete(std::move(onComplete))
{
    // An operation that had already ended before the watch began is therefore not reported.
    m_last = m_read(m_sale->state());
    m_connection = QObject::connect(m_sale.get(), &CubitBase::changed, dialog, [this] { update(); });
}

void SaleOperationWatch::update()
{
    const Outcome now = m_read(m_sale->state());
    if (now.status == m_last.status)
        return;
    // Stored before anything is shown or called, so a nested change signal compares against the
    // new status.
    m_last = now;
    if (now.status == AsyncStatus::inProgress) {
        if (!m_overlay.isHeld())
            if (GlobalLoadingOverlayWidget* o = GlobalLoadingOverlayWidget::of(m_dialog.data()))
                m_overlay = o->hold();
        return;
    }
    // Dropped before the banner and the callback, so neither runs with the overlay still held.
    m_overlay.release();
    if (now.status == AsyncStatus::error) {
        GlobalBanner::showErrorBanner(failureText(now.error));
    } else if (now.status == AsyncStatus::complete) {
        if (now.text)
            GlobalBanner::showSuccessBanner(*now.text);
        if (m_onComplete)
            m_onComplete(now);
    }
}

} // namespace tallyra
