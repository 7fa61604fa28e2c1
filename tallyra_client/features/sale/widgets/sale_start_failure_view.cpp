/*
 * Shows the failure and a retry button while the sale's start has failed, and hides itself
 * otherwise. Each change of the sale runs render(), which replaces the error widget only when the
 * failure text differs from the one on show. Retry goes out through the callback, and its outcome
 * comes back as further changes of the sale.
 */
#include "features/sale/widgets/sale_start_failure_view.h"

#include <QApplication>
#include <QPointer>
#include <QVBoxLayout>

#include "features/sale/sale_cubit/sale_cubit.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/error_view.h"

namespace tallyra {

SaleStartFailureView::SaleStartFailureView(std::shared_ptr<SaleCubit> sale, std::function<void()> onRetry,
                                           QWidget* parent)
    : QWidget(parent), m_sale(std::move(sale)), m_onRetry(std::move(onRetry))
{
    setObjectName(QStringLiteral("saleStartFailure"));
    auto* column = new QVBoxLayout(this);
    // Its texts keep off the edges of a narrow panel.
    column->setContentsMargins(16, 0, 16, 0);
    setVisible(false);
    connect(m_sale.get(), &CubitBase::changed, this, &SaleStartFailureView::render);
    // The start may have failed before this view was connected, so the current state is read once
    // here.
    render();
}

void SaleStartFailureView::render()
{
    const SaleState& state = m_sale->state();
    if (!state.startFailed) {
        m_failure.reset();
        if (m_error) {
            m_error->hide();
            // The change can arrive from within the retry button's own press, so the widget is
            // hidden now and deleted later from the event loop.
            m_error->deleteLater();
            m_error = nullptr;
        }
        setVisible(false);
        return;
    }
    const bool working = state.initState.isInProgress();
    // While it runs again the button works and the last failure stays.
    if (working) {
        if (m_error)
            m_error->buttons().first()->setWorking(true);
        return;
    }
    const QString failure = state.initState.error.value_or(QString());
    // The same failure after a retry keeps the widget, and with it the button's focus.
    if (m_error && m_failure == failure) {
        m_error->buttons().first()->setWorking(false);
        return;
    }
    m_failure = failure;
    // Read before hide(), which would take the focus off the old button.
    const bool hadFocus = m_error && m_error->isAncestorOf(QApplication::focusWidget());
    if (m_error) {
        m_error->hide();
        m_error->deleteLater();
    }
    QPointer<SaleStartFailureView> self(this);
    const AppLocalizations& l = AppLocalizations::current();
    m_error = new GlobalErrorWidget(
        l.saleOpenOrderReadFailed(), failure.isEmpty() ? std::nullopt : std::optional<QString>(failure),
        {{l.retry(), [self] {
              // Once at a time.
              if (self && self->m_onRetry && !self->m_sale->state().initState.isInProgress())
                  self->m_onRetry();
          }}});
    m_error->setObjectName(QStringLiteral("saleStartFailureError"));
    layout()->addWidget(m_error);
    // Not shown as a window of its own before it is placed.
    if (parentWidget())
        setVisible(true);
    if (hadFocus)
        focusRetry();
}

void SaleStartFailureView::focusRetry()
{
    if (m_error && isVisible())
        m_error->buttons().first()->setFocus(Qt::OtherFocusReason);
}

} // namespace tallyra
