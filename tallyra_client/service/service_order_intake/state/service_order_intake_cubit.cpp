/*
 * Keeps the state of the service order intake form and fills it from the server: the picked
 * service type with its form, the attached sale, the customer, the coverage and the open cases on
 * serials. Picking a service type starts a fresh state, runs its reads side by side, emits the
 * result and then applies the start the form was opened with. Attaching a sale writes answers
 * first and then looks up the customer, while the open case checks run on their own. Three
 * counters (service type, customer, open case rounds) mark reads as overtaken: a coroutine keeps
 * the number it started with and drops its result when the counter has moved on. Where no counter
 * fits, the awaited result is compared with the uid or day now in the state. After a wait the
 * state is read again, so changes made meanwhile are kept.
 */
#include "service/service_order_intake/state/service_order_intake_cubit.h"

#include <QUuid>
#include <algorithm>
#include <vector>

#include "core/extensions/string_extensions.h"
#include "core/state/spawn.h"
#include "core/state/wait_for_all.h"
#include "data/models/product/store_product_search.h"
#include "data/models/service/service_order_search.h"
#include "service/service_order_intake/rules/service_intake_coverage.h"
#include "service/service_order_intake/rules/service_intake_form_rules.h"
#include "service/service_order_intake/rules/service_intake_open_cases.h"
#include "service/service_order_intake/rules/service_intake_placements.h"
#include "service/service_order_intake/rules/service_intake_sale_link.h"

