#pragma once
// Fakes of the consent and offer calls and a company customer, for the sale customer tests.

#include <QSet>
#include <memory>
#include <stdexcept>

#include "data/models/customer/customer.h"
#include "data/models/order/order_consent.h"
#include "data/models/order/order_requests.h"
#include "data/models/order_delivery/delivery_provider.h"
#include "data/models/order_delivery/order_delivery.h"
#include "data/models/stock/product_search_stock_details.h"
#include "data/models/stock/product_search_stock_request.h"
#include "features/sale/consent/customer_consent_cubit.h"
#include "features/sale/offer/create_offer_cubit.h"
#include "http/http_exceptions.h"
#include "sale_cubit/sale_test_support.h"

namespace tallyra::test {

// Thrown as the repositories throw a refusal of the backend, with the message given.
[[noreturn]] inline void saleCustomerRefusal(const QString& message)
{
    const QByteArray body = QStringLiteral(R"({"code":"Refused","message":"%1"})").arg(message).toUtf8();
    throw TallyraCoreApiException(api::ApiException(RecordingClient::respond(400, body)));
}

inline OrderConsent saleConsentOf(const QString& line, OrderConsentResponseTypeENUM status)
{
    OrderConsent c;
    c.orderItemUid = line;
    c.sku = line;
    c.type = OrderConsentENUM::subscription;
    c.status = status;
    return c;
}

// Answers every read with `statuses`; reads whose number (from 1) is in `failingReads` fail.
struct SaleConsentFake : std::enable_shared_from_this<SaleConsentFake> {
    QList<OrderConsentResponseTypeENUM> statuses{OrderConsentResponseTypeENUM::pending};
    QSet<int> failingReads;
    bool askFails = false;
    // The ask reaches the backend and its answer is lost on the way.
    bool askLost = false;
    int asks = 0;
    int reads = 0;

    CustomerConsentBackend backend()
    {
        auto f = shared_from_this();
        CustomerConsentBackend b;
        b.askForConsent = [f](QString, QString, QString) -> QCoro::Task<void> {
            ++f->asks;
            if (f->askFails)
                saleCustomerRefusal(QStringLiteral("consent service down"));
            if (f->askLost)
                throw RequestTimedOutException();
            co_return;
        };
        b.getConsents = [f](QString, QString, QString) -> QCoro::Task<OrderConsentListResponse> {
            const int read = ++f->reads;
            if (f->failingReads.contains(read))
                saleCustomerRefusal(QStringLiteral("read failed"));
            OrderConsentListResponse r;
            for (int i = 0; i < f->statuses.size(); ++i)
                r.items << saleConsentOf(QStringLiteral("line-%1").arg(i), f->statuses.at(i));
            co_return r;
        };
        return b;
    }
};

struct SaleOfferFake : std::enable_shared_from_this<SaleOfferFake> {
    Order order = saleOrder(QStringLiteral("o1"));
    QList<OrderCreate> updates;
    QStringList mails;
    bool mailFails = false;

    OfferBackend backend()
    {
        auto f = shared_from_this();
        OfferBackend b;
        b.getOrder = [f](QString, QString, QString) -> QCoro::Task<Order> { co_return f->order; };
        b.updateOrder = [f](OrderCreate update, QString, QString, QString) -> QCoro::Task<Order> {
            f->updates << update;
            Order o = f->order;
            if (update.type)
                o.orderType = *update.type;
            o.validUntil = update.overrideValidUntil;
            co_return o;
        };
        b.sendOrderReceipt = [f](QString email, QString, OrderEmailTypeENUM, QString, QString) -> QCoro::Task<void> {
            f->mails << email;
            if (f->mailFails)
                saleCustomerRefusal(QStringLiteral("mail server down"));
            co_return;
        };
        b.additional.listDeliveriesForAnOrder = [](QString, QString,
                                                   QString) -> QCoro::Task<OrderDeliveryListResponse> {
            co_return OrderDeliveryListResponse{};
        };
        b.additional.listDeliveryMethodsWithProvider =
            [](QString) -> QCoro::Task<DeliveryProviderWithMethodListResponse> {
            co_return DeliveryProviderWithMethodListResponse{};
        };
        b.additional.getStockListForProductsAndLocations = [](ProductSearchStockRequest, QString, std::optional<qint64>)
            -> QCoro::Task<ProductSearchStockListResponse> { co_return ProductSearchStockListResponse{}; };
        return b;
    }
};

inline Customer saleCompanyCustomer()
{
    Customer c;
    c.customerUid = QStringLiteral("cust-k");
    c.customerType = CustomerTypeENUM::company;
    c.companyName = QStringLiteral("Nordmann Sykkel AS");
    c.displayName = c.companyName;
    c.address = QStringLiteral("Storgata 1");
    c.city = QStringLiteral("Oslo");
    c.postalCode = QStringLiteral("0155");
    c.countryCode = QStringLiteral("NO");
    CustomerContact kari;
    kari.customerContactUid = QStringLiteral("contact-kari");
    kari.firstname = QStringLiteral("Kari");
    kari.lastname = QStringLiteral("Nordmann");
    kari.displayName = QStringLiteral("Kari Nordmann");
    c.contacts = {kari};
    return c;
}

} // namespace tallyra::test
