/*
 * Turns the job types, intake items and stored answers of a case into checklist blocks, and
 * derives from them what is counted, opened and shown. Answers are found by job type uid and exact
 * item text, with the empty uid standing for the intake checklist throughout. An answer is none,
 * true or false, and false is a given answer that failed, not an open one. A row puts an answer
 * being written over the stored one until the case itself has changed.
 */
#include "service/service_order_case/rules/service_order_checklist_card.h"

#include <QHash>
#include <QSet>
#include <nlohmann/json.hpp>

#include "core/time/date_labels.h"
#include "core/time/date_utils.h"
#include "data/models/service/service_configuration.h"
#include "l10n/app_localizations.h"

namespace tallyra {

namespace ServiceOrderChecklistStageENUMX {
ServiceOrderChecklistStageENUM of(ServiceStateENUM state)
{
    switch (state) {
    case ServiceStateENUM::inProgress:
    case ServiceStateENUM::waitingCustomer:
    case ServiceStateENUM::waitingSupplier:
        return ServiceOrderChecklistStageENUM::work;
    case ServiceStateENUM::awaitingProduct:
    case ServiceStateENUM::notStarted:
    case ServiceStateENUM::inTransit:
        return ServiceOrderChecklistStageENUM::beforeWork;
    // Every state not named above lands here, readyForPickup, complete and cancelled among them,
    // and so would a newly added one, without a compiler warning.
    default:
        return ServiceOrderChecklistStageENUM::afterWork;
    }
}
} // namespace ServiceOrderChecklistStageENUMX

// The answers true, false and none give total 3, answered 2 and failed 1.
ServiceOrderChecklistTally ServiceOrderChecklistTally::of(const QList<std::optional<bool>>& answers)
{
    ServiceOrderChecklistTally tally;
    tally.total = int(answers.size());
    for (const auto& answer : answers) {
        if (answer)
            ++tally.answered;
        if (answer && !*answer)
            ++tally.failed;
    }
    return tally;
}

// True when each item has a stored answer, a failed one included, and also when there are no
// items.
bool ServiceOrderOwedChecklist::asksNothing() const
{
    for (const auto& answer : storedAnswers)
        if (!answer)
            return false;
    return true;
}

QList<ServiceOrderChecklistBlock> serviceOrderChecklistBlocks(const QList<ServiceJobType>& jobTypes,
                                                              const AppLocalizations& l,
                                                              const ServiceOrder& serviceOrder)
{
    QHash<QString, ServiceJobType> byUid;
    // With duplicate uids the last job type replaces the earlier ones.
    for (const ServiceJobType& jobType : jobTypes)
        byUid.insert(jobType.serviceJobTypeUid, jobType);

    const auto itemsOf = [&](const QList<QString>& texts, const QString& uid) {
        QList<ServiceOrderChecklistItem> items;
        for (const QString& text : texts)
            items.append({text, serviceOrderChecklistStoredAnswer(serviceOrder.checklistAnswers, uid, text)});
        return items;
    };

    QList<ServiceOrderChecklistBlock> blocks;
    QSet<QString> done;
    for (const ServiceJobTypeRef& ref : serviceOrder.serviceJobTypes) {
        const auto it = byUid.constFind(ref.serviceJobTypeUid);
        // Skips references to job types not in the list, those without items, and repeats; the
        // first reference sets the block's place and title.
        if (it == byUid.constEnd() || it->checklistItems.isEmpty() || done.contains(ref.serviceJobTypeUid))
            continue;
        done.insert(ref.serviceJobTypeUid);
        const QString title = !ref.name.isEmpty() ? ref.name : !it->name.isEmpty() ? it->name : ref.serviceJobTypeUid;
        blocks.append({ref.serviceJobTypeUid, title, itemsOf(it->checklistItems, ref.serviceJobTypeUid)});
    }
    // The intake block comes last. Its null uid equals an empty one in Qt comparisons, so it finds
    // answers stored with an empty job type uid.
    if (!serviceOrder.intakeChecklistItems.isEmpty())
        blocks.append(
            {QString(), l.serviceOrderChecklistIntakeTitle(), itemsOf(serviceOrder.intakeChecklistItems, {})});
    return blocks;
}

std::optional<ServiceOrderChecklistAnswer>
serviceOrderChecklistStoredAnswer(const QList<ServiceOrderChecklistAnswer>& answers, const QString& serviceJobTypeUid,
                                  const QString& item)
{
    // The first match wins. The text must be identical, so an item reworded in its job type no
    // longer finds its earlier answer and shows as open.
    for (const ServiceOrderChecklistAnswer& answer : answers)
        if (answer.serviceJobTypeUid == serviceJobTypeUid && answer.item == item)
            return answer;
    return std::nullopt;
}

// JSON quoting keeps different pairs apart: joined by a comma, "a" with "b,c" and "a,b" with "c"
// would give the same key. The uid comes first in the array although it is the second parameter.
QString serviceOrderChecklistItemKey(const QString& item, const QString& serviceJobTypeUid)
{
    const nlohmann::json pair = nlohmann::json::array({serviceJobTypeUid.toStdString(), item.toStdString()});
    return QString::fromStdString(pair.dump());
}

// Finds the first block with an unanswered item, during the work stage only. The result may hold
// an empty uid, meaning the intake block, so test whether it has a value, not whether the text is
// empty.
std::optional<QString> serviceOrderChecklistFirstOpenBlock(const QList<ServiceOrderChecklistBlock>& blocks,
                                                           ServiceOrderChecklistStageENUM stage)
{
    if (stage != ServiceOrderChecklistStageENUM::work)
        return std::nullopt;
    for (const ServiceOrderChecklistBlock& block : blocks) {
        QList<std::optional<bool>> answers;
        for (const ServiceOrderChecklistItem& item : block.items)
            answers.append(item.storedAnswer ? std::optional<bool>(item.storedAnswer->checked) : std::nullopt);
        const auto tally = ServiceOrderChecklistTally::of(answers);
        if (tally.answered != tally.total)
            return block.serviceJobTypeUid;
    }
    return std::nullopt;
}

// Looks at the references alone, so a case whose job types have no items gives true here yet gets
// no blocks.
bool serviceOrderCarriesChecklists(const ServiceOrder& serviceOrder)
{
    return !serviceOrder.serviceJobTypes.isEmpty() || !serviceOrder.intakeChecklistItems.isEmpty();
}

QList<ServiceStatus> serviceOrderChecklistStartStatuses(const QList<ServiceStatus>& statuses)
{
    QList<ServiceStatus> start;
    for (const ServiceStatus& status : statuses)
        if (!status.deprecated && status.serviceState == ServiceStateENUM::inProgress)
            start.append(status);
    return start;
}

ServiceOrderChecklistShownItem serviceOrderChecklistShownItem(const ServiceOrderChecklistItem& item,
                                                              const std::optional<ServiceOrderChecklistGiven>& given,
                                                              const ServiceOrder& current)
{
    ServiceOrderChecklistShownItem shown;
    shown.item = item.item;
    // While saving, the given answer shows at once and landedChecked keeps the one shown before.
    // The stored details stay unset because they describe another answer.
    if (given && given->isSaving) {
        shown.checked = given->checked;
        shown.landedChecked = given->landedChecked;
        shown.isSaving = true;
        return shown;
    }
    const std::optional<bool> stored =
        item.storedAnswer ? std::optional<bool>(item.storedAnswer->checked) : std::nullopt;
    // After the write lands, the given answer stays only while the case still equals the one it
    // landed on; any change to the case lets the stored answer take over. With false stored and
    // true given, the row shows true without stored details. If both agree, the stored branch
    // below supplies them.
    if (given && given->landedOn && *given->landedOn == current && given->checked != stored) {
        shown.checked = given->checked;
        shown.landedChecked = given->checked;
        return shown;
    }
    shown.checked = stored;
    shown.landedChecked = stored;
    shown.storedAnswer = item.storedAnswer;
    return shown;
}

QString formatServiceOrderChecklistAnsweredAt(const QDateTime& answeredAt, const QString& locale,
                                              const AppLocalizations& l, const QDateTime& now, const QTimeZone& zone)
{
    // Both instants are turned into days of the zone first. At UTC+1, an answer at 23:30 UTC seen
    // at 00:10 UTC falls on one local day and reads "00:30".
    if (zonedDay(answeredAt, zone) == zonedDay(now, zone)) {
        const TimeOfDay time = zonedTimeOfDay(answeredAt, zone);
        return QStringLiteral("%1:%2")
            .arg(time.hour, 2, 10, QLatin1Char('0'))
            .arg(time.minute, 2, 10, QLatin1Char('0'));
    }
    return formatServiceReadyDay(answeredAt, locale, l, now, zone);
}

} // namespace tallyra
