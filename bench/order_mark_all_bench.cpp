// Marking all lines of a 200-line order in an order line dialog's table until it has redrawn.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "bench_smoke.h"
#include "bench_targets.h"
#include "features/orders/order_items_action/order_action_table.h"
#include "features/orders/order_pickup_label/order_pickup_label_cubit.h"
#include "features/orders/order_pickup_label/order_pickup_label_dialog.h"

using namespace tallyra;

namespace {

using MarkAllBody = OrderActionTableBody<OrderPickupLabelCubit, OrderPickupLabelFocusManager>;

Order markAllOrder()
{
    // Each line differs from the next only in its uid, name and SKU, numbered 0 to 199, so every
    // row has a uid of its own and the other fields are equal throughout.
    Order order;
    order.orderUid = QStringLiteral("order-bench");
    order.storeUid = QStringLiteral("store-bench");
    for (int i = 0; i < 200; ++i) {
        OrderItem line;
        line.orderItemUid = QStringLiteral("line-%1").arg(i);
        line.name = QStringLiteral("Sykkelhjelm %1").arg(i);
        line.sku = QStringLiteral("HJ-%1").arg(i);
        line.warehouseName = QStringLiteral("Storgata Lager");
        line.quantityOrdered = 100;
        line.quantityReserved = 100;
        line.reservationType = SalesReservationTypeENUM::warehouse;
        line.productType = ProductTypeENUM::stock;
        order.items.append(line);
    }
    return order;
}

QList<QWidget*> markAllTitles()
{
    return {orderActionBoldText(QStringLiteral("Item")), orderActionBoldText(QStringLiteral("Warehouse"))};
}

void BM_MarkAllOf200Lines(benchmark::State& state)
{
    auto cubit = OrderPickupLabelCubit::create(markAllOrder(), OrderRepository(nullptr));
    QApplication::processEvents();
    auto* focus = new OrderPickupLabelFocusManager(cubit);
    focus->init(cubit->state().unfinishedItems());
    MarkAllBody::Setup setup;
    setup.name = QStringLiteral("bench");
    // Columns, titles and cells go together: two entries here, two headings from markAllTitles and
    // two widgets per row from the cells function. Adding a column means changing all three.
    setup.columns = {{0, 3}, {0, 2}};
    setup.titles = &markAllTitles;
    setup.cells = [](const OrderPickupLabelActionItem& line, const OrderPickupLabelState&,
                     OrderPickupLabelFocusManager*) -> QList<QWidget*> {
        return {orderActionItemCell(line.item, false), orderActionText(line.item.warehouseName)};
    };
    // As the pickup label dialog: a mark changes the row in place.
    setup.marksOnly = [](const OrderPickupLabelActionItem& before, const OrderPickupLabelActionItem& after) {
        // Only the order item is compared, so a difference elsewhere in the action item still
        // counts as a mere mark.
        return before.item == after.item;
    };
    QWidget window;
    window.resize(1280, 720);
    auto* body = new MarkAllBody(cubit, focus, setup, nullptr, &window);
    body->resize(1240, 680);
    window.show();
    // The first show and its events are dealt with here, before the timed loop starts.
    QApplication::processEvents();
    for (auto _ : state) {
        // Nothing is reset between rounds, so each starts from the marks the one before left. The
        // returned value stays in a variable so that it lives until the round ends, past the
        // events and the repaint.
        auto marking = cubit->onItemSelectionToggledAll();
        QApplication::processEvents();
        // A repaint draws at once, where an update would only queue the drawing and could leave it
        // outside the round.
        window.repaint();
    }
    state.counters["rows"] = double(body->rowUids().size());
    delete focus;
}
BENCHMARK(BM_MarkAllOf200Lines)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    const bool smoke = tallyra::bench::takeSmokeFlag(argc, argv);
    // The platform is read when QApplication is constructed, so it has to be set first. Any value
    // from the environment is overwritten.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tallyra::bench::smokeBenchmarkArgs(smoke, argc, argv);
    benchmark::Initialize(&argc, argv);
    const int status = tallyra::bench::runWithTargets(
        smoke, {{"BM_MarkAllOf200Lines", "", 16.0, "all 200 lines marked until redrawn, a frame"}});
    benchmark::Shutdown();
    return status;
}
