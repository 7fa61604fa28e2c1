#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

#include "service/service_order_intake/rules/sale_lookup/service_intake_sale_lookup.h"

namespace tallyra {

// How a line is taken: picked by itself, or ticked together with like lines of its sale.
enum class ServiceIntakeSaleLineControlENUM { use, tick };

// The rows on screen: each group in order, each of its sales in order, that sale's lines.
QList<ServiceIntakeSaleLine> serviceIntakeSaleLookupDrawnLines(const QList<ServiceIntakeSaleLookupGroup>& groups);

// Tick when more than one unit may be taken and the sale has two or more lines of the line's
// product that this intake run has not registered.
ServiceIntakeSaleLineControlENUM serviceIntakeSaleLineControl(const ServiceIntakeSaleLine& line,
                                                              const ServiceIntakeSaleLookupSale& sale, int maxUnits,
                                                              const QSet<QString>& registeredLineUids);
// Not registered and ticked rather than picked.
bool serviceIntakeSaleLineTicks(const ServiceIntakeSaleLine& line, const ServiceIntakeSaleLookupSale& sale,
                                int maxUnits, const QSet<QString>& registeredLineUids);
// The first maxUnits tickable lines when they all are of one product; else none.
QList<ServiceIntakeSaleLine> serviceIntakeSaleTickAllLines(const ServiceIntakeSaleLookupSale& sale, int maxUnits,
                                                           const QSet<QString>& registeredLineUids);
// Every drawn sale by its key, with its lines of all groups, so that a sale found by two searches
// is judged as one.
QHash<QString, ServiceIntakeSaleLookupSale>
serviceIntakeSaleLookupWholeSales(const QList<ServiceIntakeSaleLine>& drawnLines);
// The ticks that are not registered and still drawn, in their order.
QList<QString> serviceIntakeLiveTicks(const QList<QString>& tickedLineUids,
                                      const QList<ServiceIntakeSaleLine>& drawnLines,
                                      const QSet<QString>& registeredLineUids);
// The ticks after the clerk toggles the line: ticks belong to one sale and one product, so a line
// of another starts afresh; a line beyond maxUnits stays unticked.
QList<QString> serviceIntakeNextTicks(const QList<QString>& liveTicks, const ServiceIntakeSaleLine& line,
                                      const QList<ServiceIntakeSaleLine>& drawnLines, int maxUnits);
// The drawn lines that are ticked, in drawn order.
QList<ServiceIntakeSaleLine> serviceIntakeTickedLines(const QList<ServiceIntakeSaleLine>& drawnLines,
                                                      const QList<QString>& ticks);
// The shown and total counts of the page's answers that were cut short, summed; none when none was.
std::optional<ServiceIntakeSaleLookupTruncation>
serviceIntakeSaleLookupShowing(const ServiceIntakeSaleLookupPage& page);

} // namespace tallyra
