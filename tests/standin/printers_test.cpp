#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "standin/server.h"
#include "standin/store.h"
#include "tallyra_api/api_config.h"

using tallyra::standin::StandinServer;

namespace {

QJsonObject printerAnswerObject(const StandinServer::Answer& a) { return QJsonDocument::fromJson(a.body).object(); }

class StandinPrinters : public ::testing::Test {
protected:
    void SetUp() override { signIn(); }
    void signIn()
    {
        const QByteArray link = QJsonDocument(QJsonObject{{"appId", tallyra::api::ApiConfig::applicationId()},
                                                          {"userCode", "1001"},
                                                          {"password", "demo1001"},
                                                          {"systemInformation", "Test PC"}})
                                    .toJson(QJsonDocument::Compact);
        const auto linked = server->answer("POST", "/device/DEMO-1234/link", {}, link);
        ASSERT_EQ(linked.status, 200) << linked.body.constData();
        device = "Bearer " + printerAnswerObject(linked).value("token").toString().toLatin1();
        const auto login = server->answer("POST", "/account", device, R"({"userCode":"1001","password":"demo1001"})");
        ASSERT_EQ(login.status, 200) << login.body.constData();
        access = "Bearer " + printerAnswerObject(login).value("accessToken").toString().toLatin1();
    }
    StandinServer::Answer call(const QByteArray& method, const QString& path, const QByteArray& body = {})
    {
        return server->answer(method, "/tenants/tenant-demo" + path, access, body);
    }
    std::unique_ptr<StandinServer> server = std::make_unique<StandinServer>(StandinServer::Options{});
    QByteArray device;
    QByteArray access;
};

TEST_F(StandinPrinters, TheDeviceHasTheTillsLabelAndReceiptPrinterAndTheStoreAThirdOne)
{
    const auto info = server->answer("GET", "/device", device, {});
    ASSERT_EQ(info.status, 200) << info.body.constData();
    QStringList linked;
    for (const auto p : printerAnswerObject(info).value("printers").toArray())
        linked << p.toObject().value("printerUid").toString() + ":" + p.toObject().value("type").toString();
    EXPECT_EQ(linked, (QStringList{"printer-demo-label-1:LABEL", "printer-demo-receipt-1:RECEIPT"}));

    const auto store = call("POST", "/printers/search", R"({"storeUid":"store-demo-1"})");
    ASSERT_EQ(store.status, 200) << store.body.constData();
    EXPECT_EQ(printerAnswerObject(store).value("items").toArray().size(), 3);
    const auto other = call("POST", "/printers/search", R"({"storeUid":"store-demo-2"})");
    EXPECT_TRUE(printerAnswerObject(other).value("items").toArray().isEmpty());

    const auto one = call("GET", "/printers/printer-demo-label-1");
    ASSERT_EQ(one.status, 200);
    const QJsonObject setting = printerAnswerObject(one).value("settings").toArray().first().toObject();
    EXPECT_EQ(setting.value("key").toString(), "DEFAULT_LABEL_SIZE");
    EXPECT_EQ(setting.value("value").toString(), "40x27");
    EXPECT_EQ(call("GET", "/printers/printer-nowhere").status, 404);
}

} // namespace
