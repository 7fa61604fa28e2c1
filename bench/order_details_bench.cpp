// The order details dialog open on a settled order of 100 lines on three deliveries (the fixture
// tests/fixtures/order_details/hundred_lines.json), its first wave in: from each answer of the
// second wave (stock, linked orders, additional notes, receipts) handed to the controller to the
// dialog painted again. A fresh dialog each round; the backend answers the first wave at once and
// holds each second-wave read until the round hands its answer over. Prints the median and the
// worst of each answer; fails when a median takes a frame (16 ms) or more.

#include <QApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QWidget>

#include <algorithm>
#include <coroutine>
#include <cstdio>
#include <fstream>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
// Callgrind client requests do nothing when the program runs outside Valgrind, so a build that
// found the header can still be timed normally.
#define DETAILSBENCH_TOGGLE_COLLECT() CALLGRIND_TOGGLE_COLLECT
#define DETAILSBENCH_DUMP(name) CALLGRIND_DUMP_STATS_AT(name)
#define DETAILSBENCH_ZERO() CALLGRIND_ZERO_STATS
#else
// Without the header the calls leave a bare semicolon, so the if/else that chooses between dumping
// and zeroing in main still parses.
#define DETAILSBENCH_TOGGLE_COLLECT()
#define DETAILSBENCH_DUMP(name)
#define DETAILSBENCH_ZERO()
#endif

#include "bench_smoke.h"
#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "data/models/customer/customer.h"
#include "data/models/device_info.h"
#include "data/models/order/order_additional_note.h"
#include "data/models/order/order_requests.h"
#include "data/models/order_delivery/delivery_provider.h"
#include "data/models/order_delivery/order_delivery.h"
#include "data/models/order_delivery/order_delivery_requests.h"
#include "data/models/receipt/receipt_response.h"
#include "data/models/stock/product_search_stock_details.h"
#include "data/models/stock/product_search_stock_request.h"
#include "data/models/stock/warehouse_stock_details.h"
#include "features/orders/order_details_open/order_details_open_dialog.h"
#include "features/orders/order_items/order_item_row.h"
#include "features/orders/order_items/order_items_sections.h"
#include "l10n/localization_scope.h"
#include "support/device_context_fixture.h"
#include "support/pump.h"
#include "support/run_task.h"
#include "tallyra_api/gen/OrderDeliveryResponseSchema.h"
#include "tallyra_api/gen/OrderResponseSchema.h"
#include "widgets/banner.h"
#include "widgets/dialog_host.h"

using namespace tallyra;

