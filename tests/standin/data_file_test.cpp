#include <gtest/gtest.h>

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <qcoro/qcoronetworkreply.h>

#include <functional>
#include <utility>

#include <nlohmann/json.hpp>

#include "standin/server.h"
#include "standin/store.h"
#include "support/pump.h"
#include "support/run_task.h"
#include "tallyra_api/api_config.h"

namespace {

using Json = nlohmann::ordered_json;

// How long a started program may take to say its address or to end: on a loaded machine (and
// under the sanitizers) a start takes seconds; the bound only ends a wait that would never end.
constexpr int kProgramWaitMs = 60000;

// The stand-in program on a free port.
class Program {
public:
    // Returns once the program has written a line or has ended. If it ended without giving an
    // address, url() stays empty, which the tests check before they send anything.
    explicit Program(const QStringList& arguments)
    {
        // Port 0 lets the system choose a free port, so several test runs can go on at the same
        // time. The caller's arguments come last.
        m_process.start(qEnvironmentVariable("TALLYRA_STANDIN"), QStringList{"--port", "0", "--quiet"} + arguments);
        m_process.waitForStarted(kProgramWaitMs);
        QString out;
        // Output may arrive in pieces, so it is collected until a line break is seen. The check
        // for a program that is not running ends the wait early when the start fails.
        tallyra::test::pumpUntil(
            [&] {
                out += QString::fromUtf8(m_process.readAllStandardOutput());
                return out.contains(u'\n') || m_process.state() == QProcess::NotRunning;
            },
            kProgramWaitMs);
        // The port chosen by the system is known only from this output; the digits are captured
        // and the base URL is built from them.
        const auto m = QRegularExpression("http://127\\.0\\.0\\.1:(\\d+)").match(out);
        if (m.hasMatch())
            m_url = "http://127.0.0.1:" + m.captured(1);
    }
    ~Program() { stop(); }
    // Asks the program to end and waits for it, so that a following Program on the same data file
    // does not overlap with this one. Calling it for a program that has ended does nothing.
    void stop()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            m_process.waitForFinished(kProgramWaitMs);
        }
    }

    const QString& url() const { return m_url; }
    QProcess& process() { return m_process; }

    // Status and JSON body of one request.
    std::pair<int, Json> call(const QByteArray& method, const QString& path, const QByteArray& authorization = {},
                              const QByteArray& body = {})
    {
        // The coroutine uses the captures through this lambda object, so the lambda has a name and
        // stays alive until runTask() returns. Calling a temporary lambda would leave the captures
        // dangling once the coroutine is suspended.
        auto send = [&]() -> QCoro::Task<std::pair<int, Json>> {
            QNetworkRequest request(QUrl(m_url + path));
            request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
            if (!authorization.isEmpty())
                request.setRawHeader("Authorization", authorization);
            // The awaited reply belongs to the caller; the unique_ptr deletes it when the
            // coroutine ends.
            std::unique_ptr<QNetworkReply> reply(co_await m_nam.sendCustomRequest(request, method, body));
            // Without an HTTP answer the attribute is missing and the status reads as 0, which
            // matches none of the expected codes.
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            // Parsing with exceptions turned off gives a discarded value for a body that is no
            // JSON, so the caller still gets the status to check.
            co_return std::pair{status, Json::parse(reply->readAll().toStdString(), nullptr, false)};
        };
        return tallyra::test::runTask(send());
    }

private:
    QProcess m_process;
    QNetworkAccessManager m_nam;
    QString m_url;
};

// The application id is joined into the text as it is, without JSON escaping, so it must hold no
// quotes or backslashes.
QByteArray linkBody()
{
    return R"({"appId":")" + tallyra::api::ApiConfig::applicationId().toUtf8()
        + R"(","userCode":"1001","password":"demo1001","systemInformation":"Test PC"})";
}

} // namespace

