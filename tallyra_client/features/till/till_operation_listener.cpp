#include "features/till/till_operation_listener.h"

#include "core/diagnostics/failure_text.h"
#include "core/state/cubit.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"

namespace tallyra {

TillOperationListener::TillOperationListener(QWidget* view, CubitBase* cubit, Selector selector, Callbacks callbacks)
    : QObject(view), m_view(view), m_selector(std::move(selector)), m_callbacks(std::move(callbacks))
{
    m_previous = m_selector();
    connect(cubit, &CubitBase::changed, this, &TillOperationListener::apply);
}

TillOperationListener::~TillOperationListener() = default;

void TillOperationListener::apply()
{
    const AsyncState<> now = m_selector();
    if (now.isInProgress()) {
        if (!m_hold.isHeld() && m_view)
            m_hold = GlobalLoadingOverlayWidget::of(m_view)->hold();
    } else {
        m_hold.release();
    }
    if (now == m_previous)
        return;
    m_previous = now;
    if (now.isComplete() && m_callbacks.onComplete)
        m_callbacks.onComplete();
    else if (now.isError() && m_callbacks.onError)
        m_callbacks.onError(now.error.value_or(QString()));
}

void TillOperationListener::showError(const std::optional<QString>& error)
{
    GlobalBanner::showErrorBanner(failureText(error));
}

} // namespace tallyra
