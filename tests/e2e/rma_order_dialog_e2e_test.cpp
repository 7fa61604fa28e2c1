#include <gtest/gtest.h>

#include <QBuffer>
#include <QPdfDocument>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

#include "app/authenticated/authenticated_app.h"
#include "app/login/view/login_form_user_widget.h"
#include "app/login/view/login_page.h"
#include "app/onboarding/onboarding_page.h"
#include "app/root/tallyra_sales_app.h"
#include "backoffice/rma_orders/rma_order_open/rma_order_open_dialog.h"
#include "core/files/download_file.h"
#include "core/state/spawn.h"
#include "data/models/device_info.h"
#include "data/repository/exceptions.h"
#include "data/repository/repository_holder.h"
#include "data/repository/rma_order_repository.h"
#include "features/navigation/app_page_cubit.h"
#include "features/rma_orders/rma_order_openers.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/papers/service_order_paper_photos_dialog.h"
#include "standin/server.h"
#include "standin/store.h"
#include "standin_client_test.h"
#include "support/keys.h"
#include "support/program_run.h"
#include "support/pump.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "support/settled_focus.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"

using namespace tallyra;

namespace {

// Turns characters into key presses by their distance from '0' or 'a': '1' becomes Key_0 + 1 and
// 'f' becomes Key_A + 5. It handles digits and the letters a to z, in either case; other
// characters would land on unrelated keys.
void typeRmaKeys(const QString& text)
{
    for (QChar c : text) {
        if (c.isDigit())
            test::tap(Qt::Key(Qt::Key_0 + (c.unicode() - u'0')));
        else
            test::tap(Qt::Key(Qt::Key_A + (c.toLower().unicode() - u'a')));
    }
}

// Stands in for the save dialog and records the suggested name and the bytes of a save, so the
// test can inspect the report without a native dialog.
class RmaReportSaves final : public SaveFileDialog {
public:
    QCoro::Task<std::optional<QString>> saveFile(QString suggestedName, std::optional<QString>,
                                                 QByteArray bytes) override
    {
        names.append(suggestedName);
        contents.append(bytes);
        // A path is returned as if the user had chosen one, but no file is written there; the
        // bytes are found in contents.
        co_return QStringLiteral("/tmp/") + suggestedName;
    }
    QStringList names;
    QList<QByteArray> contents;
};

// The back-office PC at Storgata, signed in as Kari, on the whole program against the stand-in.
class RmaOrderDialogEndToEnd : public test::StandinClientTest {
protected:
    // Null while another page is shown or the login view is not built yet, which lets pumpUntil
    // poll it until the form can take keys.
    LoginFormUserWidget* form(test::ProgramRun& run)
    {
        auto* page = run.navigator() ? qobject_cast<LoginPage*>(run.navigator()->currentPage()) : nullptr;
        return page && page->view() ? page->view()->body()->keyboardForm() : nullptr;
    }
    // The ASSERT macros return from this helper alone, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    void linkAndSignIn(test::ProgramRun& run)
    {
        // A QPointer turns null when the page is deleted, which may happen while events are pumped
        // below.
        QPointer<OnboardingPage> onboarding = qobject_cast<OnboardingPage*>(run.navigator()->currentPage());
        ASSERT_TRUE(onboarding);
        typeRmaKeys(QStringLiteral("office01"));
        test::tap(Qt::Key_Return);
        typeRmaKeys(QStringLiteral("1001"));
        test::tap(Qt::Key_Return);
        typeRmaKeys(QStringLiteral("1234"));
        test::tap(Qt::Key_Return, Qt::ControlModifier);
        // Linking has ended when the page is gone or shows its success view; Enter is needed just
        // in the second case.
        ASSERT_TRUE(
            test::pumpUntil([&] { return !onboarding || onboarding->view()->successView() != nullptr; }, 10000));
        if (onboarding)
            test::tap(Qt::Key_Return);
        ASSERT_TRUE(test::pumpUntil([&] { return form(run) != nullptr; }, 10000));
        // Linking the device does not sign the user in, so the number and the code are typed once
        // more into the login form.
        typeRmaKeys(QStringLiteral("1001"));
        test::tap(Qt::Key_Return);
        typeRmaKeys(QStringLiteral("1234"));
        test::tap(Qt::Key_Return);
        ASSERT_TRUE(test::pumpUntil(
            [&] { return qobject_cast<AuthenticatedApp*>(run.navigator()->currentPage()) != nullptr; }, 10000));
        // The signed-in page appears before its start-up state is complete, and the tests open
        // pages and dialogs right after this helper.
        ASSERT_TRUE(
            test::pumpUntil([&] { return run.root().lookup<AppPageCubit>().state().initState.isComplete(); }, 10000));
        test::pumpEvents(50);
    }
    // Searches the topmost dialog layer and skips hidden widgets, so a widget in a dialog covered
    // by another is not found. It returns null with no dialog open, which makes it usable as a
    // wait condition.
    template <class T = QWidget>
    static T* onTop(QWidget* window, const QString& name)
    {
        DialogLayer* top = DialogHost::of(window)->top();
        if (!top)
            return nullptr;
        for (T* w : top->findChildren<T*>(name))
            if (w->isVisible())
                return w;
        return nullptr;
    }
    const nlohmann::ordered_json& stored(const QString& uid)
    {
        return *standin.store().table(QStringLiteral("rmaOrders")).find(uid);
    }
    std::string storedStatus(const QString& uid) { return stored(uid).value("status", std::string()); }
    // The key is product and warehouse joined by a slash. A missing row counts as zero, and
    // quantities are in hundredths.
    qint64 stockOf(const QString& key)
    {
        const auto* row = standin.store().table(QStringLiteral("stock")).find(key);
        return row ? row->value("quantityStock", qint64(0)) : 0;
    }
    // Starts the dialog without waiting for it to close; the caller has to pump events until its
    // body appears.
    void openOrder(QWidget* window, const QString& uid) { spawn(onOpenRMAOrderDialog(window, uid)); }