// Four runs share one file: the first links the PC, the second must know its token, the third is
// started with a reset and must refuse it, and the fourth shows that the reset lasted.
TEST(StandinDataFile, KeepsALinkedPcAcrossRunsUntilReset)
{
    if (qEnvironmentVariableIsEmpty("TALLYRA_STANDIN"))
        GTEST_SKIP() << "TALLYRA_STANDIN is not set";
    QTemporaryDir dir;
    const QString file = dir.filePath("standin.json");
    QByteArray device;
    {
        Program first({"--data", file});
        ASSERT_FALSE(first.url().isEmpty());
        const auto [status, link] = first.call("POST", "/device/DEMO1234/link", {}, linkBody());
        ASSERT_EQ(status, 200);
        device = "Bearer " + QByteArray::fromStdString(link.value("token", ""));
    }
    // Looks at the file after the first run has ended: neither the group nor others may read it.
    EXPECT_EQ(QFile(file).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions());
    {
        // The same PC with the token of the first run.
        Program second({"--data", file});
        const auto [status, info] = second.call("GET", "/device", device);
        EXPECT_EQ(status, 200);
        EXPECT_EQ(info["tillInfo"]["tillUid"], "till-demo-1");
    }
    {
        Program reset({"--data", file, "--reset"});
        const auto [status, refusal] = reset.call("GET", "/device", device);
        EXPECT_EQ(status, 401);
        EXPECT_EQ(refusal["code"], "ErrInvalidToken");
    }
    // Started without the reset flag: a 401 here means that the token is gone from the file, and
    // was not just ignored by the run before.
    Program after({"--data", file});
    EXPECT_EQ(after.call("GET", "/device", device).first, 401);
}

// The program itself draws a case's paper: a PDF needs Qt's fonts, which a console program lacks
// (it ended the program, and every call after it failed as if the network was gone).
TEST(StandinDataFile, TheProgramDrawsACasesPaperAsAPdf)
{
    if (qEnvironmentVariableIsEmpty("TALLYRA_STANDIN"))
        GTEST_SKIP() << "TALLYRA_STANDIN is not set";
    // Runs without a data file; this test needs only the running program.
    Program p({});
    ASSERT_FALSE(p.url().isEmpty());
    const auto [linkStatus, link] = p.call("POST", "/device/DEMO1234/link", {}, linkBody());
    ASSERT_EQ(linkStatus, 200);
    const QByteArray device = "Bearer " + QByteArray::fromStdString(link.value("token", ""));
    const auto [accountStatus, account] =
        p.call("POST", "/account", device, R"({"userCode":"1001","password":"demo1001"})");
    ASSERT_EQ(accountStatus, 200);
    const QByteArray access = "Bearer " + QByteArray::fromStdString(account.value("accessToken", ""));
    // Both report types go to the same running program, so a crash while drawing the first would
    // also show in the second.
    for (const char* type : {"INTAKE_CONFIRMATION", "DAMAGE_REPORT"}) {
        SCOPED_TRACE(type);
        const auto [status, file] = p.call(
            "GET",
            QStringLiteral("/tenants/tenant-demo/stores/store-demo-1/serviceorders/service-case-demo-1/reports?type=%1")
                .arg(QLatin1String(type)),
            access);
        ASSERT_EQ(status, 200) << file.dump();
        // The file comes as base64 text inside the JSON answer. Once decoded it must start with
        // the PDF signature.
        const QByteArray pdf = QByteArray::fromBase64(QByteArray::fromStdString(file.value("content", "")));
        EXPECT_TRUE(pdf.startsWith("%PDF")) << pdf.left(16).constData();
    }
    // A good answer alone does not show that the program survived, so its process state and one
    // more request are checked after the drawing.
    EXPECT_EQ(p.process().state(), QProcess::Running);
    EXPECT_EQ(p.call("GET", "/health").first, 200) << "the program still answers";
}

