#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPdfDocument>
#include <QTemporaryDir>

#include "standin/server.h"
#include "standin/store.h"
#include "tallyra_api/api_config.h"

using tallyra::standin::StandinServer;

namespace {

// A body that is no JSON object gives an empty object here, so later lookups give empty strings
// and lists instead of crashing.
QJsonObject printerAnswerObject(const StandinServer::Answer& a) { return QJsonDocument::fromJson(a.body).object(); }

class StandinPrinters : public ::testing::Test {
protected:
    void SetUp() override { signIn(); }
    // ASSERT_EQ returns from the function it stands in and so needs one that returns void. A
    // failure here counts as a fatal failure of SetUp, and gtest then skips the test body instead
    // of running it with empty tokens.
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
        // The login is sent with the device token, so the link above has to come first.
        const auto login = server->answer("POST", "/account", device, R"({"userCode":"1001","password":"demo1001"})");
        ASSERT_EQ(login.status, 200) << login.body.constData();
        access = "Bearer " + printerAnswerObject(login).value("accessToken").toString().toLatin1();
    }
    // Hands back the answer with its status unchecked, because several tests expect 400 or 404.
    StandinServer::Answer call(const QByteArray& method, const QString& path, const QByteArray& body = {})
    {
        return server->answer(method, "/tenants/tenant-demo" + path, access, body);
    }
    // Store and type are fixed and the rest is passed in, so a test can get the printer or the
    // layout wrong while the remaining keys stay valid.
    static QByteArray printBody(const char* printer, const char* layout, int copies)
    {
        return QJsonDocument(QJsonObject{{"storeUid", "store-demo-1"},
                                         {"type", "BARCODE"},
                                         {"template", layout},
                                         {"printerUid", printer},
                                         {"copies", copies}})
            .toJson(QJsonDocument::Compact);
    }

    // Must stay declared above the server: members are built in order and the server's options
    // read this path. They are destroyed in reverse, so the folder also outlives the server.
    QTemporaryDir printDir;
    std::unique_ptr<StandinServer> server =
        std::make_unique<StandinServer>(StandinServer::Options{.printDir = printDir.filePath("labels")});
    QByteArray device;
    QByteArray access;
};

TEST_F(StandinPrinters, TheDeviceHasTheTillsLabelAndReceiptPrinterAndTheStoreAThirdOne)
{
    const auto info = server->answer("GET", "/device", device, {});
    ASSERT_EQ(info.status, 200) << info.body.constData();
    QStringList linked;
    // Each printer becomes one "uid:type" string, so the comparison below checks uids, types,
    // order and number at once.
    for (const auto p : printerAnswerObject(info).value("printers").toArray())
        linked << p.toObject().value("printerUid").toString() + ":" + p.toObject().value("type").toString();
    EXPECT_EQ(linked, (QStringList{"printer-demo-label-1:LABEL", "printer-demo-receipt-1:RECEIPT"}));

    // The store search returns three printers against the device's two, so it must not be limited
    // to those linked to the till. The second store has none, which shows that storeUid is
    // applied.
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

    const auto labels = server->answer("GET", "/metadata/labels", access, {});
    ASSERT_EQ(labels.status, 200);
    EXPECT_EQ(printerAnswerObject(labels).value("items").toArray().size(), 8);
}

TEST_F(StandinPrinters, APrintIsRecordedAndWrittenAsOnePdfPagePerCopyAtTheLayoutsSize)
{
    const auto printed = call("POST", "/products/product-demo-1/print",
                              printBody("printer-demo-label-1", "40X27_BARCODE_NAME_SKU_PRICE", 2));
    ASSERT_EQ(printed.status, 200) << printed.body.constData();
    // The record is looked up in the server's own store, since a 200 alone would not show that the
    // print was kept.
    const auto& prints = server->store().tables.value("productPrints");
    ASSERT_EQ(prints.size(), 1);
    EXPECT_EQ(prints.rows().front().second.at("request").at("copies").get<int>(), 2);

    const QString file = QDir(printDir.filePath("labels")).filePath("print-1.pdf");
    QPdfDocument pdf;
    // Loading and page count are asserted, because the size, text and image checks below need a
    // readable page 0.
    ASSERT_EQ(pdf.load(file), QPdfDocument::Error::None) << qPrintable(file);
    ASSERT_EQ(pdf.pageCount(), 2);
    const QSizeF points = pdf.pagePointSize(0);
    // Layout sizes are in millimetres and PDF sizes in points, 72 to the inch of 25.4 mm. For 40 x
    // 27 mm that is 40 / 25.4 * 72 = 113.4 by 76.5 points, and the tolerance of 1 point is about
    // 0.35 mm.
    EXPECT_NEAR(points.width(), 40 / 25.4 * 72, 1.0);
    EXPECT_NEAR(points.height(), 27 / 25.4 * 72, 1.0);
    const QString text = pdf.getAllText(0).text();
    EXPECT_TRUE(text.contains("Sykkelhjelm Pro")) << qPrintable(text);
    EXPECT_TRUE(text.contains("HELM-100")) << qPrintable(text);
    EXPECT_TRUE(text.contains("1299,00")) << qPrintable(text);
    // Six pixels per point make an image of about 680 x 459 pixels for this label.
    const QImage page = pdf.render(0, (points * 6).toSize());
    // An unset variable reads as empty, so an ordinary run writes no picture. The picture is for
    // looking at and has no part in the test result.
    if (const QByteArray shots = qgetenv("TALLYRA_SCREENSHOT_DIR"); !shots.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(shots));
        page.save(QDir(QString::fromLocal8Bit(shots)).filePath("standin_label_pdf_page.png"));
    }
}

