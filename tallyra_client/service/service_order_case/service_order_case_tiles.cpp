/*
 * Turns a case and what has been read for it so far into the list of tiles to show.
 * serviceOrderCaseTiles decides once whether the order may be edited, then calls one builder per
 * tile; each builder returns a plain value with lines, options and, where text is not enough, a
 * content callback that makes a widget. An option is added only when its callback is set and the
 * data allows it, so an empty callback simply leaves the option out. The content callbacks hold
 * copies, because they can run after the builder and its references are gone.
 */
#include "service/service_order_case/service_order_case_tiles.h"

#include <QHBoxLayout>

#include "core/diagnostics/failure_text.h"
#include "core/enums/service_enums_x.h"
#include "core/money/price.h"
#include "core/theme/app_theme.h"
#include "core/theme/state_colors.h"
#include "core/theme/symbol_icon.h"
#include "core/time/clock.h"
#include "core/time/date_utils.h"
#include "data/device/device_context_helpers.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "service/service_order_case/rules/service_order_case_details.h"
#include "service/service_order_case/rules/service_order_case_move.h"
#include "service/service_order_case/rules/service_order_case_sale_link.h"
#include "service/service_order_case/rules/service_order_case_stores.h"
#include "service/service_order_case/rules/service_order_case_summary.h"
#include "service/service_order_case/state/service_order_case_state.h"
#include "service/service_order_case/stores/service_order_case_stores_widget.h"
#include "service/service_order_intake/rules/sale_lookup/service_order_intake_sale_lookup_labels.h"
#include "service/service_orders/service_order_cells.h"
#include "widgets/phone/phone_number_input.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

// The tile shades each line's colour to read on its fill (ServiceOrderCaseTileWidget).
QColor caseTileErrorColor() { return warningRed(); }
QColor caseTileWarningColor() { return cautionAmber(); }
// Looked up in the current palette at each call; a line already built keeps the colour it was
// given.
QColor caseTileSecondaryColor() { return ThemeManager::instance().palette().textMedium; }

// Drops empty parts first, so no separator is left hanging: {"", "a", "b"} gives "a · b" and {"",
// ""} gives an empty string, which callers test to leave a line out. Parts of blanks alone would
// be kept, hence the trimming in the callers.
QString caseTileJoined(const QStringList& parts)
{
    QStringList kept;
    for (const QString& part : parts)
        if (!part.isEmpty())
            kept.append(part);
    return kept.join(QStringLiteral(" · "));
}

GlobalButtonOptionsItem caseTileOption(const QString& label, char32_t icon, std::function<void()> action)
{
    return GlobalButtonOptionsItem{label, std::move(action), false, false, SymbolIcon{icon}};
}

ServiceOrderCaseTile caseCustomerTile(const ServiceOrder& c, const ServiceOrderCaseState& s, bool mayEdit,
                                      const ServiceOrderCaseTileActions& actions)
{
    const AppLocalizations& l = AppLocalizations::current();
    const bool hasCustomer = !c.customerUid.isEmpty();
    ServiceOrderCaseTile tile;
    tile.icon = ViewGlyph::person;
    tile.title = l.customer();
    if (hasCustomer) {
        // A customer whose name is blank still gets a line, with the label for an unnamed one, so
        // there is something to press to open the customer.
        const QString name = c.customerName.trimmed();
        tile.lines.append({name.isEmpty() ? l.serviceIntakeCustomerUnnamed() : name, actions.openCustomer});
    } else {
        tile.lines.append({l.noCustomer()});
    }
    // The contact line depends on the customer record having been read, while the name above comes
    // from the order itself and is there before that.
    if (const std::optional<Customer> customer = s.caseCustomer()) {
        const QString contact =
            caseTileJoined({shownPhoneNumber(customer->mobile.trimmed()), customer->email.trimmed()});
        if (!contact.isEmpty())
            tile.lines.append({contact});
    }
    // Added below the name instead of replacing it: a failed read of the customer takes away only
    // the contact details.
    if (hasCustomer && s.customer.isError())
        tile.lines.append({failureText(s.customer.error), {}, caseTileErrorColor()});
    if (hasCustomer && actions.openCustomer)
        tile.actions.append(caseTileOption(l.serviceOrderCaseShowCustomer(), ViewGlyph::person, actions.openCustomer));
    // Does not ask for hasCustomer, unlike the options around it, so an editable case without a
    // customer can be given one.
    if (mayEdit && actions.changeCustomer)
        tile.actions.append(
            caseTileOption(l.serviceOrderCaseChangeCustomer(), ViewGlyph::swapHorizontal, actions.changeCustomer));
    if (hasCustomer && actions.openCustomerCases)
        tile.actions.append(
            caseTileOption(l.serviceOrderCaseCustomerCases(), ViewGlyph::list, actions.openCustomerCases));
    return tile;
}

