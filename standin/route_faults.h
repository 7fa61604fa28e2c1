#pragma once

#include <QHash>
#include <QString>
#include <optional>
#include <variant>

#include "standin/answer.h"

namespace tallyra::standin {

// What one operation does wrong on its next calls, as a test scripts it. The kinds that apply
// the call first book what the handler booked and only then spoil the answer.
struct RouteFault {
    enum class Kind {
        // Applied, then answered 504 without a body.
        Lost,
        // Applied, then no answer at all: the connection stays open until the client gives up.
        Silent,
        // Applied, then the connection is dropped without an answer.
        Drop,
        // Refused before anything is applied, with status and {code, message}.
        Refuse,
        // Applied, then answered with status (and {code, message} when a code is given, else
        // the handler's own body).
        Status,
        // Held delayMs before it is applied (longer than the client waits), then answered as
        // the handler answers it.
        Late,
        // Applied, then answered with the handler's status and the first half of its body: an
        // answer damaged on the way, which no client can read as JSON.
        Damaged,
    };

    Kind kind = Kind::Lost;
    int status = 0;
    QString code{};
    QString message{};
    // How many calls from now it spoils; each call of the operation uses one up.
    int times = 1;
    // How long a Late call is held before it is applied.
    int delayMs = kDefaultLateMs;
    static constexpr int kDefaultLateMs = 35000;

    bool applies() const { return kind != Kind::Refuse; }
    bool holdsBack() const { return kind == Kind::Late; }
    // The refusal of a Refuse fault.
    Answer refusal(const QString& operationId) const;
    // The answer that leaves in place of the handler's, for the kinds that apply.
    Answer spoil(Answer handled) const;

    // {"fault": "lost" | "silent" | "drop" | "refuse" | "status" | "late" | "damaged", "status", "code",
    // "message", "times", "delayMs"}; the fault text for a body that does not fit.
    static std::variant<RouteFault, RefusalText> fromJson(const Json& body);
    Json toJson() const;
};

// The faults scripted per operation id.
class RouteFaults {
public:
    void set(const QString& operationId, RouteFault fault) { m_faults.insert(operationId, std::move(fault)); }
    void clear(const QString& operationId) { m_faults.remove(operationId); }
    void clearAll() { m_faults.clear(); }
    bool isEmpty() const { return m_faults.isEmpty(); }
    // The fault for this call of the operation, used up; none when it has none left.
    std::optional<RouteFault> take(const QString& operationId);
    // {operationId: fault} with the calls each has left.
    Json toJson() const;

private:
    QHash<QString, RouteFault> m_faults;
};

} // namespace tallyra::standin
