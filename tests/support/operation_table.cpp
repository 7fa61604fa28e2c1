#include "support/operation_table.h"

#include <QFile>
#include <QSet>
#include <QUrl>
#include <algorithm>
#include <string>
#include <vector>

#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/test_paths.h"
#include "tallyra_api/wire/json.h"
#include "tallyra_api/wire/registry.h"

namespace tallyra::test {

using api::Json;

OperationTable loadOperationTable(const char* table, std::initializer_list<const char*> alsoRequired)
{
    QFile file(QString::fromUtf8(tallyra::test::fixturesDir()) + QStringLiteral("/api/") + QString::fromUtf8(table));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << file.fileName().toStdString();
        return {};
    }
    std::vector<const char*> required{"operationId", "verb", "path", "answer"};
    required.insert(required.end(), alsoRequired);

    OperationTable out;
    for (const Json& row : Json::parse(file.readAll().toStdString())) {
        const auto text = [&row](const char* key) {
            const auto entry = row.find(key);
            return entry != row.end() && entry->is_string() ? QString::fromStdString(entry->get<std::string>())
                                                            : QString();
        };
        const QString id = text("operationId");
        std::string missing;
        for (const char* key : required) {
            if (!row.contains(key) || !row[key].is_string())
                missing += std::string(" ") + key;
        }
        EXPECT_TRUE(missing.empty()) << table << ", row " << id.toStdString() << ": no text for" << missing;
        EXPECT_FALSE(out.contains(id)) << table << ": " << id.toStdString() << " twice";
        out.insert(id, {text("verb"), text("path"), text("query"), text("body"), text("headers"), text("answer")});
    }
    return out;
}

QCoro::Task<QString> nothing(QCoro::Task<void> task)
{
    co_await std::move(task);
    co_return QStringLiteral("none");
}

QCoro::Task<QString> bytes(QCoro::Task<QByteArray> task)
{
    co_await std::move(task);
    co_return QStringLiteral("bytes");
}

QByteArray schemaSample(std::string_view schema)
{
    const auto* info = api::wire::findSchema(schema);
    return info ? QByteArray(info->sample.data(), qsizetype(info->sample.size())) : QByteArray("{}");
}

api::HttpResponse sampleAnswer(const QString& kind)
{
    if (kind == u"none")
        return RecordingClient::respond(204, "<html>not read</html>", QStringLiteral("text/html"));
    return RecordingClient::respond(200, schemaSample(kind.toStdString()));
}

void expectBody(const RecordingClient::Sent& sent, const QString& expected)
{
    const std::optional<QString> body = sent.bodyText();
    if (expected == u"none") {
        EXPECT_FALSE(body.has_value()) << body.value_or(QString()).toStdString();
    } else if (expected == u"object") {
        ASSERT_TRUE(body.has_value());
        EXPECT_TRUE(Json::parse(body->toStdString()).is_object());
    } else {
        EXPECT_EQ(body.value_or(QString()), expected);
    }
}

void expectRecordBody(const RecordingClient::Sent& sent, const QString& schema)
{
    const std::optional<QString> body = sent.bodyText();
    ASSERT_TRUE(body.has_value());
    const Json sentBody = Json::parse(body->toStdString());
    ASSERT_TRUE(sentBody.is_object());
    const auto* info = api::wire::findSchema(schema.toStdString());
    ASSERT_NE(info, nullptr) << schema.toStdString();
    for (auto entry = sentBody.begin(); entry != sentBody.end(); ++entry) {
        EXPECT_TRUE(std::any_of(info->fields.begin(), info->fields.end(), [&](const api::wire::FieldInfo& f) {
            return f.key == entry.key();
        })) << entry.key();
        EXPECT_FALSE(entry.value().is_null()) << entry.key();
    }
}

const QList<RecordingClient::Sent>&
RecordingCoreApiTest::requestsOf(const std::function<QCoro::Task<void>(const api::CoreApi&)>& call)
{
    client->sent.clear();
    try {
        runTask(call(api));
    } catch (const std::exception&) {}
    return client->sent;
}

void RecordingCoreApiTest::expectEveryRow(const OperationTable& table, const std::vector<SampleCall>& calls,
                                          const AnswerFor& answerFor, const RowCheck& check,
                                          const QMap<QString, QString>& decodesAs)
{
    QSet<QString> covered;
    for (const SampleCall& call : calls) {
        const QString id = QString::fromUtf8(call.operationId);
        SCOPED_TRACE("operation " + id.toStdString());
        ASSERT_TRUE(table.contains(id));
        EXPECT_FALSE(covered.contains(id)) << "a second call";
        covered.insert(id);
        const OperationRow expected = table.value(id);
        client->sent.clear();
        client->answer = answerFor(expected.answer);

        const QString answer = runTask(call.call(api));

        EXPECT_EQ(answer, decodesAs.value(id, expected.answer));
        ASSERT_EQ(client->sent.size(), 1);
        const RecordingClient::Sent& sent = client->sent.first();
        EXPECT_EQ(sent.method, expected.verb);
        // Each {name} was given as its own name.
        QString path = expected.path;
        path.remove(u'{').remove(u'}');
        EXPECT_EQ(sent.url.toString(QUrl::RemoveQuery | QUrl::FullyEncoded).toStdString(),
                  (kBase + path).toStdString());
        EXPECT_EQ(sent.headers.valueOr(u"User-Agent"), QStringLiteral("Tallyra-Client/1.0 test"));
        check(call, expected, sent);
        if (HasFatalFailure())
            return;
    }
    for (auto row = table.cbegin(); row != table.cend(); ++row)
        EXPECT_TRUE(covered.contains(row.key())) << "no call for " << row.key().toStdString();
}

} // namespace tallyra::test