// Returns nothing when serviceOrderCaseShowsStores finds no reason for the tile; the caller then
// leaves it out of the list.
std::optional<ServiceOrderCaseTile> caseStoresTile(const ServiceOrder& c, const ServiceOrderCaseState& s, bool mayEdit,
                                                   const ServiceOrderCaseTileActions& actions)
{
    const AppLocalizations& l = AppLocalizations::current();
    const bool moveOffered = serviceOrderMoveIsOffered(c, mayEdit, s.stores.data);
    // Zero both for an empty list and for one that has not been read, so the option that shows the
    // count is added only for trips that are really there.
    const int trips = s.shipments.data ? int(s.shipments.data->size()) : 0;
    // A failed read counts as having trips, since it does not prove that there are none. With an
    // error and no data, hasTrips is true while trips is 0.
    const bool hasTrips = s.shipments.isError() || trips > 0;
    // An offered move counts as a reason for the tile only once the stores have been read; the
    // move option further down tests moveOffered alone.
    if (!serviceOrderCaseShowsStores(c, hasTrips, s.storeUid, moveOffered && s.stores.data.has_value()))
        return std::nullopt;
    ServiceOrderCaseTile tile;
    tile.icon = ViewGlyph::storefront;
    tile.title = l.serviceOrderCaseStoresStoreAndWorkshop();
    // The state's parts are captured by value, so the widget shows them as they were when the tile
    // was built; newer data needs a new tile. The widget has no parent yet, so the caller of
    // content must take it over.
    tile.content = [c, stores = s.stores, shipments = s.shipments, openTrips = actions.openTrips]() -> QWidget* {
        auto* view = new ServiceOrderCaseStoresWidget(c, stores, shipments, openTrips);
        view->setObjectName(QStringLiteral("ServiceOrderCaseStores"));
        return view;
    };
    if (trips > 0 && actions.openTrips)
        tile.actions.append(
            caseTileOption(serviceOrderCaseTripsLabel(trips), ViewGlyph::deliveryTruck, actions.openTrips));
    if (moveOffered && actions.moveCase)
        tile.actions.append(
            caseTileOption(l.serviceOrderMoveStoresTitle(), ViewGlyph::swapHorizontal, actions.moveCase));
    return tile;
}

// The first source that applies wins: no catalogue product, the product that was read, the read
// error, then the name on the linked sale line. A product already read therefore hides an error,
// and an error hides the sale's name.
std::optional<ServiceOrderCaseTileLine> caseProductLine(const ServiceOrder& c, const ServiceOrderCaseState& s,
                                                        const std::optional<ServiceIntakeSaleLine>& linked)
{
    const AppLocalizations& l = AppLocalizations::current();
    if (c.productUid.isEmpty())
        return ServiceOrderCaseTileLine{l.serviceOrderCaseNotCatalogueProduct()};
    if (const std::optional<StoreProduct> product = s.caseProduct())
        return ServiceOrderCaseTileLine{product->name};
    // An error without a text of its own falls back to a general label, so the failure never shows
    // as an empty line.
    if (s.unitProduct.isError())
        return ServiceOrderCaseTileLine{s.unitProduct.error && !s.unitProduct.error->isEmpty()
                                            ? *s.unitProduct.error
                                            : l.serviceOrderCaseProductUnreadable(),
                                        {},
                                        caseTileErrorColor()};
    if (linked && !linked->productName.isEmpty())
        return ServiceOrderCaseTileLine{linked->productName};
    // Neither a name nor an error is known, for example while the product is still being read; the
    // tile then has no product line.
    return std::nullopt;
}

