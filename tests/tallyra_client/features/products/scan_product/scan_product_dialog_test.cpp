/*
 * Drives the product scan dialog over a scripted client and checks the search each scan sends, the
 * callback for a found product and the refusal texts under the field. SetUp gives the device a
 * tenant and store, opens the dialog and waits until its barcode field has the focus, so that
 * typed codes land there. Most scans are plain typing followed by Enter; one test sends timed key
 * events instead, to open another dialog in the middle of a code.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>

#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "data/models/product/store_product.h"
#include "data/repository/product_repository.h"
#include "features/products/scan_product/scan_product_dialog.h"
#include "l10n/app_localizations.h"
#include "support/device_context_fixture.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "support/scoped_scan_detector.h"
#include "support/screenshot.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/scan_places.h"
#include "widgets/text_field.h"

using namespace tallyra;

namespace {

const QString kScanSearchPath = QStringLiteral("/tenants/tenant-s/stores/store-s/products/search");

// A page of the hand-written store product, with its purchase flag and the total as given.
QByteArray scanPage(bool allowPurchase, int totalCount)
{
    QJsonObject product = QJsonDocument::fromJson(test::fixtureAnswer("catalogue", "store_product.json")).object();
    product["allowPurchase"] = allowPurchase;
    // The page holds one item whatever total is given. With a page size of 1, a total of 2 is thus
    // the only sign that a code matched more than one product.
    const QJsonObject page{{"items", QJsonArray{product}},
                           {"paging", QJsonObject{{"pageNumber", 1}, {"pageSize", 1}, {"totalCount", totalCount}}}};
    return QJsonDocument(page).toJson(QJsonDocument::Compact);
}

class ScanProductDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-s");
        info.storeInfo.storeUid = QStringLiteral("store-s");
        test::runTask(context.device().setDeviceInfo(info));
        KeyRouter::instance().install();
        window.resize(1280, 720);
        test::showActive(&window);
        // The task is started without waiting for it, so SetUp can go on pumping events until the
        // dialog is up.
        spawn(ScanProductDialog::open(&window, repository,
                                      [this](QWidget*, const StoreProduct& p) { scanned.append(p.productUid); }),
              QStringLiteral("test"));
        ASSERT_TRUE(
            test::pumpUntil([&] { return field() != nullptr && QApplication::focusWidget() == field()->editor(); }));
    }
    void TearDown() override
    {
        // The callback writes into this fixture, so the dialog is closed while the fixture's
        // members still exist.
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
    }
    GlobalTextFieldWidget* field() const
    {
        // Null when the dialog is not there, which the tests use to see it open and close.
        return window.findChild<GlobalTextFieldWidget*>(QStringLiteral("scanProductBarcode"));
    }
    void scan(const QString& code)
    {
        test::typeText(code);
        test::tap(Qt::Key_Return);
    }
    QString sentQuery() const
    {
        // Reads the newest request, so one with a body must have been sent before this is called.
        return QJsonDocument::fromJson(client->sent.last().bodyText()->toUtf8()).object().value("query").toString();
    }

    test::TestDeviceContext context;
    std::shared_ptr<test::RecordingClient> client = std::make_shared<test::RecordingClient>();
    ProductRepository repository{test::coreApiOver(client)};
    QWidget window;
    QStringList scanned;
};

TEST_F(ScanProductDialogTest, EachScanFindingOneProductCallsBackAndTheDialogStaysOpen)
{
    // One answer for each of the two scans.
    client->script("POST", kScanSearchPath, 200, scanPage(true, 1));
    client->script("POST", kScanSearchPath, 200, scanPage(true, 1));
    scan(" 7040000000017 ");
    ASSERT_TRUE(test::pumpUntil([&] { return scanned.size() == 1; }));
    EXPECT_EQ(sentQuery(), "7040000000017") << "trimmed";
    const QJsonObject body = QJsonDocument::fromJson(client->sent.last().bodyText()->toUtf8()).object();
    EXPECT_TRUE(body.value("exactMatch").toBool());
    EXPECT_FALSE(body.value("hideVariants").toBool());
    EXPECT_EQ(client->sent.last().url.query(), "pageNumber=1&pageSize=1&sortBy=name");
    EXPECT_TRUE(field()->text().isEmpty()) << "ready for the next scan";
    scan("7040000000017");
    ASSERT_TRUE(test::pumpUntil([&] { return scanned.size() == 2; }));
    EXPECT_EQ(scanned, QStringList({"prod-helmet-aero", "prod-helmet-aero"}));
    EXPECT_TRUE(field()->isVisible());
}

// A dialog opens over the scan dialog while a scan comes: the scan is still one search for the
// whole code, and nothing of it reaches the dialog's field.
TEST_F(ScanProductDialogTest, AScanMetByADialogOpeningMidBurstIsSearchedWhole)
{
    test::ScopedScanDetector scans;
    useDialogHostsForScans();
    QList<QStringList> refusals;
    // Collects the scans the detector turns away; the list must still be empty at the end.
    scans.detector().setRefusedScanHandler([&](const QStringList& codes) { refusals << codes; });
    client->script("POST", kScanSearchPath, 200, scanPage(true, 1));
    const QString code = QStringLiteral("7040000000017");
    auto* layer = new DialogLayer;
    auto* other = new QLineEdit;
    layer->setDialog(other);
    // Each digit goes down at an even time and up one later. The 13 digits start at 1000, the last
    // goes down at 1024 and Enter follows at 1026.
    quint64 at = 1000;
    for (qsizetype i = 0; i < code.size(); ++i) {
        // Six digits, 704000, are in when the other dialog opens. The focus moves to its field,
        // where the remaining 0000017 would land if they were taken as typing.
        if (i == 6) {
            DialogHost::of(&window)->push(layer);
            other->setFocus();
        }
        // Counts up from Key_0, so the code may contain digits only.
        const Qt::Key key = Qt::Key(Qt::Key_0 + code.at(i).digitValue());
        test::keyDown(key, {}, at, false, QString(code.at(i)));
        test::keyUp(key, {}, at + 1);
        at += 2;
    }
    test::tap(Qt::Key_Return, {}, at);
    ASSERT_TRUE(test::pumpUntil([&] { return scanned.size() == 1; }));
    EXPECT_EQ(client->sent.size(), 1);
    EXPECT_EQ(sentQuery(), code);
    EXPECT_EQ(other->text(), QString()) << "nothing in the dialog's field";
    EXPECT_TRUE(refusals.isEmpty());
    layer->finish();
}

struct ScanRefusalCase {
    const char* name;
    bool allowPurchase;
    int total;
    // A pointer to the text's getter, so the wording is taken from the current language when the
    // case runs.
    QString (AppLocalizations::*message)() const;
};

TEST_F(ScanProductDialogTest, RefusalsShowUnderTheFieldAndCallNothing)
{
    // The first case fails on the total alone, as its product may be purchased; the second finds
    // exactly one product and fails on the flag.
    const ScanRefusalCase cases[] = {
        {"two matches", true, 2, &AppLocalizations::noProductsFound},
        {"purchase not allowed", false, 1, &AppLocalizations::purchaseOrderAddProductDialogPurchaseNotAllowedChip},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        client->script("POST", kScanSearchPath, 200, scanPage(c.allowPurchase, c.total));
        scan("HELM");
        const QString expected = (AppLocalizations::current().*c.message)();
        // The two cases expect different texts, so an error left from the first cannot end the
        // wait of the second.
        ASSERT_TRUE(test::pumpUntil([&] { return field()->shownError() == expected; }));
        EXPECT_TRUE(scanned.isEmpty());
        EXPECT_TRUE(field()->text().isEmpty());
    }
    test::screenshot(window.findChild<GlobalDialog*>(QStringLiteral("scanProductDialog")),
                     QStringLiteral("scan_product_refused"));

    // Both refused scans have sent their searches by now, so an unchanged count means that the
    // empty Enter was stopped before the client.
    const qsizetype before = client->sent.size();
    test::tap(Qt::Key_Return);
    test::pumpEvents(10);
    EXPECT_EQ(field()->shownError(), AppLocalizations::current().fieldIsRequired());
    EXPECT_EQ(client->sent.size(), before) << "an empty Enter sends nothing";

    test::tap(Qt::Key_Escape);
    ASSERT_TRUE(test::pumpUntil([&] { return field() == nullptr; }));
}

} // namespace