namespace tallyra {

namespace {

QString intakeCubitNewRowId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// Works on Qt maps and any list or set of string keys. With no key present the map itself is
// returned, which keeps sharing its data; otherwise a copy is changed. Keys that are absent or
// listed twice do no harm, since removing a missing key does nothing.
template <class Map, class Keys>
Map intakeCubitWithoutKeys(const Map& map, const Keys& keys)
{
    const bool touches = std::any_of(keys.begin(), keys.end(), [&](const QString& k) { return map.contains(k); });
    if (!touches)
        return map;
    Map out = map;
    for (const QString& key : keys)
        out.remove(key);
    return out;
}

} // namespace

// The state with that coverage and the fields that no longer belong to it emptied.
ServiceOrderIntakeState serviceIntakeStateWithCoverage(ServiceOrderIntakeState state,
                                                       std::optional<ServiceOrderCoverageENUM> coverage)
{
    using C = ServiceOrderCoverageENUM;
    // An empty optional compares unequal to each coverage, so passing no coverage empties both
    // groups of fields below. Switching from insuranceClaim to payable empties insurer, deductible
    // and claim number but keeps the prices.
    state.coverage = coverage;
    state.fieldProblems.remove(ServiceIntakeFieldENUM::coverage);
    if (coverage != C::insuranceClaim) {
        state.insurerCustomerUid.reset();
        state.deductible.clear();
        state.claimNumber.clear();
        state.fieldProblems.remove(ServiceIntakeFieldENUM::deductible);
    }
    // The two prices are shared by payable and serviceAgreement, so a switch between those two
    // keeps what was typed.
    if (coverage != C::payable && coverage != C::serviceAgreement) {
        state.estimatedPrice.clear();
        state.maxPrice.clear();
        state.fieldProblems.remove(ServiceIntakeFieldENUM::estimatedPrice);
        state.fieldProblems.remove(ServiceIntakeFieldENUM::maxPrice);
    }
    return state;
}

std::shared_ptr<ServiceOrderIntakeCubit> ServiceOrderIntakeCubit::create(ServiceOrderIntakeInputs inputs)
{
    // The shared pointer must own the object before onInit runs, because onInit asks for a pointer
    // to itself in its first step.
    auto cubit = std::make_shared<ServiceOrderIntakeCubit>(std::move(inputs));
    spawn(cubit->onInit(), QStringLiteral("ServiceOrderIntakeCubit::onInit"));
    return cubit;
}

ServiceOrderIntakeCubit::ServiceOrderIntakeCubit(ServiceOrderIntakeInputs inputs)
    : Cubit([&] {
          // The base class is initialised before m_inputs, so inputs.start is read here while
          // inputs is still whole; the move into m_inputs comes afterwards.
          ServiceOrderIntakeState initial;
          initial.start = inputs.start;
          return initial;
      }()),
      m_inputs(std::move(inputs))
{}

QCoro::Task<void> ServiceOrderIntakeCubit::onInit()
{
    auto self = selfPtr(this);
    auto read = fetchServiceIntakeClosedDays(m_inputs.service, m_inputs.stores, m_inputs.user.storeUid,
                                             m_inputs.user.tenantUid, m_inputs.zone);
    ServiceIntakeClosedDays closedDays = co_await std::move(read);
    // The state is copied only after the wait. A copy taken before it would undo a service type
    // picked while the closed days were loading.
    ServiceOrderIntakeState next = state();
    next.closedDays = std::move(closedDays);
    emit(std::move(next));
}

// Picks the job types of one service type out of the shared options, without a request. The
// outcome depends on whether data is there: missing options, a list not loaded yet and a failed
// load all give failed, with an empty text when there is no error to pass on. A type without job
// types gives a complete, empty list.
AsyncData<QList<ServiceJobType>> ServiceOrderIntakeCubit::serviceJobTypesFor(const ServiceType& serviceType) const
{
    const AsyncData<QList<ServiceJobType>> all =
        m_inputs.options ? m_inputs.options->state().serviceJobTypes : AsyncData<QList<ServiceJobType>>::idle();
    if (!all.data)
        return AsyncData<QList<ServiceJobType>>::failed(all.error.value_or(QString()));
    QList<ServiceJobType> offered;
    for (const ServiceJobType& jobType : *all.data)
        if (jobType.serviceTypeUid == serviceType.serviceTypeUid && !jobType.deprecated)
            offered.append(jobType);
    // The stable sort leaves job types whose names compare equal in the order the options list
    // them.
    std::stable_sort(offered.begin(), offered.end(), [](const ServiceJobType& a, const ServiceJobType& b) {
        return StringX::compareAsName(a.name, b.name) < 0;
    });
    return AsyncData<QList<ServiceJobType>>::complete(std::move(offered));
}

// Starts the form over for a service type in two emits: first an empty state with the form in
// progress, then the state with the results of all reads. The customer, the answers and the
// attached sale of the previous type are not carried over; a start in the state is applied again
// at the end.
QCoro::Task<void> ServiceOrderIntakeCubit::onServiceTypePicked(ServiceType serviceType)
{
    auto self = selfPtr(this);
    // Taken before the first wait, so that a second pick during the reads makes this run stop at
    // the check after them.
    const int round = ++m_serviceTypeRound;
    const AsyncData<QList<ServiceJobType>> jobTypes = serviceJobTypesFor(serviceType);
    const std::optional<ServiceOrderCoverageENUM> fixed =
        serviceIntakeFixedCoverage(serviceOfferedCoverages(serviceType.disabledCoverages));
    // Customer reads and open case checks begun for the previous service type would otherwise
    // write into the new form when they finish.
    ++m_customerRound;
    ++m_openCaseRound;
    // A refreshed type waiting for settleCoverage belongs to the previous pick and must not be
    // applied to this one.
    m_refreshedServiceType.reset();
    retireIdempotencyKeys();

    // This reference is good only until the emit below replaces the state, so what the new state
    // keeps is copied from it first.
    const ServiceOrderIntakeState& current = state();
    ServiceOrderIntakeState fresh;
    fresh.serviceType = serviceType;
    fresh.intakeForm = AsyncData<ServiceFormResolved>::inProgress();
    fresh.serviceJobTypes = jobTypes;
    // When the type leaves just one fixed coverage it is chosen at once. screenCoverage gets the
    // same value, as settleCoverage later compares the two with the coverage fixed at that time.
    fresh.coverage = fixed;
    fresh.screenCoverage = fixed;
    fresh.batch = ServiceIntakeBatch::initial(intakeCubitNewRowId());
    fresh.closedDays = current.closedDays;
    fresh.hasRegistered = current.hasRegistered;
    fresh.hasChangedCase = current.hasChangedCase;
    fresh.start = current.start;
    // The counter is carried over instead of starting at zero, so a further pick request still
    // shows as a higher number than the last one.
    fresh.startPickRound = current.startPickRound;
    emit(std::move(fresh));

    const QString uid = serviceType.serviceTypeUid;
    // A QCoro task starts running when it is called, so these seven reads are under way together
    // and the wait lasts about as long as the slowest, not their sum.
    auto formRead = fetchIntakeForm(uid);
    auto turnaroundRead = fetchTurnaround(uid);
    auto insurersRead = fetchInsuranceCompanies();
    auto settingsRead = fetchStoreSettings();
    auto countsRead = fetchQueueCounts(uid);
    auto productsRead = fetchSuggestedProducts(jobTypes);
    auto printsRead = fetchPrintChoices();
    auto all =
        waitForAll(std::move(formRead), std::move(turnaroundRead), std::move(insurersRead), std::move(settingsRead),
                   std::move(countsRead), std::move(productsRead), std::move(printsRead));
    auto [form, turnaround, insurers, settings, counts, products, printChoices] = co_await std::move(all);
    // If type A was picked and then type B, the results for A end here and leave the state to the
    // run for B.
    if (m_serviceTypeRound != round)
        co_return;

    // Each read is guarded, so every outcome holds a value.
    ServiceOrderIntakeState next = state();
    next.intakeForm = form.take();
    next.insuranceCompanies = insurers.take();
    next.suggestedProducts = products.take();
    ServiceIntakeAnswers answers = next.intakeForm.data
        ? serviceIntakePreselectedAnswers(next.intakeForm.data->form.placements)
        : ServiceIntakeAnswers{};
    // Answers already in the state are laid over the preselected ones. If the form preselects "x"
    // for a field and the user has entered "y" during the load, "y" stays; fields without an
    // answer get the preselection.
    for (auto it = next.answers.cbegin(); it != next.answers.cend(); ++it)
        answers.insert(it.key(), it.value());
    next.answers = std::move(answers);
    const AsyncData<ServiceTypeTurnaround> served = turnaround.take();
    // The served time is kept apart from the day and time shown in the form, and the choice made
    // from it is also kept as the prefilled one. Without an estimate all four are emptied
    // together, so no part of an earlier estimate remains.
    next.servedReadyAtEstimate.reset();
    if (served.data && served.data->readyAtEstimate)
        next.servedReadyAtEstimate = served.data->readyAtEstimate->toQDateTime();
    if (next.servedReadyAtEstimate) {
        const ServiceIntakeReadyChoice choice = serviceIntakeReadyChoiceOf(*next.servedReadyAtEstimate, m_inputs.zone);
        next.prefilledReadyAtEstimate = choice;
        next.readyAtEstimateDay = choice.day;
        next.readyAtEstimateTimeText = choice.time;
    } else {
        next.prefilledReadyAtEstimate.reset();
        next.readyAtEstimateDay.reset();
        next.readyAtEstimateTimeText.clear();
    }
    const AsyncData<ServiceStoreSettings> storeSettings = settings.take();
    // A failed settings read leaves the warning count empty, and a failed queue count below does
    // the same; neither stops the form from opening.
    next.storeDueDayWarningCount =
        storeSettings.data ? storeSettings.data->serviceDueDayWarningCount : std::optional<qint64>();
    const AsyncData<ServiceIntakeCounts> queue = counts.take();
    next.queueCounts = queue.data;
    next.printChoices = printChoices.take();
    // This emit must come before the two calls below: applyStart needs the loaded form in the
    // state, and fetchBusyDayCounts needs the ready day and the warning count.
    emit(std::move(next));

    auto starting = applyStart();
    auto busy = fetchBusyDayCounts();
    auto both = waitForAll(std::move(starting), std::move(busy));
    co_await std::move(both);
}

// Repeats the whole pick, not just the form read, so the other lists are loaded again too and
// entries made since the pick are reset. Without a service type there is nothing to repeat.
QCoro::Task<void> ServiceOrderIntakeCubit::onIntakeFormRetried()
{
    auto self = selfPtr(this);
    if (!state().serviceType)
        co_return;
    // A copy, because the pick replaces the state that holds the original.
    const ServiceType type = *state().serviceType;
    co_await onServiceTypePicked(type);
}

QCoro::Task<AsyncData<ServiceFormResolved>> ServiceOrderIntakeCubit::fetchIntakeForm(QString serviceTypeUid)
{
    auto self = selfPtr(this);
    // The guard turns a failed request into an AsyncData with an error, so one failed read does
    // not end the common wait in onServiceTypePicked. The lambda refers to values in this
    // coroutine's frame, which lives until the read is done.
    auto read = AsyncData<ServiceFormResolved>::guard([&] {
        return m_inputs.service.getServiceOrderIntakeForm(serviceTypeUid, m_inputs.user.storeUid,
                                                          m_inputs.user.tenantUid);
    });
    co_return co_await std::move(read);
}

QCoro::Task<AsyncData<ServiceTypeTurnaround>> ServiceOrderIntakeCubit::fetchTurnaround(QString serviceTypeUid)
{
    auto self = selfPtr(this);
    auto read = AsyncData<ServiceTypeTurnaround>::guard([&] {
        return m_inputs.service.getServiceTypeTurnaround(serviceTypeUid, m_inputs.user.storeUid,
                                                         m_inputs.user.tenantUid);
    });
    co_return co_await std::move(read);
}

QCoro::Task<AsyncData<QList<InsuranceCompany>>> ServiceOrderIntakeCubit::fetchInsuranceCompanies()
{
    auto self = selfPtr(this);
    auto read = AsyncData<QList<InsuranceCompany>>::guard(
        [&] { return m_inputs.service.listAllInsuranceCompanies(m_inputs.user.tenantUid, false); });
    co_return co_await std::move(read);
}

QCoro::Task<AsyncData<ServiceStoreSettings>> ServiceOrderIntakeCubit::fetchStoreSettings()
{
    auto self = selfPtr(this);
    auto read = AsyncData<ServiceStoreSettings>::guard(
        [&] { return m_inputs.service.getStoreServiceSettings(m_inputs.user.storeUid, m_inputs.user.tenantUid); });
    co_return co_await std::move(read);
}

QCoro::Task<AsyncData<ServiceIntakeCounts>> ServiceOrderIntakeCubit::fetchQueueCounts(QString serviceTypeUid)
{
    auto self = selfPtr(this);
    const ServiceOrderCountsRequest request = serviceIntakeQueueCountsRequest(serviceTypeUid, m_inputs.user.storeUid);
    // The reduction to the counts the form uses happens inside the guard, so the caller gets
    // either finished counts or an error and never the raw response.
    auto read = AsyncData<ServiceIntakeCounts>::guard([&]() -> QCoro::Task<ServiceIntakeCounts> {
        const ServiceOrderCounts counts =
            co_await m_inputs.service.getCountOfServiceOrders(request, m_inputs.user.tenantUid);
        co_return serviceIntakeQueueCounts(counts);
    });
    co_return co_await std::move(read);
}

// Collects the products that the job types suggest and reads them in one request. Failed job types
// count as having no suggestions.
QCoro::Task<AsyncData<QList<StoreProduct>>>
ServiceOrderIntakeCubit::fetchSuggestedProducts(AsyncData<QList<ServiceJobType>> jobTypes)
{
    auto self = selfPtr(this);
    // Each product is asked for once, in the order first met: job types suggesting A, B and B, C
    // give the list A, B, C.
    QList<QString> uids;
    if (jobTypes.data)
        for (const ServiceJobType& jobType : *jobTypes.data)
            for (const ServiceJobTypeSuggestedProduct& product : jobType.suggestedProducts)
                if (!uids.contains(product.productUid))
                    uids.append(product.productUid);
    // Nothing suggested is a complete, empty result and costs no request.
    if (uids.isEmpty())
        co_return AsyncData<QList<StoreProduct>>::complete({});
    StoreProductSearch search;
    search.productUids = uids;
    search.exactMatch = true;
    // Discontinued products and those with visibility notVisible are included, so a product that a
    // job type still suggests is found whatever its sales status.
    search.includeDiscontinued = true;
    search.visibility =
        QList<ProductVisibilityENUM>{ProductVisibilityENUM::alwaysVisible, ProductVisibilityENUM::notVisible};
    // The page size is the number of uids, so three wanted products ask for a page of three and no
    // second page is read.
    auto read = AsyncData<QList<StoreProduct>>::guard([&]() -> QCoro::Task<QList<StoreProduct>> {
        const StoreProductListResponse page = co_await m_inputs.products.searchProductsForStore(
            search, uids.size(), m_inputs.user.storeUid, m_inputs.user.tenantUid);
        co_return page.items;
    });
    co_return co_await std::move(read);
}

QCoro::Task<AsyncData<QList<Printer>>> ServiceOrderIntakeCubit::fetchPrinters(ServiceOrderPrintTypeENUM paper)
{
    auto self = selfPtr(this);
    const AvailablePrintActionENUM action = serviceIntakePrintAction(paper);
    auto read = AsyncData<QList<Printer>>::guard([&]() -> QCoro::Task<QList<Printer>> {
        QList<Printer> printers =
            co_await m_inputs.printers.listPrinters(action, m_inputs.user.storeUid, m_inputs.user.tenantUid);
        // Names are compared in lower case, so "label b" comes after "Label A"; printers with the
        // same name keep the order of the response.
        std::stable_sort(printers.begin(), printers.end(),
                         [](const Printer& a, const Printer& b) { return a.name.toLower() < b.name.toLower(); });
        co_return printers;
    });
    co_return co_await std::move(read);
}

QCoro::Task<QMap<ServiceOrderPrintTypeENUM, ServiceIntakePrintChoice>> ServiceOrderIntakeCubit::fetchPrintChoices()
{
    auto self = selfPtr(this);
    auto slipRead = fetchPrinters(ServiceOrderPrintTypeENUM::intakeSlip);
    auto labelRead = fetchPrinters(ServiceOrderPrintTypeENUM::label);
    // Both printer lists load at the same time. The slip and the label keep separate outcomes, so
    // one may fail while the other is usable.
    auto both = waitForAll(std::move(slipRead), std::move(labelRead));
    auto [slip, label] = co_await std::move(both);
    QMap<ServiceOrderPrintTypeENUM, ServiceIntakePrintChoice> choices;
    const std::pair<ServiceOrderPrintTypeENUM, AsyncData<QList<Printer>>> read[] = {
        {ServiceOrderPrintTypeENUM::intakeSlip, slip.take()}, {ServiceOrderPrintTypeENUM::label, label.take()}};
    for (const auto& [paper, printers] : read) {
        ServiceIntakePrintChoice choice;
        // The choice keeps the outcome as it came, error included, while the preselection below
        // works on an empty list when there is no data. Both papers start ticked whether or not a
        // printer was found.
        choice.printers = printers;
        choice.isTicked = true;
        choice.printerUid = serviceIntakePrinterPreselection(m_inputs.devicePrinters.value(paper),
                                                             printers.data.value_or(QList<Printer>{}));
        choices.insert(paper, choice);
    }
    co_return choices;
}

// Counts the orders for the chosen ready day. It needs a service type, a ready day and a busy day
// limit in the state; when one is missing it returns and leaves the counts as they are.
QCoro::Task<void> ServiceOrderIntakeCubit::fetchBusyDayCounts()
{
    auto self = selfPtr(this);
    const ServiceOrderIntakeState& s = state();
    if (!s.serviceType || !s.readyAtEstimateDay || !s.hasBusyDayLimit())
        co_return;
    // The uid and the day are copied because the state may be replaced during the request; the
    // copies also serve for the comparison afterwards.
    const QString typeUid = s.serviceType->serviceTypeUid;
    const QDate day = *s.readyAtEstimateDay;
    const ServiceOrderCountsRequest request =
        serviceIntakeBusyDayCountsRequest(day, typeUid, m_inputs.user.storeUid, m_inputs.zone);
    auto read = AsyncData<ServiceIntakeCounts>::guard([&]() -> QCoro::Task<ServiceIntakeCounts> {
        const ServiceOrderCounts counts =
            co_await m_inputs.service.getCountOfServiceOrders(request, m_inputs.user.tenantUid);
        co_return serviceIntakeBusyDayCounts(counts);
    });
    const AsyncData<ServiceIntakeCounts> counts = co_await std::move(read);
    // If the count was asked for 3 May and the user has moved to 4 May, the answer is dropped, as
    // it would be shown against the wrong day.
    if (!state().serviceType || state().serviceType->serviceTypeUid != typeUid || state().readyAtEstimateDay != day)
        co_return;
    // A failed read has no data and so clears the counts, rather than leaving those of another day
    // in place.
    emit(state().copyWith({.busyDayCounts = Wrapped<ServiceIntakeCounts>{counts.data}}));
}

// Reads the queue counts alone and leaves the rest of the form untouched. The result is matched by
// the uid of the type, so it is still used when the same type was picked again meanwhile.
QCoro::Task<void> ServiceOrderIntakeCubit::refreshQueueCounts(ServiceType serviceType)
{
    auto self = selfPtr(this);
    auto read = fetchQueueCounts(serviceType.serviceTypeUid);
    const AsyncData<ServiceIntakeCounts> counts = co_await std::move(read);
    if (!state().serviceType || state().serviceType->serviceTypeUid != serviceType.serviceTypeUid)
        co_return;
    emit(state().copyWith({.queueCounts = Wrapped<ServiceIntakeCounts>{counts.data}}));
}

QCoro::Task<void> ServiceOrderIntakeCubit::refreshServiceType(ServiceType serviceType)
{
    auto self = selfPtr(this);
    // The round is read but not raised: a refresh must not stop a pick that is still loading,
    // while a new pick does make this refresh out of date.
    const int round = m_serviceTypeRound;
    auto read = AsyncData<QList<ServiceType>>::guard(
        [&] { return m_inputs.service.listAllServiceTypes(m_inputs.user.tenantUid); });
    const AsyncData<QList<ServiceType>> types = co_await std::move(read);
    if (!types.data || m_serviceTypeRound != round)
        co_return;
    for (const ServiceType& type : *types.data)
        if (type.serviceTypeUid == serviceType.serviceTypeUid) {
            // The found type is stored first and applied by settleCoverage, which may put it off
            // while the shared fields are locked. A type no longer in the list changes nothing.
            m_refreshedServiceType = type;
            settleCoverage();
            co_return;
        }
}

// Brings the chosen coverage in line with what the service type now offers. It takes in a
// refreshed type if one is waiting, works out the fixed coverage anew and lets
// serviceIntakeCoverageSync decide between keeping, setting and emptying.
void ServiceOrderIntakeCubit::settleCoverage()
{
    // Returning before the exchange below keeps the refreshed type in m_refreshedServiceType, so a
    // later call can still apply it once the lock is gone.
    if (state().isSharedLocked())
        return;
    ServiceOrderIntakeState next = state();
    // Taking the value out also empties the member, so one refresh is applied at most once. It is
    // dropped if its uid is not that of the type in the state.
    const std::optional<ServiceType> refreshed = std::exchange(m_refreshedServiceType, std::nullopt);
    if (refreshed && next.serviceType && refreshed->serviceTypeUid == next.serviceType->serviceTypeUid)
        next.serviceType = next.serviceType->copyWith(refreshed->disabledCoverages);
    // Only the disabled coverages are taken from the refreshed type; its other fields stay as they
    // were when the type was picked.
    if (!next.serviceType)
        return;
    const std::optional<ServiceOrderCoverageENUM> fixed = next.fixedCoverage();
    const ServiceIntakeCoverageSync sync = serviceIntakeCoverageSync(fixed, next.coverage, next.screenCoverage);
    switch (sync.action) {
    case ServiceIntakeCoverageSyncENUM::keep:
        next.screenCoverage = fixed;
        break;
    case ServiceIntakeCoverageSyncENUM::setFixed:
        // Goes through the shared helper so that fields belonging to the former coverage are
        // emptied along with the change.
        next = serviceIntakeStateWithCoverage(std::move(next), fixed);
        next.screenCoverage = fixed;
        break;
    case ServiceIntakeCoverageSyncENUM::empty:
        next.coverage.reset();
        next.screenCoverage.reset();
        next.fieldProblems.remove(ServiceIntakeFieldENUM::coverage);
        break;
    }
    emit(std::move(next));
}

// The keys and the bodies stored by signature are dropped together, so no stored body outlives the
// keys it was used with.
void ServiceOrderIntakeCubit::retireIdempotencyKeys()
{
    m_keys.retire();
    m_bodiesBySignature.clear();
}

// Applies what the form was opened with, once the form is loaded; without a start or form data it
// does nothing. It either asks for a choice among the sale lines, attaches them, or sets just the
// customer.
QCoro::Task<void> ServiceOrderIntakeCubit::applyStart()
{
    auto self = selfPtr(this);
    const ServiceOrderIntakeState& s = state();
    if (!s.start || !s.intakeForm.data)
        co_return;
    // A copy, because the emits and waits below replace the state that s refers to.
    const ServiceOrderIntakeStart start = *s.start;
    // A type without a batch limit takes one unit. Three sale lines with no limit therefore lead
    // to pick, while with a limit of five the start's own unit decides.
    const int limit = s.batchLimit().value_or(1);
    const ServiceIntakeStartUnitENUM unit =
        start.saleLines.size() > limit ? ServiceIntakeStartUnitENUM::pick : start.unit();
    switch (unit) {
    case ServiceIntakeStartUnitENUM::pick:
        // Raising the number is the signal to choose: a second request differs from the first even
        // if nothing else in the state has changed.
        emit(state().copyWith({.startPickRound = state().startPickRound + 1}));
        co_await chooseStartCustomer(start.customerUid);
        break;
    case ServiceIntakeStartUnitENUM::attach:
        // The first line decides the path. An external sale attaches that one line, while other
        // sales pass on the whole list.
        if (!start.saleLines.isEmpty() && start.saleLines.first().source == ServiceIntakeSaleSourceENUM::external)
            co_await onExternalSaleLinePicked(start.saleLines.first(), start.customerUid);
        else
            co_await onSaleLinesPicked(start.saleLines, start.customerUid);
        break;
    case ServiceIntakeStartUnitENUM::none:
        co_await chooseStartCustomer(start.customerUid);
        break;
    }
}

// The start in the state follows the customer chosen, since onServiceTypePicked carries it over
// and applies it again. A form opened without a start stays without one.
std::optional<ServiceOrderIntakeStart> ServiceOrderIntakeCubit::startWithCustomer(const QString& uid) const
{
    if (!state().start)
        return std::nullopt;
    return state().start->withCustomer(uid);
}

// Records the attached lines in the start for the same reason, so that picking another service
// type attaches the sale again.
std::optional<ServiceOrderIntakeStart>
ServiceOrderIntakeCubit::startWithAttached(const QList<ServiceIntakeSaleLine>& lines,
                                           const std::optional<QString>& customerUid) const
{
    if (!state().start)
        return std::nullopt;
    return state().start->withAttachedLines(lines, customerUid);
}

// Attaches the lines of one sale. All changes to answers, batch and flags go out in a single emit;
// after that the open case checks are started and, if needed, the customer is read. Empty lines or
// a locked lookup leave everything as it is.
QCoro::Task<void> ServiceOrderIntakeCubit::onSaleLinesPicked(QList<ServiceIntakeSaleLine> lines,
                                                             std::optional<QString> customerUid)
{
    auto self = selfPtr(this);
    if (lines.isEmpty() || state().isLookupLocked())
        co_return;
    const ServiceIntakeSaleLine first = lines.first();
    // A customer passed in goes before the one on the sale.
    const QString uid = customerUid.value_or(first.customerUid);
    const QList<ServiceFormPlacement> placements = state().placements();
    const QList<ServiceIntakeSaleUnit> saleUnits =
        serviceIntakeSaleUnits(lines, state().batchLimit().has_value(), placements);
    // A serial answer gives way only to the serial the sale brings, or when an earlier sale wrote it;
    // what the user typed in a field the sale does not fill stays.
    QList<QString> replaced;
    const std::optional<QString> filled = saleUnits.isEmpty() ? std::nullopt : saleUnits.first().link.serialFieldUid;
    const QString earlierSerial = state().attachedSale ? state().attachedSale->serialnumber : QString();
    for (const ServiceFormPlacement& p : serviceIntakeSerialPlacements(placements)) {
        // The serial is compared in folded form, and blank texts are ruled out first, since two
        // blanks would otherwise count as a match. If the earlier sale brought "AB1" and the field
        // still holds it, the field is cleared; a different serial typed by the user stays.
        const QString answer = state().answerOf(p.serviceFormFieldUid).value;
        const bool fromEarlierSale = !earlierSerial.trimmed().isEmpty() && !answer.trimmed().isEmpty()
            && serviceIntakeFoldSerial(answer) == serviceIntakeFoldSerial(earlierSerial);
        if (p.serviceFormFieldUid == filled || fromEarlierSale)
            replaced.append(p.serviceFormFieldUid);
    }
    const std::optional<ServiceFormPlacement> productPlacement = serviceIntakeProductPlacement(placements);
    // The product answer is replaced even when the new sale names no product, so the product of an
    // earlier sale does not remain beside the new line.
    if (productPlacement)
        replaced.append(productPlacement->serviceFormFieldUid);

    // Raised even when no customer will be read, so that a read begun for an earlier sale cannot
    // set its customer afterwards.
    const int round = ++m_customerRound;
    // A customer already chosen with the same uid is not read again, and neither is an empty uid.
    const bool readsCustomer = !uid.isEmpty() && (!state().customer || state().customer->customerUid != uid);

    ServiceOrderIntakeState next = state();
    // Old values are removed before the new ones are inserted; the other way round would delete
    // what the sale has just filled in.
    next.answers = intakeCubitWithoutKeys(next.answers, replaced);
    if (!saleUnits.isEmpty() && saleUnits.first().link.serialFieldUid)
        next.answers.insert(*saleUnits.first().link.serialFieldUid, ServiceIntakeAnswer{saleUnits.first().serial, {}});
    if (productPlacement && !first.productUid.isEmpty())
        next.answers.insert(productPlacement->serviceFormFieldUid, ServiceIntakeAnswer{first.productUid, {}});
    next.displays = intakeCubitWithoutKeys(next.displays, replaced);
    if (productPlacement && !first.productUid.isEmpty() && !first.productName.isEmpty())
        next.displays.insert(productPlacement->serviceFormFieldUid, first.productName);
    next.answerProblems = intakeCubitWithoutKeys(next.answerProblems, replaced);
    next.unitProblems.clear();
    next.start = startWithAttached(lines, customerUid);
    next.attachedSale = first;
    next.batch = serviceIntakeBatchWithSale(next.batch, intakeCubitNewRowId, first.saleKey(), saleUnits);
    next.identifiedProductUid = first.productUid;
    next.saleCustomerProblem.reset();
    // The order number and description line belong to external sales, so they are emptied when a
    // sale of this kind takes their place.
    next.externalSalesOrderNumber.clear();
    next.externalDescriptionLine.clear();
    next.isResolvingExternalCustomer = false;
    next.isResolvingSaleCustomer = readsCustomer;
    next.externalCustomerSeveral = 0;
    emit(std::move(next));

    // Started only after the emit, because the serials to check are taken from the state. It runs
    // on its own, so a slow customer read does not hold it up.
    spawn(checkOpenCases(), QStringLiteral("ServiceOrderIntakeCubit::checkOpenCases"));
    if (readsCustomer)
        co_await chooseCustomerOfSale(uid, round);
}

// Attaches one external sale line and finds its customer. The result is true when the lookup ends
// with a customer to be created and none is chosen; in the other cases it is false. The order is
// as for other sales: one emit, then the open case checks, then the customer.
QCoro::Task<bool> ServiceOrderIntakeCubit::onExternalSaleLinePicked(ServiceIntakeSaleLine line,
                                                                    std::optional<QString> customerUid)
{
    auto self = selfPtr(this);
    if (state().isLookupLocked())
        co_return false;
    // An empty uid is treated as no uid, so the customer is then looked up from the line itself.
    if (customerUid && customerUid->isEmpty())
        customerUid.reset();
    const int round = ++m_customerRound;
    const QList<ServiceFormPlacement> placements = state().placements();
    const ServiceIntakeExternalPrefill prefill =
        serviceIntakeExternalPrefill(line, placements, state().batchLimit().has_value());
    const QSet<QString> replaced = prefill.replacedFieldUids();
    const ServiceIntakeExternalCustomerStep step = serviceIntakeExternalCustomerStart(line);
    const QString candidate = customerUid ? *customerUid : step.customerUid;
    // True when the wanted customer is already the chosen one; then no reading flag is set and no
    // request is made.
    const bool inPlace = !candidate.isEmpty() && state().customer && state().customer->customerUid == candidate;

    ServiceOrderIntakeState next = state();
    next.answers = intakeCubitWithoutKeys(next.answers, replaced);
    next.displays = intakeCubitWithoutKeys(next.displays, replaced);
    next.answerProblems = intakeCubitWithoutKeys(next.answerProblems, replaced);
    for (const ServiceIntakePrefilledAnswer& answer : prefill.answers) {
        next.answers.insert(answer.fieldUid, ServiceIntakeAnswer{answer.value, {}});
        if (!answer.display.isEmpty())
            next.displays.insert(answer.fieldUid, answer.display);
    }
    next.unitProblems.clear();
    next.start = startWithAttached({line}, customerUid);
    next.attachedSale = line;
    next.batch = serviceIntakeBatchWithExternal(next.batch);
    next.identifiedProductUid = line.productUid;
    next.externalSalesOrderNumber = line.orderNumber;
    next.externalDescriptionLine = serviceIntakeExternalDescriptionLine(line);
    next.saleCustomerProblem.reset();
    // At most one of the two flags is set: the first when a given customer is read, the second
    // when one is looked up from the line. A create step sets neither, as it needs no request.
    next.isResolvingSaleCustomer = customerUid.has_value() && !inPlace;
    next.isResolvingExternalCustomer =
        !customerUid && !inPlace && step.kind != ServiceIntakeExternalCustomerStepENUM::create;
    next.externalCustomerSeveral = 0;
    emit(std::move(next));

    spawn(checkOpenCases(), QStringLiteral("ServiceOrderIntakeCubit::checkOpenCases"));
    if (inPlace)
        co_return false;
    if (!customerUid)
        co_return co_await resolveExternalCustomer(step, round);
    co_await chooseCustomerOfSale(*customerUid, round);
    co_return false;
}

// Carries a step one stage further. A search becomes the match among the customers found, a use
// step becomes the customer read by uid, and several and create come back unchanged.
QCoro::Task<ServiceIntakeExternalCustomerStep>
ServiceOrderIntakeCubit::externalCustomerOutcome(ServiceIntakeExternalCustomerStep step)
{
    auto self = selfPtr(this);
    switch (step.kind) {
    case ServiceIntakeExternalCustomerStepENUM::several:
    case ServiceIntakeExternalCustomerStepENUM::create:
        co_return step;
    case ServiceIntakeExternalCustomerStepENUM::search: {
        CustomerSearchOptions options;
        options.scope = QList<CustomerSearchScopeENUM>{CustomerSearchScopeENUM::customer};
        // Only contact details that are present become search conditions, so a line with just an
        // email is searched by email alone.
        if (!step.mobile.isEmpty())
            options.mobile = step.mobile;
        if (!step.email.isEmpty())
            options.email = step.email;
        options.pageNumber = 1;
        options.pageSize = 10;
        // The search has no guard of its own, so its failure reaches the one in
        // resolveExternalCustomer and is shown as an error. The read by uid further down is
        // guarded here, because its failure has a fallback.
        auto search = m_inputs.customers.searchCustomers(true, QString(), m_inputs.user.tenantUid, options);
        const CustomerListResponse found = co_await std::move(search);
        co_return serviceIntakeExternalCustomerMatch(found.items);
    }
    case ServiceIntakeExternalCustomerStepENUM::use:
        break;
    }
    auto read = AsyncData<Customer>::guard(
        [&] { return m_inputs.customers.getCustomer(step.customerUid, m_inputs.user.tenantUid); });
    const AsyncData<Customer> customer = co_await std::move(read);
    if (customer.data)
        co_return ServiceIntakeExternalCustomerStep{
            ServiceIntakeExternalCustomerStepENUM::use, customer.data->customerUid, *customer.data, {}, {}, 0};
    // The uid gave no customer, so the email and mobile of the order decide the next step.
    co_return serviceIntakeExternalContactStep(step.email, step.mobile);
}

// Repeats externalCustomerOutcome until the step is settled. For example, a use step whose read
// fails turns into a search, the search finds one match and returns use, and that customer is
// chosen. The result is true only for a create step with no customer chosen.
QCoro::Task<bool> ServiceOrderIntakeCubit::resolveExternalCustomer(ServiceIntakeExternalCustomerStep step, int round)
{
    auto self = selfPtr(this);
    using Kind = ServiceIntakeExternalCustomerStepENUM;
    for (;;) {
        auto task = AsyncData<ServiceIntakeExternalCustomerStep>::guard([&] { return externalCustomerOutcome(step); });
        const AsyncData<ServiceIntakeExternalCustomerStep> outcome = co_await std::move(task);
        // A later sale or customer choice has taken over, and the reading flag now belongs to it,
        // so it is not touched here.
        if (m_customerRound != round)
            co_return false;
        if (!outcome.data) {
            ServiceOrderIntakeState next = state().copyWith({.isResolvingExternalCustomer = false});
            // On a locked lookup the flag is still cleared but the error is not shown.
            if (!state().isLookupLocked())
                next.saleCustomerProblem = outcome.error;
            emit(std::move(next));
            co_return false;
        }
        // A use step whose read failed comes back as a search by the order's contact.
        if (outcome.data->kind == Kind::search && !state().isLookupLocked()) {
            // Storing the new step also matters after the loop turn: the kind of step that led to
            // the customer decides below whether its details are complete.
            step = *outcome.data;
            continue;
        }
        emit(state().copyWith({.isResolvingExternalCustomer = false}));
        if (state().isLookupLocked())
            co_return false;
        switch (outcome.data->kind) {
        case Kind::create:
            co_return !state().customer.has_value();
        case Kind::several:
            emit(state().copyWith({.externalCustomerSeveral = outcome.data->count}));
            co_return false;
        case Kind::use:
            if (outcome.data->customer
                && (!state().customer || state().customer->customerUid != outcome.data->customer->customerUid)) {
                // A customer read by uid is complete and serves as its own details. One found by
                // search is passed without details, so changeCustomer reads them.
                const std::optional<Customer> details =
                    step.kind == Kind::use ? outcome.data->customer : std::optional<Customer>();
                co_await changeCustomer(*outcome.data->customer, details);
            }
            co_return false;
        case Kind::search:
            co_return false;
        }
        co_return false;
    }
}

// Sets the customer of the start when there is no external line to resolve. No uid, an empty uid
// or the customer already chosen returns before the round is raised, so a read in progress goes
// on.
QCoro::Task<void> ServiceOrderIntakeCubit::chooseStartCustomer(std::optional<QString> customerUid)
{
    auto self = selfPtr(this);
    const QString uid = customerUid.value_or(QString());
    if (uid.isEmpty() || (state().customer && state().customer->customerUid == uid))
        co_return;
    const int round = ++m_customerRound;
    emit(state().copyWith(
        {.isResolvingExternalCustomer = false, .isResolvingSaleCustomer = true, .externalCustomerSeveral = 0}));
    co_await chooseCustomerOfSale(uid, round);
}

// Reads a customer and chooses it, for a round the caller has raised beforehand. The caller has
// also set isResolvingSaleCustomer, which is cleared here on success and failure alike unless a
// newer round owns it.
QCoro::Task<void> ServiceOrderIntakeCubit::chooseCustomerOfSale(QString customerUid, int round)
{
    auto self = selfPtr(this);
    auto read = AsyncData<Customer>::guard(
        [&] { return m_inputs.customers.getCustomer(customerUid, m_inputs.user.tenantUid); });
    const AsyncData<Customer> customer = co_await std::move(read);
    if (m_customerRound != round)
        co_return;
    const ServiceOrderIntakeState& s = state();
    // Worked out after the read, since registration may have started during it. The order being
    // registered must not change its customer, so only the flag is cleared then.
    const bool locked = s.registration.isInProgress() || s.registration.isComplete() || s.isSharedLocked();
    if (!customer.data) {
        ServiceOrderIntakeState next = s.copyWith({.isResolvingSaleCustomer = false});
        if (!locked)
            next.saleCustomerProblem = customer.error;
        emit(std::move(next));
        co_return;
    }
    emit(s.copyWith({.isResolvingSaleCustomer = false}));
    // The full customer is passed as its own details too, which saves a second read.
    if (!locked)
        co_await changeCustomer(*customer.data, *customer.data);
}

QList<QString> ServiceOrderIntakeCubit::customerEmailFieldUids() const
{
    QList<QString> uids;
    for (const ServiceFormPlacement& p : state().placements())
        if (serviceIntakeWantsCustomerEmail(p))
            uids.append(p.serviceFormFieldUid);
    return uids;
}

// Makes customer the chosen one. With details the change is finished in one emit; without them the
// customer shows at once and the details follow after a read.
QCoro::Task<void> ServiceOrderIntakeCubit::changeCustomer(Customer customer, std::optional<Customer> details)
{
    auto self = selfPtr(this);
    ServiceOrderIntakeState next = state();
    // Choosing the same customer again keeps the email answers and the accounts, as they still
    // belong to that person.
    const bool changes = !next.customer || next.customer->customerUid != customer.customerUid;
    if (changes) {
        const QList<QString> emailFields = customerEmailFieldUids();
        next.answers = intakeCubitWithoutKeys(next.answers, emailFields);
        next.displays = intakeCubitWithoutKeys(next.displays, emailFields);
        next.answerProblems = intakeCubitWithoutKeys(next.answerProblems, emailFields);
        // Must be read before customerDetails is replaced below. It is empty when the previous
        // details had not loaded.
        const QString previousEmail = next.customerDetails.data ? next.customerDetails.data->email : QString();
        next.accounts = serviceIntakeAccountsWithoutUsernameOf(next.accounts, previousEmail);
    }
    const QString uid = customer.customerUid;
    next.customer = customer;
    next.start = startWithCustomer(uid);
    next.customerDetails = details ? AsyncData<Customer>::complete(*details) : AsyncData<Customer>::inProgress();
    next.fieldProblems.remove(ServiceIntakeFieldENUM::customer);
    emit(std::move(next));
    if (details)
        co_return;
    auto read =
        AsyncData<Customer>::guard([&] { return m_inputs.customers.getCustomer(uid, m_inputs.user.tenantUid); });
    const AsyncData<Customer> full = co_await std::move(read);
    // Compared by uid, so details that arrive after another customer was chosen are dropped. A
    // failed read is stored as well and shows as an error in customerDetails.
    if (state().customer && state().customer->customerUid == uid)
        emit(state().copyWith({.customerDetails = full}));
}

// Looks for open cases on the serials of the sale. A serial with a check running or completed is
// skipped, while one whose check failed is tried again.
QCoro::Task<void> ServiceOrderIntakeCubit::checkOpenCases()
{
    auto self = selfPtr(this);
    QList<QString> toCheck;
    for (const QString& serial : state().saleSerialsToCheck()) {
        const auto entry = state().openCaseChecks.constFind(serviceIntakeFoldSerial(serial));
        if (entry == state().openCaseChecks.cend() || entry->isError())
            toCheck.append(serial);
    }
    if (toCheck.isEmpty())
        co_return;
    ServiceOrderIntakeState next = state();
    // Marked in progress before the first search, so a second call meanwhile finds the entry and
    // does not ask again. The key is the folded serial, so spellings that fold alike share one
    // entry.
    for (const QString& serial : toCheck)
        next.openCaseChecks.insert(serviceIntakeFoldSerial(serial), AsyncData<QList<ServiceOrder>>::inProgress());
    emit(std::move(next));
    const int round = m_openCaseRound;
    std::vector<QCoro::Task<void>> checks;
    // Each check starts when it is called, so the searches run at the same time; the loop below
    // only waits for them to end.
    for (const QString& serial : toCheck)
        checks.push_back(checkOpenCasesOn(serial, round));
    for (QCoro::Task<void>& check : checks)
        co_await std::move(check);
}

// Searches the open orders of all stores for one serial and stores the outcome, error included,
// under the folded serial. The orders found are filtered by the serial again inside the guard.
QCoro::Task<void> ServiceOrderIntakeCubit::checkOpenCasesOn(QString serial, int round)
{
    auto self = selfPtr(this);
    ServiceOrderSearch search;
    search.open = true;
    search.serial = serial;
    auto read = AsyncData<QList<ServiceOrder>>::guard([&]() -> QCoro::Task<QList<ServiceOrder>> {
        const QList<ServiceOrder> orders =
            co_await m_inputs.service.searchAllForServiceOrdersInAllStores(search, m_inputs.user.tenantUid);
        co_return serviceIntakeOpenCasesForSerial(serial, orders);
    });
    const AsyncData<QList<ServiceOrder>> found = co_await std::move(read);
    // The round moves on when a service type is picked; without this check, results for the
    // previous form would appear in the new one.
    if (m_openCaseRound != round)
        co_return;
    // The state is read after the wait because several checks end one after another. With serials
    // A and B, a copy taken before the search for B would overwrite the result already stored for
    // A.
    ServiceOrderIntakeState next = state();
    next.openCaseChecks.insert(serviceIntakeFoldSerial(serial), found);
    emit(std::move(next));
}

} // namespace tallyra
