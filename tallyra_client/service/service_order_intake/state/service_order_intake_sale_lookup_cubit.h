#pragma once

// The state holder of the intake's sale lookup: turns the typed text, the road, the product filter
// and the purchase window into searches of the tenant's orders and receipts, page by page, and
// drops answers that a newer search has made stale.

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QTimeZone>
#include <exception>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "core/state/cubit.h"
#include "data/models/service/service_settings.h"
#include "data/models/tallyra_user.h"
#include "data/repository/order_repository.h"
#include "data/repository/receipt_repository.h"
#include "service/service_order_intake/state/service_order_intake_sale_lookup_state.h"

namespace tallyra {

struct OrderItem;
struct OrderListResponse;

struct ServiceOrderIntakeSaleLookupInputs {
    TallyraUser user;
    OrderRepository orders;
    ReceiptRepository receipts;
    // Name the store of a sale that carries no store name.
    QList<ServiceStore> stores{};
    // Purchase days are days of this zone.
    QTimeZone location{};
    QString initialText{};
    // Lines handed over up front, shown without a search.
    QList<ServiceIntakeSaleLine> givenLines{};
    std::optional<ServiceIntakeSaleLookupModel> model{};
};

class ServiceOrderIntakeSaleLookupCubit : public Cubit<ServiceOrderIntakeSaleLookupState> {
public:
    explicit ServiceOrderIntakeSaleLookupCubit(ServiceOrderIntakeSaleLookupInputs inputs);

    static constexpr qint64 kPageSize = 25;

    QCoro::Task<void> onSearchSubmitted();
    // The next page of the matches that were cut short.
    QCoro::Task<void> onShowMorePressed();
    // A blank text drops whatever is asked or under way.
    void onTextChanged(const QString& text);
    // "All" is no road. After a first search the question is asked again.
    QCoro::Task<void> onRoadChanged(std::optional<ServiceIntakeLookupRoadENUM> road);
    // Only with a model; after a first search the question is asked again.
    QCoro::Task<void> onModelToggled();
    // The window never searches by itself.
    void onShopsChanged(const QList<QString>& shopUids);
    void onPurchasedFromChanged(std::optional<QDateTime> date);
    void onPurchasedToChanged(std::optional<QDateTime> date);
    // Ticks stay within one sale and one product and never more than maxUnits.
    void onLineTickToggled(const ServiceIntakeSaleLine& line, int maxUnits, const QSet<QString>& registeredLineUids);
    void onTickAllPressed(const QList<ServiceIntakeSaleLine>& lines);
    // The line Enter takes at once: the one line found for the text as searched, unless registered.
    std::optional<ServiceIntakeSaleLine> lineTakenByEnter(const QSet<QString>& registeredLineUids) const;

    const QTimeZone& location() const { return m_inputs.location; }

    // A failure the server itself reports: any status from 500 on.
    static bool isServerError(const std::exception_ptr& failure);

protected:
    // Runs the current question afresh; the filters run it after a change while a question is asked.
    QCoro::Task<void> runSearch();
    void publish(ServiceOrderIntakeSaleLookupState next) { emit(std::move(next)); }

private:
    ServiceIntakeSaleLookupAnswer givenAnswer() const;
    QCoro::Task<ServiceIntakeSaleLookupPage> fetchPage(ServiceIntakeSaleLookupQuestion question, qint64 pageNumber,
                                                       std::optional<QList<ServiceIntakeSaleLookupMatchENUM>> matches);
    QCoro::Task<ServiceIntakeSaleLookupAnswer> fetchRoad(ServiceIntakeLookupRoadENUM road, QString askedText,
                                                         qint64 pageNumber);
    QCoro::Task<ServiceIntakeSaleLookupAnswer> fetchModel(qint64 pageNumber);
    QList<ServiceIntakeSaleLine> linesOfOrders(const OrderListResponse& response, const QString& serialFilter) const;
    QList<OrderItem> offeredItems(const QList<OrderItem>& items) const;
    QString storeNameOf(const QString& storeUid) const;
    std::optional<QString> productFilter() const;
    OrderSearchOptions orderSearchOptions() const;

    ServiceOrderIntakeSaleLookupInputs m_inputs;
    int m_requestCounter = 0;
};

} // namespace tallyra