std::optional<ServiceOrderCaseTileLine> caseSaleLine(const ServiceOrder& c, const ServiceOrderCaseState& s,
                                                     const std::optional<ServiceIntakeSaleLine>& linked,
                                                     const ServiceOrderCaseTileActions& actions, const QTimeZone& zone)
{
    const AppLocalizations& l = AppLocalizations::current();
    // Without a linked sale line the order can still carry a number from another system, which is
    // shown as plain text with nothing to press.
    if (c.orderProductLineUid.isEmpty()) {
        const QString external = c.externalSalesOrderNumber.trimmed();
        if (!external.isEmpty())
            return ServiceOrderCaseTileLine{l.serviceSaleLookupExternalOrderNumber(external)};
        return ServiceOrderCaseTileLine{l.serviceOrderCaseNoSale()};
    }
    // Nothing is said while the sale is being read, and caseUnitTile adds the text of a failure
    // itself. The unreadable label is left for a sale that is neither in progress nor failed and
    // still gave no line.
    if (!linked) {
        if (s.linkedSale.isInProgress() || s.linkedSale.isError())
            return std::nullopt;
        return ServiceOrderCaseTileLine{l.serviceOrderCaseSaleUnreadable()};
    }
    const QString reference = !linked->orderNumber.isEmpty() ? l.serviceSaleLookupOrderNumber(linked->orderNumber)
                                                             : l.serviceSaleLookupVoucherNumber(linked->voucherNumber);
    // The day is taken in the given zone, as it can differ from the UTC day: 23:30 UTC on 3 May is
    // already 4 May two hours further east.
    const QString day =
        linked->purchasedAt ? formatDate(zonedDay(linked->purchasedAt->toQDateTime(), zone)) : QString();
    const QString store = linked->storeName.isEmpty() ? QString() : formatStoreName(linked->storeName);
    // A missing day or store leaves no gap: with no purchase time the line is just the reference
    // and the store.
    ServiceOrderCaseTileLine line{caseTileJoined({reference, day, store})};
    // Having the line is not enough to make it pressable; the sale itself must have been read, the
    // same test as for the show-sale option in caseUnitTile.
    if (s.linkedSale.data && actions.openLinkedSale)
        line.onPressed = actions.openLinkedSale;
    return line;
}

