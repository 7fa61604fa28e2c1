/*
 * Keeps the choices and units of a part being added and turns a submit into one written line per
 * unit. Each edit copies the state, changes the copy and emits it; edits are refused while a
 * submit runs, and the source and the unit count are also fixed once a unit is written. A submit
 * first marks itself in progress, then tests the serials when asked, then sends the open units in
 * order, so a later submit continues with those left. A second, independent cubit reads the
 * product's stock per warehouse.
 */
#include "service/service_order_case/parts/service_order_case_part_add_cubit.h"

#include <algorithm>
#include <variant>
#include <vector>

#include "data/models/stock/product_search_stock_details.h"
#include "data/models/stock/product_search_stock_request.h"
#include "features/serialnumber/serialnumber_availability.h"
#include "l10n/app_localizations.h"

namespace tallyra {

std::optional<int> ServiceOrderCasePartAddState::firstRefusedUnitIndex() const
{
    for (int i = 0; i < units.size(); ++i)
        if (units.at(i).serialRefusal || units.at(i).writeRefusal)
            return i;
    return std::nullopt;
}

// An empty list would count as done, but the cubit starts with one unit and refuses a count of
// zero, so it never holds an empty list.
bool ServiceOrderCasePartAddState::isDone() const
{
    return std::all_of(units.begin(), units.end(), [](const auto& u) { return u.isAdded; });
}

bool ServiceOrderCasePartAddState::hasAddedUnits() const
{
    return std::any_of(units.begin(), units.end(), [](const auto& u) { return u.isAdded; });
}

namespace {

// The supplier wins over an initial warehouse, which keeps the rule that warehouseUid is empty
// whenever isFromSupplier is set.
ServiceOrderCasePartAddState firstState(const ServiceOrderCasePartAddSetup& setup)
{
    ServiceOrderCasePartAddState s;
    s.isFromSupplier = setup.isLineFromSupplier;
    s.warehouseUid = setup.isLineFromSupplier ? QString() : setup.initialWarehouseUid;
    s.units = {ServiceOrderCasePartAddUnit{QString(), setup.initialRemovedSerialNumber}};
    return s;
}

} // namespace

// The base is initialised first, so firstState reads setup before it is moved into m_setup.
ServiceOrderCasePartAddCubit::ServiceOrderCasePartAddCubit(WarehouseRepository warehouses, TallyraUser user,
                                                           ServiceOrderCasePartAddSetup setup,
                                                           ServiceOrderPartUnitSender sendUnit)
    : Cubit(firstState(setup)), m_warehouses(std::move(warehouses)), m_user(std::move(user)), m_setup(std::move(setup)),
      m_sendUnit(std::move(sendUnit))
{}

ServiceOrderCasePartAddUnit ServiceOrderCasePartAddCubit::freshUnit() const
{
    return ServiceOrderCasePartAddUnit{QString(), m_setup.initialRemovedSerialNumber};
}

// Refusals belong to the old source, so they are cleared on every unit while the typed serials
// stay. Once one unit is written the source is fixed, so the units still open go out with the same
// one.
void ServiceOrderCasePartAddCubit::onWarehouseChanged(const QString& warehouseUid)
{
    if (state().isSubmitting() || state().hasAddedUnits())
        return;
    ServiceOrderCasePartAddState next = state();
    for (auto& unit : next.units)
        unit = unit.cleared();
    next.warehouseUid = warehouseUid;
    next.isFromSupplier = false;
    next.isWarehouseMissing = false;
    emit(std::move(next));
}

void ServiceOrderCasePartAddCubit::onFromSupplierChosen()
{
    if (state().isSubmitting() || state().hasAddedUnits())
        return;
    ServiceOrderCasePartAddState next = state();
    for (auto& unit : next.units)
        unit = unit.cleared();
    next.warehouseUid.clear();
    next.isFromSupplier = true;
    next.isWarehouseMissing = false;
    emit(std::move(next));
}

// Growing appends units at the end, and shrinking drops the last ones with their typed numbers.
// With 2 units, a count of 25 is cut to 20 and adds 18; a count of 1 keeps the first unit only.
void ServiceOrderCasePartAddCubit::onUnitCountChanged(int count)
{
    if (state().isSubmitting() || state().hasAddedUnits() || count <= 0)
        return;
    count = std::min(count, kMaxUnits);
    if (count == state().units.size())
        return;
    ServiceOrderCasePartAddState next = state();
    QList<ServiceOrderCasePartAddUnit> units = next.units.mid(0, count);
    while (units.size() < count)
        units.append(freshUnit());
    next.units = units;
    emit(std::move(next));
}

void ServiceOrderCasePartAddCubit::unitEdited(int index, ServiceOrderCasePartAddUnit edited)
{
    if (index < 0 || index >= state().units.size() || state().units.at(index).isAdded || state().isSubmitting())
        return;
    ServiceOrderCasePartAddState next = state();
    next.units[index] = std::move(edited);
    emit(std::move(next));
}

void ServiceOrderCasePartAddCubit::onSerialNumberChanged(int index, const QString& text)
{
    if (index < 0 || index >= state().units.size())
        return;
    ServiceOrderCasePartAddUnit unit = state().units.at(index).cleared();
    unit.serialNumber = text;
    unitEdited(index, unit);
}

// Keeps a serial refusal, since that one judges serialNumber and not the removed one edited here.
void ServiceOrderCasePartAddCubit::onRemovedSerialNumberChanged(int index, const QString& text)
{
    if (index < 0 || index >= state().units.size())
        return;
    ServiceOrderCasePartAddUnit unit = state().units.at(index);
    unit.removedSerialNumber = text;
    unit.writeRefusal.reset();
    unitEdited(index, unit);
}

// Duplicates are looked for first, without a call: serials are compared trimmed and in lower case
// against the case's lines, the units already written and the open units before this one. So "AB1"
// followed by "ab1 " refuses only the second.
QCoro::Task<QList<ServiceOrderCasePartAddUnit>>
ServiceOrderCasePartAddCubit::unitsWithSerialRefusals(QList<ServiceOrderCasePartAddUnit> units)
{
    auto self = selfPtr(this);
    QList<QString> taken;
    for (const QString& serial : m_setup.caseSerials)
        taken.append(serial.trimmed().toLower());
    // Written units go in before any open one, so an open unit is refused even when its written
    // twin stands after it.
    for (const auto& unit : units)
        if (unit.isAdded)
            taken.append(unit.serialNumber.trimmed().toLower());
    bool refused = false;
    for (auto& unit : units) {
        if (unit.isAdded)
            continue;
        const QString serial = unit.serialNumber.trimmed().toLower();
        if (taken.contains(serial)) {
            unit.serialRefusal = AppLocalizations::current().serialnumberValidationErrorDuplicate();
            refused = true;
        }
        taken.append(serial);
    }
    // One duplicate ends the test here, so the warehouse is asked only about a list without
    // duplicates; a part from the supplier has no chosen warehouse to ask.
    if (refused || !m_setup.checksSerialsInWarehouse || state().isFromSupplier)
        co_return units;
    // Every unit is checked at once, and the answers awaited together.
    std::vector<QCoro::Task<std::optional<QString>>> checks;
    QList<int> checked;
    for (int i = 0; i < units.size(); ++i) {
        if (units.at(i).isAdded)
            continue;
        checked.append(i);
        // Values come in as parameters because a coroutine copies its parameters into its frame,
        // while captures would die with this temporary lambda.
        checks.push_back([](WarehouseRepository warehouses, AvailabilityTypeENUM direction, QString productUid,
                            QString serial, QString storeUid, QString tenantUid,
                            QString warehouseUid) -> QCoro::Task<std::optional<QString>> {
            if (warehouseUid.isEmpty())
                co_return AppLocalizations::current().serialnumberValidationErrorMissingWarehouse();
            std::exception_ptr failure;
            try {
                auto check = warehouses.checkAvailableSerialnumber(direction, productUid, serial, storeUid, tenantUid,
                                                                   warehouseUid);
                co_await std::move(check);
            } catch (...) {
                failure = std::current_exception();
            }
            // A failure becomes the unit's refusal text instead of an exception, so one failed
            // check does not stop the answers of the others.
            if (failure)
                co_return availabilityErrorText(failure, direction);
            co_return std::nullopt;
        }(m_warehouses, AvailabilityTypeENUM::deliver, m_setup.productUid, units.at(i).serialNumber.trimmed(),
                                                  m_setup.storeUid, m_user.tenantUid, state().warehouseUid));
    }
    // The list checked maps an answer back to its unit: with unit 0 written and 1 and 2 open it
    // holds 1 and 2, so answer 0 goes to unit 1.
    for (int k = 0; k < int(checks.size()); ++k) {
        const std::optional<QString> refusal = co_await std::move(checks[k]);
        if (refusal)
            units[checked.at(k)].serialRefusal = refusal;
    }
    co_return units;
}

QCoro::Task<void> ServiceOrderCasePartAddCubit::onSubmitted(bool asksSerials, QString orderItemReferenceValue)
{
    if (state().isSubmitting() || state().isDone())
        co_return;
    auto self = selfPtr(this);
    if (m_setup.isStockProduct && state().warehouseUid.isEmpty() && !state().isFromSupplier) {
        ServiceOrderCasePartAddState next = state();
        next.isWarehouseMissing = true;
        emit(std::move(next));
        co_return;
    }
    {
        // In progress is emitted before the first wait, so the guards of the edit methods hold the
        // units still while the local copy below is worked on.
        ServiceOrderCasePartAddState next = state();
        for (auto& unit : next.units)
            if (!unit.isAdded)
                unit = unit.cleared();
        next.submit = AsyncState<>::inProgress();
        emit(std::move(next));
    }
    QList<ServiceOrderCasePartAddUnit> units = state().units;
    if (asksSerials) {
        auto testing = unitsWithSerialRefusals(units);
        units = co_await std::move(testing);
    }
    if (std::any_of(units.begin(), units.end(), [](const auto& u) { return u.serialRefusal.has_value(); })) {
        ServiceOrderCasePartAddState next = state();
        next.units = units;
        next.submit = AsyncState<>::idle();
        emit(std::move(next));
        co_return;
    }
    const QString warehouseUid = state().warehouseUid;
    const bool fromSupplier = state().isFromSupplier;
    // Units go one at a time and each success is emitted at once. If unit 1 of 0 to 2 is refused,
    // unit 0 stays locked, unit 2 is not sent, and the next submit starts again at unit 1.
    for (int i = 0; i < units.size(); ++i) {
        if (units.at(i).isAdded)
            continue;
        ServiceOrderPartDraft draft;
        draft.productUid = m_setup.productUid;
        draft.warehouseUid = m_setup.isStockProduct && !fromSupplier ? warehouseUid : QString();
        draft.fromSupplier = m_setup.isStockProduct && fromSupplier;
        draft.serialNumber = units.at(i).serialNumber.trimmed();
        draft.removedSerialNumber = units.at(i).removedSerialNumber.trimmed();
        draft.orderItemReferenceValue = orderItemReferenceValue;
        auto sending = m_sendUnit(draft);
        const ServiceOrderPartUnitResult result = co_await std::move(sending);
        ServiceOrderCasePartAddState next = state();
        if (std::holds_alternative<ServiceOrderPartUnitAdded>(result)) {
            units[i].isAdded = true;
            next.units = units;
            emit(std::move(next));
            continue;
        }
        if (const auto* refused = std::get_if<ServiceOrderPartUnitRefused>(&result)) {
            units[i].writeRefusal = refused->message;
            next.units = units;
            next.submit = AsyncState<>::failed(refused->message);
            emit(std::move(next));
            co_return;
        }
        // Neither added nor refused: the run stops without a message, and the unit stays open for
        // another submit.
        next.units = units;
        next.submit = AsyncState<>::idle();
        emit(std::move(next));
        co_return;
    }
    // Reached only when no open unit is left, so complete here goes with isDone.
    ServiceOrderCasePartAddState next = state();
    next.units = units;
    next.submit = AsyncState<>::complete();
    emit(std::move(next));
}

ServiceOrderCasePartWarehouseCubit::ServiceOrderCasePartWarehouseCubit(TallyraUser user, StockRepository stock,
                                                                       QString productUid,
                                                                       QList<WarehouseAccess> warehouses)
    : Cubit(ServiceOrderCasePartWarehouseState{}), m_user(std::move(user)), m_stock(std::move(stock)),
      m_productUid(std::move(productUid)), m_warehouses(std::move(warehouses))
{}

// Without warehouses the state keeps its initial value and no request is made.
QCoro::Task<void> ServiceOrderCasePartWarehouseCubit::onInit()
{
    if (m_warehouses.isEmpty())
        co_return;
    auto self = selfPtr(this);
    emit(ServiceOrderCasePartWarehouseState{AsyncData<QHash<QString, qint64>>::inProgress()});
    ProductSearchStockRequest request;
    request.productUids = {m_productUid};
    for (const WarehouseAccess& w : m_warehouses)
        request.warehouseUids.append(w.warehouseUid);
    auto read = AsyncData<QHash<QString, qint64>>::guard([this, request]() -> QCoro::Task<QHash<QString, qint64>> {
        auto call = m_stock.getStockListForProductsAndLocations(request, m_user.tenantUid);
        const ProductSearchStockListResponse page = co_await std::move(call);
        QList<WarehouseStockDetails> rows;
        // Rows of another product in the answer are left out, so they cannot count as this one's
        // stock.
        for (const ProductSearchStockDetails& product : page.items)
            if (product.productUid == m_productUid)
                rows.append(product.warehouseStockDetails);
        co_return serviceOrderPartAvailableStock(rows);
    });
    auto answer = co_await std::move(read);
    emit(ServiceOrderCasePartWarehouseState{std::move(answer)});
}

} // namespace tallyra
