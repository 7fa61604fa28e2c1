/*
 * Holds the editable copy of one service case and turns edits, reads and the save into new states
 * for the dialog to draw. The opening reads run side by side and take state() again after waiting,
 * which lets them end in any order. Edits pass through onFormChanged, and the ready-date handlers
 * that can change the day meet in changeReadyAtEstimate, which also asks for the busy-day counts.
 * onSaved validates, sends only the difference, and keeps edits typed during the write by rebasing
 * them on the saved case.
 */
#include "service/service_order_case/details/service_order_case_details_cubit.h"

#include <QSet>

#include "core/diagnostics/exception_message.h"
#include "core/state/wait_for_all.h"
#include "core/time/clock.h"
#include "data/models/customer/customer.h"
#include "data/models/product/store_product_search.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/rules/service_order_case_details.h"
#include "service/service_orders/service_order_rules.h"

namespace tallyra {

namespace {

ServiceOrderCaseDetailsState initialDetailsState(ServiceOrder serviceOrder, const QTimeZone& zone)
{
    ServiceOrderCaseDetailsState state;
    // The form is derived before the order is moved into the state; the other way round it would
    // be built from a moved-from order.
    state.form = ServiceOrderCaseDetailsForm::of(serviceOrder, zone);
    state.serviceOrder = std::move(serviceOrder);
    return state;
}

} // namespace

ServiceOrderCaseDetailsCubit::ServiceOrderCaseDetailsCubit(ServiceOrder serviceOrder,
                                                           ServiceOrderCaseDetailsInputs inputs)
    : Cubit(initialDetailsState(std::move(serviceOrder), inputs.zone)), m_inputs(std::move(inputs))
{}

ServiceOrderCaseDetailsCubit::~ServiceOrderCaseDetailsCubit() = default;

QCoro::Task<void> ServiceOrderCaseDetailsCubit::onInit()
{
    auto self = selfPtr(this);
    ServiceOrderCaseDetailsState next = state();
    // The loading marks go out in one emit before the reads start. A QCoro task runs at once up to
    // its first suspension, so marking later could overwrite an answer that is already there.
    // Suggested products are not marked here, because they depend on the job types.
    next.formsInUse = AsyncData<QList<ServiceForm>>::inProgress();
    next.serviceType = AsyncData<ServiceType>::inProgress();
    next.serviceJobTypes = AsyncData<QList<ServiceJobType>>::inProgress();
    next.insuranceCompanies = AsyncData<QList<InsuranceCompany>>::inProgress();
    emit(std::move(next));

    auto closedDays = readClosedDays();
    auto forms = readFormsInUse();
    auto type = readServiceType();
    auto jobTypes = readJobTypes();
    auto insurers = readInsuranceCompanies();
    auto all =
        waitForAll(std::move(closedDays), std::move(forms), std::move(type), std::move(jobTypes), std::move(insurers));
    co_await std::move(all);
}

QCoro::Task<void> ServiceOrderCaseDetailsCubit::readClosedDays()
{
    auto self = selfPtr(this);
    auto read = fetchServiceIntakeClosedDays(m_inputs.service, m_inputs.stores, m_inputs.caseStoreUid,
                                             m_inputs.user.tenantUid, m_inputs.zone, state().form.readyAtEstimateDay);
    ServiceIntakeClosedDays closedDays = co_await std::move(read);
    // The state is taken anew after the wait: a copy made before it would undo what the other
    // reads or the user changed meanwhile.
    ServiceOrderCaseDetailsState next = state();
    next.closedDays = std::move(closedDays);
    emit(std::move(next));
}

QCoro::Task<void> ServiceOrderCaseDetailsCubit::readFormsInUse()
{
    auto self = selfPtr(this);
    auto read = AsyncData<QList<ServiceForm>>::guard([this]() -> QCoro::Task<QList<ServiceForm>> {
        auto general = m_inputs.service.listAllServiceForms(QString(), m_inputs.user.tenantUid);
        auto store = m_inputs.service.listAllServiceForms(m_inputs.viewingStoreUid, m_inputs.user.tenantUid);
        auto both = waitForAll(std::move(general), std::move(store));
        auto [generalForms, storeForms] = co_await std::move(both);
        const QList<ServiceForm> storeList = storeForms.take();
        const QList<ServiceForm> generalList = generalForms.take();
        co_return serviceFormsInUse(storeList, generalList);
    });
    AsyncData<QList<ServiceForm>> forms = co_await std::move(read);
    ServiceOrderCaseDetailsState next = state();
    next.formsInUse = std::move(forms);
    emit(std::move(next));
}

QCoro::Task<void> ServiceOrderCaseDetailsCubit::readServiceType()
{
    auto self = selfPtr(this);
    auto read = AsyncData<ServiceType>::guard([this]() -> QCoro::Task<ServiceType> {
        // The whole list is read and searched for the uid given at opening. A type that is not
        // listed throws inside the guarded call, so it ends the same way as a failed request.
        const QList<ServiceType> types = co_await m_inputs.service.listAllServiceTypes(m_inputs.user.tenantUid);
        for (const ServiceType& type : types)
            if (type.serviceTypeUid == m_inputs.serviceTypeUid)
                co_return type;
        throw std::runtime_error("the case's service type is not listed");
    });
    AsyncData<ServiceType> type = co_await std::move(read);
    ServiceOrderCaseDetailsState next = state();
    next.serviceType = std::move(type);
    emit(std::move(next));
}

QCoro::Task<void> ServiceOrderCaseDetailsCubit::readJobTypes()
{
    auto self = selfPtr(this);
    auto read = AsyncData<QList<ServiceJobType>>::guard(
        [this] { return m_inputs.service.listAllServiceJobTypes(m_inputs.user.tenantUid, m_inputs.serviceTypeUid); });
    AsyncData<QList<ServiceJobType>> jobTypes = co_await std::move(read);
    // Copied out before jobTypes is moved into the state. After a failed read this is an empty
    // list, and the product step has nothing to ask for. The job types are emitted without waiting
    // for their products.
    const QList<ServiceJobType> listed = jobTypes.data.value_or(QList<ServiceJobType>{});
    ServiceOrderCaseDetailsState next = state();
    next.serviceJobTypes = std::move(jobTypes);
    emit(std::move(next));
    auto products = readSuggestedProducts(listed);
    co_await std::move(products);
}

QCoro::Task<void> ServiceOrderCaseDetailsCubit::readSuggestedProducts(QList<ServiceJobType> jobTypes)
{
    auto self = selfPtr(this);
    // Without a store uid the method leaves here and suggestedProducts stays idle.
    const QString storeUid = m_inputs.suggestedProductsStoreUid;
    if (storeUid.isEmpty())
        co_return;
    // A product suggested by several job types is asked for once, in the order first met: job
    // types suggesting A, B and B, C give A, B, C, and the count 3 goes with the search.
    QList<QString> uids;
    for (const ServiceJobType& jobType : jobTypes)
        for (const ServiceJobTypeSuggestedProduct& product : jobType.suggestedProducts)
            if (!uids.contains(product.productUid))
                uids.append(product.productUid);
    ServiceOrderCaseDetailsState next = state();
    if (uids.isEmpty()) {
        next.suggestedProducts = AsyncData<QList<StoreProduct>>::complete({});
        emit(std::move(next));
        co_return;
    }
    next.suggestedProducts = AsyncData<QList<StoreProduct>>::inProgress();
    emit(std::move(next));
    StoreProductSearch search;
    search.productUids = uids;
    search.exactMatch = true;
    search.includeDiscontinued = true;
    search.visibility =
        QList<ProductVisibilityENUM>{ProductVisibilityENUM::alwaysVisible, ProductVisibilityENUM::notVisible};
    auto read = AsyncData<QList<StoreProduct>>::guard([&]() -> QCoro::Task<QList<StoreProduct>> {
        const StoreProductListResponse page =
            co_await m_inputs.products.searchProductsForStore(search, uids.size(), storeUid, m_inputs.user.tenantUid);
        co_return page.items;
    });
    AsyncData<QList<StoreProduct>> products = co_await std::move(read);
    ServiceOrderCaseDetailsState after = state();
    after.suggestedProducts = std::move(products);
    emit(std::move(after));
}

QCoro::Task<void> ServiceOrderCaseDetailsCubit::readInsuranceCompanies()
{
    auto self = selfPtr(this);
    auto read = AsyncData<QList<InsuranceCompany>>::guard(
        [this] { return m_inputs.service.listAllInsuranceCompanies(m_inputs.user.tenantUid); });
    AsyncData<QList<InsuranceCompany>> companies = co_await std::move(read);
    // The list is held back until the name lookup has ended, so both arrive in one emit. If the
    // list failed, the lookup gets an empty list and asks for the customer, which gives the dialog
    // a name to show beside the error.
    auto nameRead = fetchInsurerCustomerName(companies.data.value_or(QList<InsuranceCompany>{}));
    QString name = co_await std::move(nameRead);
    ServiceOrderCaseDetailsState next = state();
    next.insuranceCompanies = std::move(companies);
    next.insurerCustomerName = std::move(name);
    emit(std::move(next));
}

// Returns a name only for an insurer the list does not contain: no insurer, or one found in the
// list, gives an empty string without a request. A failed customer read gives an empty string too.
QCoro::Task<QString> ServiceOrderCaseDetailsCubit::fetchInsurerCustomerName(QList<InsuranceCompany> companies)
{
    auto self = selfPtr(this);
    const QString uid = m_inputs.insurerCustomerUid;
    if (uid.isEmpty())
        co_return QString();
    for (const InsuranceCompany& company : companies)
        if (company.customerUid == uid)
            co_return QString();
    auto read =
        AsyncData<Customer>::guard([&] { return m_inputs.customers.getCustomer(uid, m_inputs.user.tenantUid); });
    const AsyncData<Customer> customer = co_await std::move(read);
    co_return customer.data ? customer.data->displayName : QString();
}

// The common path of the edits. Fields in cleared lose their refusal, and a failed save goes back
// to idle so its error disappears; a save in progress is left alone, since onSaved relies on it to
// keep out a second write. busyDayCounts has two layers: nullopt keeps the counts in the state,
// while a Wrapped without a value removes them.
void ServiceOrderCaseDetailsCubit::onFormChanged(ServiceOrderCaseDetailsForm form,
                                                 QList<ServiceOrderCaseDetailsFieldENUM> cleared,
                                                 std::optional<Wrapped<ServiceIntakeCounts>> busyDayCounts)
{
    ServiceOrderCaseDetailsState next = state();
    next.form = std::move(form);
    for (ServiceOrderCaseDetailsFieldENUM field : cleared)
        next.refusedFields.remove(field);
    if (next.save.isError())
        next.save = AsyncState<>::idle();
    if (busyDayCounts)
        next.busyDayCounts = *busyDayCounts;
    emit(std::move(next));
}

void ServiceOrderCaseDetailsCubit::onPriorityChanged(PriorityENUM priority)
{
    ServiceOrderCaseDetailsForm form = state().form;
    form.priority = priority;
    onFormChanged(std::move(form));
}

void ServiceOrderCaseDetailsCubit::onCoverageChanged(ServiceOrderCoverageENUM coverage)
{
    ServiceOrderCaseDetailsForm form = state().form;
    form.coverage = coverage;
    // The dialog shows the deductible only for an insurance claim, so its refusal is dropped with
    // a change of coverage. The insurer, claim number and deductible text stay in the form and
    // come back if the claim is chosen again.
    onFormChanged(std::move(form), {ServiceOrderCaseDetailsFieldENUM::deductible});
}

void ServiceOrderCaseDetailsCubit::onInsurerChanged(QString customerUid)
{
    ServiceOrderCaseDetailsForm form = state().form;
    form.insurerCustomerUid = std::move(customerUid);
    onFormChanged(std::move(form));
}

void ServiceOrderCaseDetailsCubit::onClaimNumberChanged(QString text)
{
    ServiceOrderCaseDetailsForm form = state().form;
    form.claimNumber = std::move(text);
    onFormChanged(std::move(form));
}

void ServiceOrderCaseDetailsCubit::onDeductibleChanged(QString text)
{
    ServiceOrderCaseDetailsForm form = state().form;
    form.deductibleText = std::move(text);
    onFormChanged(std::move(form), {ServiceOrderCaseDetailsFieldENUM::deductible});
}

void ServiceOrderCaseDetailsCubit::onExternalServiceNumberChanged(QString text)
{
    ServiceOrderCaseDetailsForm form = state().form;
    form.externalServiceNumber = std::move(text);
    onFormChanged(std::move(form));
}

void ServiceOrderCaseDetailsCubit::onMaxPriceChanged(QString text)
{
    ServiceOrderCaseDetailsForm form = state().form;
    form.maxPriceText = std::move(text);
    onFormChanged(std::move(form), {ServiceOrderCaseDetailsFieldENUM::maxPrice});
}

void ServiceOrderCaseDetailsCubit::onEstimatedPriceChanged(QString text)
{
    ServiceOrderCaseDetailsForm form = state().form;
    form.estimatedPriceText = std::move(text);
    onFormChanged(std::move(form), {ServiceOrderCaseDetailsFieldENUM::estimatedPrice});
}

void ServiceOrderCaseDetailsCubit::onJobTypeToggled(QString serviceJobTypeUid)
{
    ServiceOrderCaseDetailsForm form = state().form;
    if (form.serviceJobTypeUids.contains(serviceJobTypeUid))
        form.serviceJobTypeUids.removeAll(serviceJobTypeUid);
    else
        form.serviceJobTypeUids.append(std::move(serviceJobTypeUid));
    onFormChanged(std::move(form));
}

void ServiceOrderCaseDetailsCubit::onReadyAtEstimateTimeChanged(QString text)
{
    ServiceOrderCaseDetailsForm form = state().form;
    form.readyAtEstimateTimeText = text.trimmed();
    // A time typed without a day can leave the day refused, so an edit of the time clears both
    // refusals.
    onFormChanged(
        std::move(form),
        {ServiceOrderCaseDetailsFieldENUM::readyAtEstimateDay, ServiceOrderCaseDetailsFieldENUM::readyAtEstimateTime});
}

QCoro::Task<void> ServiceOrderCaseDetailsCubit::onReadyAtEstimateDayChanged(std::optional<QDate> day,
                                                                            std::optional<qint64> storeWarningCount)
{
    auto self = selfPtr(this);
    auto change = changeReadyAtEstimate(day, storeWarningCount, state().form.readyAtEstimateTimeText);
    co_await std::move(change);
}

QCoro::Task<void> ServiceOrderCaseDetailsCubit::onReadyAtEstimateQuickPicked(ServiceIntakeReadyQuickPickENUM pick,
                                                                             std::optional<qint64> storeWarningCount)
{
    auto self = selfPtr(this);
    const ServiceIntakeReadyChoice choice = serviceIntakeReadyQuickPick(pick, appClock().now(), m_inputs.zone);
    auto change = changeReadyAtEstimate(choice.day, storeWarningCount, choice.time);
    co_await std::move(change);
}

QCoro::Task<void> ServiceOrderCaseDetailsCubit::onReadyAtEstimateCleared()
{
    auto self = selfPtr(this);
    auto change = changeReadyAtEstimate(std::nullopt, std::nullopt, QString());
    co_await std::move(change);
}

std::optional<QDate> ServiceOrderCaseDetailsCubit::servedReadyAtEstimateDay() const
{
    const std::optional<api::DateTime>& estimate = state().serviceOrder.readyAtEstimate;
    if (!estimate)
        return std::nullopt;
    return serviceIntakeReadyChoiceOf(estimate->toQDateTime(), m_inputs.zone).day;
}

QCoro::Task<void> ServiceOrderCaseDetailsCubit::changeReadyAtEstimate(std::optional<QDate> day,
                                                                      std::optional<qint64> storeWarningCount,
                                                                      QString timeText)
{
    auto self = selfPtr(this);
    // Compared before onFormChanged replaces the form; afterwards the days would be equal. A
    // change of time alone keeps the counts, while a change of day removes them at once, so the
    // old day's warning does not stand while the new day is read.
    const bool dayChanged = day != state().form.readyAtEstimateDay;
    ServiceOrderCaseDetailsForm form = state().form;
    form.readyAtEstimateDay = day;
    form.readyAtEstimateTimeText = timeText.trimmed();
    std::optional<Wrapped<ServiceIntakeCounts>> counts;
    if (dayChanged)
        counts = Wrapped<ServiceIntakeCounts>{};
    onFormChanged(
        std::move(form),
        {ServiceOrderCaseDetailsFieldENUM::readyAtEstimateDay, ServiceOrderCaseDetailsFieldENUM::readyAtEstimateTime},
        counts);
    // No counts are read for a cleared day or for the day the case already has. With the case on
    // the 12th, picking the 14th starts a read, and going back to the 12th only removes the
    // counts.
    if (!dayChanged || !day || day == servedReadyAtEstimateDay())
        co_return;
    // Numbers the reads so that a late answer is dropped. Picking the 14th, the 15th and the 14th
    // again starts reads 1, 2 and 3; answer 1 has the right day but not the latest number. The
    // comparison of the day covers a change that started no read, such as clearing the date.
    const int generation = ++m_busyDayGeneration;
    auto read = busyDayCountsOn(*day, storeWarningCount);
    const std::optional<ServiceIntakeCounts> answer = co_await std::move(read);
    if (m_busyDayGeneration != generation || state().form.readyAtEstimateDay != day)
        co_return;
    ServiceOrderCaseDetailsState next = state();
    next.busyDayCounts = Wrapped<ServiceIntakeCounts>{answer};
    emit(std::move(next));
}

QCoro::Task<std::optional<ServiceIntakeCounts>>
ServiceOrderCaseDetailsCubit::busyDayCountsOn(QDate day, std::optional<qint64> storeWarningCount)
{
    auto self = selfPtr(this);
    // A reference into the state, used only before the wait, since an emit during it can replace
    // what it refers to. With neither a type limit nor a store limit there is nothing to compare,
    // so no request is made.
    const AsyncData<ServiceType>& type = state().serviceType;
    const bool typeLimit = type.data && type.data->dueWarningCount.has_value();
    if (!typeLimit && !storeWarningCount)
        co_return std::nullopt;
    const ServiceOrderCountsRequest request =
        serviceIntakeBusyDayCountsRequest(day, m_inputs.serviceTypeUid, m_inputs.viewingStoreUid, m_inputs.zone);
    auto read = AsyncData<ServiceIntakeCounts>::guard([&]() -> QCoro::Task<ServiceIntakeCounts> {
        const ServiceOrderCounts counts =
            co_await m_inputs.service.getCountOfServiceOrders(request, m_inputs.user.tenantUid);
        co_return serviceIntakeBusyDayCounts(counts);
    });
    const AsyncData<ServiceIntakeCounts> counts = co_await std::move(read);
    co_return counts.data;
}

// Ends as refused, complete, failed, or idle again with a rebased form. The dialog closes when
// save turns complete, so that is set only when nothing is left to write, which includes a form
// that never differed from the case.
QCoro::Task<void> ServiceOrderCaseDetailsCubit::onSaved(std::function<bool()> dateFieldValidates)
{
    auto self = selfPtr(this);
    if (state().save.isInProgress())
        co_return;
    const QList<ServiceOrderCaseDetailsFieldENUM> refused =
        serviceOrderCaseDetailsRefusedFields(state().form, dateFieldValidates());
    if (!refused.isEmpty()) {
        ServiceOrderCaseDetailsState next = state();
        next.refusedFields = QSet<ServiceOrderCaseDetailsFieldENUM>(refused.begin(), refused.end());
        next.save = AsyncState<>::idle();
        emit(std::move(next));
        co_return;
    }
    const std::optional<ServiceOrderUpdate> update =
        serviceOrderCaseDetailsUpdate(state().serviceOrder, state().form, m_inputs.zone);
    if (!update) {
        ServiceOrderCaseDetailsState next = state();
        next.save = AsyncState<>::complete();
        emit(std::move(next));
        co_return;
    }
    {
        ServiceOrderCaseDetailsState next = state();
        next.save = AsyncState<>::inProgress();
        emit(std::move(next));
    }
    const ServiceOrderCaseDetailsForm sent = state().form;
    auto write = m_inputs.onFieldsUpdated(*update);
    const AsyncState<> result = co_await std::move(write);
    // A result that is neither failed nor complete is also taken as a failure. The form keeps its
    // edits, so the save can be tried again.
    if (result.isError() || !result.isComplete()) {
        const QString text = result.error.value_or(QString());
        ServiceOrderCaseDetailsState next = state();
        next.save = AsyncState<>::failed(text.isEmpty() ? AppLocalizations::current().somethingWentWrong() : text);
        emit(std::move(next));
        co_return;
    }
    const bool valid = dateFieldValidates();
    ServiceOrderCaseDetailsState next = state();
    if (next.form == sent && valid) {
        next.save = AsyncState<>::complete();
        emit(std::move(next));
        co_return;
    }
    // Edited during the save: the edits are kept on top of the case the save produced.
    const ServiceOrder latest =
        m_inputs.currentCase ? m_inputs.currentCase().value_or(next.serviceOrder) : next.serviceOrder;
    // The form that was sent tells which edits came later. If claim number 10 was sent and 101
    // typed during the write, 101 still differs from the saved case, and the dialog stays open
    // with it.
    const ServiceOrderCaseDetailsForm rebased =
        serviceOrderCaseDetailsRebasedForm(latest, next.form, sent, m_inputs.zone);
    // The later edits may already match what the case now holds; then nothing is left to send and
    // the save is complete.
    if (!serviceOrderCaseDetailsUpdate(latest, rebased, m_inputs.zone)
        && serviceOrderCaseDetailsRefusedFields(rebased, valid).isEmpty()) {
        next.save = AsyncState<>::complete();
        emit(std::move(next));
        co_return;
    }
    // The sent day is now the case's own, whose counts are not shown, as in changeReadyAtEstimate.
    // A day picked during the write keeps its counts.
    if (next.form.readyAtEstimateDay == sent.readyAtEstimateDay)
        next.busyDayCounts = Wrapped<ServiceIntakeCounts>{};
    // The base for the next difference; with the old one, a later save would send fields that are
    // already written.
    next.serviceOrder = latest;
    next.form = rebased;
    next.save = AsyncState<>::idle();
    emit(std::move(next));
}

} // namespace tallyra