ServiceOrderCaseTile caseUnitTile(const ServiceOrder& c, const ServiceOrderCaseState& s, bool mayEdit,
                                  const ServiceOrderCaseTileActions& actions, const QTimeZone& zone)
{
    const AppLocalizations& l = AppLocalizations::current();
    const std::optional<ServiceIntakeSaleLine> linked = s.linkedLine();
    const std::optional<ServiceOrderCaseSaleCustomer> other = s.otherSaleCustomer();
    const std::optional<QString> problem = s.saleCustomerProblem();
    // Taken from the order, not from the read sale, so the option to remove the sale stays
    // available when reading it failed.
    const bool connected = serviceOrderCaseIsSaleConnected(c);
    ServiceOrderCaseTile tile;
    tile.icon = ViewGlyph::devices;
    tile.title = l.serviceOrderCaseUnitTile();
    if (auto product = caseProductLine(c, s, linked))
        tile.lines.append(*product);
    QStringList answers;
    for (const ServiceOrderFormValue& answer : serviceOrderUnitAnswers(c))
        answers.append(serviceOrderAnswerLine(answer));
    if (!answers.isEmpty())
        tile.lines.append({answers.join(QStringLiteral(" · "))});
    if (auto sale = caseSaleLine(c, s, linked, actions, zone))
        tile.lines.append(*sale);
    if (linked && linked->isPaymentOnly)
        tile.lines.append({l.orderItemSourceServiceOrder(), {}, caseTileSecondaryColor()});
    // Fills the place that caseSaleLine leaves empty for a linked sale that could not be read. An
    // empty error text adds no line.
    if (!linked && s.linkedSale.isError() && s.linkedSale.error && !s.linkedSale.error->isEmpty())
        tile.lines.append({*s.linkedSale.error, {}, caseTileErrorColor()});
    if (linked && !linked->marks.isEmpty()) {
        QStringList marks;
        for (const ServiceIntakeSaleLineMarkENUM mark : linked->marks)
            marks.append(label(mark));
        tile.lines.append({marks.join(QStringLiteral(" · ")), {}, caseTileWarningColor()});
    }
    if (other)
        tile.lines.append({l.serviceOrderCaseSaleCustomer(other->name), {}, caseTileSecondaryColor()});
    if (problem)
        tile.lines.append({*problem, {}, caseTileSecondaryColor()});
    // The callback and the uid are copied into the closure, so content can be called without the
    // order or the actions still existing.
    if (!c.rmaOrderUid.isEmpty() && actions.returnLine)
        tile.content = [returnLine = actions.returnLine, uid = c.rmaOrderUid] { return returnLine(uid); };

    if (linked && s.linkedSale.data && actions.openLinkedSale)
        tile.actions.append(caseTileOption(l.serviceOrderCaseShowSale(), ViewGlyph::receipt, actions.openLinkedSale));
    if (!c.productUid.isEmpty() && actions.openProduct)
        tile.actions.append(caseTileOption(l.showProduct(), ViewGlyph::inventory, actions.openProduct));
    // Everything that changes the case sits behind mayEdit; the options above only open something
    // and are offered to readers too.
    if (mayEdit) {
        if (actions.changeProduct)
            tile.actions.append(
                caseTileOption(l.serviceOrderCaseChangeProduct(), ViewGlyph::edit, actions.changeProduct));
        // One action with two labels, chosen by whether a sale is connected already.
        if (actions.findSale)
            tile.actions.append(
                caseTileOption(connected ? l.serviceOrderCaseFindAnotherSale() : l.serviceOrderCaseFindSale(),
                               ViewGlyph::search, actions.findSale));
        if (connected && actions.removeSale)
            tile.actions.append(caseTileOption(l.serviceOrderCaseRemoveSale(), ViewGlyph::linkOff, actions.removeSale));
        if (other && actions.useSaleCustomer)
            tile.actions.append(
                caseTileOption(l.serviceOrderCaseUseSaleCustomer(), ViewGlyph::personAdd, actions.useSaleCustomer));
    }
    return tile;
}

QList<ServiceOrderCaseTileLine> caseDetailsLines(const ServiceOrder& c)
{
    const AppLocalizations& l = AppLocalizations::current();
    QList<ServiceOrderCaseTileLine> lines;
    // Unknown coverage becomes an empty part, so a case with only a service type shows just its
    // name, and one with neither gets no line.
    const QString kind = caseTileJoined(
        {c.serviceTypeName.trimmed(), c.coverage == ServiceOrderCoverageENUM::unknown ? QString() : label(c.coverage)});
    if (!kind.isEmpty())
        lines.append({kind});
    QStringList jobTypes;
    for (const auto& jobType : c.serviceJobTypes)
        jobTypes.append(jobType.name.trimmed());
    // Job types with blank names were trimmed to empty strings above and fall out in the join.
    if (const QString names = caseTileJoined(jobTypes); !names.isEmpty())
        lines.append({names});
    if (const QString external = c.externalServiceNumber.trimmed(); !external.isEmpty())
        lines.append({l.serviceOrderExternalServiceNumber() + QStringLiteral(": ") + external});
    return lines;
}

