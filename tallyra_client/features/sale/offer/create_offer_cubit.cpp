#include "features/sale/offer/create_offer_cubit.h"

#include "core/diagnostics/exception_message.h"
#include "core/enums/order_enums.h"
#include "core/extensions/date_time_extensions.h"
#include "core/state/spawn.h"
#include "core/time/date_utils.h"
#include "data/models/order/order_requests.h"
#include "data/repository/order_repository.h"
#include "l10n/app_localizations.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra {

OfferBackend OfferBackend::of(const OrderRepository& orders, const DeliveryRepository& deliveries,
                              const StockRepository& stock)
{
    OfferBackend b;
    b.getOrder = [&orders](QString orderUid, QString storeUid, QString tenantUid) {
        return orders.getOrder(std::move(orderUid), std::move(storeUid), std::move(tenantUid));
    };
    b.updateOrder = [&orders](OrderCreate update, QString orderUid, QString storeUid, QString tenantUid) {
        return orders.updateOrder(std::move(update), std::move(orderUid), std::move(storeUid), std::move(tenantUid));
    };
    b.sendOrderReceipt = [&orders](QString email, QString orderUid, OrderEmailTypeENUM type, QString storeUid,
                                   QString tenantUid) {
        return orders.sendOrderReceipt(std::move(email), std::move(orderUid), type, std::move(storeUid),
                                       std::move(tenantUid));
    };
    b.additional = OrderAdditionalDataReads::of(orders, deliveries, stock);
    return b;
}

std::shared_ptr<CreateOfferCubit> CreateOfferCubit::create(OfferBackend backend, QString orderUid, QString storeUid,
                                                           QString tenantUid, QDateTime defaultExpirationDate)
{
    std::shared_ptr<CreateOfferCubit> cubit(new CreateOfferCubit(std::move(backend), std::move(orderUid),
                                                                 std::move(storeUid), std::move(tenantUid),
                                                                 std::move(defaultExpirationDate)));
    spawn(cubit->onInit(), QStringLiteral("CreateOffer.init"));
    return cubit;
}

// An offer lasts through its last day, as a typed day does.
QDateTime CreateOfferCubit::defaultExpirationDate(const QDateTime& now)
{
    const QDate day = DateTimeX::daysInFuture(now, 14).toTimeZone(localTimeZone()).date();
    return endOfDateUtc(QDateTime(day, QTime(12, 0), localTimeZone()));
}

CreateOfferCubit::CreateOfferCubit(OfferBackend backend, QString orderUid, QString storeUid, QString tenantUid,
                                   QDateTime defaultExpirationDate)
    : Cubit(CreateOfferState{.offerExpirationDate = std::move(defaultExpirationDate)}), m_backend(std::move(backend)),
      m_orderUid(std::move(orderUid)), m_storeUid(std::move(storeUid)), m_tenantUid(std::move(tenantUid))
{}

CreateOfferState CreateOfferCubit::next() const
{
    CreateOfferState s = state();
    if (!s.createOfferState.isInProgress())
        s.createOfferState = AsyncState<QString>::idle();
    return s;
}

QCoro::Task<void> CreateOfferCubit::onInit()
{
    auto self = selfPtr(this);
    CreateOfferState loading = next();
    loading.order = AsyncData<Order>::inProgress();
    emit(loading);
    std::optional<Order> order;
    AsyncData<QList<OrderDeliveryWithDetails>> deliveries;
    try {
        auto reading = m_backend.getOrder(m_orderUid, m_storeUid, m_tenantUid);
        order = co_await std::move(reading);
        auto details = loadOrderDeliveriesWithDetails(m_backend.additional, *order);
        deliveries = co_await std::move(details);
    } catch (...) {
        CreateOfferState failed = next();
        failed.order = AsyncData<Order>::failed(exceptionMessage(std::current_exception()));
        emit(failed);
        co_return;
    }
    CreateOfferState read = next();
    read.order = AsyncData<Order>::complete(*order);
    read.deliveries = std::move(deliveries);
    if (order->customerAddress.email && !order->customerAddress.email->isEmpty())
        read.recipientEmail = *order->customerAddress.email;
    emit(read);

    CreateOfferState stockLoading = next();
    stockLoading.stockInfo = AsyncData<QList<ItemStockInfo>>::inProgress();
    emit(stockLoading);
    auto stock = AsyncData<QList<ItemStockInfo>>::guard(
        [this, order]() { return fetchItemStockInfo(m_backend.additional, *order); });
    AsyncData<QList<ItemStockInfo>> stockRead = co_await std::move(stock);
    CreateOfferState stocked = next();
    stocked.stockInfo = std::move(stockRead);
    emit(stocked);
}

