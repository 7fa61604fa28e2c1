#pragma once

// The checklists of a case: which blocks it shows and in which order, its checklist stage, the
// key of one answer, counts, the block opened first, the statuses that start the work, what a row
// shows while an answer is written, and the shapes a status change asks for and is handed.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>
#include <optional>

#include "core/enums/service_enums.h"
#include "data/models/service/service_event.h"
#include "data/models/service/service_order.h"

namespace tallyra {

class AppLocalizations;
struct ServiceJobType;
struct ServiceStatus;

enum class ServiceOrderChecklistStageENUM { beforeWork, work, afterWork };

namespace ServiceOrderChecklistStageENUMX {
ServiceOrderChecklistStageENUM of(ServiceStateENUM state);
}

struct ServiceOrderChecklistItem {
    QString item;
    std::optional<ServiceOrderChecklistAnswer> storedAnswer;

    bool operator==(const ServiceOrderChecklistItem&) const = default;
};

struct ServiceOrderChecklistBlock {
    // The empty text for the intake checklist.
    QString serviceJobTypeUid;
    QString title;
    QList<ServiceOrderChecklistItem> items;

    bool operator==(const ServiceOrderChecklistBlock&) const = default;
};

struct ServiceOrderChecklistTally {
    int answered = 0;
    int total = 0;
    int failed = 0;

    static ServiceOrderChecklistTally of(const QList<std::optional<bool>>& answers);

    bool operator==(const ServiceOrderChecklistTally&) const = default;
};

// An answer given here whose effect is not yet part of the case shown.
struct ServiceOrderChecklistGiven {
    std::optional<bool> checked;
    // While saving the answer shown before; once landed the given one.
    std::optional<bool> landedChecked;
    bool isSaving = false;
    // The case current when the write landed; none while saving.
    std::optional<ServiceOrder> landedOn;

    bool operator==(const ServiceOrderChecklistGiven&) const = default;
};

struct ServiceOrderChecklistShownItem {
    QString item;
    std::optional<bool> checked;
    std::optional<bool> landedChecked;
    bool isSaving = false;
    // Only while the stored answer is what the row shows.
    std::optional<ServiceOrderChecklistAnswer> storedAnswer;

    bool operator==(const ServiceOrderChecklistShownItem&) const = default;
};

// A checklist a status change still asks for.
struct ServiceOrderOwedChecklist {
    QString serviceJobTypeUid;
    QString title;
    QList<QString> items;
    // Parallel to items: the stored answer of each, or none.
    QList<std::optional<bool>> storedAnswers;

    bool asksNothing() const;

    bool operator==(const ServiceOrderOwedChecklist&) const = default;
};

struct ServiceOrderOwedChecklists {
    QList<ServiceOrderOwedChecklist> checklists;
    // Set (the list then empty) when a read the decision needs failed: its text, or empty.
    std::optional<QString> readError;

    bool operator==(const ServiceOrderOwedChecklists&) const = default;
};

// One checklist as the prompt hands it to the status change; the note exactly as typed.
struct ServiceOrderChecklistSubmission {
    QString serviceJobTypeUid;
    ServiceChecklistOutcomeENUM outcome = ServiceChecklistOutcomeENUM::completed;
    QList<ServiceEventChecklistResult> results;
    QString note;

    bool operator==(const ServiceOrderChecklistSubmission&) const = default;
};

QList<ServiceOrderChecklistBlock> serviceOrderChecklistBlocks(const QList<ServiceJobType>& jobTypes,
                                                              const AppLocalizations& l,
                                                              const ServiceOrder& serviceOrder);
std::optional<ServiceOrderChecklistAnswer>
serviceOrderChecklistStoredAnswer(const QList<ServiceOrderChecklistAnswer>& answers, const QString& serviceJobTypeUid,
                                  const QString& item);
// Compact JSON of [job type uid, item].
QString serviceOrderChecklistItemKey(const QString& item, const QString& serviceJobTypeUid);
std::optional<QString> serviceOrderChecklistFirstOpenBlock(const QList<ServiceOrderChecklistBlock>& blocks,
                                                           ServiceOrderChecklistStageENUM stage);
bool serviceOrderCarriesChecklists(const ServiceOrder& serviceOrder);
QList<ServiceStatus> serviceOrderChecklistStartStatuses(const QList<ServiceStatus>& statuses);
ServiceOrderChecklistShownItem serviceOrderChecklistShownItem(const ServiceOrderChecklistItem& item,
                                                              const std::optional<ServiceOrderChecklistGiven>& given,
                                                              const ServiceOrder& current);
// "HH:mm" on the day of now in the zone, else the ready-day text of that day.
QString formatServiceOrderChecklistAnsweredAt(const QDateTime& answeredAt, const QString& locale,
                                              const AppLocalizations& l, const QDateTime& now, const QTimeZone& zone);

} // namespace tallyra