ServiceOrderCaseTile caseDetailsTile(const ServiceOrder& c, const ServiceOrderCaseTileActions& actions,
                                     const QTimeZone& zone)
{
    ServiceOrderCaseTile tile;
    tile.icon = ViewGlyph::description;
    tile.title = AppLocalizations::current().details();
    tile.lines = caseDetailsLines(c);
    // The clock is read inside the callback, so the cell compares the estimate with the time at
    // which the widget is made, not the time at which the tile was built.
    if (c.readyAtEstimate)
        tile.content = [c, zone]() -> QWidget* {
            return new ServiceOrderReadyDateCellWidget(c, appClock().now(), zone);
        };
    tile.onOpen = actions.openDetails;
    return tile;
}

ServiceOrderCaseTile caseInsuranceTile(const ServiceOrder& c, const ServiceOrderCaseState& s,
                                       const ServiceOrderCaseTileActions& actions)
{
    const AppLocalizations& l = AppLocalizations::current();
    ServiceOrderCaseTile tile;
    tile.icon = ViewGlyph::shield;
    tile.title = l.serviceOrderCaseInsuranceTile();
    // Two checks, as the name can be absent or present but empty; either way the line is left out.
    if (const std::optional<QString> insurer = s.caseInsurerName(); insurer && !insurer->isEmpty())
        tile.lines.append({*insurer});
    if (const QString claim = c.claimNumber.trimmed(); !claim.isEmpty())
        tile.lines.append({l.serviceIntakeClaimNumber() + QStringLiteral(": ") + claim});
    // Zero is treated as no deductible and gets no line.
    if (c.deductible != 0)
        tile.lines.append(
            {l.serviceIntakeDeductible() + QStringLiteral(": ") + Price::fromInt(c.deductible).displayable()});
    // The indicator stands in only while a named insurer is being read. Without an insurer uid
    // there is nothing to wait for, and after the read the tile has no content widget.
    if (!c.insuranceCompanyCustomerUid.isEmpty() && s.insurer.isInProgress())
        tile.content = []() -> QWidget* {
            auto* box = new QWidget;
            auto* row = new QHBoxLayout(box);
            row->setContentsMargins(0, 0, 0, 0);
            auto* indicator = new GlobalWorkingIndicatorWidget(16);
            indicator->setObjectName(QStringLiteral("ServiceOrderCaseInsurerReading"));
            row->addWidget(indicator, 0, Qt::AlignLeft);
            // The stretch takes up the remaining width, so the indicator stays at the left edge.
            row->addStretch(1);
            return box;
        };
    tile.onOpen = actions.openDetails;
    return tile;
}

} // namespace

QList<ServiceOrderCaseTile> serviceOrderCaseTiles(const ServiceOrder& serviceOrder, const ServiceOrderCaseState& state,
                                                  const ServiceOrderCaseTileActions& actions, const QTimeZone& zone)
{
    const std::optional<ServiceOrderCaseReach> reach = state.reach();
    // Until the reach is known it counts as no right to edit, so the changing options appear only
    // once canEditOrder has said yes.
    const bool mayEdit = reach && reach->canEditOrder();
    QList<ServiceOrderCaseTile> tiles;
    tiles.append(caseCustomerTile(serviceOrder, state, mayEdit, actions));
    // The stores and insurance tiles are optional and the other three are always present, so a
    // tile's position in the list can shift between cases.
    if (auto stores = caseStoresTile(serviceOrder, state, mayEdit, actions))
        tiles.append(*stores);
    tiles.append(caseUnitTile(serviceOrder, state, mayEdit, actions, zone));
    tiles.append(caseDetailsTile(serviceOrder, actions, zone));
    if (serviceOrderCaseShowsInsurance(serviceOrder))
        tiles.append(caseInsuranceTile(serviceOrder, state, actions));
    return tiles;
}

} // namespace tallyra
