/*
 * Reads scripted faults from JSON, counts them down per operation and turns a handler's answer
 * into the spoiled one. fromJson checks a script completely before it hands out a fault; take then
 * gives the caller a copy and uses up one call, and the caller asks for refusal or spoil depending
 * on the kind. keepsChanges marks an answer whose error status must not undo what the handler
 * booked.
 */
#include "standin/route_faults.h"

#include <nlohmann/json.hpp>

namespace tallyra::standin {

namespace {

struct KindName {
    RouteFault::Kind kind;
    const char* name;
};

// Read in both directions: fromJson looks up the name, toJson the kind. toJson uses the row it
// finds without testing for the end, so a new Kind needs a row here.
constexpr KindName kKinds[] = {
    {RouteFault::Kind::Lost, "lost"},       {RouteFault::Kind::Silent, "silent"}, {RouteFault::Kind::Drop, "drop"},
    {RouteFault::Kind::Refuse, "refuse"},   {RouteFault::Kind::Status, "status"}, {RouteFault::Kind::Late, "late"},
    {RouteFault::Kind::Damaged, "damaged"},
};

// An absent member and one that is not a string both read as empty, so callers that must tell them
// apart test the type themselves.
QString textOf(const Json& body, const char* key)
{
    const auto it = body.find(key);
    return it != body.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

} // namespace

Answer lostAnswer()
{
    // A 504 would otherwise make dispatch put the old store back; the flag keeps the booking the
    // client does not hear of.
    Answer lost = emptyAnswer(504);
    lost.keepsChanges = true;
    return lost;
}

Answer RouteFault::refusal(const QString& operationId) const
{
    // Code and message fall back separately, so a script may give just one of them.
    return errorAnswer(status, code.isEmpty() ? QStringLiteral("ErrInternal") : code,
                       message.isEmpty() ? refusalText("Injected failure of %1", operationId)
                                         : RefusalText::asGiven(message));
}

Answer RouteFault::spoil(Answer handled) const
{
    switch (kind) {
    case Kind::Lost:
        return lostAnswer();
    case Kind::Silent:
    case Kind::Drop: {
        Answer none = emptyAnswer(0);
        none.keepsChanges = true;
        none.delivery = kind == Kind::Silent ? Answer::Delivery::Silent : Answer::Delivery::Drop;
        return none;
    }
    case Kind::Status: {
        Answer a = code.isEmpty() ? std::move(handled) : errorAnswer(status, code, RefusalText::asGiven(message));
        a.status = status;
        a.keepsChanges = true;
        return a;
    }
    case Kind::Damaged: {
        // Half an object never parses; an empty body becomes an opened one.
        Answer a = std::move(handled);
        // A body of 10 bytes keeps its first 5; one of 0 or 1 byte becomes "{".
        a.body = a.body.size() >= 2 ? a.body.left(a.body.size() / 2) : QByteArray("{");
        a.contentType = "application/json";
        a.keepsChanges = true;
        return a;
    }
    case Kind::Refuse:
    case Kind::Late:
        // Late changes nothing here, since dispatch does the holding, and Refuse is answered
        // before a handler runs.
        break;
    }
    return handled;
}

std::variant<RouteFault, RefusalText> RouteFault::fromJson(const Json& body)
{
    if (!body.is_object())
        return refusalText("A fault is a JSON object");
    // An unknown key is refused rather than skipped, so a misspelt "time" does not quietly leave
    // times at 1.
    for (auto it = body.begin(); it != body.end(); ++it) {
        static const std::string known[] = {"fault", "status", "code", "message", "times", "delayMs"};
        if (std::find(std::begin(known), std::end(known), it.key()) == std::end(known))
            return refusalText("%1: not a key of a fault", QString::fromStdString(it.key()));
    }
    RouteFault f;
    const QString kind = textOf(body, "fault");
    const auto k = std::find_if(std::begin(kKinds), std::end(kKinds),
                                [&](const KindName& n) { return kind == QLatin1String(n.name); });
    if (k == std::end(kKinds))
        return refusalText("fault: one of lost, silent, drop, refuse, status, late, damaged");
    f.kind = k->kind;
    const auto status = body.find("status");
    // These two kinds require a status and the others forbid it, so a fault read here has a
    // non-zero status exactly when its kind uses one. toJson leaves out a status of 0.
    const bool needsStatus = f.kind == Kind::Refuse || f.kind == Kind::Status;
    if (status != body.end()) {
        if (!needsStatus)
            return refusalText("status: only a refuse or status fault takes one");
        // The type is tested first because get<int> throws on a value that is not a number.
        if (!status->is_number_integer() || status->get<int>() < 100 || status->get<int>() > 599)
            return refusalText("status: an HTTP status from 100 to 599");
        f.status = status->get<int>();
    } else if (needsStatus) {
        return refusalText("status: missing");
    }
    for (const char* key : {"code", "message"}) {
        const auto it = body.find(key);
        if (it != body.end() && !it->is_string())
            return refusalText("%1: a text", QLatin1String(key));
        if (it != body.end() && !needsStatus)
            return refusalText("%1: only a refuse or status fault takes one", QLatin1String(key));
    }
    f.code = textOf(body, "code");
    f.message = textOf(body, "message");
    const auto times = body.find("times");
    if (times != body.end()) {
        if (!times->is_number_integer() || times->get<int>() < 1)
            return refusalText("times: a whole number, 1 or more");
        f.times = times->get<int>();
    }
    const auto delay = body.find("delayMs");
    if (delay != body.end()) {
        if (f.kind != Kind::Late)
            return refusalText("delayMs: only a late fault takes one");
        if (!delay->is_number_integer() || delay->get<int>() < 1 || delay->get<int>() > 600000)
            return refusalText("delayMs: milliseconds, from 1 to 600000");
        f.delayMs = delay->get<int>();
    }
    return f;
}

Json RouteFault::toJson() const
{
    const auto k =
        std::find_if(std::begin(kKinds), std::end(kKinds), [&](const KindName& n) { return n.kind == kind; });
    Json out{{"fault", k->name}, {"times", times}};
    if (status != 0)
        out["status"] = status;
    if (!code.isEmpty())
        out["code"] = code.toStdString();
    if (!message.isEmpty())
        out["message"] = message.toStdString();
    if (kind == Kind::Late)
        out["delayMs"] = delayMs;
    return out;
}

std::optional<RouteFault> RouteFaults::take(const QString& operationId)
{
    const auto it = m_faults.find(operationId);
    if (it == m_faults.end())
        return std::nullopt;
    // Copied before the count goes down, because erase destroys the stored fault. With times at 2,
    // the first take leaves 1 and the second removes the entry.
    RouteFault f = *it;
    if (--it->times <= 0)
        m_faults.erase(it);
    return f;
}

Json RouteFaults::toJson() const
{
    Json out = Json::object();
    for (auto it = m_faults.constBegin(); it != m_faults.constEnd(); ++it)
        out[it.key().toStdString()] = it->toJson();
    return out;
}

} // namespace tallyra::standin
