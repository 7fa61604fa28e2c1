/*
 * Turns a case, its events, its job types and its sales orders into the answers a status change
 * needs; the functions keep no state, so the result depends on the arguments alone. On the
 * checklist side, serviceOrderOwedChecklists builds what is owed, serviceOrderChecklistResults
 * turns the answers given to it into results, and serviceOrderChecklistSignature makes a text key
 * of them. On the money side, serviceOrderStatusSaleFirst asks serviceOrderLinesNeedingPayment,
 * which reads the counts that serviceOrderFinishMoney gathers per line. The two terms checks read
 * a caught failure through statusCodeOf and compare it with 409.
 */
#include "service/service_order_case/rules/service_order_status_change.h"

#include <QHash>
#include <algorithm>
#include <nlohmann/json.hpp>

#include "data/repository/exceptions.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/rules/service_order_terms.h"

namespace tallyra {

namespace {

bool statusChangeIsChecklistEvent(const ServiceEvent& event)
{
    return event.eventType == ServiceEventTypeENUM::checklistCompleted
        || event.eventType == ServiceEventTypeENUM::checklistSkipped;
}

// The latest wins; of one instant, the smallest uid.
std::optional<ServiceEvent> latestIntakeChecklistEvent(const QList<ServiceEvent>& events)
{
    QList<ServiceEvent> intake;
    // An event without a job type uid belongs to the intake checklist; the others belong to the
    // job type they name.
    for (const ServiceEvent& event : events)
        if (statusChangeIsChecklistEvent(event) && event.serviceJobTypeUid.isEmpty())
            intake.append(event);
    if (intake.isEmpty())
        return std::nullopt;
    std::stable_sort(intake.begin(), intake.end(), [](const ServiceEvent& a, const ServiceEvent& b) {
        if (a.createdAt != b.createdAt)
            return a.createdAt < b.createdAt;
        // The uids sort in falling order because the caller takes the last entry: events "a" and
        // "b" of one instant end up as b, a, and "a" wins.
        return a.serviceEventUid > b.serviceEventUid;
    });
    return intake.last();
}

// Gives one entry per item in the order of the items, so an index fits both lists. A stored "not
// checked" is an answer too; an entry is none only where nothing is stored.
QList<std::optional<bool>> storedAnswersOf(const ServiceOrder& serviceOrder, const QList<QString>& items,
                                           const QString& checklistUid)
{
    QList<std::optional<bool>> answers;
    for (const QString& item : items) {
        const auto stored = serviceOrderChecklistStoredAnswer(serviceOrder.checklistAnswers, checklistUid, item);
        answers.append(stored ? std::optional<bool>(stored->checked) : std::nullopt);
    }
    return answers;
}

// An exception_ptr can only be looked into by rethrowing it. A null failure or another exception
// type gives none, which never equals 409, and leaves code untouched.
std::optional<int> statusCodeOf(const std::exception_ptr& failure, std::optional<QString>* code = nullptr)
{
    if (!failure)
        return std::nullopt;
    try {
        std::rethrow_exception(failure);
    } catch (const TallyraCoreApiException& e) {
        if (code)
            *code = e.errorCode();
        return e.statusCode();
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace

qint64 ServiceOrderFinishMoney::unsettledTotal() const
{
    qint64 sum = 0;
    for (const auto& sale : unsettledSales)
        sum += sale.remaining;
    return sum;
}

std::optional<qint64> ServiceOrderFinishMoney::leftToPayTotal() const
{
    // The prepayment decides first, even when sales are unsettled. Without one, sales with 5000
    // and 2500 remaining give 7500, while a single sale gives none. Lines without a sale are not
    // part of either figure.
    if (prepaidAmount > 0)
        return amountDue;
    if (unsettledSales.size() >= 2)
        return unsettledTotal();
    return std::nullopt;
}

// Leaves out deprecated statuses, the current one and those of an external workshop, and keeps the
// given order.
QList<ServiceStatus> serviceOrderStatusChoices(const QList<ServiceStatus>& statuses, const QString& currentStatusUid)
{
    QList<ServiceStatus> choices;
    for (const ServiceStatus& status : statuses)
        if (!status.deprecated && status.serviceStatusUid != currentStatusUid
            && status.serviceState != ServiceStateENUM::atExternalWorkshop)
            choices.append(status);
    return choices;
}

QList<ServiceOrderStatusGroup> serviceOrderStatusGroups(const QList<ServiceStatus>& statuses)
{
    using S = ServiceStateENUM;
    // This list sets the order of the groups, while statuses inside a group keep their given
    // order. A state missing here would drop its statuses without a trace, so a new enum value
    // needs a place in it.
    static const S kOrder[] = {
        S::awaitingProduct,    S::notStarted,     S::inTransit, S::inProgress, S::waitingCustomer, S::waitingSupplier,
        S::atExternalWorkshop, S::readyForPickup, S::complete,  S::cancelled,  S::unknown};
    QList<ServiceOrderStatusGroup> groups;
    for (const S state : kOrder) {
        ServiceOrderStatusGroup group{state, {}};
        for (const ServiceStatus& status : statuses)
            if (status.serviceState == state)
                group.statuses.append(status);
        if (!group.statuses.isEmpty())
            groups.append(group);
    }
    return groups;
}

// Without any intake event the checklist is owed even if its answers are all stored. A latest
// event of skipped settles it; a latest event of completed settles it only while each current item
// has a stored answer, so an item added afterwards makes it owed again.
bool serviceOrderOwesIntakeChecklist(const ServiceOrder& serviceOrder, const QList<ServiceEvent>& events)
{
    if (serviceOrder.intakeChecklistItems.isEmpty())
        return false;
    const auto latest = latestIntakeChecklistEvent(events);
    if (!latest)
        return true;
    if (latest->eventType == ServiceEventTypeENUM::checklistSkipped)
        return false;
    const auto stored = storedAnswersOf(serviceOrder, serviceOrder.intakeChecklistItems, QString());
    return std::any_of(stored.begin(), stored.end(), [](const auto& a) { return !a.has_value(); });
}

// A result with a read error means the owed checklists are not known, which differs from an empty
// list that owes nothing. Each read is demanded only once the case turns out to need it.
ServiceOrderOwedChecklists serviceOrderOwedChecklists(const AsyncData<QList<ServiceEvent>>& events,
                                                      const AsyncData<QList<ServiceJobType>>& jobTypes,
                                                      const AppLocalizations& l, const ServiceOrder& serviceOrder,
                                                      const QSet<QString>& landedChecklistUids)
{
    const bool hasRefs = !serviceOrder.serviceJobTypes.isEmpty();
    const bool hasIntake = !serviceOrder.intakeChecklistItems.isEmpty();
    if (!hasRefs && !hasIntake)
        return {};
    // Missing data without an error still sets an empty error text, so the result counts as not
    // known. A case with only an intake checklist goes on without the job types.
    if (hasRefs && !jobTypes.data)
        return {{}, jobTypes.error.value_or(QString())};

    QHash<QString, ServiceJobType> byUid;
    if (jobTypes.data)
        for (const ServiceJobType& jobType : *jobTypes.data)
            byUid.insert(jobType.serviceJobTypeUid, jobType);

    // A job type that is not in the list counts as asking nothing. If nobody asks, the answer is
    // "nothing owed" without waiting for the events.
    const bool someJobTypeAsks = std::any_of(serviceOrder.serviceJobTypes.begin(), serviceOrder.serviceJobTypes.end(),
                                             [&](const ServiceJobTypeRef& ref) {
                                                 const auto it = byUid.constFind(ref.serviceJobTypeUid);
                                                 return it != byUid.constEnd() && !it->checklistItems.isEmpty();
                                             });
    if (!hasIntake && !someJobTypeAsks)
        return {};
    if (!events.data)
        return {{}, events.error.value_or(QString())};

    // Joins the checklists the caller reports as landed with those the events record. For a job
    // type one completed or skipped event is enough, without a look at the stored answers; intake
    // events stay out because serviceOrderOwesIntakeChecklist judges them.
    QSet<QString> landed = landedChecklistUids;
    for (const ServiceEvent& event : *events.data)
        if (statusChangeIsChecklistEvent(event) && !event.serviceJobTypeUid.isEmpty())
            landed.insert(event.serviceJobTypeUid);

    ServiceOrderOwedChecklists owed;
    QSet<QString> seen;
    for (const ServiceJobTypeRef& ref : serviceOrder.serviceJobTypes) {
        const auto it = byUid.constFind(ref.serviceJobTypeUid);
        // A job type listed twice on the case is owed once: refs A, A, B with B landed give one
        // checklist, A.
        if (it == byUid.constEnd() || it->checklistItems.isEmpty() || landed.contains(ref.serviceJobTypeUid)
            || seen.contains(ref.serviceJobTypeUid))
            continue;
        seen.insert(ref.serviceJobTypeUid);
        ServiceOrderOwedChecklist checklist;
        checklist.serviceJobTypeUid = ref.serviceJobTypeUid;
        checklist.title = !ref.name.isEmpty() ? ref.name : !it->name.isEmpty() ? it->name : ref.serviceJobTypeUid;
        checklist.items = it->checklistItems;
        checklist.storedAnswers = storedAnswersOf(serviceOrder, it->checklistItems, ref.serviceJobTypeUid);
        owed.checklists.append(checklist);
    }
    // The empty uid stands for the intake checklist in the caller's set, and the entry added here
    // keeps its job type uid empty to match. It comes after the job types.
    if (!landedChecklistUids.contains(QString()) && serviceOrderOwesIntakeChecklist(serviceOrder, *events.data)) {
        ServiceOrderOwedChecklist intake;
        intake.title = l.serviceOrderChecklistIntakeTitle();
        intake.items = serviceOrder.intakeChecklistItems;
        intake.storedAnswers = storedAnswersOf(serviceOrder, serviceOrder.intakeChecklistItems, QString());
        owed.checklists.append(intake);
    }
    return owed;
}

// The answers run parallel to the owed items, including those already stored. With items x, y, z,
// where only x is stored, the answers none, false, true give y false and z true; a list that ends
// after y gives none. If all items are stored, the result is an empty list, not none.
std::optional<QList<ServiceEventChecklistResult>>
serviceOrderChecklistResults(const ServiceOrderOwedChecklist& owed, const QList<std::optional<bool>>& answers)
{
    QList<ServiceEventChecklistResult> results;
    for (qsizetype i = 0; i < owed.items.size(); ++i) {
        if (i < owed.storedAnswers.size() && owed.storedAnswers[i])
            continue;
        const std::optional<bool> live = i < answers.size() ? answers[i] : std::nullopt;
        if (!live)
            return std::nullopt;
        results.append({owed.items[i], *live});
    }
    return results;
}

int serviceOrderChecklistUnansweredCount(const QList<std::optional<bool>>& answers)
{
    return int(std::count_if(answers.begin(), answers.end(), [](const auto& a) { return !a.has_value(); }));
}

// Equal input gives equal text, and JSON quoting keeps the parts from running together. Completed
// with x checked and the note " ok " gives ["u1","completed",[["x",true]],"ok"]. A skip leaves the
// results out, so changed answers do not change its signature, and a blank note counts as no note.
QString serviceOrderChecklistSignature(const QString& note, ServiceChecklistOutcomeENUM outcome,
                                       const QList<ServiceEventChecklistResult>& results, const QString& checklistUid)
{
    nlohmann::json signature = nlohmann::json::array();
    signature.push_back(checklistUid.toStdString());
    signature.push_back(outcome == ServiceChecklistOutcomeENUM::completed ? "completed" : "skipped");
    if (outcome == ServiceChecklistOutcomeENUM::completed) {
        nlohmann::json list = nlohmann::json::array();
        for (const ServiceEventChecklistResult& result : results)
            list.push_back(nlohmann::json::array({result.item.toStdString(), result.checked}));
        signature.push_back(list);
    }
    const QString trimmed = note.trimmed();
    if (!trimmed.isEmpty())
        signature.push_back(trimmed.toStdString());
    return QString::fromStdString(signature.dump());
}

std::optional<ServiceOrderFinishMoney> serviceOrderFinishMoney(const QList<ServiceOrderItem>& lines,
                                                               const QList<Order>& salesOrders,
                                                               std::optional<qint64> amountDue, qint64 prepaidAmount)
{
    QHash<QString, Order> byUid;
    for (const Order& order : salesOrders)
        byUid.insert(order.orderUid, order);

    ServiceOrderFinishMoney money;
    for (const ServiceOrderItem& line : lines) {
        const auto it = byUid.constFind(line.salesOrderUid);
        // The iterator may be read only when this is true; the conditions below test it first.
        const bool read = !line.salesOrderUid.isEmpty() && it != byUid.constEnd();
        // A line on a canceled order counts as having no sale. Lines of 10000 without a sale, 5000
        // on a canceled one and 0 without a sale give a total of 15000 and a count of 2.
        if (line.salesOrderUid.isEmpty() || (read && it->orderState == OrderOrderStateENUM::canceled)) {
            money.noSaleTotal += line.totalPrice;
            if (line.totalPrice != 0)
                ++money.noSaleLineCount;
        } else if (!read) {
            ++money.uncheckedLineCount;
        } else if (it->settleState != OrderSettleStateENUM::complete) {
            const ServiceOrderUnsettledSale sale{it->orderUid, it->orderNumber, it->settlementTotals.remaining};
            // Several lines can share one sale, and remaining belongs to the whole order. Keeping
            // one entry per order stops two lines on a sale with 5000 remaining from adding up to
            // 10000.
            auto existing = std::find_if(money.unsettledSales.begin(), money.unsettledSales.end(),
                                         [&](const auto& s) { return s.orderUid == sale.orderUid; });
            if (existing != money.unsettledSales.end())
                *existing = sale;
            else
                money.unsettledSales.append(sale);
        }
    }
    // A prepayment or an amount due alone does not produce a result; some line must be open.
    if (money.noSaleLineCount == 0 && money.unsettledSales.isEmpty() && money.uncheckedLineCount == 0)
        return std::nullopt;
    money.prepaidAmount = prepaidAmount;
    money.amountDue = amountDue;
    return money;
}

std::optional<ServiceOrderPaymentNeeded> serviceOrderLinesNeedingPayment(const QList<ServiceOrderItem>& lines,
                                                                         const QList<Order>& salesOrders)
{
    QList<ServiceOrderItem> priced;
    for (const ServiceOrderItem& line : lines)
        if (line.totalPrice != 0)
            priced.append(line);
    const auto money = serviceOrderFinishMoney(priced, salesOrders);
    // Unsettled and unread sales do not ask for payment here: a single line whose order was not
    // read gives none.
    if (!money || money->noSaleLineCount == 0)
        return std::nullopt;
    return ServiceOrderPaymentNeeded{money->noSaleLineCount, money->noSaleTotal};
}

std::optional<ServiceOrderPaymentNeeded> serviceOrderStatusSaleFirst(ServiceStateENUM currentState,
                                                                     const QList<ServiceOrderItem>& lines,
                                                                     const QList<Order>& salesOrders,
                                                                     const ServiceStatus& status)
{
    // Applies only on entering the ready state; a move from one ready status to another asks for
    // nothing.
    if (status.serviceState == ServiceStateENUM::readyForPickup && currentState != ServiceStateENUM::readyForPickup)
        return serviceOrderLinesNeedingPayment(lines, salesOrders);
    return std::nullopt;
}

std::optional<ServiceOrderAway> serviceOrderStatusAway(const ServiceOrder& serviceOrder, const ServiceStatus& status)
{
    // An empty location differs from the case's store too, so a unit in transit counts as away.
    if (status.serviceState == ServiceStateENUM::complete && serviceOrder.locationStoreUid != serviceOrder.storeUid)
        return ServiceOrderAway{serviceOrder.storeUid, serviceOrder.locationStoreUid,
                                serviceOrder.locationExternalWorkshopName};
    return std::nullopt;
}

bool serviceOrderTermsAlreadyAccepted(const std::exception_ptr& failure)
{
    std::optional<QString> code;
    // The left side of && runs first and fills code before the right side reads it.
    return statusCodeOf(failure, &code) == 409 && code == QStringLiteral("ErrTermsAlreadyAccepted");
}

bool serviceOrderTermsHoldTheMove(const std::exception_ptr& failure, const ServiceOrder& serviceOrder,
                                  const ServiceStatus& status, std::optional<bool> termsAcceptanceRequired)
{
    // An unknown setting counts as required; only an explicit false rules the terms out. The
    // refusal must also meet a move into progress from another state, with terms present and not
    // accepted.
    return termsAcceptanceRequired != false && statusCodeOf(failure) == 409
        && status.serviceState == ServiceStateENUM::inProgress
        && serviceOrder.serviceState != ServiceStateENUM::inProgress && serviceOrderHasTerms(serviceOrder)
        && !serviceOrder.termsAccepted;
}

QString serviceOrderStatusChangeSignature(const QString& statusUid)
{
    return QString::fromStdString(nlohmann::json::array({statusUid.toStdString()}).dump());
}

} // namespace tallyra