namespace {

// Counted rounds unless DETAILSBENCH_ROUNDS gives another number. An odd count gives the median a
// true middle: of 15 sorted times it is the eighth, v[7].
constexpr int kDetailsBenchRounds = 15;
constexpr int kDetailsBenchLines = 100;
constexpr double kDetailsFrameMs = 16.0;

using BenchJson = nlohmann::ordered_json;

// Reads a JSON file from a folder under the fixtures root. A file that can't be opened ends the
// process with status 2, apart from the 1 of a failed run; text that is not valid JSON throws from
// the parse.
BenchJson detailsBenchFixture(const char* area, const char* name)
{
    std::ifstream in(std::string(TALLYRA_BENCH_FIXTURES) + "/" + area + "/" + name);
    if (!in.good()) {
        std::fprintf(stderr, "missing fixture %s/%s\n", area, name);
        std::exit(2);
    }
    return BenchJson::parse(in);
}

// A read held until the round hands its answer over; the answer resumes the reader at once. The
// awaiter may be a copy of the gate: the state is shared.
class DetailsBenchGate {
public:
    // Once open, the gate stays open: a reader that comes later does not suspend, so a read
    // repeated after its answer gets the data at once.
    bool await_ready() const noexcept { return m_state->open; }
    // There is room for one waiting reader. A second await on the closed gate would replace the
    // stored handle, and the first reader would then not be resumed.
    void await_suspend(std::coroutine_handle<> h) { m_state->waiter = h; }
    void await_resume() const noexcept {}
    bool isWaiting() const { return bool(m_state->waiter); }
    void open()
    {
        // Set before the resume, because the resumed reader runs inside this call and may await
        // the same gate again; it must find it open.
        m_state->open = true;
        // The handle is cleared before it is resumed, so opening twice can't resume the same
        // coroutine twice, and isWaiting() is already false while the reader runs.
        if (auto h = std::exchange(m_state->waiter, {}))
            h.resume();
    }

private:
    struct State {
        bool open = false;
        std::coroutine_handle<> waiter;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

// Everything the fake backend can answer with. It is built once and handed to the rounds as const,
// so each round starts from the same records.
struct DetailsBenchData {
    Order order;
    Order creditOrder;
    Customer customer;
    QList<OrderDelivery> deliveries;
    QList<DeliveryProviderWithMethod> methods;
    ProductSearchStockListResponse stock;
    OrderAdditionalNotesListResponse notes;
    ReceiptListResponse receipts;
};

// Builds the records by laying patches over base records: the base supplies a complete order, line
// or delivery, the patch changes what the scenario needs, and the loops then write the values that
// differ per line. The results go through the wire schemas into the models, as a decoded answer
// would.
DetailsBenchData detailsBenchData()
{
    const BenchJson base = detailsBenchFixture("order_lines", "records.json");
    const BenchJson bench = detailsBenchFixture("order_details", "hundred_lines.json");
    DetailsBenchData d;

    BenchJson order = base["order"];
    // A JSON merge patch merges objects key by key, replaces arrays whole and removes a key whose
    // patch value is null.
    order.merge_patch(bench["order"]);
    BenchJson items = BenchJson::array();
    const BenchJson& roles = bench["roles"];
    for (int n = 0; n < kDetailsBenchLines; ++n) {
        BenchJson item = base["item"];
        const char* role = n % 10 == 9 ? "service"
            : (n == 1 || n == 2)       ? "credited"
            : n % 4 == 0               ? "fromStore"
                                       : "onDelivery";
        // The role is merged before the values below are written, so a uid or sort order in the
        // role patch can't make two lines share one.
        item.merge_patch(roles[role]);
        item["orderItemUid"] = "line-" + std::to_string(n);
        item["sortOrder"] = n;
        item["name"] = item["name"].get<std::string>() + " " + std::to_string(n);
        item["productUid"] = "product-" + std::to_string(n % 40);
        if (std::string(role) == "onDelivery")
            item["deliveryUid"] = "delivery-" + std::to_string(n % 4);
        if (std::string(role) == "service")
            item["orderLinks"] = BenchJson::array({{{"type", "SERVICE"},
                                                    {"orderUid", order["orderUid"]},
                                                    {"orderItemUid", "line-" + std::to_string(n - 1)},
                                                    {"orderNumber", order["orderNumber"]},
                                                    {"storeUid", order["storeUid"]}}});
        // These links name the credit order, whose uid the fake getOrder recognises and holds at
        // the linked gate. Without them nothing here would lead the dialog to that read, and the
        // wait for the first wave would not end.
        if (std::string(role) == "credited")
            item["orderLinks"] = BenchJson::array({{{"type", "CREDIT"},
                                                    {"orderUid", bench["creditOrder"]["orderUid"]},
                                                    {"orderItemUid", "credit-" + std::to_string(n)},
                                                    {"orderNumber", bench["creditOrder"]["orderNumber"]},
                                                    {"storeUid", order["storeUid"]}}});
        items.push_back(item);
    }
    order["items"] = items;
    d.order = Order::fromTallyraCore(api::OrderResponseSchema::fromJson(order));

    BenchJson credit = base["order"];
    credit.merge_patch(bench["creditOrder"]);
    BenchJson creditItems = BenchJson::array();
    for (int n : {1, 2}) {
        BenchJson item = base["item"];
        item.merge_patch(roles["credited"]);
        item["orderItemUid"] = "credit-" + std::to_string(n);
        // Written after the role patch, so the credit order's lines have a negative quantity
        // whatever the role says.
        item["quantityOrdered"] = -100;
        item["orderLinks"] = BenchJson::array({{{"type", "CREDIT"},
                                                {"orderUid", order["orderUid"]},
                                                {"orderItemUid", "line-" + std::to_string(n)},
                                                {"orderNumber", order["orderNumber"]},
                                                {"storeUid", order["storeUid"]}}});
        creditItems.push_back(item);
    }
    credit["items"] = creditItems;
    d.creditOrder = Order::fromTallyraCore(api::OrderResponseSchema::fromJson(credit));

    const BenchJson deliveryBase = detailsBenchFixture("delivery_models", "order_delivery.json");
    for (const BenchJson& patch : bench["deliveries"]) {
        BenchJson delivery = deliveryBase;
        delivery.merge_patch(patch);
        d.deliveries.append(OrderDelivery::fromTallyraCore(api::OrderDeliveryResponseSchema::fromJson(delivery)));
    }
    for (const char* method : {"method-1", "method-2"}) {
        DeliveryProviderWithMethod m;
        m.deliveryProvider.name = QStringLiteral("Posten");
        m.deliveryProviderMethod.deliveryProviderMethodUid = QString::fromLatin1(method);
        m.deliveryProviderMethod.name = QStringLiteral("Home delivery");
        d.methods.append(m);
    }

    d.customer.customerUid = d.order.customerUid;
    // One stock record for each product uid that n % 40 can give. All the stock lies in the
    // warehouse of the order's first line, or under an empty uid when that line names none.
    for (int p = 0; p < 40; ++p) {
        ProductSearchStockDetails s;
        s.productUid = QStringLiteral("product-%1").arg(p);
        WarehouseStockDetails w;
        w.warehouseUid = d.order.items.first().warehouseUid.value_or(QString());
        w.quantityStock = bench["stockPerProduct"].get<qint64>();
        s.warehouseStockDetails = {w};
        d.stock.items.append(s);
    }
    for (const BenchJson& note : bench["notes"])
        d.notes.items.append(OrderAdditionalNote{QString::fromStdString(note.get<std::string>())});
    // The fixture gives only what differs between receipts. Order and store are copied from the
    // converted order, so d.order must be complete before this loop.
    for (const BenchJson& r : bench["receipts"]) {
        ReceiptResponse receipt;
        receipt.orderUid = d.order.orderUid;
        receipt.orderNumber = d.order.orderNumber;
        receipt.storeUid = d.order.storeUid;
        receipt.storeName = d.order.storeName;
        receipt.orderReceiptUid = QString::fromStdString(r["orderReceiptUid"].get<std::string>());
        receipt.voucherNumber = QString::fromStdString(r["voucherNumber"].get<std::string>());
        // A settlement time that does not parse becomes a default DateTime instead of stopping the
        // run.
        receipt.settledAt = api::DateTime::parse(r["settledAt"].get<std::string>()).value_or(api::DateTime{});
        receipt.grandTotal = r["grandTotal"].get<qint64>();
        receipt.settleState = ReceiptStateENUM::complete;
        receipt.orderReceiptState = OrderReceiptStateENUM::complete;
        receipt.sellerDisplayName = QStringLiteral("Kari Nordmann");
        d.receipts.items.append(receipt);
    }
    return d;
}

// The order's backend: the first wave answers at once, each second-wave read waits at its gate.
struct DetailsBenchBackend {
    // Not owned. It must be set before the first read and outlive the dialog, since a held read
    // follows it only after its gate opens.
    const DetailsBenchData* data = nullptr;
    DetailsBenchGate stock, linked, notes, receipts;