TEST(StandinDataFile, AFileThatHoldsNoStoreIsLeftAlone)
{
    if (qEnvironmentVariableIsEmpty("TALLYRA_STANDIN"))
        GTEST_SKIP() << "TALLYRA_STANDIN is not set";
    QTemporaryDir dir;
    const QString file = dir.filePath("notes.json");
    // One text that is no JSON and two that are JSON objects but still no store the program
    // accepts. Being valid JSON is not enough for a file to be taken over.
    for (const QByteArray& text : {QByteArray("my notes"), QByteArray(R"({"format":1,"store":{}})"),
                                   QByteArray(R"({"format":2,"signingKey":"","store":{}})")}) {
        SCOPED_TRACE(text.toStdString());
        QFile f(file);
        // Opening for writing empties the file, so each round holds only its own text.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        Program p({"--data", file});
        // The constructor may return before or after the program has ended. waitForFinished()
        // returns false for a process that has already ended, so the state is looked at first.
        ASSERT_TRUE(p.process().state() == QProcess::NotRunning || p.process().waitForFinished(kProgramWaitMs));
        EXPECT_EQ(p.process().exitCode(), 1);
        // The program must point the user to the reset flag on its error output; the constructor
        // reads only standard output, so this text is still there.
        EXPECT_TRUE(QString::fromUtf8(p.process().readAllStandardError()).contains("--reset"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The bytes are compared with what was written, so a refused start must not rewrite or
        // reformat the file.
        EXPECT_EQ(f.readAll(), text);
    }
}

namespace {

// Makes the Authorization value from a token in the answer; the key says which one. Unlike
// Program::call(), the parse throws on a body that is no JSON, which fails the test.
QByteArray dataFileBearer(const tallyra::standin::StandinServer::Answer& a, const char* key)
{
    return "Bearer " + QByteArray::fromStdString(Json::parse(a.body.toStdString()).value(key, ""));
}

} // namespace

// A card payment ends on one of its status reads; that read changes the books, and the file keeps them.
TEST(StandinDataFile, ACardPaymentThatEndedOnAReadAndItsReceiptOutliveARestart)
{
    using tallyra::standin::StandinServer;
    QTemporaryDir dir;
    // Both servers get these same options, so the second one loads what the first one wrote.
    StandinServer::Options options;
    options.dataFile = dir.filePath("standin.json");
    const QString store = QStringLiteral("/tenants/tenant-demo/stores/store-demo-1");
    QByteArray access;
    QString orderUid;
    QString receiptUid;
    {
        StandinServer first(options);
        const auto linked = first.answer("POST", "/device/DEMO-1234/link", {}, linkBody());
        ASSERT_EQ(linked.status, 200) << linked.body.constData();
        access = dataFileBearer(first.answer("POST", "/account", dataFileBearer(linked, "token"),
                                             R"({"userCode":"1001","password":"demo1001"})"),
                                "accessToken");
        const auto created = first.answer("POST", store + "/orders", access, R"({"type":"ORDER","vatFree":false})");
        orderUid = QString::fromStdString(Json::parse(created.body.toStdString()).value("orderUid", ""));
        ASSERT_EQ(first
                      .answer("POST", store + "/orders/" + orderUid + "/items", access,
                              R"({"productUid":"product-sale-visor","quantityOrdered":100})")
                      .status,
                  200);
        // Scripts the terminal to approve after one read. The settlement is then created with 201
        // and still open, and the first read of that settlement ends it.
        first.parties().script("paymentTerminal", Json{{"outcome", "approve"}, {"reads", "1"}});
        ASSERT_EQ(first
                      .answer("POST", store + "/orders/" + orderUid + "/settlements", access,
                              R"({"amount":24900,"storePaymentMethodUid":"payment-method-demo-NETS_CARD",)"
                              R"("settlementUid":"u-card","parameters":[]})")
                      .status,
                  201);
        // A read that changes nothing writes no file; the one that ends the payment writes it.
        ASSERT_TRUE(QFile::remove(options.dataFile));
        // Neither the order nor the tills read ends the payment, so the file must still be gone
        // after both.
        ASSERT_EQ(first.answer("GET", store + "/orders/" + orderUid, access, {}).status, 200);
        ASSERT_EQ(first.answer("GET", store + "/tills", access, {}).status, 200);
        EXPECT_FALSE(QFile::exists(options.dataFile));
        const auto read = first.answer("GET", store + "/orders/" + orderUid + "/settlements/u-card", access, {});
        EXPECT_TRUE(QFile::exists(options.dataFile));
        const Json card = Json::parse(read.body.toStdString());
        // The settlement's own read is the scripted one: it turns the state to COMPLETE and names
        // the receipt, which the second server must find again.
        ASSERT_EQ(card.value("state", ""), "COMPLETE");
        receiptUid = QString::fromStdString(card.value("orderReceiptUid", ""));
        ASSERT_FALSE(receiptUid.isEmpty());
    }
    // The first server is gone by now. The old access token is used without a new sign-in, so the
    // session has to come from the file too.
    StandinServer second(options);
    const Json order = Json::parse(second.answer("GET", store + "/orders/" + orderUid, access, {}).body.toStdString());
    EXPECT_EQ(order.value("settleState", ""), "COMPLETE");
    ASSERT_EQ(order.value("settlements", Json::array()).size(), 1u);
    EXPECT_EQ(order["settlements"][0].value("state", ""), "COMPLETE");
    const auto receipt = second.answer("GET", store + "/receipts/" + receiptUid, access, {});
    EXPECT_EQ(receipt.status, 200) << receipt.body.constData();
}

// A copy of a table, as the stand-in keeps of its store while it answers, shares the records until
// one of the two changes them: the other stays as it was.
TEST(StandinTable, ACopyStaysAsItWasWhenTheOtherChanges)
{
    using tallyra::standin::Table;
    Table original;
    original.put(QStringLiteral("a"), Json{{"n", 1}});
    original.put(QStringLiteral("b"), Json{{"n", 2}});
    struct Change {
        const char* name;
        std::function<void(Table&)> apply;
    };
    // Goes through the ways a table can change: a write through find(), put() over an existing
    // key, the two ways to add, and remove(). Each must first part the copy from the shared
    // records.
    const Change changes[] = {
        {"a record changed in place", [](Table& t) { (*t.find(QStringLiteral("a")))["n"] = 9; }},
        {"a record replaced",
         [](Table& t) {
             t.put(QStringLiteral("b"), Json{{"n", 8}});
         }},
        {"a record added",
         [](Table& t) {
             t.insertNew(QStringLiteral("c"), Json{{"n", 3}});
         }},
        {"a record appended",
         [](Table& t) {
             t.appendNew(QStringLiteral("d"), Json{{"n", 4}});
         }},
        {"a record removed", [](Table& t) { t.remove(QStringLiteral("a")); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        // Every round starts from a new copy, so a change from one round cannot hide a fault in
        // the next. The copy is equal before the change and must differ after it.
        Table copy = original;
        ASSERT_EQ(copy, original);
        c.apply(copy);
        EXPECT_NE(copy, original);
        // The size is asserted first, since find() gives a null pointer for a missing record and
        // the next lines dereference it.
        ASSERT_EQ(original.size(), 2);
        EXPECT_EQ(original.find(QStringLiteral("a"))->value("n", 0), 1);
        EXPECT_EQ(original.find(QStringLiteral("b"))->value("n", 0), 2);
    }
    // Reading, and looking for a record that is not there, change nothing.
    Table copy = original;
    EXPECT_EQ(copy.find(QStringLiteral("missing")), nullptr);
    // as_const picks the const find(), while the line above uses the one that can hand out a
    // writable record. Neither may make the copy differ.
    EXPECT_EQ(std::as_const(copy).find(QStringLiteral("a"))->value("n", 0), 1);
    EXPECT_EQ(copy, original);
}
