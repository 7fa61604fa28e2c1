// Grouping the lines and payments of a 200-line order with packages, services and insurances,
// as the order views do on every new state.
#include <benchmark/benchmark.h>

#include "bench_smoke.h"
#include "bench_targets.h"
#include "features/orders/utils/get_grouped_order_settlements.h"
#include "features/orders/utils/order_item_grouping.h"

using namespace tallyra;

namespace {

// The link sits on the child line and names its parent through orderItemUid, so parent must equal
// the uid of a line in the same list.
OrderLinkType benchLink(const QString& parent, OrderLinkTypeResponseENUM type)
{
    OrderLinkType l;
    l.orderUid = QStringLiteral("order-bench");
    l.orderItemUid = parent;
    l.type = type;
    return l;
}

// 40 groups of five lines: a package with two components, a service of the package and an
// insurance of the first component; every other group on one of three deliveries.
QList<OrderItem> benchLines()
{
    QList<OrderItem> items;
    for (int g = 0; g < 40; ++g) {
        const QString base = QStringLiteral("g%1-").arg(g);
        // The package is the template for the other four lines of its group: they start as copies
        // and then replace uid, type, sort order and links.
        OrderItem package;
        package.orderItemUid = base + QStringLiteral("pkg");
        package.sortOrder = g * 10;
        package.productType = ProductTypeENUM::packageFixed;
        package.quantityOrdered = 100;
        package.reservationType = SalesReservationTypeENUM::warehouse;
        // Set before the copies are made, so the whole group shares the delivery. Odd groups get
        // one (g = 1, 3, 5 give delivery-1, delivery-0, delivery-2); even groups leave deliveryUid
        // unset.
        if (g % 2)
            package.deliveryUid = QStringLiteral("delivery-%1").arg(g % 3);
        items.append(package);
        for (int c = 0; c < 2; ++c) {
            OrderItem component = package;
            component.orderItemUid = base + QStringLiteral("c%1").arg(c);
            component.productType = ProductTypeENUM::stock;
            component.sortOrder = g * 10 + 1 + c;
            component.orderLinks = {benchLink(package.orderItemUid, OrderLinkTypeResponseENUM::package)};
            items.append(component);
        }
        OrderItem service = package;
        service.orderItemUid = base + QStringLiteral("svc");
        service.productType = ProductTypeENUM::noStock;
        service.sortOrder = g * 10 + 3;
        service.orderLinks = {benchLink(package.orderItemUid, OrderLinkTypeResponseENUM::service)};
        items.append(service);
        OrderItem insurance = package;
        insurance.orderItemUid = base + QStringLiteral("ins");
        insurance.productType = ProductTypeENUM::noStock;
        insurance.sortOrder = g * 10 + 4;
        // The parent uid is spelled out because the components are local to the loop above; it
        // must match the uid built there for c = 0, such as g3-c0.
        insurance.orderLinks = {benchLink(base + QStringLiteral("c0"), OrderLinkTypeResponseENUM::insurance)};
        items.append(insurance);
    }
    return items;
}

// Gives 40 settlements: 20 payments, each followed by its use.
QList<Settlement> benchSettlements()
{
    QList<Settlement> out;
    for (int i = 0; i < 20; ++i) {
        Settlement payment;
        payment.settlementUid = QStringLiteral("s%1").arg(i);
        // Integer division puts two payments on each receipt: i = 0 and 1 both give r0, so with
        // their uses a receipt holds four settlements.
        payment.orderReceiptUid = QStringLiteral("r%1").arg(i / 2);
        payment.amount = 50000;
        payment.settlementCode = SettlementCodeENUM::netsCard;
        payment.state = SettlementStateENUM::complete;
        payment.createdAt = api::DateTime::utc(2026, 3, 2, 10, i);
        out.append(payment);
        Settlement use = payment;
        use.settlementUid = QStringLiteral("p%1").arg(i);
        // Cancels the payment on the same receipt, so each receipt sums to zero.
        use.amount = -50000;
        use.settlementCode = SettlementCodeENUM::prePayment;
        out.append(use);
    }
    return out;
}

void BM_GroupOrderLinesAndPayments(benchmark::State& state)
{
    // Built once outside the loop, so only the grouping is timed.
    const QList<OrderItem> items = benchLines();
    const QList<Settlement> settlements = benchSettlements();
    const QSet<QString> groupable{QStringLiteral("delivery-0"), QStringLiteral("delivery-1"),
                                  QStringLiteral("delivery-2")};
    for (auto _ : state) {
        // DoNotOptimize keeps the unused results from being optimised away; one iteration's time
        // covers both groupings.
        benchmark::DoNotOptimize(groupOrderItems(groupable, items, OrderItemGroupingMode::open));
        benchmark::DoNotOptimize(getGroupedOrderSettlements(settlements));
    }
}
BENCHMARK(BM_GroupOrderLinesAndPayments)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    const bool smoke = tallyra::bench::takeSmokeFlag(argc, argv);
    tallyra::bench::smokeBenchmarkArgs(smoke, argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // The name must stay the one registered with BENCHMARK. The status is held so that Shutdown
    // runs before main returns.
    const int status = tallyra::bench::runWithTargets(
        smoke, {{"BM_GroupOrderLinesAndPayments", "", 2.0, "a 200-line order grouped, an eighth of a frame"}});
    benchmark::Shutdown();
    return status;
}
