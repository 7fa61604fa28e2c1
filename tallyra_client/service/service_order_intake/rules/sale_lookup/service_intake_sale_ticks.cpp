/*
 * Turns lookup groups into the rows drawn and works out what the tick boxes on those rows may do.
 * The functions share no state: callers pass in the drawn lines, the ticks and the registered
 * uids, and orderItemUid ties the three together. The line rules judge a line against its sale, so
 * the sale passed in decides how many like lines are counted. On a toggle, serviceIntakeNextTicks
 * takes ticks already narrowed by serviceIntakeLiveTicks and reads their lines back from the drawn
 * rows.
 */
#include "service/service_order_intake/rules/sale_lookup/service_intake_sale_ticks.h"

namespace tallyra {

namespace {

// Each comparison adds 0 or 1, so with three lines of one product and one of them registered the
// count is 2.
int saleTicksOpenLinesOf(const ServiceIntakeSaleLookupSale& sale, const QString& productUid,
                         const QSet<QString>& registeredLineUids)
{
    int count = 0;
    for (const auto& line : sale.lines)
        count += line.productUid == productUid && !registeredLineUids.contains(line.orderItemUid);
    return count;
}

} // namespace

QList<ServiceIntakeSaleLine> serviceIntakeSaleLookupDrawnLines(const QList<ServiceIntakeSaleLookupGroup>& groups)
{
    // Lines are regrouped by sale inside each group, so a sale with lines in two groups appears in
    // both places.
    QList<ServiceIntakeSaleLine> out;
    for (const auto& group : groups)
        for (const auto& sale : serviceIntakeSaleLookupSales(group.lines))
            out += sale.lines;
    return out;
}

ServiceIntakeSaleLineControlENUM serviceIntakeSaleLineControl(const ServiceIntakeSaleLine& line,
                                                              const ServiceIntakeSaleLookupSale& sale, int maxUnits,
                                                              const QSet<QString>& registeredLineUids)
{
    // The line's own registration is not looked at here: a registered line with two open like
    // lines still gets tick. serviceIntakeSaleLineTicks adds that check.
    if (maxUnits > 1 && saleTicksOpenLinesOf(sale, line.productUid, registeredLineUids) >= 2)
        return ServiceIntakeSaleLineControlENUM::tick;
    return ServiceIntakeSaleLineControlENUM::use;
}

bool serviceIntakeSaleLineTicks(const ServiceIntakeSaleLine& line, const ServiceIntakeSaleLookupSale& sale,
                                int maxUnits, const QSet<QString>& registeredLineUids)
{
    return !registeredLineUids.contains(line.orderItemUid)
        && serviceIntakeSaleLineControl(line, sale, maxUnits, registeredLineUids)
        == ServiceIntakeSaleLineControlENUM::tick;
}

QList<ServiceIntakeSaleLine> serviceIntakeSaleTickAllLines(const ServiceIntakeSaleLookupSale& sale, int maxUnits,
                                                           const QSet<QString>& registeredLineUids)
{
    QList<ServiceIntakeSaleLine> tickable;
    for (const auto& line : sale.lines)
        if (serviceIntakeSaleLineTicks(line, sale, maxUnits, registeredLineUids))
            tickable.append(line);
    if (tickable.isEmpty())
        return {};
    // Mixed products give nothing rather than a guess: two open lines of one product and two of
    // another are all tickable, yet the result is empty.
    for (const auto& line : tickable)
        if (line.productUid != tickable.first().productUid)
            return {};
    return tickable.mid(0, qMax(0, maxUnits));
}

QHash<QString, ServiceIntakeSaleLookupSale>
serviceIntakeSaleLookupWholeSales(const QList<ServiceIntakeSaleLine>& drawnLines)
{
    QHash<QString, ServiceIntakeSaleLookupSale> out;
    for (const auto& line : drawnLines) {
        // The first line with a key creates the sale and later ones join it, so its lines keep the
        // drawn order although the hash itself has none.
        ServiceIntakeSaleLookupSale& sale = out[line.saleKey()];
        sale.key = line.saleKey();
        sale.lines.append(line);
    }
    return out;
}

QList<QString> serviceIntakeLiveTicks(const QList<QString>& tickedLineUids,
                                      const QList<ServiceIntakeSaleLine>& drawnLines,
                                      const QSet<QString>& registeredLineUids)
{
    QSet<QString> drawn;
    for (const auto& line : drawnLines)
        drawn.insert(line.orderItemUid);
    QList<QString> out;
    for (const QString& uid : tickedLineUids)
        if (!registeredLineUids.contains(uid) && drawn.contains(uid))
            out.append(uid);
    return out;
}

QList<QString> serviceIntakeNextTicks(const QList<QString>& liveTicks, const ServiceIntakeSaleLine& line,
                                      const QList<ServiceIntakeSaleLine>& drawnLines, int maxUnits)
{
    // Unticking comes before the limit check, so a ticked line can be released even when maxUnits
    // is reached.
    if (liveTicks.contains(line.orderItemUid)) {
        QList<QString> out = liveTicks;
        out.removeAll(line.orderItemUid);
        return out;
    }
    const QList<ServiceIntakeSaleLine> ticked = serviceIntakeTickedLines(drawnLines, liveTicks);
    QList<QString> kept;
    bool alike = true;
    for (const auto& other : ticked)
        alike = alike && other.saleKey() == line.saleKey() && other.productUid == line.productUid;
    if (alike)
        for (const auto& other : ticked)
            kept.append(other.orderItemUid);
    // With maxUnits 2 and two like ticks, a third like line changes nothing. A line of another
    // sale leaves kept empty, so it becomes the single tick.
    if (kept.size() >= maxUnits)
        return kept;
    kept.append(line.orderItemUid);
    return kept;
}

QList<ServiceIntakeSaleLine> serviceIntakeTickedLines(const QList<ServiceIntakeSaleLine>& drawnLines,
                                                      const QList<QString>& ticks)
{
    const QSet<QString> ticked(ticks.begin(), ticks.end());
    QList<ServiceIntakeSaleLine> out;
    for (const auto& line : drawnLines)
        if (ticked.contains(line.orderItemUid))
            out.append(line);
    return out;
}

std::optional<ServiceIntakeSaleLookupTruncation> serviceIntakeSaleLookupShowing(const ServiceIntakeSaleLookupPage& page)
{
    // Answers without a truncation add to neither sum: 20 of 50 and 20 of 30 beside a complete
    // answer give 40 of 80.
    std::optional<ServiceIntakeSaleLookupTruncation> out;
    for (const auto& answer : page) {
        if (!answer.truncation)
            continue;
        if (!out)
            out = ServiceIntakeSaleLookupTruncation{};
        out->shown += answer.truncation->shown;
        out->total += answer.truncation->total;
    }
    return out;
}

} // namespace tallyra
