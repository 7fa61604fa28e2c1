#pragma once

// The operation table tests of the core API: the hand-written table of the operations, their sample
// calls, the answers a recording transport gives them, and the runner that holds each call to its row.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QMap>
#include <QString>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

#include <qcoro/qcorotask.h>

#include "support/recording_client.h"
#include "tallyra_api/core_api.h"

namespace tallyra::test {

// One row of tests/fixtures/api/<table>; a key the table does not have stays empty.
struct OperationRow {
    QString verb;
    QString path; // {name} for each path argument
    QString query;
    QString body;
    QString headers;
    QString answer; // what the answer decodes into: a record's name, "none" or a kind of the test's own
};

// The rows by operation id.
using OperationTable = QMap<QString, OperationRow>;

// Every row holds operationId, verb, path, answer and each of `alsoRequired` as text; no operation
// id comes twice.
OperationTable loadOperationTable(const char* table, std::initializer_list<const char*> alsoRequired = {});

// The sample call of one operation, answering the kind of what it decoded. The query it must send
// ("" for none) and its body (as expectBody reads it), where the table does not say.
struct SampleCall {
    const char* operationId;
    std::function<QCoro::Task<QString>(const api::CoreApi&)> call;
    const char* query = "";
    const char* body = "none";
};

template <class T>
QString schemaNameOf()
{
    return QString::fromUtf8(T::schemaName.data(), qsizetype(T::schemaName.size()));
}

template <class T>
QCoro::Task<QString> named(QCoro::Task<T> task)
{
    co_await std::move(task);
    co_return schemaNameOf<T>();
}

QCoro::Task<QString> nothing(QCoro::Task<void> task);     // "none"
QCoro::Task<QString> bytes(QCoro::Task<QByteArray> task); // "bytes"

// The registry's sample of a record; "{}" for a name it does not know.
QByteArray schemaSample(std::string_view schema);

// "none": 204 with a body that would not decode, to show it is not read; else 200 with the sample
// of the named record.
api::HttpResponse sampleAnswer(const QString& kind);

// "none": no body at all; "object": a JSON object; else exactly this text.
void expectBody(const RecordingClient::Sent& sent, const QString& expected);

// A JSON object of the named record's keys only, none of them null.
void expectRecordBody(const RecordingClient::Sent& sent, const QString& schema);

// A core API sending on a recording transport.
class RecordingCoreApiTest : public ::testing::Test {
protected:
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    api::CoreApi api{api::ApiConfig(std::make_shared<FixedRegistration>()), client};
    // Where the configuration says the backend is.
    const QString kBase = api.frame().config().getBaseUrl();

    // Runs a call whose answer does not matter (one that does not decode is ignored) and gives the
    // requests it sent.
    const QList<RecordingClient::Sent>& requestsOf(const std::function<QCoro::Task<void>(const api::CoreApi&)>& call);

    using AnswerFor = std::function<api::HttpResponse(const QString& kind)>;
    using RowCheck = std::function<void(const SampleCall&, const OperationRow& expected, const RecordingClient::Sent&)>;

    // Runs each call, traced by its operation id, with the transport answering what `answerFor`
    // gives for the row's answer kind. The call comes back with that kind (or the one `decodesAs`
    // names for its id) after exactly one request of the row's verb to the row's path, each {name}
    // given as its own name, with the test's user agent; `check` adds what else the request must
    // carry. Each call has its own row, and every row has a call. Stops at the first fatal failure.
    void expectEveryRow(const OperationTable& table, const std::vector<SampleCall>& calls, const AnswerFor& answerFor,
                        const RowCheck& check, const QMap<QString, QString>& decodesAs = {});
};

} // namespace tallyra::test
