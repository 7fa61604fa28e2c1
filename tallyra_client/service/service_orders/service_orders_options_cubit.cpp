/*
 * Loads the option lists the service workspace filters and labels by, and publishes them as one
 * state. create starts the first load, in which each source is read by its own task and a failure
 * becomes an error value, so one failed list does not cost the others. A retry goes through the
 * same read, with results that did not fail passed along unchanged. Other calls may change the
 * state while a coroutine waits, so each one copies state() again after its await and changes that
 * copy. m_pendingForbiddenMessage carries a refusal from the running reads to the state they
 * publish.
 */
#include "service/service_orders/service_orders_options_cubit.h"

#include "core/diagnostics/exception_message.h"
#include "core/state/spawn.h"
#include "core/state/wait_for_all.h"
#include "data/models/product/store_product.h"
#include "data/models/product/store_product_search.h"
#include "data/repository/exceptions.h"
#include "service/service_orders/service_order_rules.h"

namespace tallyra {

namespace {

// Scans in list order and returns a copy of the first match. A list without data and a uid that is
// not in the list both give nullopt, so callers cannot tell the two apart.
template <class T, class Uid>
std::optional<T> firstWith(const AsyncData<QList<T>>& list, Uid uidOf, const QString& uid)
{
    if (!list.data)
        return std::nullopt;
    for (const T& item : *list.data)
        if (uidOf(item) == uid)
            return item;
    return std::nullopt;
}

// A read already done stands for itself.
template <class T>
QCoro::Task<AsyncData<T>> kept(AsyncData<T> value)
{
    // Being a coroutine gives this the same task type as guarded, so read can choose between the
    // two in one conditional expression and wait for either in the same way.
    co_return value;
}

} // namespace

bool ServiceOrdersOptionsState::isLoading() const
{
    // Idle counts as loading, which covers the time before onInit has published anything. A failed
    // list does not count, so an error ends the loading state instead of holding it forever.
    const auto loading = [](const auto& d) { return d.isIdle() || d.isInProgress(); };
    return loading(stores) || loading(serviceStatuses) || loading(serviceTypes) || loading(serviceJobTypes);
}

std::optional<ServiceStore> ServiceOrdersOptionsState::storeFor(const QString& storeUid) const
{
    return firstWith(
        stores, [](const ServiceStore& s) { return s.storeUid; }, storeUid);
}

std::optional<ServiceType> ServiceOrdersOptionsState::serviceTypeFor(const QString& serviceTypeUid) const
{
    return firstWith(
        serviceTypes, [](const ServiceType& t) { return t.serviceTypeUid; }, serviceTypeUid);
}

std::optional<ServiceStatus> ServiceOrdersOptionsState::serviceStatusFor(const QString& serviceStatusUid) const
{
    return firstWith(
        serviceStatuses, [](const ServiceStatus& s) { return s.serviceStatusUid; }, serviceStatusUid);
}

QString ServiceOrdersOptionsState::productNameFor(const QString& productUid) const
{
    const QString name = productNames.value(productUid);
    // value() gives an empty string for a uid not in the map, so an unknown product and one whose
    // known name is empty both show the dash.
    return name.isEmpty() ? QStringLiteral("\u2014") : name;
}

QList<ServiceStatus> ServiceOrdersOptionsState::serviceStatusChoices() const
{
    QList<ServiceStatus> choices;
    if (!serviceStatuses.data)
        return choices;
    // The outer loop runs over states and the inner one over statuses, so statuses of one state
    // keep their order from the list. With states X, Y and statuses Y1, X1, Y2 the result is X1,
    // Y1, Y2. A status whose state is missing from this order would be dropped, hence the appended
    // unknown.
    QList<ServiceStateENUM> order = ServiceStateENUMX::validValues();
    order.append(ServiceStateENUM::unknown);
    for (const ServiceStateENUM state : order)
        for (const ServiceStatus& status : *serviceStatuses.data)
            if (status.serviceState == state)
                choices.append(status);
    return choices;
}

QList<QString> ServiceOrdersOptionsState::finishedServiceStatusUids() const
{
    // Complete and cancelled both count as finished. The result is also empty while the statuses
    // have no data, so an empty list does not prove that no such status exists.
    QList<QString> uids;
    if (serviceStatuses.data)
        for (const ServiceStatus& status : *serviceStatuses.data)
            if (status.serviceState == ServiceStateENUM::complete || status.serviceState == ServiceStateENUM::cancelled)
                uids.append(status.serviceStatusUid);
    return uids;
}

QList<ServiceFormField> ServiceOrdersOptionsState::answerFilterFields() const
{
    // Two lists filled in one pass keep the fields' own order within each group; joining them puts
    // the archived ones last.
    QList<ServiceFormField> active;
    QList<ServiceFormField> archived;
    if (serviceFormFields.data)
        for (const ServiceFormField& field : *serviceFormFields.data)
            if (field.isAnswerFilterable())
                (field.archived ? archived : active).append(field);
    return active + archived;
}

// Passes the whole AsyncData and not just its list, so the rule also sees whether the forms have
// been read.
bool ServiceOrdersOptionsState::offersPriorityFilter() const { return serviceFormsAskSystemKind(formsInUse); }

QString ServiceOrdersOptionsState::tenantStaffNotice() const
{
    // Trimming makes a text of nothing but spaces or line breaks count as no notice, which
    // hasStaffNotice relies on.
    return serviceSettings.data ? serviceSettings.data->serviceBannerText.trimmed() : QString();
}

QString ServiceOrdersOptionsState::storeStaffNotice() const
{
    return storeSettings.data ? storeSettings.data->serviceBannerText.trimmed() : QString();
}

// Filled by position at the end of read, so the members must stay in the order in which the tasks
// are given to waitForAll.
struct ServiceOrdersOptionsCubit::Reads {
    AsyncData<QList<ServiceStore>> stores;
    AsyncData<QList<ServiceStatus>> serviceStatuses;
    AsyncData<QList<ServiceType>> serviceTypes;
    AsyncData<QList<ServiceJobType>> serviceJobTypes;
    AsyncData<ServiceSettings> serviceSettings;
    AsyncData<ServiceStoreSettings> storeSettings;
    AsyncData<QList<ServiceFormField>> serviceFormFields;
    AsyncData<QList<ServiceForm>> formsInUse;
    AsyncData<bool> hasExternalWorkshops;
};

std::shared_ptr<ServiceOrdersOptionsCubit>
ServiceOrdersOptionsCubit::create(ProductRepository products, ServiceRepository service, TallyraUser user)
{
    auto cubit = std::make_shared<ServiceOrdersOptionsCubit>(std::move(products), std::move(service), std::move(user));
    // Started here and not in the constructor because onInit takes a shared pointer to the cubit,
    // and none exists until make_shared has returned.
    spawn(cubit->onInit(), QStringLiteral("ServiceOrdersOptionsCubit.onInit"));
    return cubit;
}

ServiceOrdersOptionsCubit::ServiceOrdersOptionsCubit(ProductRepository products, ServiceRepository service,
                                                     TallyraUser user)
    : Cubit(ServiceOrdersOptionsState{}), m_products(std::move(products)), m_service(std::move(service)),
      m_user(std::move(user))
{}

// Rethrows the stored exception to learn its type. A 403 from a read with mayForbid gives the list
// its error text and also fills the pending message, while a 500 gives only the text. The first
// refusal wins, since a filled message is not replaced.
QString ServiceOrdersOptionsCubit::optionsError(const std::exception_ptr& failure, bool mayForbid)
{
    const QString text = exceptionMessage(failure);
    if (mayForbid && !m_pendingForbiddenMessage) {
        try {
            std::rethrow_exception(failure);
        } catch (const TallyraCoreApiException& refusal) {
            if (refusal.statusCode() == 403)
                m_pendingForbiddenMessage = text;
        } catch (...) {}
    }
    return text;
}

template <class T>
QCoro::Task<AsyncData<T>> ServiceOrdersOptionsCubit::guarded(QCoro::Task<T> read, bool mayForbid)
{
    // Keeps the cubit alive across the await, because the failure path still writes to one of its
    // members.
    auto self = selfPtr(this);
    std::exception_ptr failure;
    try {
        T value = co_await read;
        co_return AsyncData<T>::complete(std::move(value));
    } catch (...) {
        // Success has already returned inside the try, so the code after this block runs only with
        // failure set.
        failure = std::current_exception();
    }
    co_return AsyncData<T>::failed(self->optionsError(failure, mayForbid));
}

QCoro::Task<QList<ServiceStore>> ServiceOrdersOptionsCubit::readStores() const
{
    const ServiceStoreListResponse stores = co_await m_service.listServiceOrderStores(m_user.tenantUid);
    co_return stores.items;
}

QCoro::Task<QList<ServiceForm>> ServiceOrdersOptionsCubit::readFormsInUse() const
{
    // Both requests are started before the first wait, so they run side by side.
    auto general = m_service.listAllServiceForms(QString(), m_user.tenantUid);
    auto store = m_service.listAllServiceForms(m_user.storeUid, m_user.tenantUid);
    auto both = waitForAll(std::move(general), std::move(store));
    auto [generalForms, storeForms] = co_await both;
    // Both have ended; a failure of either fails the read.
    const QList<ServiceForm> g = generalForms.take();
    const QList<ServiceForm> s = storeForms.take();
    // Both arguments have the same type, so swapping them would still compile: the store's forms
    // go first, the general ones second.
    co_return serviceFormsInUse(s, g);
}

QCoro::Task<ServiceOrdersOptionsCubit::Reads> ServiceOrdersOptionsCubit::read(ServiceOrdersOptionsState current,
                                                                              bool onlyFailed)
{
    auto self = selfPtr(this);
    const QString tenant = m_user.tenantUid;
    // The first load reads everything; a retry repeats only lists in error. If stores failed and
    // types are complete, stores are requested again and types go through kept. The choice rests
    // on the copy in current, so later state changes do not affect it.
    const auto again = [&](const auto& d) { return !onlyFailed || d.isError(); };

    // Each read starts here; those not read again stand as they are.
    auto stores = again(current.stores) ? guarded(readStores(), true) : kept(current.stores);
    // The flag true marks reads whose refusal blocks the workspace: stores, statuses, types, job
    // types and form fields.
    auto statuses = again(current.serviceStatuses) ? guarded(m_service.listAllServiceStatuses(tenant), true)
                                                   : kept(current.serviceStatuses);
    auto types =
        again(current.serviceTypes) ? guarded(m_service.listAllServiceTypes(tenant), true) : kept(current.serviceTypes);
    auto jobTypes = again(current.serviceJobTypes) ? guarded(m_service.listAllServiceJobTypes(tenant), true)
                                                   : kept(current.serviceJobTypes);
    // With false, a refusal stays an ordinary error of this one result and the list can still be
    // shown. The store settings, the forms in use and the workshops are treated the same way.
    auto settings = again(current.serviceSettings) ? guarded(m_service.getServiceSettings(tenant), false)
                                                   : kept(current.serviceSettings);
    auto storeSettings = again(current.storeSettings)
        ? guarded(m_service.getStoreServiceSettings(m_user.storeUid, tenant), false)
        : kept(current.storeSettings);
    auto fields = again(current.serviceFormFields) ? guarded(m_service.listAllServiceFormFields(tenant), true)
                                                   : kept(current.serviceFormFields);
    auto forms = again(current.formsInUse) ? guarded(readFormsInUse(), false) : kept(current.formsInUse);
    auto workshops = again(current.hasExternalWorkshops) ? guarded(m_service.hasExternalWorkshops(tenant), false)
                                                         : kept(current.hasExternalWorkshops);

    auto all =
        waitForAll(std::move(stores), std::move(statuses), std::move(types), std::move(jobTypes), std::move(settings),
                   std::move(storeSettings), std::move(fields), std::move(forms), std::move(workshops));
    auto outcomes = co_await all;
    // The guarded reads never throw.
    auto& [o1, o2, o3, o4, o5, o6, o7, o8, o9] = outcomes;
    // Braces evaluate from left to right and match the members of Reads by position; a new read
    // needs its place in the tasks, the outcomes and the struct alike.
    co_return Reads{o1.take(), o2.take(), o3.take(), o4.take(), o5.take(), o6.take(), o7.take(), o8.take(), o9.take()};
}

QCoro::Task<void> ServiceOrdersOptionsCubit::onInit()
{
    auto self = selfPtr(this);
    ServiceOrdersOptionsState loading;
    loading.stores = AsyncData<QList<ServiceStore>>::inProgress();
    loading.serviceStatuses = AsyncData<QList<ServiceStatus>>::inProgress();
    loading.serviceTypes = AsyncData<QList<ServiceType>>::inProgress();
    loading.serviceJobTypes = AsyncData<QList<ServiceJobType>>::inProgress();
    loading.serviceSettings = AsyncData<ServiceSettings>::inProgress();
    loading.storeSettings = AsyncData<ServiceStoreSettings>::inProgress();
    loading.serviceFormFields = AsyncData<QList<ServiceFormField>>::inProgress();
    loading.formsInUse = AsyncData<QList<ServiceForm>>::inProgress();
    loading.hasExternalWorkshops = AsyncData<bool>::inProgress();
    // Must come before the reads start, or a refusal left from an earlier load would be published
    // as one of this load.
    m_pendingForbiddenMessage.reset();
    emit(loading);

    auto reading = read(loading, false);
    Reads reads = co_await reading;
    // Taken after the await and not from loading, so product names and a search refusal that
    // arrived meanwhile are kept.
    ServiceOrdersOptionsState next = state();
    next.stores = std::move(reads.stores);
    next.serviceStatuses = std::move(reads.serviceStatuses);
    next.serviceTypes = std::move(reads.serviceTypes);
    next.serviceJobTypes = std::move(reads.serviceJobTypes);
    next.serviceSettings = std::move(reads.serviceSettings);
    next.storeSettings = std::move(reads.storeSettings);
    next.serviceFormFields = std::move(reads.serviceFormFields);
    next.formsInUse = std::move(reads.formsInUse);
    next.hasExternalWorkshops = std::move(reads.hasExternalWorkshops);
    // A search refused while the reads ran came first and stays.
    if (!next.forbiddenMessage)
        next.forbiddenMessage = m_pendingForbiddenMessage;
    emit(std::move(next));
}

void ServiceOrdersOptionsCubit::onSearchForbidden(const QString& message)
{
    if (state().forbiddenMessage)
        return;
    ServiceOrdersOptionsState next = state();
    next.forbiddenMessage = message;
    emit(std::move(next));
}

// A different name replaces the known one; an equal name ends without an emit. Once stored, the
// name counts as known and onProductNamesNeeded no longer asks for it.
void ServiceOrdersOptionsCubit::onProductNamed(const QString& name, const QString& productUid)
{
    const auto known = state().productNames.constFind(productUid);
    if (known != state().productNames.constEnd() && *known == name)
        return;
    ServiceOrdersOptionsState next = state();
    next.productNames.insert(productUid, name);
    emit(std::move(next));
}

QCoro::Task<void> ServiceOrdersOptionsCubit::onRetryFailedOptions()
{
    if (state().optionsRetry.isInProgress())
        co_return;
    auto self = selfPtr(this);
    ServiceOrdersOptionsState retrying = state();
    // Only this field shows the progress. The failed lists keep their error, because read selects
    // them by it, and isLoading does not turn true again. Publishing this before the first await
    // is what makes the check at the top stop a second retry.
    retrying.optionsRetry = AsyncState<>::inProgress();
    emit(retrying);
    // optionsError fills only an empty message, so starting with the one already shown keeps its
    // text ahead of a new refusal.
    m_pendingForbiddenMessage = state().forbiddenMessage;

    auto reading = read(state(), true);
    Reads reads = co_await reading;
    ServiceOrdersOptionsState next = state();
    next.stores = std::move(reads.stores);
    next.serviceStatuses = std::move(reads.serviceStatuses);
    next.serviceTypes = std::move(reads.serviceTypes);
    next.serviceJobTypes = std::move(reads.serviceJobTypes);
    // A notice refresh may have loaded the settings meanwhile.
    if (!next.serviceSettings.data)
        next.serviceSettings = std::move(reads.serviceSettings);
    // Settings that were not read again are the copy from before the retry, so writing them back
    // over loaded ones could undo a newer notice.
    if (!next.storeSettings.data)
        next.storeSettings = std::move(reads.storeSettings);
    next.serviceFormFields = std::move(reads.serviceFormFields);
    next.formsInUse = std::move(reads.formsInUse);
    next.hasExternalWorkshops = std::move(reads.hasExternalWorkshops);
    next.forbiddenMessage = m_pendingForbiddenMessage;
    // Complete means that the attempt has ended, even if reads failed again; those lists carry
    // their own errors and another retry may start.
    next.optionsRetry = AsyncState<>::complete();
    emit(std::move(next));
}

QCoro::Task<void> ServiceOrdersOptionsCubit::onProductNamesNeeded(QList<QString> productUids)
{
    // Leaves out uids with a known name, uids already asked for and repeats within the call. For
    // A, A, B with B already named, only A is searched.
    QList<QString> wanted;
    for (const QString& uid : productUids)
        if (!state().productNames.contains(uid) && !m_productUidsAsked.contains(uid) && !wanted.contains(uid))
            wanted.append(uid);
    if (wanted.isEmpty())
        co_return;
    auto self = selfPtr(this);
    // Marked before the await, so a second call during the search does not ask again. After an
    // answer the marks stay, even for uids it did not contain, which keeps a missing product from
    // being searched on every call.
    for (const QString& uid : wanted)
        m_productUidsAsked.insert(uid);

    StoreProductSearch search;
    search.productUids = wanted;
    search.exactMatch = true;
    // A filter can name a product that has since been discontinued or hidden, and its name is
    // still needed, so neither property may exclude it.
    search.includeDiscontinued = true;
    search.visibility =
        QList<ProductVisibilityENUM>{ProductVisibilityENUM::alwaysVisible, ProductVisibilityENUM::notVisible};
    std::optional<StoreProductListResponse> found;
    try {
        auto searching = m_products.searchProductsForStore(search, wanted.size(), m_user.storeUid, m_user.tenantUid, 1);
        found = co_await searching;
    } catch (...) {
        // Asked again next time.
        for (const QString& uid : wanted)
            m_productUidsAsked.remove(uid);
        co_return;
    }
    if (found->items.isEmpty())
        co_return;
    ServiceOrdersOptionsState next = state();
    for (const StoreProduct& product : found->items)
        next.productNames.insert(product.productUid, product.name);
    emit(std::move(next));
}

QCoro::Task<void> ServiceOrdersOptionsCubit::onStaffNoticeRefreshed()
{
    auto self = selfPtr(this);
    // Each call takes the next number and compares it after its await. If refresh 1 is still
    // waiting when refresh 2 starts, the counter is 2, and 1 drops its results however late they
    // come.
    const int generation = ++m_staffNoticeGeneration;
    // Failures become error values here without passing through optionsError, so a refused refresh
    // never sets the message that replaces the list.
    auto tenantReading =
        AsyncData<ServiceSettings>::guard([this] { return m_service.getServiceSettings(m_user.tenantUid); });
    auto storeReading = AsyncData<ServiceStoreSettings>::guard(
        [this] { return m_service.getStoreServiceSettings(m_user.storeUid, m_user.tenantUid); });
    auto both = waitForAll(std::move(tenantReading), std::move(storeReading));
    auto [tenantOutcome, storeOutcome] = co_await both;
    if (generation != m_staffNoticeGeneration)
        co_return;
    AsyncData<ServiceSettings> tenant = tenantOutcome.take();
    AsyncData<ServiceStoreSettings> store = storeOutcome.take();
    // A failed half leaves the settings already shown in place: if only the store's read succeeds,
    // only the store's notice changes. If both fail, nothing is published.
    if (!tenant.data && !store.data)
        co_return;
    ServiceOrdersOptionsState next = state();
    if (tenant.data)
        next.serviceSettings = std::move(tenant);
    if (store.data)
        next.storeSettings = std::move(store);
    emit(std::move(next));
}

} // namespace tallyra