    QTemporaryDir dir;
    RmaReportSaves saves;
};

} // namespace

TEST_F(RmaOrderDialogEndToEnd, AReturnGoesThroughApprovalWithPhotosByEmailToTheSupplierAndOutOfStockOnce)
{
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    ASSERT_NO_FATAL_FAILURE(linkAndSignIn(run));
    // The replacement is shared by the whole process and points into this fixture, so it is taken
    // out at the end of the test.
    setSaveFileDialog(&saves);
    QWidget* window = &run.window();
    const QString uid = QStringLiteral("rma-demo-new");
    const QString batteryStock = QStringLiteral("product-service-serial/warehouse-demo-1");
    const QString helmetStock = QStringLiteral("product-demo-1/warehouse-demo-1");
    // Stock is compared with these readings, which keeps the test independent of the demo's
    // starting figures.
    const qint64 batteryBefore = stockOf(batteryStock);
    const qint64 helmetBefore = stockOf(helmetStock);

    // The new return: the hint bar shows while a line has the focus.
    openOrder(window, uid);
    ASSERT_TRUE(test::pumpUntil([&] { return onTop(window, "rmaOrderOpenBody") != nullptr; }, 10000));
    // The add-product button of a new return holds the main action's focus.
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            return onTop(window, "rmaOrderAddProductButton") && onTop(window, "rmaOrderAddProductButton")->hasFocus();
        },
        5000));
    // Moves the focus from the add-product button to a line, and that brings up the hint bar.
    test::tap(Qt::Key_Down);
    ASSERT_TRUE(test::pumpUntil([&] { return window->findChild<QWidget*>("rmaOrderItemsHintBar") != nullptr; }, 5000));
    test::pumpEvents(300);
    test::screenshot(window, QStringLiteral("rma_order_dialog_new_hint_bar"));

    // Continue: Save and close, Send for approval.
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return onTop(window, "rmaOrderContinueDialog") != nullptr; }, 5000));
    EXPECT_TRUE(onTop(window, "rmaOrderContinueChoice0"));
    EXPECT_TRUE(onTop(window, "rmaOrderContinueChoice1"));
    // A new return has two ways on, choices 0 and 1. Sending it to the supplier is not offered
    // before it has gone for approval.
    EXPECT_FALSE(onTop(window, "rmaOrderContinueChoice2"));
    test::pumpEvents(300);
    test::screenshot(window, QStringLiteral("rma_order_continue_new"));
    // The focus starts on choice 0, so one Down reaches "Send for approval".
    test::tap(Qt::Key_Down);
    test::tap(Qt::Key_Return);
    // The backend's status is awaited first and the follow-up dialog second, so a failure tells
    // which half did not happen.
    ASSERT_TRUE(test::pumpUntil([&] { return storedStatus(uid) == "WAITING_FOR_APPROVAL"; }, 10000));
    ASSERT_TRUE(test::pumpUntil([&] { return onTop(window, "rmaStatusUpdatedWaitingDialog") != nullptr; }, 10000));
    test::pumpEvents(300);
    // Save and close has the keys, not the first of the buttons above it.
    EXPECT_EQ(QApplication::focusWidget(), onTop(window, "rmaStatusUpdatedSave"));
    test::screenshot(window, QStringLiteral("rma_order_follow_up_waiting"));

    // Ctrl+E: the photos of the linked case, both chosen, then the e-mail to the supplier.
    test::tap(Qt::Key_E, Qt::ControlModifier);
    // The empty name leaves the type as the sole search condition, as the view is looked up by its
    // class here.
    ASSERT_TRUE(test::pumpUntil([&] { return onTop<ServiceOrderPaperPhotosView>(window, {}) != nullptr; }, 10000));
    auto* photos = onTop<ServiceOrderPaperPhotosView>(window, {});
    test::pumpEvents(400);
    test::screenshot(window, QStringLiteral("rma_order_photo_choice"));
    // The order of the two toggles matters to the check below, which compares the mail's photo
    // uids as an ordered array.
    photos->toggle(QStringLiteral("asset-rma-1"));
    photos->toggle(QStringLiteral("asset-rma-2"));
    ASSERT_EQ(photos->chosen().size(), 2);
    QTest::mouseClick(photos->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return onTop(window, "sendRmaToEmailDialog") != nullptr; }, 10000));
    test::pumpEvents(300);
    test::screenshot(window, QStringLiteral("rma_order_email"));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    // The mail is read from the table after its row has arrived; front() needs that row to be
    // there.
    ASSERT_TRUE(
        test::pumpUntil([&] { return standin.store().table(QStringLiteral("rmaOrderEmails")).size() == 1; }, 10000));
    const auto& mail = standin.store().table(QStringLiteral("rmaOrderEmails")).rows().front().second;
    EXPECT_EQ(mail.value("rmaOrderUid", std::string()), "rma-demo-new");
    EXPECT_EQ(mail["recipients"], nlohmann::ordered_json::array({"post@supplier1.example"}));
    EXPECT_EQ(mail["assetUids"], nlohmann::ordered_json::array({"asset-rma-1", "asset-rma-2"}));
    EXPECT_EQ(mail.value("subject", std::string()), "Produksjonsfeil");
    EXPECT_TRUE(mail.value("includePDF", false));

    // The follow-up closes, and the order dialog with it.
    ASSERT_TRUE(test::pumpUntil([&] { return onTop(window, "rmaStatusUpdatedWaitingDialog") != nullptr; }, 10000));
    // The follow-up lay under the photo and e-mail dialogs and is on top again; a short pump lets
    // the focus settle before Ctrl+Enter closes it.
    test::pumpEvents(100);
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return DialogHost::of(window)->layers().isEmpty(); }, 10000));

    // To the supplier, then out of stock from the follow-up; pressed again, it closes.
    openOrder(window, uid);
    ASSERT_TRUE(test::pumpUntil([&] { return onTop(window, "rmaOrderOpenBody") != nullptr; }, 10000));
    test::pumpEvents(200);
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return onTop(window, "rmaOrderContinueDialog") != nullptr; }, 5000));
    // Waiting for approval opens up further choices than the two of a new return; the second one
    // now sends it to the supplier.
    EXPECT_TRUE(onTop(window, "rmaOrderContinueChoice2"));
    EXPECT_TRUE(onTop(window, "rmaOrderContinueChoice3"));
    test::pumpEvents(100);
    test::tap(Qt::Key_Down);
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return storedStatus(uid) == "SENT_TO_SUPPLIER"; }, 10000));
    ASSERT_TRUE(test::pumpUntil([&] { return onTop(window, "rmaStatusUpdatedSentDialog") != nullptr; }, 10000));
    auto* save = onTop<GlobalButton>(window, "rmaStatusUpdatedSave");
    EXPECT_TRUE(test::holdsTheKeys(save)) << "Save and close has the keys as the follow-up opens";
    auto* adjust = onTop<GlobalCheckboxListTileWidget>(window, "rmaStatusUpdatedAdjustStock");
    ASSERT_TRUE(adjust);
    QTest::mouseClick(adjust->row(), Qt::LeftButton);
    // The box changes its value while events are handled, so the value is awaited before the form
    // is confirmed.
    ASSERT_TRUE(test::pumpUntil([&] { return adjust->value() == true; }, 2000));
    test::pumpEvents(300);
    test::screenshot(window, QStringLiteral("rma_order_follow_up_sent"));
    // The click gave the box the keys; Tab goes on to Save and close.
    test::tap(Qt::Key_Tab);
    ASSERT_TRUE(test::holdsTheKeys(save));
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return storedStatus(uid) == "COMPLETE"; }, 10000));
    ASSERT_TRUE(test::pumpUntil([&] { return !saves.names.isEmpty(); }, 10000));
    // 100 hundredths is one piece, so one battery and one helmet have left the warehouse.
    EXPECT_EQ(stockOf(batteryStock), batteryBefore - 100);
    EXPECT_EQ(stockOf(helmetStock), helmetBefore - 100);
    // The key joins warehouse, product and serial number. The individual unit has to leave as
    // well, not just the count of its product.
    EXPECT_FALSE(standin.store()
                     .table(QStringLiteral("serialUnits"))
                     .contains(QStringLiteral("warehouse-demo-1|product-service-serial|PP500-1002")));
    EXPECT_EQ(saves.names, QStringList{QStringLiteral("RMA1001-lagerrapport.pdf")});
    // The buffer reads the recorded bytes in place, and the document reads from the buffer while
    // it loads. Declared first, the buffer is destroyed after the document that uses it.
    QBuffer buffer(&saves.contents.first());
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument report;
    report.load(&buffer);
    // Loading from a device goes on in the event loop, so the page count is read once the status
    // is Ready.
    ASSERT_TRUE(test::pumpUntil([&] { return report.status() == QPdfDocument::Status::Ready; }, 5000));
    EXPECT_GE(report.pageCount(), 1);

    // The follow-up is still there; Save and close again closes it without a second take-out.
    ASSERT_TRUE(test::pumpUntil([&] { return onTop(window, "rmaStatusUpdatedSentDialog") != nullptr; }, 5000));
    test::pumpEvents(100);
    // Looked up afresh instead of reusing the earlier pointer, since the dialog may have rebuilt
    // its buttons during the take-out.
    save = onTop<GlobalButton>(window, "rmaStatusUpdatedSave");
    // The keys came back to Save and close when the take-out ended.
    ASSERT_TRUE(test::holdsTheKeys(save));
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return DialogHost::of(window)->layers().isEmpty(); }, 10000));
    // Two withdrawals are one for each of the two lines. A second take-out would have raised this
    // number and lowered the stock by another 100.
    EXPECT_EQ(standin.store().table(QStringLiteral("rmaStockWithdrawals")).size(), 2);
    EXPECT_EQ(stockOf(batteryStock), batteryBefore - 100);

    // The backend takes a return out of stock only once.
    RMAOrderRepository& repository = run.root().repositories().rmaOrderRepository();
    // Goes past the dialog to the repository, so it is the backend that refuses here and not a
    // disabled button.
    EXPECT_THROW(test::runTask(repository.finalizeRMAOrder(uid, QStringLiteral("tenant-demo"))),
                 TallyraCoreApiException);
    EXPECT_EQ(stockOf(batteryStock), batteryBefore - 100);
    setSaveFileDialog(nullptr);
}

