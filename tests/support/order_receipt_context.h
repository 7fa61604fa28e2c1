#pragma once

// The device, the recorded backend and the hand-written order and receipt that the tests of
// receipt copies, receipts, invoice payments and receipt details share.

#include <QJsonDocument>
#include <QJsonObject>
#include <functional>
#include <memory>

#include "core/root/app_root.h"
#include "core/time/clock.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "data/models/order/order.h"
#include "data/models/receipt/receipt_response.h"
#include "support/device_context_fixture.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/gen/OrderResponseSchema.h"
#include "tallyra_api/gen/ReceiptResponseSchema.h"

namespace tallyra::test {

inline const QString kReceiptTenant = QStringLiteral("tenant-r");
inline const QString kReceiptDeviceStore = QStringLiteral("store-device");

inline const BasicPrinter kReceiptPrinter{QStringLiteral("pr-receipt-1"),
                                          QStringLiteral("Kvittering disk"),
                                          PrinterTypeENUM::receipt,
                                          {AvailablePrintActionENUM::receipt}};
inline const BasicPrinter kGiftcardPrinter{QStringLiteral("pr-gift-1"),
                                           QStringLiteral("Gavekort"),
                                           PrinterTypeENUM::receipt,
                                           {AvailablePrintActionENUM::giftcardBarcode}};

// The order of tests/fixtures/orders/order.json (order-1 of store-1) with one change.
inline Order receiptContextOrder(const std::function<void(api::Json&)>& change = {})
{
    api::Json order = loadWireFixture("orders", "order.json");
    if (change)
        change(order);
    return Order::fromTallyraCore(api::OrderResponseSchema::fromJson(order));
}

// The receipt of tests/fixtures/payments/receipt.json (receipt-1 of order-1, store-1).
inline api::Json receiptContextJson(const std::function<void(api::Json&)>& change = {})
{
    api::Json receipt = loadWireFixture("payments", "receipt.json");
    if (change)
        change(receipt);
    return receipt;
}
inline ReceiptResponse receiptContextReceipt(const std::function<void(api::Json&)>& change = {})
{
    return ReceiptResponse::fromTallyraCore(api::ReceiptResponseSchema::fromJson(receiptContextJson(change)));
}

// A completed invoice settlement of the amount, with what was paid in on it.
inline api::Json receiptContextInvoice(qint64 amount, qint64 paid = 0, const char* uid = "settlement-inv")
{
    api::Json s = loadWireFixture("payments", "settlement.json");
    s["settlementUid"] = uid;
    s["settlementCode"] = "INVOICE";
    s["settlementName"] = "Faktura";
    s["state"] = "COMPLETE";
    s["amount"] = amount;
    s["paymentAmount"] = paid;
    s["creditAmount"] = 0;
    s["orderReceiptUid"] = "receipt-1";
    s["createdAt"] = "2026-01-02T09:00:00.000Z";
    return s;
}

// The device of store-device with the printers, the virtual clock, and the recording backend.
class OrderReceiptContext {
public:
    explicit OrderReceiptContext(QList<BasicPrinter> printers = {kReceiptPrinter})
    {
        AppRoot::self().replace<Clock>(&clock);
        DeviceInfo info;
        info.tenantInfo.tenantUid = kReceiptTenant;
        info.tenantInfo.name = QStringLiteral("Sykkelbutikken");
        info.storeInfo.storeUid = kReceiptDeviceStore;
        info.storeInfo.name = QStringLiteral("Storgata");
        info.printers = std::move(printers);
        info.currencyDenominations = {{QStringLiteral("NOK"), 100000, {}}};
        setDevice(info);
    }
    ~OrderReceiptContext() { AppRoot::self().replace<Clock>(nullptr); }
    OrderReceiptContext(const OrderReceiptContext&) = delete;
    OrderReceiptContext& operator=(const OrderReceiptContext&) = delete;

    void setDevice(const DeviceInfo& info) { runTask(device.device().setDeviceInfo(info)); }
    DeviceInfo deviceInfo() { return device.device().deviceInfo(); }
    std::shared_ptr<api::CoreApi> api() { return coreApiOver(client); }

    // The paths asked with the method, in order.
    QStringList pathsOf(const QString& method) const
    {
        QStringList out;
        for (const auto& s : client->sent)
            if (s.method == method)
                out << s.url.path();
        return out;
    }
    QJsonObject lastBody() const
    {
        return QJsonDocument::fromJson(client->sent.last().bodyText().value_or(QString()).toUtf8()).object();
    }
    static QString tenantPath(const QString& rest) { return QStringLiteral("/tenants/tenant-r") + rest; }

    VirtualClock clock;
    TestDeviceContext device;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
};

} // namespace tallyra::test
