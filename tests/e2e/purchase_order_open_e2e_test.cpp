/*
 * Drives a PurchaseOrderOpenCubit against the harness's in-process backend and checks each result
 * twice: in the state the cubit publishes and in the rows the backend stored. The fixture signs in
 * an admin on a linked device and swaps the save dialog for one that keeps the bytes in memory.
 * The first test is one long story in which later steps use the line, prices and order left by
 * earlier ones, so its steps can't be reordered. The second repeats a preview-then-save comparison
 * over several orders. Operations are coroutines run to their end with runTask, while the first
 * load is awaited by pumping the event loop.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QPdfDocument>

#include <nlohmann/json.hpp>

#include "backoffice/purchase_orders/open/purchase_order_open_cubit.h"
#include "backoffice/purchase_orders/open/purchase_order_sub_dialogs.h"
#include "core/files/download_file.h"
#include "core/root/app_root.h"
#include "core/state/spawn.h"
#include "core/state/token_refresh_notifier.h"
#include "data/models/device_info.h"
#include "data/models/product/store_product.h"
#include "data/models/tallyra_user.h"
#include "data/models/tenant_user.h"
#include "data/user/user_manager.h"
#include "standin/store.h"
#include "support/client_harness.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"

using namespace tallyra;
using tallyra::test::ClientHarness;
using tallyra::test::runTask;

namespace {

// Keeps what would have been saved.
class OpenOrderE2eSaveDialog : public SaveFileDialog {
public:
    // Answers at once with a made-up path, so the download goes on as if the user had picked a
    // file. Nothing is written to disk; the test reads the name and bytes from the two fields.
    QCoro::Task<std::optional<QString>> saveFile(QString suggestedName, std::optional<QString>,
                                                 QByteArray bytes) override
    {
        name = suggestedName;
        saved = bytes;
        co_return QStringLiteral("/tmp/") + suggestedName;
    }
    QString name;
    QByteArray saved;
};

// Kari, a tenant admin on Storgata's Kasse 1, works on the new EUR order 40014 of Bike Import.
class PurchaseOrderOpenEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The notifier and user manager are registered before the device is linked and the API is
        // called, so code that reaches them through AppRoot finds this fixture's objects.
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        h.linkDemoDevice();
        TallyraUser kari;
        kari.username = "1001";
        kari.password = "demo1001";
        kari.tenantUid = "tenant-demo";
        TenantUser tenantUser;
        tenantUser.tenantUserUid = "user-demo-1";
        tenantUser.tenantRole = TenantRoleENUM::admin;
        kari.tenantUser = tenantUser;
        users.setUser(kari);
        // The inner runTask fetches the device info from the backend, the outer one stores its
        // converted form on the device. This comes after linkDemoDevice and setUser, so the
        // request is made as a linked device with a signed-in user.
        runTask(h.device().setDeviceInfo(DeviceInfo::fromTallyraCore(runTask(h.api().deviceApi->getDeviceInfo()))));
        setSaveFileDialog(&saver);
    }
    // Undoes SetUp from the outside in. The cubit is closed and pending events are settled while
    // the user manager and notifier are still registered, and only then are the AppRoot entries
    // cleared. A test that failed before creating its cubit leaves the pointer null, hence the
    // check.
    void TearDown() override
    {
        setSaveFileDialog(nullptr);
        if (cubit)
            cubit->close();
        test::settle();
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }

    // Looks the row up afresh at each call, so a check made after an operation sees what that
    // operation stored.
    const api::Json& storedOrder()
    {
        return *h.standin().store().table(QStringLiteral("purchaseOrders")).find(QStringLiteral("po-demo-14"));
    }
    const api::Json& storedLine(const QString& uid)
    {
        for (const auto& line : storedOrder().at("items"))
            if (line.at("purchaseOrderItemUid") == uid.toStdString())
                return line;
        // ASSERT macros need a void function, so a missing line is recorded as a non-fatal
        // failure. The first line is returned merely to give the reference something to refer to.
        ADD_FAILURE() << "no stored line " << uid.toStdString();
        return storedOrder().at("items").at(0);
    }

    // Runs an operation and keeps every state it published.
    QList<PurchaseOrderOpenState> during(QCoro::Task<void> task)
    {
        QList<PurchaseOrderOpenState> seen;
        // Each change appends a copy of the whole state, because an outcome such as a prompt may
        // be gone from the cubit's state when the task ends. The lambda holds a reference to the
        // local list, so the connection has to be cut before returning.
        auto connection =
            QObject::connect(cubit.get(), &CubitBase::changed, cubit.get(), [&] { seen.append(cubit->state()); });
        runTask(std::move(task));
        QObject::disconnect(connection);
        return seen;
    }

    // Members are destroyed in reverse order: the cubit goes before the dialog, the harness, the
    // user manager and the notifier, so it never outlives what it works with.
    TokenRefreshNotifier notifier;
    UserManager users;
    ClientHarness h;
    OpenOrderE2eSaveDialog saver;
    std::shared_ptr<PurchaseOrderOpenCubit> cubit;
};

TEST_F(PurchaseOrderOpenEndToEnd, AddRepriceMoveSendAndSaveTheEuroOrder)
{
    const auto api = h.api().coreApi;
    cubit = PurchaseOrderOpenCubit::create(
        {SupplierRepository(api), StoreRepository(api), PurchaseRepository(api), ReceivementRepository(api)},
        QStringLiteral("po-demo-14"), QStringLiteral("store-demo-1"));
    // Waits for the load to end in either way, then asserts success separately. A failed load thus
    // prints its own error text instead of running into the ten-second limit.
    ASSERT_TRUE(test::pumpUntil([&] { return !cubit->state().purchaseOrder.isInProgress(); }, 10000));
    ASSERT_TRUE(cubit->state().purchaseOrder.isComplete()) << cubit->state().purchaseOrder.error->toStdString();
    EXPECT_EQ(cubit->state().currencyCode(), "EUR");
    EXPECT_FALSE(cubit->state().isCurrencyDefault());
    EXPECT_EQ(cubit->state().supplier.data->name, "Bike Import");
    EXPECT_EQ(cubit->state().warehouseUidToReceiveAt.value, "warehouse-demo-1");
    EXPECT_EQ(cubit->state().primaryAction(), PurchaseOrderPrimaryActionENUM::continue_);

    // A second Garmin line: the new line comes first, and it is the one taken as added.
    StoreProduct garmin;
    garmin.productUid = QStringLiteral("product-gps-1");
    garmin.productType = ProductTypeENUM::stock;
    AddProductFormData form;
    form.storeProduct = Wrapped<StoreProduct>{garmin};
    form.quantity = 2;
    form.unitPrice = 15000;
    const auto added = during(cubit->onNewAddItem(form));
    ASSERT_TRUE(cubit->state().purchaseOrder.isComplete());
    // A copy, not a reference: its uid and sortOrder are used further down, after later operations
    // have replaced the order in the state.
    const PurchaseOrderItem newLine = cubit->state().purchaseOrder.data->items.first();
    EXPECT_NE(newLine.purchaseOrderItemUid, "po-demo-14-line-2");
    std::optional<SupplierProductPurchasePriceUpdatePrompt> prompt;
    for (const auto& s : added) {
        if (s.addItemState.isComplete()) {
            EXPECT_EQ(s.addItemState.result->purchaseOrderItemUid, newLine.purchaseOrderItemUid);
        }
        if (s.promptUpdateSupplierProductPurchasePriceState.isComplete())
            prompt = s.promptUpdateSupplierProductPurchasePriceState.result;
    }
    ASSERT_TRUE(prompt);
    // The prompt carries both prices: 14343 is what the supplier's entry holds so far, 15000 is
    // what was typed for this line. The difference is what raises the question.
    EXPECT_EQ(prompt->purchasePrice, 14343);
    EXPECT_EQ(prompt->unitPrice, 15000);
    // Two pieces at 15000 make 30000.
    EXPECT_EQ(storedLine(newLine.purchaseOrderItemUid).at("totalLinePrice"), 30000);

    // The admin confirms: the supplier's entry takes the new price.
    runTask(cubit->onUpdateSupplierProductPurchasePrice(prompt->unitPrice, prompt->supplierProductUid,
                                                        prompt->supplierSku));
    EXPECT_TRUE(cubit->state().updateSupplierProductPurchasePriceState.isComplete());
    const auto* entry = h.standin().store().table(QStringLiteral("supplierProducts")).find(prompt->supplierProductUid);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->at("purchasePrice"), 15000);
    EXPECT_EQ(entry->at("supplierSku"), "BI-GE540");

    // Repriced: the backend works the totals out again.
    form.unitPrice = 16000;
    form.quantity = 2.5;
    const auto repriced = during(cubit->onNewUpdateItem(form, newLine.purchaseOrderItemUid));
    // The update's outcome, then the price question once more (16000 against the 15000 written).
    int updated = 0;
    int asked = 0;
    for (const auto& s : repriced) {
        // Counts published states, not transitions. A total of 1 therefore also shows that the
        // completed outcome was not carried along into a further state.
        updated += s.updateItemState.isComplete() ? 1 : 0;
        asked += s.promptUpdateSupplierProductPurchasePriceState.isComplete() ? 1 : 0;
    }
    EXPECT_EQ(updated, 1);
    EXPECT_EQ(asked, 1);
    // Quantities are stored in hundredths, so 2.5 becomes 250, while the line total is worked out
    // from the real quantity: 2.5 times 16000 is 40000.
    EXPECT_EQ(storedLine(newLine.purchaseOrderItemUid).at("quantityOrdered"), 250);
    EXPECT_EQ(storedLine(newLine.purchaseOrderItemUid).at("totalLinePrice"), 40000);
    qint64 storedTotal = 0;
    qint64 storedLocal = 0;
    for (const auto& line : storedOrder().at("items")) {
        storedTotal += line.at("totalLinePrice").get<qint64>();
        storedLocal += line.at("localCurrency").at("totalLinePrice").get<qint64>();
    }
    // The totals are compared with sums over the stored lines rather than fixed numbers, so the
    // order's other lines count too.
    EXPECT_EQ(cubit->state().totalCost().asIntApiValue(), storedTotal);
    EXPECT_EQ(cubit->state().totalCostInDefaultCurrency().asIntApiValue(), storedLocal);
    // The local amount follows from the order's exchange rate: 40000 times 11.5 is 460000.
    EXPECT_EQ(storedLine(newLine.purchaseOrderItemUid).at("localCurrency").at("totalLinePrice"), 460000);

    // The helmet line moves to the top.
    const PurchaseOrderItem helmet = cubit->state().purchaseOrder.data->items.last();
    ASSERT_EQ(helmet.purchaseOrderItemUid, "po-demo-14-line-3");
    // The added line is first, so one less than its sortOrder is lower than that of the lines
    // after it too, and the helmet line sorts to the front without renumbering the others.
    runTask(cubit->onUpdateItemSortOrder(helmet, newLine.sortOrder - 1));
    EXPECT_TRUE(cubit->state().updateItemState.isComplete());
    EXPECT_EQ(cubit->state().items().first().purchaseOrderItemUid, "po-demo-14-line-3");
    EXPECT_EQ(storedLine(QStringLiteral("po-demo-14-line-3")).at("sortOrder"), newLine.sortOrder - 1);

    // The PDF as saved is one page naming the order.
    runTask(cubit->onDownloadOrderAsPdf());
    EXPECT_EQ(cubit->state().downloadOrderAsPdfState.result, "Purchase order 40014 - Bike Import");
    EXPECT_EQ(saver.name, "Purchase order 40014 - Bike Import.pdf");
    // The buffer reads the saved bytes in place and the document reads from the buffer. Declared
    // in this order, the document is destroyed first.
    QBuffer buffer(&saver.saved);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    ASSERT_EQ(document.status(), QPdfDocument::Status::Ready);
    EXPECT_EQ(document.pageCount(), 1);
    EXPECT_TRUE(document.getAllText(0).text().contains(u"Garmin Edge 540"));

    // Sent to the supplier with the e-mail.
    runTask(cubit->onNewSetAsSentToSupplier(QStringLiteral("post@supplier3.example"), true));
    ASSERT_TRUE(cubit->state().updateStatusState.isComplete());
    // The true passed above comes back in the status change, next to the new status; the mail
    // itself is checked in the backend's table below.
    EXPECT_EQ(*cubit->state().updateStatusState.result,
              (PurchaseOrderStatusChange{PurchaseOrderStatusENUM::sentToSupplier, true}));
    EXPECT_TRUE(cubit->state().sendOrderToEmailState.isComplete());
    EXPECT_EQ(storedOrder().at("status"), "SENT_TO_SUPPLIER");
    const auto& mails = h.standin().store().table(QStringLiteral("purchaseOrderEmails"));
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails.rows().front().second.at("purchaseOrderUid"), "po-demo-14");
    EXPECT_EQ(mails.rows().front().second.at("recipients"), api::Json::array({"post@supplier3.example"}));
}

// The discount dialog's new total is what the backend books for the rate: the goods are
// discounted, the order's freight stays whole.
TEST_F(PurchaseOrderOpenEndToEnd, TheDiscountsNewTotalIsWhatTheOrderTotalsOnceTheRateIsSaved)
{
    struct Case {
        const char* uid;
        qint64 freight;
        qint64 rate;
    } cases[] = {{"po-demo-21", 5000, 2000}, {"po-demo-28", 12550, 1000}, {"po-demo-07", 0, 2000}};
    const auto api = h.api().coreApi;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uid);
        // Ends the previous order's cubit before the pointer is given a new one; TearDown closes
        // the last.
        if (cubit)
            cubit->close();
        cubit = PurchaseOrderOpenCubit::create(
            {SupplierRepository(api), StoreRepository(api), PurchaseRepository(api), ReceivementRepository(api)},
            QString::fromLatin1(c.uid), QStringLiteral("store-demo-1"));
        ASSERT_TRUE(test::pumpUntil([&] { return !cubit->state().purchaseOrder.isInProgress(); }, 10000));
        ASSERT_TRUE(cubit->state().purchaseOrder.isComplete());
        // Freight and rate are saved with separate forms that each set one field. The stored
        // freight checked after the second save shows that a field left unset keeps its value.
        PurchaseOrderGeneralFormData freight;
        freight.freight = c.freight;
        runTask(cubit->onGeneralDataUpdated(freight));
        ASSERT_TRUE(cubit->state().updateGeneralDataState.isComplete());

        // The preview has to be built between the two saves: it needs the order with the new
        // freight but without the new rate, as the discount dialog would see it.
        PurchaseOrderDiscountCubit preview(*cubit->state().purchaseOrder.data);
        preview.onDiscountInputChanged(c.rate);
        ASSERT_TRUE(preview.state().showNewDiscountNumbers());
        PurchaseOrderGeneralFormData rate;
        rate.discountRate = c.rate;
        runTask(cubit->onGeneralDataUpdated(rate));
        ASSERT_TRUE(cubit->state().updateGeneralDataState.isComplete());
        const api::Json& stored = *h.standin().store().table(QStringLiteral("purchaseOrders")).find(c.uid);
        EXPECT_EQ(stored.at("discountRate"), c.rate);
        EXPECT_EQ(stored.at("freight"), c.freight);
        qint64 booked = 0;
        for (const auto& line : stored.at("items"))
            booked += line.at("totalLinePrice").get<qint64>();
        // The stored lines carry the figures as every change answers them.
        EXPECT_EQ(cubit->state().purchaseOrder.data->totalCost(), booked);
        EXPECT_EQ(preview.state().newTotalWithDiscount().asIntApiValue(), booked);
    }
}

} // namespace
