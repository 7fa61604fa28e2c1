#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <iosfwd>
#include <optional>

#include "core/state/wrapped.h"
#include "service/service_order_intake/rules/service_intake_answers.h"

class QDebug;

namespace tallyra {

struct ServiceFormPlacement;
struct ServiceOrderSecretCreate;

// One device account entered at intake. Its password never goes into debug output.
struct ServiceIntakeAccount {
    // A version 4 UUID, or the opening key of its field for the row shown before any was added.
    QString key;
    QString label;
    QString username;
    QString password;
    // The customer's address that the e-mail tick put into the username; none once typed by hand.
    std::optional<QString> filledAddress;

    // The fields copyWith may change; an absent one keeps its value. The key never changes.
    struct Changes {
        std::optional<QString> label{};
        std::optional<QString> username{};
        std::optional<QString> password{};
        std::optional<Wrapped<QString>> filledAddress{};
    };
    ServiceIntakeAccount copyWith(const Changes& changes) const
    {
        return {key, changes.label.value_or(label), changes.username.value_or(username),
                changes.password.value_or(password), Wrapped<QString>::apply(changes.filledAddress, filledAddress)};
    }

    // A name and a password (a password of spaces counts).
    bool isComplete() const { return !label.trimmed().isEmpty() && !password.isEmpty(); }
    bool isStarted() const { return !isBlank(); }
    bool isBlank() const { return label.trimmed().isEmpty() && username.trimmed().isEmpty() && password.isEmpty(); }
    bool operator==(const ServiceIntakeAccount&) const = default;
};

// A half-filled account: what is missing.
struct ServiceIntakeAccountRefusal {
    bool labelMissing = false;
    bool passwordMissing = false;

    bool operator==(const ServiceIntakeAccountRefusal&) const = default;
};

// The accounts of each accounts field, by field uid, in the order shown.
using ServiceIntakeAccounts = QMap<QString, QList<ServiceIntakeAccount>>;
// Refusals by account key.
using ServiceIntakeAccountRefusals = QMap<QString, ServiceIntakeAccountRefusal>;

QDebug operator<<(QDebug debug, const ServiceIntakeAccount& account);
QDebug operator<<(QDebug debug, const ServiceIntakeAccountRefusal& refusal);
void PrintTo(const ServiceIntakeAccount& account, std::ostream* os);
void PrintTo(const ServiceOrderSecretCreate& secret, std::ostream* os);

QString serviceIntakeOpeningAccountKey(const QString& fieldUid);
// The field's list, or one blank row under the opening key when the field has none yet.
QList<ServiceIntakeAccount> serviceIntakeAccountsOf(const ServiceIntakeAccounts& accounts, const QString& fieldUid);
// The usernames that hold the address (as the tick filled it, or typed alike but for capitals and
// surrounding spaces) emptied; the same map when none does.
ServiceIntakeAccounts serviceIntakeAccountsWithoutUsernameOf(const ServiceIntakeAccounts& accounts,
                                                             const QString& address);
// One secret per complete account of the field, each with a new uid.
QList<ServiceOrderSecretCreate> serviceIntakeAccountSecrets(const QString& fieldUid,
                                                            const QList<ServiceIntakeAccount>& accounts);
// The secrets of the fields shown for these answers: the complete accounts of accounts fields and
// the non-empty answers of secret fields; a hidden field sends nothing.
QList<ServiceOrderSecretCreate> serviceIntakeSecrets(const QList<ServiceFormPlacement>& placements,
                                                     const ServiceIntakeAnswers& answers,
                                                     const ServiceIntakeAccounts& accounts);

// A new account: a version 4 UUID as its key and nothing typed.
ServiceIntakeAccount serviceIntakeNewAccount();
// Whether any account of the list has something typed.
bool serviceIntakeAccountsStarted(const QList<ServiceIntakeAccount>& accounts);
// Register's account check: over the shown accounts questions, each account that is neither blank
// nor complete is refused for what it lacks. Whether the question is required does not matter.
ServiceIntakeAccountRefusals serviceIntakeAccountProblems(const QList<ServiceFormPlacement>& placements,
                                                          const ServiceIntakeAnswers& answers,
                                                          const ServiceIntakeAccounts& accounts);
// The refusals left after one question's list changed from the old to the new one: a flag stays
// only while its box is unchanged, and a removed account loses its refusal.
ServiceIntakeAccountRefusals serviceIntakeAccountRefusalsAfterEdit(const ServiceIntakeAccountRefusals& refusals,
                                                                   const QList<ServiceIntakeAccount>& newList,
                                                                   const QList<ServiceIntakeAccount>& oldList);

} // namespace tallyra
