#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <exception>
#include <optional>

#include "data/models/service/service_order.h"
#include "data/models/service/service_order_requests.h"
#include "service/service_order_intake/rules/service_intake_answers.h"

namespace tallyra {

// The sale line a unit was taken from.
struct ServiceIntakeSaleLink {
    // The sale line's orderItemUid.
    QString lineUid;
    // May be empty.
    QString productUid;
    // The line's serial number, may be empty.
    QString serial;
    // The form placement that received the serial, when one did.
    std::optional<QString> serialFieldUid;

    bool operator==(const ServiceIntakeSaleLink&) const = default;
};

enum class ServiceIntakeUnitStateENUM {
    // Not sent, or sent and refused.
    pending,
    // The backend created the service order.
    landed,
    // Sent, and whether the service order was created is not known.
    unknown,
};

struct ServiceIntakeUnitOutcome {
    ServiceIntakeUnitStateENUM state = ServiceIntakeUnitStateENUM::pending;
    // The service order created; set when landed.
    std::optional<ServiceOrder> serviceOrder;
    // The order line uid the last send carried; empty when none.
    QString sentLineUid;
    // The exact request sent, kept while the outcome is unknown so that a resend carries the same
    // body and uid.
    std::optional<ServiceOrderCreate> sentBody;

    static ServiceIntakeUnitOutcome pending() { return {}; }

    bool operator==(const ServiceIntakeUnitOutcome&) const = default;
};

// One unit of a batch intake.
struct ServiceIntakeUnit {
    // A version 4 UUID made when the unit is created: the unit in views, problems and signatures.
    QString rowId;
    // Form field uid to the per-unit answer, for units 2 and up; unit 1 answers in the form's own
    // answers, so its map stays empty unless seeded from a sale.
    QHash<QString, QString> values;
    ServiceIntakeUnitOutcome outcome;
    std::optional<ServiceIntakeSaleLink> saleLink;

    bool operator==(const ServiceIntakeUnit&) const = default;
};

// A unit the batch that ended last registered.
struct ServiceIntakeReceiptUnit {
    QString rowId;
    // The unit's place in the batch, from 1.
    int position = 0;
    // The unit's first per-unit answer that is not blank; empty when none.
    QString label;
    ServiceOrder serviceOrder;

    bool operator==(const ServiceIntakeReceiptUnit&) const = default;
};

// The units one intake registers: the first `quantity` of `units` are active, the rest are kept
// from a larger quantity.
struct ServiceIntakeBatch {
    int quantity = 1;
    QList<ServiceIntakeUnit> units;
    // The units registered by the batch that ended last; empty while a batch is being entered.
    QList<ServiceIntakeReceiptUnit> receipt;
    // Lines of the attached sale that earlier batches of this dialog registered.
    QList<QString> registeredLineUids;
    // The sale those lines belong to.
    QString registeredSaleKey;

    // Quantity 1 with one pending unit of that row id and nothing else.
    static ServiceIntakeBatch initial(const QString& rowId);

    ServiceIntakeBatch copyWith(std::optional<int> quantity = std::nullopt,
                                std::optional<QList<ServiceIntakeUnit>> units = std::nullopt,
                                std::optional<QList<ServiceIntakeReceiptUnit>> receipt = std::nullopt,
                                std::optional<QList<QString>> registeredLineUids = std::nullopt,
                                std::optional<QString> registeredSaleKey = std::nullopt) const;

    // The first `quantity` units (all of them when there are fewer).
    QList<ServiceIntakeUnit> activeUnits() const;
    bool hasUnknownUnit() const;
    // Two or more units of which one is no longer pending: the shared fields, the quantity and
    // the sale units stay as they are.
    bool isFrozen() const;
    // The unit at a position counted from 1; none below 1 or past the list.
    std::optional<ServiceIntakeUnit> unitAt(int position) const;

    bool operator==(const ServiceIntakeBatch&) const = default;
};

// One unit of a registration run: its outcome when the run began and the body to send.
struct ServiceIntakeUnitAttempt {
    QString rowId;
    ServiceIntakeUnitOutcome outcome;
    ServiceOrderCreate body;

    bool operator==(const ServiceIntakeUnitAttempt&) const = default;
};

enum class ServiceIntakeRunStopENUM { done, refused, unknown };

// Why a registration run stopped.
struct ServiceIntakeRunStop {
    ServiceIntakeRunStopENUM kind = ServiceIntakeRunStopENUM::done;
    // The failure that stopped the run; none when done.
    std::exception_ptr error;
    // Its stack; none when done or refused.
    std::optional<QString> stackTrace;

    bool operator==(const ServiceIntakeRunStop&) const = default;
};

// The notice over a unit whose registration is not known.
struct ServiceIntakeUnknownOutcome {
    // Shown above the notice; may be empty.
    QString message;
    // The resend was refused, so the first attempt may have been registered.
    bool wasRefused = false;

    bool operator==(const ServiceIntakeUnknownOutcome&) const = default;
};

// The answers one unit sends: with a values map, each per-unit field takes the unit's answer, and
// one the unit left empty is not sent at all; shared fields keep unit 1's answers.
ServiceIntakeAnswers serviceIntakeAnswersForUnit(const ServiceIntakeAnswers& answers,
                                                 const QList<QString>& perUnitFieldUids,
                                                 const std::optional<QHash<QString, QString>>& unitValues);

// The form serial numbers are compared in: trimmed and in lower case.
QString serviceIntakeFoldSerial(const QString& text);

} // namespace tallyra
