#include "features/orders/search/order_exact_match.h"

#include <QPointer>
#include <exception>

#include "core/diagnostics/exception_message.h"
#include "data/repository/order_repository.h"
#include "features/orders/search/order_selection_dialog.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"
#include "widgets/loading_overlay.h"

namespace tallyra {

namespace {

QCoro::Task<QList<Order>> ordersOfNumber(const OrderRepository& orders, QString text)
{
    auto byNumber = orders.getOrderByOrderNumber(text);
    const std::optional<Order> order = co_await std::move(byNumber);
    if (order)
        co_return QList<Order>{*order};
    auto byService = orders.getOrdersByServiceNumber(text);
    co_return co_await std::move(byService);
}

} // namespace

QCoro::Task<OrderExactMatchResult> onSearchForOrderExactMatch(QWidget* context, const OrderRepository& orders,
                                                              QString text)
{
    QPointer<QWidget> view = context;
    LoadingOverlayHold overlay = GlobalLoadingOverlayWidget::of(context)->hold();
    QList<Order> found;
    std::exception_ptr failure;
    try {
        auto lookup = ordersOfNumber(orders, text);
        found = co_await std::move(lookup);
    } catch (...) {
        failure = std::current_exception();
    }
    overlay.release();
    if (failure) {
        GlobalBanner::showErrorBanner(exceptionMessage(failure));
        co_return OrderExactMatchResult::none();
    }
    const AppLocalizations& l = AppLocalizations::current();
    if (found.isEmpty()) {
        GlobalBanner::showErrorBanner(l.getOrderByOrderNumberErrorText(text));
        co_return OrderExactMatchResult::none();
    }
    if (found.size() == 1)
        co_return OrderExactMatchResult::of(found.first());
    if (!view)
        co_return OrderExactMatchResult::none();
    auto choice = OrderSelectionDialog::open(view, found, l.orderSearchServiceNumberOrdersTitle(text));
    const std::optional<Order> chosen = co_await std::move(choice);
    if (!chosen)
        co_return OrderExactMatchResult::selectionCancelled();
    co_return OrderExactMatchResult::of(*chosen);
}

} // namespace tallyra
