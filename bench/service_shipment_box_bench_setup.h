#pragma once

// A shipment box of 300 cases in its box view at 1280 × 800, with the app's theme, read from an
// in-process client: the box being packed at its sender (store-1) or on its way at its receiver
// (store-2), the page's options (stores, statuses, settings, no external workshops) read first.

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWidget>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>

#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "service/shipments/cubit/service_shipment_cubit.h"
#include "service/shipments/cubit/service_shipment_ticks_cubit.h"
#include "service/shipments/cubit/service_shipments_options_cubit.h"
#include "service/shipments/scan/service_shipment_scan_bar.h"
#include "service/shipments/service_shipment_box_view.h"
#include "service/shipments/widgets/service_shipment_case_rows.h"
#include "service/shipments/widgets/service_shipment_cases_widget.h"
#include "support/recording_client.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/gen/ServiceShipmentResponseSchema.h"

namespace tallyra::bench {

constexpr int kBoxBenchCases = 300;
constexpr double kBoxFrameMs = 16.0;
using BoxClock = std::chrono::steady_clock;

inline double msSince(BoxClock::time_point start)
{
    return std::chrono::duration<double, std::milli>(BoxClock::now() - start).count();
}

inline api::Json boxFixture(const char* path)
{
    std::ifstream in(std::string(TALLYRA_BOX_BENCH_FIXTURES) + "/" + path);
    return api::Json::parse(in);
}

inline QByteArray dumpedJson(const api::Json& j) { return QByteArray::fromStdString(j.dump()); }

// Case n of the box: numbers, titles and statuses differing from case to case.
inline api::Json boxBenchItem(int n)
{
    api::Json item = boxFixture("service_shipments/added_item.json");
    item["serviceOrderUid"] = "so-" + std::to_string(n);
    item["serviceNumber"] = "SO-" + std::to_string(10000 + n);
    item["title"] =
        std::string(n % 2 ? "Gears skip under load on steep hills " : "Annual service ") + std::to_string(n);
    const char* statuses[] = {"st-new", "st-done", "st-odd"};
    item["serviceStatusUid"] = statuses[n % 3];
    return item;
}

// The packing box, or the same box on its way; `cases` cases so-0, so-1, …
inline api::Json boxBenchBox(bool onItsWay, int cases = kBoxBenchCases)
{
    api::Json box = boxFixture("service_shipments/box_packing.json");
    box["items"] = api::Json::array();
    for (int n = 0; n < cases; ++n)
        box["items"].push_back(boxBenchItem(n));
    if (onItsWay) {
        box["status"] = "IN_TRANSIT";
        box["sentAt"] = "2026-01-05T09:00:00.000Z";
        box["sentBy"] = "user-1";
    }
    return box;
}

inline ServiceShipment boxBenchRecord(const api::Json& box)
{
    return ServiceShipment::fromTallyraCore(api::ServiceShipmentResponseSchema::fromJson(box));
}

// Posted events, polish and layout requests delivered, then what changed painted, as a frame
// paints it (the whole window with `whole`).
inline void deliverBoxFrame(QWidget* w, bool whole = false)
{
    QApplication::sendPostedEvents();
    // What was replaced goes, as the event loop would let it.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::sendPostedEvents(nullptr, QEvent::PolishRequest);
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (whole)
        w->repaint();
    else
        QApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

struct BoxBench {
    std::shared_ptr<test::RecordingClient> client = std::make_shared<test::RecordingClient>();
    std::shared_ptr<api::CoreApi> api =
        std::make_shared<api::CoreApi>(api::ApiConfig(std::make_shared<test::FixedRegistration>()), client);
    std::shared_ptr<ServiceShipmentTicksCubit> ticks = ServiceShipmentTicksCubit::create();
    std::shared_ptr<ServiceShipmentsOptionsCubit> options;
    std::shared_ptr<ServiceShipmentCubit> cubit;
    QWidget window;
    ServiceShipmentBoxView* view = nullptr;
    TallyraUser user;
    QString storePath;
    // When the box's controller last published a box (heard before the view).
    BoxClock::time_point published;
    qsizetype publishedCases = -1;

    // The options read, then the box's controller and view; the box is read by `load`.
    explicit BoxBench(const QString& store)
    {
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = store;
        storePath = QStringLiteral("/tenants/tenant-1/stores/%1").arg(store);
        const QString o = QStringLiteral("/tenants/tenant-1/serviceorders/");
        const api::Json opts = boxFixture("service_orders/options.json");
        const api::Json stores = boxFixture("service_shipments/receivers.json").at("storesOneOther");
        const api::Json none = boxFixture("service_shipments/receivers.json").at("workshopsNone");
        client->script("GET", o + "stores", 200, dumpedJson(stores));
        client->script("GET", o + "statuses", 200, dumpedJson(opts.at("statuses")));
        client->script("GET", o + "settings", 200, dumpedJson(opts.at("settings")));
        client->script("GET", o + "externalworkshops", 200, dumpedJson(none));
        client->script("GET", o + "externalworkshops", 200, dumpedJson(none));
        ServiceRepository repository(api);
        options = ServiceShipmentsOptionsCubit::create(repository, user);
        for (int i = 0; i < 2000 && !options->state().serviceStatuses.isComplete(); ++i)
            QApplication::processEvents();
        cubit = ServiceShipmentCubit::create(QStringLiteral("box-1"), user, repository, ticks);
        QObject::connect(cubit.get(), &CubitBase::changed, [this] {
            const auto& box = cubit->state().shipment.data;
            const qsizetype cases = box ? box->items.size() : -1;
            if (cases != publishedCases || !cubit->state().shipment.isComplete()) {
                published = BoxClock::now();
                publishedCases = cases;
            }
        });
        view = new ServiceShipmentBoxView(
            {cubit, repository, user}, options, ticks, [] {}, &window);
        auto* column = new QVBoxLayout(&window);
        column->addWidget(view);
        window.resize(1280, 800);
        window.show();
        deliverBoxFrame(&window);
    }
    ~BoxBench()
    {
        delete view;
        cubit->close();
        options->close();
        ticks->close();
    }
    // The box answered and shown; the milliseconds from its publication until painted.
    double load(const api::Json& box)
    {
        client->script("GET", storePath + "/serviceshipments/box-1", 200, dumpedJson(box));
        spawn(cubit->onInit());
        for (int i = 0; i < 2000 && !cubit->state().shipment.isComplete(); ++i)
            QApplication::processEvents();
        deliverBoxFrame(&window, true);
        const double ms = msSince(published);
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        deliverBoxFrame(&window);
        return ms;
    }
    ServiceShipmentCasesWidget* cases() const { return view->cases(); }
    // Whether the row of the uid can be seen inside the table's scroll view.
    bool rowInSight(const QString& uid) const
    {
        ServiceShipmentCaseRowWidget* row = cases()->rowOf(uid);
        if (!row || !row->isVisible())
            return false;
        QWidget* port = cases()->scrollArea()->viewport();
        const QRect at(row->mapTo(port, QPoint(0, 0)), row->size());
        return port->rect().contains(at);
    }
};

} // namespace tallyra::bench