TEST_F(StandinPrinters, PrintsOnAnUnknownPrinterOrLayoutAreRefusedAndNothingIsRecorded)
{
    struct Case {
        const char* printer;
        const char* layout;
        const char* product;
        int status;
    };
    // One thing is wrong in each row: an unknown printer or product in the path or body gives 404,
    // while an unknown layout gives 400.
    const Case cases[] = {
        {"printer-nowhere", "40X27_BARCODE_NAME_SKU", "product-demo-1", 404},
        {"printer-demo-label-1", "60X40_BARCODE", "product-demo-1", 400},
        {"printer-demo-label-1", "40X27_BARCODE_NAME_SKU", "product-nowhere", 404},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            call("POST", QStringLiteral("/products/%1/print").arg(c.product), printBody(c.printer, c.layout, 1)).status,
            c.status)
            << c.printer << " " << c.layout;
    // Counted once after the loop, so a row left behind by any of the refused requests would show.
    EXPECT_EQ(server->store().tables.value("productPrints").size(), 0);
}

} // namespace

TEST_F(StandinPrinters, OrderPrintsAreRecordedAndUnknownOrdersPrintersOrTypesAreRefused)
{
    // The order is made through the server because its uid is assigned there. The cases below need
    // a real uid, so that a refusal can be traced to the printer or the type.
    const auto made = call("POST", "/stores/store-demo-1/orders", R"({"type":"ORDER","vatFree":false})");
    ASSERT_EQ(made.status, 200) << made.body.constData();
    const QString orderUid = printerAnswerObject(made).value("orderUid").toString();

    struct OrderPrintCase {
        QString order;
        const char* body;
        int status;
    };
    // The first two rows are accepted and the last three refused. A null printerUid is accepted in
    // the second row, whereas a uid that names no printer gives 404. The unknown type gives 400,
    // like the unknown layout of a product print.
    const OrderPrintCase cases[] = {
        {orderUid,
         R"({"type":"PICKUP","printerUid":"printer-demo-receipt-1","orderItemUids":["l1","l2"],"exchangenoteValidUntil":null,"orderHandlingUid":null})",
         200},
        {orderUid,
         R"({"type":"EXCHANGENOTE","printerUid":null,"exchangenoteValidUntil":"2027-01-14","orderHandlingUid":null})",
         200},
        {orderUid,
         R"({"type":"PICKUP","printerUid":"printer-nowhere","exchangenoteValidUntil":null,"orderHandlingUid":null})",
         404},
        {orderUid, R"({"type":"POSTER","printerUid":null,"exchangenoteValidUntil":null,"orderHandlingUid":null})", 400},
        {"order-nowhere",
         R"({"type":"RECEIPT","printerUid":null,"exchangenoteValidUntil":null,"orderHandlingUid":null})", 404},
    };
    for (const OrderPrintCase& c : cases) {
        const auto printed = call("POST", "/stores/store-demo-1/orders/" + c.order + "/print", c.body);
        EXPECT_EQ(printed.status, c.status) << c.body << " " << printed.body.constData();
    }
    // Five requests leave two rows, one for each 200. The front row must belong to the first case,
    // the one request that carries orderItemUids, and both of its entries must have been kept.
    const auto& prints = server->store().tables.value("orderPrints");
    ASSERT_EQ(prints.size(), 2);
    const auto& first = prints.rows().front().second;
    EXPECT_EQ(first.at("orderUid").get<std::string>(), orderUid.toStdString());
    EXPECT_EQ(first.at("request").at("orderItemUids").size(), 2u);
    EXPECT_EQ(call("POST", "/stores/store-demo-1/receipts/receipt-nowhere/print",
                   R"({"type":"RECEIPT","printerUid":null,"exchangenoteValidUntil":null,"orderHandlingUid":null})")
                  .status,
              404);
}