TEST_F(RmaOrderDialogEndToEnd, TheStandinKeepsTheBackendsRulesOfStatusesAndLines)
{
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    ASSERT_NO_FATAL_FAILURE(linkAndSignIn(run));
    RMAOrderRepository& repository = run.root().repositories().rmaOrderRepository();
    const QString tenant = QStringLiteral("tenant-demo");

    // A line's price follows its exact quantity.
    RMAOrderItemCreate add;
    add.productUid = QStringLiteral("product-demo-1");
    // 250 is 2,5 pieces, and 2,5 times 1000 gives the 2500 expected below. A quantity rounded to
    // whole pieces would give 2000 or 3000.
    add.requestedQuantity = 250;
    add.requestedUnitPrice = 1000;
    add.warehouseUid = QStringLiteral("warehouse-demo-1");
    const RMAOrder withLine =
        test::runTask(repository.createRMAOrderItem(add, QStringLiteral("rma-demo-empty"), tenant));
    ASSERT_EQ(withLine.items.size(), 1);
    EXPECT_EQ(withLine.items.first().requestedLinePrice, 2500);
    // The request names no author; the backend fills in the signed-in user.
    EXPECT_EQ(withLine.items.first().createdBy, QStringLiteral("Kari Nordmann"));

    // Once sent, only the warehouse of a line changes, and the return cannot be deleted.
    const QString sent = QStringLiteral("rma-demo-sent");
    const RMAOrder order = test::runTask(repository.getRMAOrder(sent, tenant));
    // An update carries the whole line, so the current quantity, price, serial number and note are
    // repeated and the warehouse is the one new value.
    RMAOrderItemUpdate moved{order.items.first().requestedQuantity, order.items.first().requestedUnitPrice,
                             order.items.first().serialNumber, order.items.first().note,
                             QStringLiteral("warehouse-demo-3")};
    const RMAOrder after =
        test::runTask(repository.updateRMAOrderItem(moved, order.items.first().rmaOrderItemUid, sent, tenant));
    EXPECT_EQ(after.items.first().warehouseUid, QStringLiteral("warehouse-demo-3"));
    // Starts from the update that was just accepted, which ties the refusal to the quantity and
    // not to another field.
    RMAOrderItemUpdate more = moved;
    more.requestedQuantity = 500;
    EXPECT_THROW(test::runTask(repository.updateRMAOrderItem(more, order.items.first().rmaOrderItemUid, sent, tenant)),
                 TallyraCoreApiException);
    EXPECT_THROW(test::runTask(repository.deleteRMAOrder(sent, tenant)), TallyraCoreApiException);

    // Declined and complete returns move no further; a new one cannot skip the approval.
    RMAOrderUpdate toComplete;
    // The request is sent for the declined return, where no further step is accepted.
    toComplete.status = RMAOrderStatusRequestENUM::complete;
    EXPECT_THROW(test::runTask(repository.updateRMAOrder(toComplete, QStringLiteral("rma-demo-declined"), tenant)),
                 TallyraCoreApiException);
    RMAOrderUpdate toSent;
    toSent.status = RMAOrderStatusRequestENUM::sentToSupplier;
    EXPECT_THROW(test::runTask(repository.updateRMAOrder(toSent, QStringLiteral("rma-demo-new"), tenant)),
                 TallyraCoreApiException);
    // A refusal must also leave the row alone: the return is still new after the attempt to skip
    // approval.
    EXPECT_EQ(stored(QStringLiteral("rma-demo-new")).value("status", std::string()), "NEW");
}
