/*
 * Loads one service case with the facts around it into a single published state and carries the
 * writes made on it. The opening read lets each fact land on its own, while a reread collects all
 * its answers and publishes them as one change. Both take a number from m_readCounter, and answers
 * that depend on the case are dropped when a later read has raised it. Writes of fields, events
 * and assignments take a snapshot of the case first, go through attemptWrite and end in a reread.
 * Status writes are sent by the caller, who brackets them with the methods for start, end and
 * written.
 */
#include "service/service_order_case/state/service_order_case_cubit.h"

#include <exception>

#include "core/diagnostics/exception_message.h"
#include "core/state/spawn.h"
#include "core/state/wait_for_all.h"
#include "data/repository/exceptions.h"
#include "service/service_order_case/rules/service_order_case_details.h"
#include "service/service_order_case/rules/service_order_case_timeline.h"
#include "service/service_order_case/status_change/service_order_status_change_keys.h"

namespace tallyra {

namespace {

// Work that is over at once, for latestRereadLanded, which must hand runOnce some task but has
// nothing of its own to run.
QCoro::Task<void> caseCubitNothingToAwait() { co_return; }

// Strips the response down to its items, so that the result fits the stores field. A throw passes
// through to the guard that the callers put around it. The repository and the uid come by value
// and so live in the coroutine's frame across the wait.
QCoro::Task<QList<ServiceStore>> caseCubitServiceStores(ServiceRepository service, QString tenantUid)
{
    auto read = service.listServiceOrderStores(tenantUid);
    const ServiceStoreListResponse answer = co_await std::move(read);
    co_return answer.items;
}

// Gives a value that is already known the type of a read, so that both arms of a conditional can
// be awaited alike.
template <class T>
QCoro::Task<AsyncData<T>> caseCubitAlready(AsyncData<T> value)
{
    co_return value;
}

// A failed answer gives way to the value held before, when there is one.
template <class T>
AsyncData<T> caseCubitKeptOnError(AsyncData<T> answer, const AsyncData<T>& held)
{
    // With a failed answer and 12 events held, the 12 stay on screen. With nothing held the error
    // itself goes through, so that a first failure is still shown.
    if (answer.isError() && held.data)
        return held;
    return answer;
}

// Empty for idle, running and complete answers alike; only an error yields a text.
template <class T>
std::optional<QString> caseCubitFailure(const AsyncData<T>& answer)
{
    return answer.isError() ? answer.error : std::nullopt;
}

} // namespace

// The facts found through uids in the case record, gathered by readDependentFacts so that a reread
// can publish them in the same change as the case. A fact whose uid the case lacks is idle, not an
// error.
struct ServiceOrderCaseCubit::DependentFacts {
    AsyncData<Customer> customer;
    AsyncData<Order> linkedSale;
    AsyncData<StoreProduct> unitProduct;
    AsyncData<ServiceOrderCaseInsurer> insurer;
    AsyncData<ServiceForm> intakeForm;
    AsyncData<ServiceType> serviceType;
};

// The store uid goes into the initial state, and the reads below take it from there. The base is
// built before the members, so its lambda uses the two parameters that no member initialiser moves
// from.
ServiceOrderCaseCubit::ServiceOrderCaseCubit(ServiceRepository serviceRepository, CustomerRepository customerRepository,
                                             OrderRepository orderRepository, ProductRepository productRepository,
                                             bool readOnly, QString serviceOrderUid, QString storeUid, TallyraUser user)
    : Cubit([&] {
          ServiceOrderCaseState initial;
          initial.storeUid = storeUid;
          initial.readOnly = readOnly;
          return initial;
      }()),
      m_service(std::move(serviceRepository)), m_customers(std::move(customerRepository)),
      m_orders(std::move(orderRepository)), m_products(std::move(productRepository)),
      m_serviceOrderUid(std::move(serviceOrderUid)), m_user(std::move(user)),
      m_statusChangeKeys(ServiceOrderStatusChangeKeys::create())
{}

ServiceOrderCaseCubit::~ServiceOrderCaseCubit() = default;

// The one way partial changes reach the state: fields that the change does not name keep their
// value, so callers list just what they know.
void ServiceOrderCaseCubit::publish(const ServiceOrderCaseStateChange& change) { emit(state().copyWith(change)); }

ServiceIntakeIdempotencyKeys& ServiceOrderCaseCubit::textEventKeys(ServiceEventTypeENUM type)
{
    // Each event type has its own keys, made at first use. Retiring the key of an entry that was
    // written thus leaves an unsent entry of another type with its own.
    return m_textEventKeys[type];
}

// Opening read

template <class T, class Read>
QCoro::Task<void> ServiceOrderCaseCubit::landFact(int readNumber, bool always,
                                                  AsyncData<T> ServiceOrderCaseState::*field, Read read,
                                                  int ServiceOrderCaseState::*readNumberField)
{
    // Keeps the cubit alive until this coroutine ends. The read lambdas hold a bare this, so
    // without it they could outlive the object when the dialog closes during a wait.
    auto self = selfPtr(this);
    auto task = AsyncData<T>::guard(std::move(read));
    AsyncData<T> answer = co_await std::move(task);
    // Example: the opening read has number 1 and a reread takes 2. The events of read 1 are then
    // dropped, as read 2 brings newer ones. The statuses of read 1 must still land, because a
    // reread skips them unless they had failed, and nobody else would end their progress.
    if (!always && m_readCounter != readNumber)
        co_return;
    // The state is copied after the wait, not before it, so facts that landed in the meantime are
    // kept. The fact and its read number leave in one emit, so no listener sees one without the
    // other.
    ServiceOrderCaseState next = state();
    next.*field = std::move(answer);
    if (readNumberField)
        next.*readNumberField = readNumber;
    emit(std::move(next));
}

// Starts nine reads side by side and ends when the last has ended. Each one lands by itself, so a
// slow list does not hold back the case.
QCoro::Task<void> ServiceOrderCaseCubit::onInit()
{
    auto self = selfPtr(this);
    // Raised before any read starts, so that answers to an earlier opening or reread can be told
    // from these.
    const int n = ++m_readCounter;
    const QString o = m_serviceOrderUid;
    const QString s = state().storeUid;
    const QString t = m_user.tenantUid;
    // The insurer, the intake form and the service type are not marked here: whether they need a
    // read is known only from the case, and openingCaseRead sets them.
    publish({.serviceOrder = AsyncData<ServiceOrder>::inProgress(),
             .events = AsyncData<QList<ServiceEvent>>::inProgress(),
             .notifications = AsyncData<QList<Notification>>::inProgress(),
             .salesOrders = AsyncData<QList<Order>>::inProgress(),
             .serviceStatuses = AsyncData<QList<ServiceStatus>>::inProgress(),
             .serviceSettings = AsyncData<ServiceSettings>::inProgress(),
             .storeSettings = AsyncData<ServiceStoreSettings>::inProgress(),
             .stores = AsyncData<QList<ServiceStore>>::inProgress(),
             .shipments = AsyncData<QList<ServiceOrderShipment>>::inProgress(),
             .customer = AsyncData<Customer>::inProgress(),
             .linkedSale = AsyncData<Order>::inProgress(),
             .unitProduct = AsyncData<StoreProduct>::inProgress()});

    // A QCoro task runs from the moment it is created, so these calls start the reads at once. The
    // wait further down only gathers their ends.
    auto caseRead = openingCaseRead(n);
    // The lambda copies the uids and holds this; landFact keeps the cubit alive for as long as the
    // read is out.
    auto events = landFact(
        n, false, &ServiceOrderCaseState::events,
        [this, o, s, t] { return m_service.listAllServiceOrderEvents(o, s, t); },
        &ServiceOrderCaseState::eventsReadNumber);
    auto notifications = landFact(n, false, &ServiceOrderCaseState::notifications,
                                  [this, o, s, t] { return m_service.listAllServiceOrderNotifications(o, s, t); });
    auto salesOrders = landFact(n, false, &ServiceOrderCaseState::salesOrders,
                                [this, o, s, t] { return m_service.listAllSalesOrdersForServiceOrder(o, s, t); });
    auto shipments = landFact(n, false, &ServiceOrderCaseState::shipments,
                              [this, o, s, t] { return m_service.listAllServiceOrderShipments(o, s, t); });
    // From here on the facts belong to the tenant or the store, not to the case, so a later read
    // does not make them stale and they land regardless.
    auto statuses = landFact(n, true, &ServiceOrderCaseState::serviceStatuses,
                             [this, t] { return m_service.listAllServiceStatuses(t); });
    auto settings = landFact(n, true, &ServiceOrderCaseState::serviceSettings,
                             [this, t] { return m_service.getServiceSettings(t); });
    auto storeSettings = landFact(n, true, &ServiceOrderCaseState::storeSettings,
                                  [this, s, t] { return m_service.getStoreServiceSettings(s, t); });
    auto stores =
        landFact(n, true, &ServiceOrderCaseState::stores, [this, t] { return caseCubitServiceStores(m_service, t); });
    auto all = waitForAll(std::move(caseRead), std::move(events), std::move(notifications), std::move(salesOrders),
                          std::move(shipments), std::move(statuses), std::move(settings), std::move(storeSettings),
                          std::move(stores));
    auto outcomes = co_await std::move(all);
    // Every step guards its reads; anything else that went wrong goes on to the caller.
    std::apply([](auto&... outcome) { (outcome.take(), ...); }, outcomes);
}

// Publishes the case as soon as it is there and only then reads what hangs on its uids, in three
// groups that land independently.
QCoro::Task<void> ServiceOrderCaseCubit::openingCaseRead(int n)
{
    auto self = selfPtr(this);
    auto read = AsyncData<ServiceOrder>::guard(
        [this] { return m_service.getServiceOrder(m_serviceOrderUid, state().storeUid, m_user.tenantUid); });
    const AsyncData<ServiceOrder> answer = co_await std::move(read);
    // A later read fetches the case and its dependents itself, so this one stops before it sends
    // any further request.
    if (m_readCounter != n)
        co_return;
    // Empty after a failed read. The three starts are then idle, and the reads of customer, sale
    // and unit product answer idle too, which ends the progress that onInit had marked for them.
    const std::optional<ServiceOrder> c = answer.data;
    const auto typeStart = serviceTypeStart(c);
    const auto formStart = intakeFormStart(c);
    const auto insurer = insurerStart(c);
    // The starts go out together with the case, so the view knows at once which of these facts are
    // still coming. A failed answer leaves the read number as it was.
    publish({.serviceOrder = answer,
             .insurer = insurer,
             .intakeForm = formStart,
             .serviceType = typeStart,
             .serviceOrderReadNumber = answer.isComplete() ? std::optional<int>(n) : std::nullopt});

    // The case records with the insurer; the form and the type each on their own.
    auto records = [](std::shared_ptr<ServiceOrderCaseCubit> cubit, int n, std::optional<ServiceOrder> c,
                      AsyncData<ServiceOrderCaseInsurer> insurer) -> QCoro::Task<void> {
        // The cubit, the number and the case come in as parameters because those are copied into
        // the coroutine's frame and last as long as it does. The shared pointer keeps the cubit
        // alive.
        auto customer = cubit->readCustomer(c);
        auto sale = cubit->readLinkedSale(c);
        auto product = cubit->readUnitProduct(c);
        auto insurerRead = cubit->readInsurer(insurer, c ? c->insuranceCompanyCustomerUid : QString());
        auto all = waitForAll(std::move(customer), std::move(sale), std::move(product), std::move(insurerRead));
        auto [customerAnswer, saleAnswer, productAnswer, insurerAnswer] = co_await std::move(all);
        // The number is tested again after this second wait, since a reread may have started after
        // the case was published. The other two groups do the same.
        if (cubit->m_readCounter != n)
            co_return;
        cubit->publish({.customer = customerAnswer.take(),
                        .linkedSale = saleAnswer.take(),
                        .unitProduct = productAnswer.take(),
                        .insurer = insurerAnswer.take()});
    };
    auto form = [](std::shared_ptr<ServiceOrderCaseCubit> cubit, int n, std::optional<ServiceOrder> c,
                   AsyncData<ServiceForm> start) -> QCoro::Task<void> {
        // The case is dereferenced only when there is one. Without it the start, which is idle
        // then, is passed on as the answer.
        auto read = c ? cubit->readIntakeForm(start, *c) : caseCubitAlready(start);
        auto answer = co_await std::move(read);
        if (cubit->m_readCounter == n)
            cubit->publish({.intakeForm = answer});
    };
    auto type = [](std::shared_ptr<ServiceOrderCaseCubit> cubit, int n, std::optional<ServiceOrder> c,
                   AsyncData<ServiceType> start) -> QCoro::Task<void> {
        auto read = cubit->readServiceType(start, c ? c->serviceTypeUid : QString());
        auto answer = co_await std::move(read);
        if (cubit->m_readCounter == n)
            cubit->publish({.serviceType = answer});
    };
    auto recordsTask = records(self, n, c, insurer);
    auto formTask = form(self, n, c, formStart);
    auto typeTask = type(self, n, c, typeStart);
    auto all = waitForAll(std::move(recordsTask), std::move(formTask), std::move(typeTask));
    auto outcomes = co_await std::move(all);
    std::apply([](auto&... outcome) { (outcome.take(), ...); }, outcomes);
}

// Dependent facts

AsyncData<ServiceType> ServiceOrderCaseCubit::serviceTypeStart(const std::optional<ServiceOrder>& c) const
{
    // The start tells the read what to do: idle means there is nothing to look up, a held value is
    // reused, and only progress makes readServiceType send a request.
    if (!c || c->serviceTypeUid.isEmpty())
        return AsyncData<ServiceType>::idle();
    const auto& current = state().serviceType;
    // The uids are compared because the case may have changed its type. Type A held and type A
    // wanted costs no request; type A held and type B wanted starts one.
    if (current.data && current.data->serviceTypeUid == c->serviceTypeUid)
        return current;
    return AsyncData<ServiceType>::inProgress();
}

AsyncData<ServiceForm> ServiceOrderCaseCubit::intakeFormStart(const std::optional<ServiceOrder>& c) const
{
    // A form that an earlier complete search did not find is taken as absent, so rereads do not
    // fetch both lists again for nothing.
    if (!c || c->intakeFormUid.isEmpty() || m_missingIntakeForms.contains(c->intakeFormUid))
        return AsyncData<ServiceForm>::idle();
    const auto& current = state().intakeForm;
    if (current.data && current.data->serviceFormUid == c->intakeFormUid)
        return current;
    return AsyncData<ServiceForm>::inProgress();
}

AsyncData<ServiceOrderCaseInsurer> ServiceOrderCaseCubit::insurerStart(const std::optional<ServiceOrder>& c) const
{
    // The order matters: the case is dereferenced only after the test for its presence. An insurer
    // uid alone is not enough, as the case must also be one that shows insurance.
    if (!c || c->insuranceCompanyCustomerUid.isEmpty() || !serviceOrderCaseShowsInsurance(*c))
        return AsyncData<ServiceOrderCaseInsurer>::idle();
    const auto& current = state().insurer;
    // An insurer held without a name does not count as known. readInsurer ends complete with an
    // empty name when it finds none, and this test lets the next reread try again.
    if (current.data && current.data->customerUid == c->insuranceCompanyCustomerUid && !current.data->name.isEmpty())
        return current;
    return AsyncData<ServiceOrderCaseInsurer>::inProgress();
}

QCoro::Task<AsyncData<ServiceType>> ServiceOrderCaseCubit::readServiceType(AsyncData<ServiceType> start,
                                                                           QString serviceTypeUid)
{
    auto self = selfPtr(this);
    // Anything but progress is already the final answer and goes back without a request. The reads
    // of the form and the insurer keep the same rule.
    if (!start.isInProgress())
        co_return start;
    auto read =
        AsyncData<QList<ServiceType>>::guard([this] { return m_service.listAllServiceTypes(m_user.tenantUid); });
    const auto types = co_await std::move(read);
    if (types.isError())
        co_return AsyncData<ServiceType>::failed(*types.error);
    for (const ServiceType& type : *types.data)
        if (type.serviceTypeUid == serviceTypeUid)
            co_return AsyncData<ServiceType>::complete(type);
    // The list was read but does not contain the type. That is no failure, so the fact ends idle
    // and raises no error.
    co_return AsyncData<ServiceType>::idle();
}

QCoro::Task<AsyncData<ServiceForm>> ServiceOrderCaseCubit::readIntakeForm(AsyncData<ServiceForm> start,
                                                                          ServiceOrder serviceOrder)
{
    auto self = selfPtr(this);
    if (!start.isInProgress())
        co_return start;
    // Archived forms too: a form archived since the intake still belongs to the case.
    auto ownStore = AsyncData<QList<ServiceForm>>::guard([this, &serviceOrder] {
        // The reference is to this coroutine's own parameter, which stays in its frame until both
        // reads have ended.
        return m_service.listAllServiceForms(serviceOrder.createdFromStoreUid, m_user.tenantUid, true);
    });
    auto allStores = AsyncData<QList<ServiceForm>>::guard(
        [this] { return m_service.listAllServiceForms(QString(), m_user.tenantUid, true); });
    auto both = waitForAll(std::move(ownStore), std::move(allStores));
    auto [ownAnswer, allAnswer] = co_await std::move(both);
    const auto own = ownAnswer.take();
    const auto others = allAnswer.take();
    // Both lists must have arrived before the search. If one failed, a form not found in the other
    // could not be called missing, and noting it as such would stop later reads from looking for
    // it.
    if (own.isError())
        co_return AsyncData<ServiceForm>::failed(*own.error);
    if (others.isError())
        co_return AsyncData<ServiceForm>::failed(*others.error);
    // The list of the store that created the case is searched first, and the first form with the
    // uid wins. The pointers spare a copy of both lists.
    for (const auto* list : {&*own.data, &*others.data})
        for (const ServiceForm& form : *list)
            if (form.serviceFormUid == serviceOrder.intakeFormUid)
                co_return AsyncData<ServiceForm>::complete(form);
    // Reached only after two complete lists without the form. From now on intakeFormStart answers
    // idle for this uid.
    m_missingIntakeForms.insert(serviceOrder.intakeFormUid);
    co_return AsyncData<ServiceForm>::idle();
}

QCoro::Task<AsyncData<ServiceOrderCaseInsurer>>
ServiceOrderCaseCubit::readInsurer(AsyncData<ServiceOrderCaseInsurer> start, QString insurerCustomerUid)
{
    // No failure comes out of this read: a failed company list or customer read only costs the
    // name, and the insurer still ends complete with its uid.
    auto self = selfPtr(this);
    if (!start.isInProgress())
        co_return start;
    auto list = AsyncData<QList<InsuranceCompany>>::guard(
        [this] { return m_service.listAllInsuranceCompanies(m_user.tenantUid); });
    const auto companiesAnswer = co_await std::move(list);
    // Closed meanwhile (the case dialog went): no further read.
    if (isClosed())
        co_return start;
    // A failed list counts as an empty one. The insurer is then not listed, and its name is sought
    // in the customer record below.
    const QList<InsuranceCompany> companies = companiesAnswer.data.value_or(QList<InsuranceCompany>{});
    bool listed = false;
    for (const InsuranceCompany& company : companies)
        listed = listed || company.customerUid == insurerCustomerUid;
    QString customerName;
    // The second request is sent only for an insurer that the list does not contain. For a listed
    // one customerName stays empty and the list has to supply the name.
    if (!listed) {
        auto read = AsyncData<Customer>::guard(
            [this, &insurerCustomerUid] { return m_customers.getCustomer(insurerCustomerUid, m_user.tenantUid); });
        const auto customer = co_await std::move(read);
        if (customer.data)
            customerName = customer.data->displayName;
    }
    QString name = serviceOrderCaseInsurerName(insurerCustomerUid, companies, customerName);
    // A name that merely repeats the uid says nothing to the user. Cleared, it also makes
    // insurerStart ask again at the next reread.
    if (name == insurerCustomerUid)
        name.clear();
    co_return AsyncData<ServiceOrderCaseInsurer>::complete(ServiceOrderCaseInsurer{insurerCustomerUid, name});
}

QCoro::Task<AsyncData<Customer>> ServiceOrderCaseCubit::readCustomer(std::optional<ServiceOrder> c)
{
    auto self = selfPtr(this);
    if (!c || c->customerUid.isEmpty())
        co_return AsyncData<Customer>::idle();
    // c was taken by value, so the reference captured here points into this coroutine's frame and
    // holds until the answer is back. The sale and the unit product are read the same way.
    auto read =
        AsyncData<Customer>::guard([this, &c] { return m_customers.getCustomer(c->customerUid, m_user.tenantUid); });
    co_return co_await std::move(read);
}

QCoro::Task<AsyncData<Order>> ServiceOrderCaseCubit::readLinkedSale(std::optional<ServiceOrder> c)
{
    auto self = selfPtr(this);
    // Both uids are needed: a case with an order but no product line of it has no linked sale to
    // show, and no request is sent.
    if (!c || c->orderProductLineUid.isEmpty() || c->orderUid.isEmpty())
        co_return AsyncData<Order>::idle();
    auto read =
        AsyncData<Order>::guard([this, &c] { return m_orders.getOrderByOrderUid(c->orderUid, m_user.tenantUid); });
    co_return co_await std::move(read);
}

QCoro::Task<AsyncData<StoreProduct>> ServiceOrderCaseCubit::readUnitProduct(std::optional<ServiceOrder> c)
{
    auto self = selfPtr(this);
    if (!c || c->productUid.isEmpty())
        co_return AsyncData<StoreProduct>::idle();
    auto read = AsyncData<StoreProduct>::guard(
        [this, &c] { return m_products.getProductForStore(c->productUid, state().storeUid, m_user.tenantUid); });
    co_return co_await std::move(read);
}

QCoro::Task<ServiceOrderCaseCubit::DependentFacts>
ServiceOrderCaseCubit::readDependentFacts(std::optional<ServiceOrder> c)
{
    // Runs the six reads side by side and returns their answers without publishing them. The
    // reread decides afterwards which failed ones give way to held values.
    auto self = selfPtr(this);
    auto customer = readCustomer(c);
    auto sale = readLinkedSale(c);
    auto product = readUnitProduct(c);
    // The starts are taken from the state as it is at this moment, so an insurer, form or type
    // that is already held for the same uid is handed back without a request.
    auto insurer = readInsurer(insurerStart(c), c ? c->insuranceCompanyCustomerUid : QString());
    const auto formStart = intakeFormStart(c);
    auto form = c ? readIntakeForm(formStart, *c) : caseCubitAlready(formStart);
    auto type = readServiceType(serviceTypeStart(c), c ? c->serviceTypeUid : QString());
    auto all = waitForAll(std::move(customer), std::move(sale), std::move(product), std::move(insurer), std::move(form),
                          std::move(type));
    auto [customerAnswer, saleAnswer, productAnswer, insurerAnswer, formAnswer, typeAnswer] = co_await std::move(all);
    co_return DependentFacts{customerAnswer.take(), saleAnswer.take(), productAnswer.take(),
                             insurerAnswer.take(),  formAnswer.take(), typeAnswer.take()};
}

// Reread

QCoro::Task<void> ServiceOrderCaseCubit::onReread()
{
    auto self = selfPtr(this);
    // A reread refreshes a case that is held. Where the opening read has brought none, this
    // returns without a request, and it takes onInit to read again.
    if (!state().serviceOrder.data)
        co_return;
    // Raised before the run starts, so an older reread still waiting finds another number and
    // publishes nothing.
    const int n = ++m_readCounter;
    // Every reread gets its own flight instead of joining the running one, whose answers may date
    // from before the write that asked for this reread. The member lets latestRereadLanded wait
    // for the newest.
    auto flight = std::make_shared<SingleFlight>();
    m_latestReread = flight;
    std::function<QCoro::Task<void>()> work = [self, n] { return self->rereadRun(n); };
    auto run = flight->runOnce(std::move(work));
    co_await std::move(run);
}

QCoro::Task<void> ServiceOrderCaseCubit::rereadRun(int n)
{
    auto self = selfPtr(this);
    // Noted before the reads go out. A write counted while they run is not in their answers, and
    // the lower number passed on below keeps the two apart.
    const int notedWrite = m_statusChangeKeys->intakeWriteCount;
    publish({.reread = AsyncState<>::inProgress()});
    const QString o = m_serviceOrderUid;
    const QString s = state().storeUid;
    const QString t = m_user.tenantUid;

    // A fact that did not fail is not read again.
    auto readIfFailed = [](const auto& current, auto read) {
        using Data = std::decay_t<decltype(current)>;
        // The inner lambda is a temporary that is gone once the call returns, while its coroutine
        // goes on. So it captures nothing and takes the flag and the read as parameters. An empty
        // result means not read, which is different from failed.
        return [](bool failed, auto read) -> QCoro::Task<std::optional<Data>> {
            if (!failed)
                co_return std::nullopt;
            auto task = Data::guard(std::move(read));
            Data answer = co_await std::move(task);
            co_return answer;
        }(current.isError(), std::move(read));
    };

    // These five facts change with the case and are read every time. The four after them are read
    // only if their last answer was an error, so a reread usually sends the first five.
    auto caseRead = AsyncData<ServiceOrder>::guard([this, o, s, t] { return m_service.getServiceOrder(o, s, t); });
    auto eventsRead =
        AsyncData<QList<ServiceEvent>>::guard([this, o, s, t] { return m_service.listAllServiceOrderEvents(o, s, t); });
    auto notificationsRead = AsyncData<QList<Notification>>::guard(
        [this, o, s, t] { return m_service.listAllServiceOrderNotifications(o, s, t); });
    auto salesRead = AsyncData<QList<Order>>::guard(
        [this, o, s, t] { return m_service.listAllSalesOrdersForServiceOrder(o, s, t); });
    auto shipmentsRead = AsyncData<QList<ServiceOrderShipment>>::guard(
        [this, o, s, t] { return m_service.listAllServiceOrderShipments(o, s, t); });
    auto statusesRead =
        readIfFailed(state().serviceStatuses, [this, t] { return m_service.listAllServiceStatuses(t); });
    auto settingsRead = readIfFailed(state().serviceSettings, [this, t] { return m_service.getServiceSettings(t); });
    auto storeSettingsRead =
        readIfFailed(state().storeSettings, [this, s, t] { return m_service.getStoreServiceSettings(s, t); });
    auto storesRead = readIfFailed(state().stores, [this, t] { return caseCubitServiceStores(m_service, t); });
    auto all = waitForAll(std::move(caseRead), std::move(eventsRead), std::move(notificationsRead),
                          std::move(salesRead), std::move(shipmentsRead), std::move(statusesRead),
                          std::move(settingsRead), std::move(storeSettingsRead), std::move(storesRead));
    auto outcomes = co_await std::move(all);
    // Closed meanwhile: the dialog and what it reads through may be gone.
    if (m_readCounter != n || isClosed())
        co_return;
    // The positions follow the order of the arguments to waitForAll above. A read added in the
    // middle there shifts all the positions after it here.
    auto caseAnswer = std::get<0>(outcomes).take();
    auto eventsAnswer = std::get<1>(outcomes).take();
    auto notificationsAnswer = std::get<2>(outcomes).take();
    auto salesAnswer = std::get<3>(outcomes).take();
    auto shipmentsAnswer = std::get<4>(outcomes).take();
    auto statusesAnswer = std::get<5>(outcomes).take();
    auto settingsAnswer = std::get<6>(outcomes).take();
    auto storeSettingsAnswer = std::get<7>(outcomes).take();
    auto storesAnswer = std::get<8>(outcomes).take();

    // If the case could not be read, the held one stands in. Its uids then still serve to refresh
    // the customer, the sale and the other dependents.
    const AsyncData<ServiceOrder> keptCase = caseKeptOnError(caseAnswer);
    const std::optional<ServiceOrder> c = keptCase.data;
    auto dependents = readDependentFacts(c);
    // This second round has to wait for the first, as it needs the uids of the case. Nothing is
    // published in between, so the view never shows a new case beside the customer of the old one.
    DependentFacts facts = co_await std::move(dependents);
    if (m_readCounter != n || isClosed())
        co_return;

    // The first failure in the order case, events, notifications, sales becomes the message of the
    // reread. If the events and the sales both fail, the text of the events is shown.
    std::optional<QString> failure = caseCubitFailure(caseAnswer);
    for (const auto& next :
         {caseCubitFailure(eventsAnswer), caseCubitFailure(notificationsAnswer), caseCubitFailure(salesAnswer)})
        if (!failure)
            failure = next;

    // Only answers fresh from this read may settle the checklist keys. Held values that stand in
    // for failed ones are older than the noted count and prove nothing about a recent write.
    if (caseAnswer.isComplete() && eventsAnswer.isComplete()) {
        m_statusChangeKeys->forgetIntakeChecklistLanding(notedWrite);
        m_statusChangeKeys->retireIntakeChecklistUnlessOwed(*eventsAnswer.data, *caseAnswer.data);
        m_statusChangeKeys->retireIntakeChecklistKeysInEvents(*eventsAnswer.data);
    }

    // Taken after the last wait, so it includes whatever landed during the reads. It refers into
    // the state and is used up before the publish at the end.
    const ServiceOrderCaseState& held = state();
    const QString customerUid = c ? c->customerUid : QString();
    const QString orderUid = c ? c->orderUid : QString();
    const QString productUid = c ? c->productUid : QString();
    // A held customer replaces a failed read only if it is the one the case names now. If the case
    // moved from customer A to B and the read of B fails, the error is shown and not A. The sale
    // and the unit product follow the same rule.
    if (facts.customer.isError() && held.customer.data && held.customer.data->customerUid == customerUid)
        facts.customer = held.customer;
    if (facts.linkedSale.isError() && held.linkedSale.data && held.linkedSale.data->orderUid == orderUid)
        facts.linkedSale = held.linkedSale;
    if (facts.unitProduct.isError() && held.unitProduct.data && held.unitProduct.data->productUid == productUid)
        facts.unitProduct = held.unitProduct;
    // Once true it stays true. Otherwise the case decides: after a failed read the held case is
    // compared with itself and counts as unchanged.
    const bool changed = held.hasChanged || c != held.serviceOrder.data;

    // The statuses, settings and stores are empty here when they were not read again, which leaves
    // their fields alone. The two read numbers move on only with a complete answer, so they name
    // the read that the shown case and events came from.
    ServiceOrderCaseStateChange change{
        .serviceOrder = keptCase,
        .events = caseCubitKeptOnError(eventsAnswer, held.events),
        .notifications = caseCubitKeptOnError(notificationsAnswer, held.notifications),
        .salesOrders = caseCubitKeptOnError(salesAnswer, held.salesOrders),
        .serviceStatuses = statusesAnswer,
        .serviceSettings = settingsAnswer,
        .storeSettings = storeSettingsAnswer,
        .stores = storesAnswer,
        .shipments = caseCubitKeptOnError(shipmentsAnswer, held.shipments),
        .customer = facts.customer,
        .linkedSale = facts.linkedSale,
        .unitProduct = facts.unitProduct,
        .insurer = facts.insurer,
        .intakeForm = facts.intakeForm,
        .serviceType = facts.serviceType,
        .reread = failure ? AsyncState<>::failed(*failure) : AsyncState<>::complete(),
        .hasChanged = changed,
        .serviceOrderReadNumber = caseAnswer.isComplete() ? std::optional<int>(n) : std::nullopt,
        .eventsReadNumber = eventsAnswer.isComplete() ? std::optional<int>(n) : std::nullopt,
    };
    publish(change);
}

AsyncData<ServiceOrder> ServiceOrderCaseCubit::caseKeptOnError(const AsyncData<ServiceOrder>& answer) const
{
    return caseCubitKeptOnError(answer, state().serviceOrder);
}

QCoro::Task<void> ServiceOrderCaseCubit::latestRereadLanded()
{
    auto self = selfPtr(this);
    for (;;) {
        // A local copy, because another reread may replace the member during the wait. The
        // comparison below needs the flight that was really waited for.
        const std::shared_ptr<SingleFlight> flight = m_latestReread;
        if (!flight)
            co_return;
        std::function<QCoro::Task<void>()> nothing = [] { return caseCubitNothingToAwait(); };
        // The wait is for the run the flight already has. Should it have none left, the empty work
        // ends at once and no request is sent.
        auto landed = flight->runOnce(std::move(nothing));
        co_await std::move(landed);
        // Example: this waits for reread 4 and reread 5 starts meanwhile. The member then holds
        // another flight, and the loop goes round to wait for 5 as well.
        if (m_latestReread == flight)
            co_return;
    }
}

QCoro::Task<void> ServiceOrderCaseCubit::onCaseWritten()
{
    auto self = selfPtr(this);
    // Set before the reread, so the change is on record even if the reread fails or finds the case
    // equal to the one held.
    publish({.hasChanged = true});
    auto reread = onReread();
    co_await std::move(reread);
}

// The held side of the comparison that tells whether a write arrived: case, events and
// notifications as the state has them. readSeen fetches the same three from the service.
ServiceOrderCaseSeen ServiceOrderCaseCubit::seen() const
{
    return {state().serviceOrder.data, state().events.data, state().notifications.data};
}

// Fetches the three facts one after the other and leaves the state alone. The reads are not
// guarded, so a failure is thrown to whoever awaits this.
QCoro::Task<ServiceOrderCaseSeen> ServiceOrderCaseCubit::readSeen() const
{
    auto caseRead = m_service.getServiceOrder(m_serviceOrderUid, state().storeUid, m_user.tenantUid);
    ServiceOrder serviceOrder = co_await std::move(caseRead);
    auto eventsRead = m_service.listAllServiceOrderEvents(m_serviceOrderUid, state().storeUid, m_user.tenantUid);
    QList<ServiceEvent> events = co_await std::move(eventsRead);
    auto messagesRead =
        m_service.listAllServiceOrderNotifications(m_serviceOrderUid, state().storeUid, m_user.tenantUid);
    QList<Notification> notifications = co_await std::move(messagesRead);
    co_return ServiceOrderCaseSeen{std::move(serviceOrder), std::move(events), std::move(notifications)};
}

QCoro::Task<void> ServiceOrderCaseCubit::onWriteAnswerLost(ServiceOrderCaseSeen before)
{
    auto self = selfPtr(this);
    // Ends the look left by an earlier lost answer, so that two of them do not run against
    // different snapshots.
    m_landingLook.stop();
    {
        // It may have changed the case all the same.
        auto reread = onCaseWritten();
        co_await std::move(reread);
    }
    // A difference after the reread means the change is already in the state and there is nothing
    // left to look for. If the reread failed, the held values still equal the snapshot and the
    // look goes ahead.
    if (isClosed() || seen() != before)
        co_return;
    // Compares fresh readings with the snapshot from before the write. Once they differ a full
    // reread follows, because readSeen covers three facts and publishes none.
    lookUntilChangedWhileOpen<ServiceOrderCaseSeen>(
        *this, m_landingLook, std::move(before), [](ServiceOrderCaseCubit& c) { return c.readSeen(); },
        [](ServiceOrderCaseCubit& c, ServiceOrderCaseSeen) {
            spawn(c.onReread(), QStringLiteral("ServiceOrderCaseCubit.landed"));
        });
}

QCoro::Task<AsyncState<>> ServiceOrderCaseCubit::failedWrite(std::exception_ptr failure, ServiceOrderCaseSeen before)
{
    auto self = selfPtr(this);
    // Only a write that may have arrived is followed up. With any other failure the case is taken
    // as unchanged, and just the message goes back.
    if (isWriteOutcomeUnknown(failure)) {
        auto reading = onWriteAnswerLost(std::move(before));
        co_await std::move(reading);
    }
    // Still a failure, even if the reread showed a change: the caller cannot tell whose change it
    // was. It is returned after the reread, so the message meets a refreshed case.
    co_return AsyncState<>::failed(exceptionMessage(failure));
}

// Turns a running write into one of three endings: an answer, a failure that counts as written, or
// a failure with its message. The snapshot must date from before the write started, or a change
// made by the write could not be seen in it.
template <class T>
QCoro::Task<ServiceOrderCaseCubit::CaseWrite<T>>
ServiceOrderCaseCubit::attemptWrite(QCoro::Task<T> write, ServiceOrderCaseSeen before,
                                    bool (*countsAsWritten)(const std::exception_ptr&))
{
    auto self = selfPtr(this);
    CaseWrite<T> outcome;
    // The failure is caught in there and dealt with here, outside any catch.
    auto ending = detail::outcomeOf(write);
    outcome.answer = co_await std::move(ending);
    if (!outcome.answer.failed())
        co_return outcome;
    // The test is optional and may be null. An outcome that passes it counts as written but holds
    // no answer, so a caller that hands in a test must not take a value from it.
    if (countsAsWritten && countsAsWritten(outcome.answer.failure)) {
        outcome.countsAsWritten = true;
        co_return outcome;
    }
    auto failing = failedWrite(outcome.answer.failure, std::move(before));
    outcome.failed = co_await std::move(failing);
    co_return outcome;
}

void ServiceOrderCaseCubit::close()
{
    // The look is stopped before the cubit closes, so that it does not go on to read for a closed
    // case.
    m_landingLook.stop();
    Cubit::close();
}

// Writes

QCoro::Task<AsyncState<>> ServiceOrderCaseCubit::onFieldsUpdated(ServiceOrderUpdate update)
{
    auto self = selfPtr(this);
    // Published before the request and not taken back on failure, since a write whose answer was
    // lost may have changed the case all the same.
    publish({.hasChanged = true});
    // The snapshot comes before the next line because creating the task already starts the
    // request.
    const ServiceOrderCaseSeen before = seen();
    auto write = m_service.updateServiceOrder(update, m_serviceOrderUid, state().storeUid, m_user.tenantUid);
    auto attempt = attemptWrite(std::move(write), before);
    CaseWrite<ServiceOrder> outcome = co_await std::move(attempt);
    if (outcome.failedToWrite())
        co_return outcome.failed;
    const auto written = AsyncData<ServiceOrder>::complete(outcome.answer.take());
    // A reference into the state, so the comparisons are done before the publish replaces what it
    // refers to.
    const auto& held = state().serviceOrder.data;
    ServiceOrderCaseStateChange change{.serviceOrder = written, .hasChanged = true};
    // The held sale belongs to the former order. Marked as in progress, it is not shown beside the
    // new uid while the reread fetches the right one; the unit product is treated alike.
    if (!held || held->orderUid != written.data->orderUid)
        change.linkedSale = AsyncData<Order>::inProgress();
    if (!held || held->productUid != written.data->productUid)
        change.unitProduct = AsyncData<StoreProduct>::inProgress();
    publish(change);
    // The caller is answered only after the reread. A failed reread does not turn the write into a
    // failure; its error stands in the reread field of the state.
    auto reread = onReread();
    co_await std::move(reread);
    co_return AsyncState<>::complete();
}

QCoro::Task<AsyncState<>> ServiceOrderCaseCubit::onEventEdited(ServiceEvent event, QString text,
                                                               VisibilityENUM visibility)
{
    auto self = selfPtr(this);
    publish({.hasChanged = true});
    ServiceEventUpdate update;
    update.note = text.trimmed();
    // A message to the customer stays where the customer sees it.
    update.visibility = event.eventType == ServiceEventTypeENUM::storeMessage ? VisibilityENUM::public_ : visibility;
    const ServiceOrderCaseSeen before = seen();
    auto write = m_service.updateServiceOrderEvent(update, event.serviceEventUid, m_serviceOrderUid, state().storeUid,
                                                   m_user.tenantUid);
    auto attempt = attemptWrite(std::move(write), before);
    const auto outcome = co_await std::move(attempt);
    if (outcome.failedToWrite())
        co_return outcome.failed;
    // The reread is started but not awaited, so the editor gets its answer as soon as the text is
    // saved and the refreshed events follow on their own.
    spawn(onReread(), QStringLiteral("ServiceOrderCaseCubit::onEventEdited"));
    co_return AsyncState<>::complete();
}

QCoro::Task<AsyncState<>> ServiceOrderCaseCubit::createEvent(ServiceEventCreate create,
                                                             ServiceIntakeIdempotencyKeys* keys)
{
    auto self = selfPtr(this);
    publish({.hasChanged = true});
    const ServiceOrderCaseSeen before = seen();
    auto write = m_service.createServiceOrderEvent(create, m_serviceOrderUid, state().storeUid, m_user.tenantUid);
    // A failed write keeps its key: sending the same entry again reuses its uid. A refusal of that
    // uid as taken means an earlier attempt was logged after all.
    auto attempt = attemptWrite(std::move(write), before, &isDuplicateUidError);
    const auto outcome = co_await std::move(attempt);
    if (outcome.failedToWrite())
        co_return outcome.failed;
    // The next entry gets a new uid, even with the same text. Without this a note deliberately
    // sent twice would be refused as a duplicate the second time and pass for written.
    keys->retire();
    spawn(onReread(), QStringLiteral("ServiceOrderCaseCubit::createEvent"));
    co_return AsyncState<>::complete();
}

QCoro::Task<AsyncState<>> ServiceOrderCaseCubit::onTextEventSubmitted(ServiceEventTypeENUM type, QString text,
                                                                      VisibilityENUM visibility)
{
    auto self = selfPtr(this);
    ServiceIntakeIdempotencyKeys& keys = textEventKeys(type);
    ServiceEventCreate create;
    // Type, text and visibility together identify the entry. An unchanged retry gets the same uid
    // again, while the same text with another visibility is a different entry.
    create.serviceEventUid = keys.keyFor(serviceOrderCaseTextEventSignature(type, text, visibility));
    create.eventType = type;
    create.note = text.trimmed();
    create.visibility = visibility;
    auto write = createEvent(std::move(create), &keys);
    co_return co_await std::move(write);
}

QCoro::Task<AsyncState<>> ServiceOrderCaseCubit::onNoteSubmitted(QString text, bool notifyAssignee,
                                                                 VisibilityENUM visibility)
{
    auto self = selfPtr(this);
    ServiceEventCreate create;
    create.serviceEventUid = m_noteKeys.keyFor(serviceOrderCaseNoteSignature(text, notifyAssignee, visibility));
    create.eventType = ServiceEventTypeENUM::note;
    create.notifyAssignee = notifyAssignee;
    create.note = text.trimmed();
    create.visibility = visibility;
    auto write = createEvent(std::move(create), &m_noteKeys);
    const AsyncState<> written = co_await std::move(write);
    // The draft goes only once the note is written, or counts as written. After a failure the
    // typed text is still there to be sent again.
    if (written.isComplete())
        m_noteDraft.reset();
    co_return written;
}

QCoro::Task<AsyncState<>> ServiceOrderCaseCubit::onMessageSubmitted(QList<MessageTypeENUM> channels, QString text)
{
    auto self = selfPtr(this);
    ServiceEventCreate create;
    // The channels are part of the signature, so the same text sent by another channel is a
    // message of its own and not a retry.
    create.serviceEventUid = m_messageKeys.keyFor(serviceOrderCaseMessageSignature(channels, text));
    create.eventType = ServiceEventTypeENUM::storeMessage;
    create.notifications = channels;
    create.note = text.trimmed();
    create.visibility = VisibilityENUM::public_;
    auto write = createEvent(std::move(create), &m_messageKeys);
    const AsyncState<> written = co_await std::move(write);
    if (written.isComplete())
        m_messageDraft.reset();
    co_return written;
}

QCoro::Task<void> ServiceOrderCaseCubit::onAssigned(std::optional<QString> assignedUserUid)
{
    auto self = selfPtr(this);
    // A second choice made while the first is still being sent is ignored. Two requests under way
    // could otherwise arrive in either order.
    if (state().assignWrite.isInProgress())
        co_return;
    publish({.assignWrite = AsyncState<>::inProgress(), .hasChanged = true});
    const QString uid = assignedUserUid.value_or(QString());
    const ServiceOrderCaseSeen before = seen();
    auto write = m_service.assignServiceOrder(uid, m_serviceOrderUid, state().storeUid, m_user.tenantUid);
    auto attempt = attemptWrite(std::move(write), before);
    CaseWrite<ServiceOrder> outcome = co_await std::move(attempt);
    if (outcome.failedToWrite()) {
        // Ends the progress along with the message; if it stayed, the test at the top would turn
        // away every further attempt.
        publish({.assignWrite = outcome.failed});
        co_return;
    }
    const auto written = AsyncData<ServiceOrder>::complete(outcome.answer.take());
    // The answered case is shown straight away, without waiting for the reread. The assignment is
    // complete from here, so another one may start while the reread runs.
    publish({.serviceOrder = written, .assignWrite = AsyncState<>::complete(), .hasChanged = true});
    auto reread = onReread();
    co_await std::move(reread);
}

// Status writes

bool ServiceOrderCaseCubit::onStatusWriteStarted()
{
    // A caller may write only after getting true, and must then call onStatusWriteEnded, or no
    // further status write can begin. The running reread blocks too, since a new status would be
    // chosen from a case that is about to be replaced.
    if (state().isStatusWriting || state().isStatusRereading)
        return false;
    publish({.isStatusWriting = true, .hasChanged = true});
    return true;
}

void ServiceOrderCaseCubit::onStatusWriteEnded() { publish({.isStatusWriting = false}); }

QCoro::Task<void> ServiceOrderCaseCubit::onStatusWritten()
{
    auto self = selfPtr(this);
    // Drops the count however this ends, a throw included; the last one clears the flag.
    class StatusRereadCount {
    public:
        explicit StatusRereadCount(ServiceOrderCaseCubit* cubit) : m_cubit(cubit)
        {
            // A count and not just a flag, because calls can overlap. With two running the count
            // is 2; the first to end brings it to 1 and the flag stays, the second brings it to 0
            // and clears it.
            ++m_cubit->m_statusRereads;
            m_cubit->publish({.isStatusRereading = true});
        }
        ~StatusRereadCount()
        {
            if (--m_cubit->m_statusRereads == 0)
                m_cubit->publish({.isStatusRereading = false});
        }
        // A copy would count down a second time for one count up, and the flag would clear too
        // early.
        StatusRereadCount(const StatusRereadCount&) = delete;
        StatusRereadCount& operator=(const StatusRereadCount&) = delete;

    private:
        ServiceOrderCaseCubit* m_cubit;
    };
    // Declared after self, so it is destroyed first and its last publish still finds the cubit
    // alive.
    StatusRereadCount count(this);
    auto written = onCaseWritten();
    co_await std::move(written);
    // The reread just awaited may have been overtaken and have published nothing. Waiting for the
    // newest keeps the flag up until the case on screen is current.
    auto landed = latestRereadLanded();
    co_await std::move(landed);
}

void ServiceOrderCaseCubit::onSecretPinLearned() { m_pinLearned = true; }

// External sale customer

QCoro::Task<ServiceIntakeExternalCustomerStep>
ServiceOrderCaseCubit::externalCustomerOutcome(ServiceIntakeExternalCustomerStep step)
{
    auto self = selfPtr(this);
    // A step that is already decided goes back as it is; only a search costs a request.
    if (step.kind != ServiceIntakeExternalCustomerStepENUM::search)
        co_return step;
    CustomerSearchOptions options;
    options.scope = QList<CustomerSearchScopeENUM>{CustomerSearchScopeENUM::customer};
    // Only contact details that are present become search terms. An empty one is left unset and
    // does not go out as a term.
    if (!step.mobile.isEmpty())
        options.mobile = step.mobile;
    if (!step.email.isEmpty())
        options.email = step.email;
    // The match is judged from the first page alone, so from ten customers at most.
    options.pageNumber = 1;
    options.pageSize = 10;
    auto search = m_customers.searchCustomers(true, QString(), m_user.tenantUid, options);
    const CustomerListResponse found = co_await std::move(search);
    co_return serviceIntakeExternalCustomerMatch(found.items);
}

QCoro::Task<void> ServiceOrderCaseCubit::onExternalSaleCustomerMatched(ServiceIntakeSaleLine line)
{
    auto self = selfPtr(this);
    // A counter of its own, so that rereads of the case do not discard a customer search and a new
    // search does not discard a reread.
    const int m = ++m_matchCounter;
    const QString saleNumber = line.orderNumber.trimmed();
    const ServiceIntakeExternalCustomerStep step = serviceIntakeExternalCustomerStart(line);
    // The offer and the problem of the previous sale go before the search starts, so they are not
    // shown against the new line. An empty Wrapped sets the field to nothing, whereas a field left
    // out would keep its value.
    publish({.externalSaleCustomer = Wrapped<ServiceOrderCaseSaleCustomer>{},
             .externalSaleCustomerProblem = Wrapped<ServiceOrderCaseSaleCustomerProblem>{}});
    std::optional<ServiceIntakeExternalCustomerStep> outcome;
    std::exception_ptr failure;
    try {
        auto search = externalCustomerOutcome(step);
        outcome = co_await std::move(search);
    } catch (...) {
        // The failure is only stored here and handled after the test of the counter, so a late
        // error of an overtaken search is dropped just like a late match.
        failure = std::current_exception();
    }
    if (m_matchCounter != m)
        co_return;
    if (failure) {
        publish({.externalSaleCustomerProblem = Wrapped<ServiceOrderCaseSaleCustomerProblem>{
                     ServiceOrderCaseSaleCustomerProblem{exceptionMessage(failure), saleNumber}}});
        co_return;
    }
    if (outcome->kind != ServiceIntakeExternalCustomerStepENUM::use)
        co_return;
    // Read after the search, so the comparison is with the customer the case has now. If it is the
    // one found, there is nothing to offer.
    const QString caseCustomerUid = state().serviceOrder.data ? state().serviceOrder.data->customerUid : QString();
    if (outcome->customerUid.isEmpty() || outcome->customerUid == caseCustomerUid)
        co_return;
    QString name = outcome->customer ? outcome->customer->displayName : QString();
    // A customer record without a display name falls back to the name on the sale line.
    if (name.isEmpty())
        name = line.customerName;
    publish({.externalSaleCustomer = Wrapped<ServiceOrderCaseSaleCustomer>{
                 ServiceOrderCaseSaleCustomer{outcome->customerUid, name, saleNumber}}});
}

void ServiceOrderCaseCubit::onExternalSaleCustomerCleared()
{
    // Raising the counter also cancels a search that is still out. Its answer would otherwise
    // bring back the offer that was just cleared.
    ++m_matchCounter;
    publish({.externalSaleCustomer = Wrapped<ServiceOrderCaseSaleCustomer>{},
             .externalSaleCustomerProblem = Wrapped<ServiceOrderCaseSaleCustomerProblem>{}});
}

} // namespace tallyra
