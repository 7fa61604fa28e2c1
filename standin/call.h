#pragma once

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <functional>

#include <nlohmann/json.hpp>

#include "standin/answer.h"
#include "standin/request.h"

namespace tallyra::standin {

class StandinServer;
struct Operation;
struct StandinDevice;
struct StandinStore;
struct StandinUser;

// One call of an operation as its handler sees it: the request, the operation and its path
// parameters, the checked body, who calls, and the store.
struct Call {
    StandinServer& server;
    StandinStore& store;
    const Request& request;
    const Operation& operation;
    QHash<QString, QString> pathParameters;
    // The body read as the operation's record (an object); null when the operation has none.
    Json body;
    // The linked device of a device-token operation.
    StandinDevice* device = nullptr;
    // The signed-in user of a user-token operation.
    const StandinUser* user = nullptr;

    // A path parameter; the empty text when the template has no such one.
    QString path(const QString& name) const { return pathParameters.value(name); }
    const Query& query() const { return request.query; }
    // The stand-in's clock (UTC).
    QDateTime now() const;
    // The body decoded by a generated wire record that has a decoder.
    template <class Record>
    Record bodyAs() const
    {
        return Record::fromJson(body);
    }
};

using Handler = std::function<Answer(Call&)>;

// The handlers that the areas teach the stand-in, by operation id.
class Operations {
public:
    // Throws std::logic_error for an id that the API description lacks or one taught twice.
    void add(const QString& operationId, Handler handler);
    // An operation that changes nothing although its method is not GET (a search with a body):
    // it neither keeps a copy of the store nor writes the data file.
    void addReading(const QString& operationId, Handler handler);
    bool writes(const QString& operationId) const { return !m_reading.contains(operationId); }
    // Puts a handler in place of the one taught (tests).
    void replace(const QString& operationId, Handler handler);
    // Unteaches an operation, so that it answers as one not taught yet (tests).
    void forget(const QString& operationId)
    {
        m_handlers.remove(operationId);
        m_reading.remove(operationId);
    }
    const Handler* find(const QString& operationId) const;
    QStringList taught() const { return m_handlers.keys(); }

private:
    QHash<QString, Handler> m_handlers;
    QSet<QString> m_reading;
};

} // namespace tallyra::standin