    // The functions capture this, so the struct must stay where it is while a dialog uses them.
    // They are also coroutine lambdas: after a co_await they reach data through the closure, which
    // must still exist when the gate resumes them.
    OrderDetailsOpenBackend backend()
    {
        OrderDetailsOpenBackend b;
        // One function serves both waves: the uid of the credit order waits at its gate, and any
        // other uid gets the main order at once.
        b.getOrder = [this](QString orderUid, QString, QString) -> QCoro::Task<Order> {
            if (orderUid == data->creditOrder.orderUid) {
                co_await linked;
                co_return data->creditOrder;
            }
            co_return data->order;
        };
        b.getCustomer = [this](QString, QString) -> QCoro::Task<Customer> { co_return data->customer; };
        b.listOrderAdditionalNotes = [this](QString, QString,
                                            QString) -> QCoro::Task<OrderAdditionalNotesListResponse> {
            co_await notes;
            co_return data->notes;
        };
        b.listOrderReceiptsOnOrder = [this](QString, QString) -> QCoro::Task<ReceiptListResponse> {
            co_await receipts;
            co_return data->receipts;
        };
        // The updates store nothing and return the unchanged order, so a write from the dialog
        // could not alter the data of later rounds.
        b.updateOrder = [this](OrderCreate, QString, QString, QString) -> QCoro::Task<Order> { co_return data->order; };
        b.updateOrderItem = [this](OrderItemUpdate, QString, QString, QString, QString) -> QCoro::Task<Order> {
            co_return data->order;
        };
        b.updateOrderDelivery = [](OrderDeliveryUpdate, QString, QString, QString,
                                   QString) -> QCoro::Task<OrderDelivery> { co_return OrderDelivery{}; };
        b.reads.listDeliveriesForAnOrder = [this](QString, QString, QString) -> QCoro::Task<OrderDeliveryListResponse> {
            OrderDeliveryListResponse page;
            page.items = data->deliveries;
            co_return page;
        };
        b.reads.listDeliveryMethodsWithProvider =
            [this](QString) -> QCoro::Task<DeliveryProviderWithMethodListResponse> {
            DeliveryProviderWithMethodListResponse page;
            page.items = data->methods;
            co_return page;
        };
        // The requested products are ignored: the answer holds the stock of all 40, so its size is
        // the same in each round.
        b.reads.getStockListForProductsAndLocations =
            [this](ProductSearchStockRequest, QString,
                   std::optional<qint64>) -> QCoro::Task<ProductSearchStockListResponse> {
            co_await stock;
            co_return data->stock;
        };
        return b;
    }
};

// Counts the layout requests delivered, by the class of their receiver (DETAILSBENCH_TRACE).
class DetailsBenchLayoutCount : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            ++byClass[QString::fromLatin1(watched->metaObject()->className())];
        // False lets the event go on to its receiver. True would swallow the layout requests being
        // counted, and the layouts would not be brought up to date.
        return false;
    }
    QMap<QString, int> byClass;
};

// Hands the answer over and paints the window; the milliseconds taken. Out of line, so that a
// profiler can find this part alone. Under Callgrind (--collect-atstart=no) only this part counts,
// and each answer of a counted round is dumped on its own, named after the answer.
[[gnu::noinline]] double detailsBenchAnswerToPainted(QWidget& window, DetailsBenchGate& gate)
{
    // The two toggles must stay paired. A return between them would leave collection switched on,
    // and the next call would then switch it off for the part it should count.
    DETAILSBENCH_TOGGLE_COLLECT();
    QElapsedTimer clock;
    clock.start();
    // The waiting read resumes inside this call, so whatever the dialog does directly on getting
    // the answer falls within the measured time.
    gate.open();
    QApplication::sendPostedEvents();
    // A further pass for layout requests alone, so that pending layouts are settled before the
    // window is painted.
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // repaint() paints before it returns. update() would only schedule the paint, and the clock
    // would stop too early.
    window.repaint();
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    DETAILSBENCH_TOGGLE_COLLECT();
    return ms;
}

// Takes a copy, so the caller's times keep the order of their rounds. For an even count it gives
// the upper of the two middle values: of 4 it is v[2]. The list must not be empty.
double detailsBenchMedian(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The gate is a pointer to a member, not to an object, because the backend is new each round while
// this table and its times last for the whole run. Each counted round adds one value to both
// lists.
struct DetailsBenchAnswer {
    const char* name;
    DetailsBenchGate DetailsBenchBackend::*gate;
    std::vector<double> ms;
    std::vector<double> deletionMs;
};

} // namespace

int main(int argc, char** argv)
{
    const bool smoke = tallyra::bench::takeSmokeFlag(argc, argv);
    // Must come before QApplication, which picks its platform plugin when it is constructed. A
    // platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ThemeManager::instance().apply(RetailThemeSetting::tallyraDefault);
    KeyRouter::instance().install();
    LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
    test::TestDeviceContext device;
    DeviceInfo info;
    info.tenantInfo.tenantUid = QStringLiteral("tenant-demo");
    info.storeInfo.storeUid = QStringLiteral("store-demo-1");
    test::runTask(device.device().setDeviceInfo(info));
    const bool trace = qEnvironmentVariableIsSet("DETAILSBENCH_TRACE");
    const int rounds = qEnvironmentVariableIsSet("DETAILSBENCH_ROUNDS")
        ? qEnvironmentVariableIntValue("DETAILSBENCH_ROUNDS")
        : kDetailsBenchRounds;

    const DetailsBenchData data = detailsBenchData();
    QWidget window;
    window.resize(1280, 720);
    window.show();
    GlobalBanner::init(&window);

    // The order here is the order in which the answers are handed over. Each is measured on a
    // dialog that already shows the earlier ones: stock arrives while the other three are held,
    // receipts last of all.
    DetailsBenchAnswer answers[] = {{"stock", &DetailsBenchBackend::stock, {}, {}},
                                    {"linked orders", &DetailsBenchBackend::linked, {}, {}},
                                    {"additional notes", &DetailsBenchBackend::notes, {}, {}},
                                    {"receipts", &DetailsBenchBackend::receipts, {}, {}}};
    // Overwritten in each round, so the printed figures are those of the last one.
    int shownRows = 0;
    int keptRows = 0;
    qsizetype widgetsPerRow = 0;
    // The first round warms the fonts and the style's caches and is not counted.
    for (int round = 0; round <= rounds; ++round) {
        // A new backend brings four closed gates. Its address is captured by the functions in the
        // context, so it has to outlive the dialog; the wait for closed at the end of the round
        // sees to that.
        DetailsBenchBackend fake;
        fake.data = &data;
        OrderDetailsOpenDialogContext context;
        context.backend = fake.backend();
        bool closed = false;
        // The coroutine captures nothing and takes all it needs as parameters, which live in its
        // own frame and so survive its suspension until the dialog finishes. It then sets the flag
        // through done.
        auto run = [](QWidget* at, OrderDetailsOpenDialogParams params, OrderDetailsOpenDialogContext c,
                      bool* done) -> QCoro::Task<void> {
            auto dialog = OrderDetailsOpenDialog::open(at, std::move(params), std::move(c));
            co_await std::move(dialog);
            *done = true;
        };
        spawn(run(&window, {data.order, {}}, std::move(context), &closed));
        // Looked up afresh at each call. It is null until the dialog has built its left column,
        // which is why the wait below tests it first.
        auto left = [&] { return window.findChild<OrderDetailsLeftColumnWidget*>(); };
        // The first wave in and every second-wave read waiting.
        if (!test::pumpUntil(
                [&] {
                    // All four reads must be waiting before any gate is opened. Opening a gate
                    // with no reader would time little more than a repaint, and the late read
                    // would then pass through unmeasured.
                    return left() && fake.stock.isWaiting() && fake.linked.isWaiting() && fake.notes.isWaiting()
                        && fake.receipts.isWaiting();
                },
                120000)) {
            std::fprintf(stderr,
                         "the dialog did not open on its first wave (column %d; waiting: stock %d, linked %d, "
                         "notes %d, receipts %d)\n",
                         left() != nullptr, fake.stock.isWaiting(), fake.linked.isWaiting(), fake.notes.isWaiting(),
                         fake.receipts.isWaiting());
            return 1;
        }
        // Lets work left over from the first wave finish, so that it is not charged to the first
        // answer.
        test::pumpEvents(100);
        // Kept only to compare addresses after the answers. The rows may have been deleted by
        // then, so these pointers must not be followed.
        const QList<GlobalOrderItemRowWidget*> before = left()->itemsSection()->rows();
        widgetsPerRow = 0;
        for (GlobalOrderItemRowWidget* row : before)
            widgetsPerRow += int(row->findChildren<QWidget*>().size()) + 1;
        // A rounded-down average that counts each row itself with its descendants: rows of 10, 10
        // and 12 descendants give 35 / 3 = 11. The lower bound of 1 avoids dividing by zero when
        // no row is shown.
        widgetsPerRow /= std::max<qsizetype>(1, before.size());
        for (DetailsBenchAnswer& answer : answers) {
            DetailsBenchLayoutCount layouts;
            // Installed only when tracing, because a filter on the application sees every event of
            // its thread and would add to the measured times.
            if (trace)
                qApp->installEventFilter(&layouts);
            const double ms = detailsBenchAnswerToPainted(window, fake.*answer.gate);
            // Writing a dump also resets the counters, so each one holds a single answer. Round 0
            // only zeroes them, which keeps the warm-up out of the first dump.
            if (round > 0)
                DETAILSBENCH_DUMP(answer.name);
            else
                DETAILSBENCH_ZERO();
            // Taken off before the deletions and the pumping below, so that only layout requests
            // from the measured part are counted. Without tracing it was not installed, and Qt
            // ignores the call.
            qApp->removeEventFilter(&layouts);
            if (trace)
                for (auto it = layouts.byClass.begin(); it != layouts.byClass.end(); ++it)
                    std::fprintf(stderr, "  layout requests to %s: %d\n", qPrintable(it.key()), it.value());
            QElapsedTimer clock;
            clock.start();
            // Objects given to deleteLater() are destroyed here, after the paint. Their cost is
            // timed apart: it is printed, but does not count towards the frame limit.
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            const double deletion = double(clock.nsecsElapsed()) / 1e6;
            if (round > 0) {
                answer.ms.push_back(ms);
                answer.deletionMs.push_back(deletion);
            }
            if (trace)
                std::fprintf(stderr, "round %d, %s: %.2f ms (+%.2f ms deleting)\n", round, answer.name, ms, deletion);
            // Leftover events run here, so that they do not fall into the time of the next answer.
            test::pumpEvents(20);
        }
        const QList<GlobalOrderItemRowWidget*> after = left()->itemsSection()->rows();
        shownRows = int(after.size());
        // Counts the rows that are the same widgets as before the second wave. It equals the
        // number shown when no answer made the dialog replace a row.
        keptRows = int(
            std::count_if(after.begin(), after.end(), [&](GlobalOrderItemRowWidget* r) { return before.contains(r); }));
        DialogHost::of(&window)->closeAll();
        // The round may not end before the dialog's coroutine has: closed and fake are locals of
        // this round, and both are still reached through pointers until then.
        test::pumpUntil([&] { return closed; }, 60000);
        // Removes the old dialog's widgets before the next round, whose findChild() on the same
        // window could otherwise return the old left column.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        test::pumpEvents(20);
    }

    bool over = false;
    std::printf("order details of %d lines on three deliveries, a second-wave answer to the dialog painted again "
                "(%d rounds; frame %.0f ms):\n",
                kDetailsBenchLines, rounds, kDetailsFrameMs);
    for (const DetailsBenchAnswer& answer : answers) {
        const double median = detailsBenchMedian(answer.ms);
        const double worst = *std::max_element(answer.ms.begin(), answer.ms.end());
        std::printf("  %-17s median %7.2f ms, worst %7.2f ms (then deleting %.2f ms)%s\n", answer.name, median, worst,
                    detailsBenchMedian(answer.deletionMs), median >= kDetailsFrameMs ? "  OVER" : "");
        // One slow answer is enough to fail the run. The comparison includes the limit: a median
        // of exactly 16.0 ms is over, as in the mark printed above.
        over = over || median >= kDetailsFrameMs;
    }
    std::printf("  line rows shown %d, kept through the second wave %d; widgets per row %lld\n", shownRows, keptRows,
                static_cast<long long>(widgetsPerRow));
    if (over) {
        std::fprintf(stderr, "a second-wave answer takes a frame or more to show\n");
        // Only the overrun passes through benchExit with the smoke flag; a dialog that did not
        // open has already returned 1 directly.
        return tallyra::bench::benchExit(smoke, 1);
    }
    return 0;
}
