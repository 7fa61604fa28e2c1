/*
 * Supplies the label print tests with a device, a scripted client, repositories and started
 * cubits, so that each test only scripts answers and reads back what was sent. The context signs
 * the device in to a fixed tenant and store, and the paths here contain that same tenant. All
 * repositories it hands out share one client, which can also hold back a chosen POST to let a test
 * look at the state in between.
 */
#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <memory>

#include "core/state/completer.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "features/products/label_print/product_label_print_cubit.h"
#include "support/device_context_fixture.h"
#include "support/pump.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"

namespace tallyra::test {

inline const QString kLabelLayoutsPath = QStringLiteral("/metadata/labels");
// Ends in the uid of kLabelPrinter, so choosing that printer leads to this request.
inline const QString kLabelPrinterPath = QStringLiteral("/tenants/tenant-s/printers/pr-label");
inline const QString kLabelProductSearchPath = QStringLiteral("/tenants/tenant-s/products/search");
inline QString labelPrintPath(const QString& productUid)
{
    return QStringLiteral("/tenants/tenant-s/products/%1/print").arg(productUid);
}

inline QByteArray labelFixture(const char* name) { return fixtureAnswer("label_print", name); }

// A label printer that offers the product print action. It is the one printer the device has
// unless a test passes others.
inline const BasicPrinter kLabelPrinter{QStringLiteral("pr-label"),
                                        QStringLiteral("Etikett kasse"),
                                        PrinterTypeENUM::label,
                                        {AvailablePrintActionENUM::product}};

// A recording client whose POSTs to one path wait until the test opens the gate.
class HeldPostClient : public RecordingClient {
public:
    // The path to hold, compared whole and without host or query. While it is empty every request
    // passes at once.
    QString heldPath;
    Completer<bool> gate;
    QCoro::Task<api::HttpResponse> post(QUrl url, api::HttpHeaders headers, api::HttpBody body,
                                        api::HttpRequestAbortContext abort) override
    {
        // The wait comes before the base class sees the request, so a held print is not yet among
        // the sent ones. The address is compared here, before it is moved on below.
        if (!heldPath.isEmpty() && url.path() == heldPath)
            co_await gate;
        auto answer = RecordingClient::post(std::move(url), std::move(headers), std::move(body), abort);
        co_return co_await std::move(answer);
    }
};

// A device of store-s with the given printers, and the repositories over one recording client.
class LabelPrintContext {
public:
    explicit LabelPrintContext(QList<BasicPrinter> printers = {kLabelPrinter})
    {
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-s");
        info.storeInfo.storeUid = QStringLiteral("store-s");
        info.storeInfo.name = QStringLiteral("Storgata");
        info.printers = std::move(printers);
        // Run to its end here, so the device knows its tenant and store before any repository or
        // cubit is made.
        runTask(device.device().setDeviceInfo(info));
    }
    // Builds new repositories on every call, all over the same client, so answers scripted later
    // still reach them.
    ProductLabelPrintCubit::Repositories repositories()
    {
        auto api = coreApiOver(client);
        return {ConfigRepository(api), PrinterRepository(api), ProductRepository(api)};
    }
    // Returns the cubit after a failed start as well as a completed one, so the caller has to
    // check initStatus. The result of the wait is dropped; a start that hangs shows up in that
    // check.
    std::shared_ptr<ProductLabelPrintCubit> started(std::optional<QList<LabelPrintProduct>> lines,
                                                    std::optional<QList<QString>> uids = std::nullopt)
    {
        auto cubit = ProductLabelPrintCubit::create(repositories(), std::move(lines), std::move(uids));
        pumpUntil([&] { return cubit->state().initStatus.isComplete() || cubit->state().initStatus.isError(); });
        return cubit;
    }
    // The bodies of the print requests sent, in order.
    QList<QJsonObject> printsSent() const
    {
        QList<QJsonObject> out;
        for (const auto& s : client->sent)
            if (s.url.path().endsWith(QLatin1String("/print")))
                out << QJsonDocument::fromJson(s.bodyText().value_or(QString()).toUtf8()).object();
        return out;
    }
    // Reads the product from the path, as the body does not have to name it: splitting
    // /tenants/tenant-s/products/p-1/print at the slashes gives an empty part 0 and p-1 as part 4.
    QStringList printedProducts() const
    {
        QStringList out;
        for (const auto& s : client->sent)
            if (s.url.path().endsWith(QLatin1String("/print")))
                out << s.url.path().section(u'/', 4, 4);
        return out;
    }

    TestDeviceContext device;
    std::shared_ptr<HeldPostClient> client = std::make_shared<HeldPostClient>();
};

// The quantity is in hundredths, so 250 stands for 2,5 pieces. It comes second here, ahead of the
// defaults, but last in the product itself.
inline LabelPrintProduct labelLine(const char* uid, qint64 quantity, const char* name = "Hjelm",
                                   const char* sku = "H-1")
{
    return {QString::fromLatin1(uid), QString::fromUtf8(name), QString::fromLatin1(sku), quantity};
}

} // namespace tallyra::test