QCoro::Task<std::optional<Order>> CreateOfferCubit::onCreateOfferSubmitted()
{
    auto self = selfPtr(this);
    if (state().createOfferState.isInProgress())
        co_return std::nullopt;
    CreateOfferState start = state();
    start.createOfferState = AsyncState<QString>::inProgress();
    emit(start);
    const AppLocalizations& l = AppLocalizations::current();
    const QDateTime expiration = state().offerExpirationDate;
    const QString date = expiration.toTimeZone(localTimeZone()).toString(QStringLiteral("dd.MM.yyyy"));
    QString text = l.theOfferWasCreatedWithExpirationDate(date);
    std::optional<Order> updated;
    try {
        OrderCreate update;
        update.type = OrderTypeENUM::offer;
        update.overrideValidUntil = api::DateTime::fromQDateTime(expiration);
        auto updating = m_backend.updateOrder(std::move(update), m_orderUid, m_storeUid, m_tenantUid);
        updated = co_await std::move(updating);
        if (state().sendOfferToRecipient) {
            const QString email = state().recipientEmail.trimmed();
            text = l.theOfferWasCreatedWithExpirationDateAndSentToEmail(date, email);
            auto sending =
                m_backend.sendOrderReceipt(email, m_orderUid, OrderEmailTypeENUM::receipt, m_storeUid, m_tenantUid);
            co_await std::move(sending);
        }
    } catch (...) {
        CreateOfferState failed = state();
        failed.createOfferState = AsyncState<QString>::failed(exceptionMessage(std::current_exception()));
        emit(failed);
        // The order is an offer already when only the e-mail failed.
        co_return updated;
    }
    CreateOfferState done = state();
    done.createOfferState = AsyncState<QString>::complete(text);
    emit(done);
    co_return updated;
}

void CreateOfferCubit::onExpirationDateChanged(const QDate& date)
{
    CreateOfferState s = next();
    s.createOfferState = AsyncState<QString>::idle();
    s.offerExpirationDate = endOfDateUtc(QDateTime(date, QTime(12, 0), localTimeZone()));
    emit(s);
}

void CreateOfferCubit::onToggleSendOfferToRecipient()
{
    CreateOfferState s = next();
    s.createOfferState = AsyncState<QString>::idle();
    s.sendOfferToRecipient = !s.sendOfferToRecipient;
    emit(s);
}

void CreateOfferCubit::onRecipientEmailChanged(const QString& email)
{
    CreateOfferState s = next();
    s.createOfferState = AsyncState<QString>::idle();
    s.recipientEmail = email;
    emit(s);
}

void CreateOfferCubit::onSetShowGrossProfit(bool value)
{
    CreateOfferState s = next();
    s.showGrossProfit = value;
    emit(s);
}

void CreateOfferCubit::onSetShowSellerName(bool value)
{
    CreateOfferState s = next();
    s.showSellerName = value;
    emit(s);
}

std::shared_ptr<ChangeOfferToOrderCubit> ChangeOfferToOrderCubit::create(OfferBackend backend, QString orderUid,
                                                                         QString storeUid, QString tenantUid)
{
    return std::shared_ptr<ChangeOfferToOrderCubit>(new ChangeOfferToOrderCubit(
        std::move(backend), std::move(orderUid), std::move(storeUid), std::move(tenantUid)));
}

ChangeOfferToOrderCubit::ChangeOfferToOrderCubit(OfferBackend backend, QString orderUid, QString storeUid,
                                                 QString tenantUid)
    : Cubit(AsyncState<Order>{}), m_backend(std::move(backend)), m_orderUid(std::move(orderUid)),
      m_storeUid(std::move(storeUid)), m_tenantUid(std::move(tenantUid))
{}

QCoro::Task<void> ChangeOfferToOrderCubit::onChangeOfferToOrder()
{
    auto self = selfPtr(this);
    emit(AsyncState<Order>::inProgress());
    try {
        OrderCreate update;
        update.type = OrderTypeENUM::order;
        auto updating = m_backend.updateOrder(std::move(update), m_orderUid, m_storeUid, m_tenantUid);
        Order order = co_await std::move(updating);
        emit(AsyncState<Order>::complete(std::move(order)));
    } catch (...) {
        emit(AsyncState<Order>::failed(exceptionMessage(std::current_exception())));
    }
}

} // namespace tallyra
