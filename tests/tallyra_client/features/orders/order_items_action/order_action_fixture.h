/*
 * Gives the order action tests one JSON order, a device and a scripted serial number input. The
 * order is loaded anew on each call, changed by the test if it wants, and handed out as JSON, as
 * response bytes or as a parsed Order. OrderActionContext puts a tenant, a store and printers on
 * the device and lets a test look up the requests its client recorded. ScriptedSerialnumbers takes
 * the place of the input service in AppRoot for as long as it lives, so create it before the code
 * under test asks for a number.
 */
#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <functional>
#include <memory>

#include "core/root/app_root.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "data/models/order/order.h"
#include "features/gtin_check/gtin_check_service.h"
#include "features/serialnumber/serialnumber_input_service.h"
#include "support/device_context_fixture.h"
#include "support/pump.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/gen/OrderResponseSchema.h"

namespace tallyra::test {

inline const QString kActionTenant = QStringLiteral("tenant-s");
inline const QString kActionStore = QStringLiteral("store-s");
// Repeats the texts of kActionTenant and kActionStore, so change them together; rest has to bring
// its own leading slash.
inline QString actionOrderPath(const QString& rest = {})
{
    return QStringLiteral("/tenants/tenant-s/stores/store-s/orders/order-21") + rest;
}

// The hand-written order with one change made by the test.
inline api::Json actionOrderJson(const std::function<void(api::Json&)>& change = {})
{
    api::Json order = loadWireFixture("order_items_action", "picking_order.json");
    // Calling an empty std::function throws, so the default argument must be skipped.
    if (change)
        change(order);
    return order;
}
inline QByteArray actionOrderAnswer(const std::function<void(api::Json&)>& change = {})
{
    return QByteArray::fromStdString(actionOrderJson(change).dump());
}
inline Order actionOrder(const std::function<void(api::Json&)>& change = {})
{
    // The change is made before parsing, so tests write wire names and wire values, not members of
    // Order.
    return Order::fromTallyraCore(api::OrderResponseSchema::fromJson(actionOrderJson(change)));
}
// The line of the fixture with the uid.
inline api::Json& actionLine(api::Json& order, const char* uid)
{
    // Returns a reference into the order, so an assignment through it edits the order itself.
    for (api::Json& line : order["items"])
        if (line["orderItemUid"] == uid)
            return line;
    // Throwing makes a misspelt uid stop the test instead of leaving the order silently unchanged.
    throw std::runtime_error("no such line");
}

inline const BasicPrinter kActionLabelPrinter{QStringLiteral("pr-label-1"),
                                              QStringLiteral("Etikett disk"),
                                              PrinterTypeENUM::label,
                                              {AvailablePrintActionENUM::pickupLabel}};
inline const BasicPrinter kActionOtherLabelPrinter{QStringLiteral("pr-label-2"),
                                                   QStringLiteral("Etikett lager"),
                                                   PrinterTypeENUM::label,
                                                   {AvailablePrintActionENUM::pickupLabel}};

// The device of store-s with the given printers, the recording client and its API.
class OrderActionContext {
public:
    explicit OrderActionContext(QList<BasicPrinter> printers = {kActionLabelPrinter}, bool sms = true)
    {
        DeviceInfo info;
        info.tenantInfo.tenantUid = kActionTenant;
        info.tenantInfo.name = QStringLiteral("Sykkelbutikken");
        // With sms false the tenant has no extension at all, rather than an inactive one.
        if (sms) {
            TenantExtension extension;
            extension.extensionCode = ExtensionCodeENUM::sms;
            extension.active = true;
            info.tenantInfo.extensions = {extension};
        }
        info.storeInfo.storeUid = kActionStore;
        info.storeInfo.name = QStringLiteral("Storgata");
        info.storeInfo.address = QStringLiteral("Storgata 5");
        info.storeInfo.postalCode = QStringLiteral("0155");
        info.storeInfo.city = QStringLiteral("Oslo");
        info.storeInfo.phone = QStringLiteral("22 00 00 00");
        info.storeInfo.email = QStringLiteral("storgata@example.no");
        info.storeInfo.defaultReturnWarehouseUid = QStringLiteral("wh-return");
        info.printers = std::move(printers);
        runTask(device.device().setDeviceInfo(info));
    }
    std::shared_ptr<api::CoreApi> api() { return coreApiOver(client); }
    // The requests sent with the method to a path ending with the text.
    QList<QJsonObject> bodiesTo(const QString& method, const QString& pathEnd) const
    {
        QList<QJsonObject> out;
        // The path leaves out the query, so parameters don't disturb the match. A missing or
        // non-object body still adds an empty object, which keeps countTo right.
        for (const auto& s : client->sent)
            if (s.method == method && s.url.path().endsWith(pathEnd))
                out << QJsonDocument::fromJson(s.bodyText().value_or(QString()).toUtf8()).object();
        return out;
    }
    qsizetype countTo(const QString& method, const QString& pathEnd) const { return bodiesTo(method, pathEnd).size(); }

    TestDeviceContext device;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
};

// Answers serial number requests from a queue (an empty text: cancelled) and keeps what was asked.
class ScriptedSerialnumbers {
public:
    ScriptedSerialnumbers()
    {
        AppRoot::self().replace<SerialnumberInputService>(&service);
        service.registerHandler(&handler);
        QObject::connect(
            &service, &SerialnumberInputService::inputRequested, &handler, [this](const SerialnumberRequest& r) {
                asked << r.item;
                // An exhausted queue answers like an empty text: the result then carries no serial
                // numbers.
                const QString answer = answers.isEmpty() ? QString() : answers.takeFirst();
                service.provideResult(r.id, {r.item.copyWith(answer.isEmpty() ? QStringList{} : QStringList{answer})});
            });
    }
    ~ScriptedSerialnumbers()
    {
        // Both steps come before the members are destroyed; otherwise AppRoot would keep a pointer
        // to a dead service.
        service.unregisterHandler(&handler);
        AppRoot::self().replace<SerialnumberInputService>(nullptr);
    }
    QStringList answers;
    QList<SerialnumberItem> asked;
    SerialnumberInputService service;
    // Declared last and so destroyed first, which cuts the connection before the service and the
    // lists used by the lambda go away.
    QObject handler;
};

template <class Task>
void settle(Task task)
{
    runTask(std::move(task));
    pumpEvents(0);
}

} // namespace tallyra::test
