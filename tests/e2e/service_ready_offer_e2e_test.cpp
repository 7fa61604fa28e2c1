#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/root/app_root.h"
#include "core/state/spawn.h"
#include "core/state/token_refresh_notifier.h"
#include "data/models/service/service_event.h"
#include "data/repository/repository_holder.h"
#include "data/user/user_manager.h"
#include "l10n/localization_scope.h"
#include "service/service_order_case/checklist/service_order_checklist_card_widget.h"
#include "service/service_order_case/dialog/service_order_case_dialog.h"
#include "service/service_order_case/hand_out/service_order_hand_out_views.h"
#include "service/service_order_case/ready_offer/service_order_ready_offer_dialog.h"
#include "service/service_order_case/service_order_case_stack.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "support/client_harness.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"

using namespace tallyra;
using tallyra::test::ClientHarness;

namespace service_ready_offer_e2e {

// The brakes checkpoint is the last answer this case still owes, so passing it is enough to bring
// up the ready offer.
const QString kInWork = QStringLiteral("service-case-ready-offer-1");
const QString kPaidReady = QStringLiteral("service-case-hand-out-1");

// The open method of the fixture puts the task made by run() into running. The coroutine works on
// this object, so it must stay where it is while the task runs.
struct ReadyCaseOpened {
    bool done = false;
    QCoro::Task<void> run(QCoro::Task<std::optional<ServiceOrderCaseClosed>> task)
    {
        co_await std::move(task);
        done = true;
    }
    // Last: it ends the task while the outcome is still there.
    std::optional<test::Started<>> running;
};

class ServiceReadyOfferEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        AppRoot::self().replace<ServiceOrderCaseStack>(&stack);
        h.linkDemoDevice();
        TallyraUser user;
        user.username = QStringLiteral("1001");
        user.password = QStringLiteral("demo1001");
        user.tenantUid = QStringLiteral("tenant-demo");
        user.storeUid = QStringLiteral("store-demo-1");
        users.setUser(user);
        new QVBoxLayout(&window);
        window.resize(1280, 800);
        test::showActive(&window);
        GlobalBanner::init(&window);
    }
    void TearDown() override
    {
        // The dialogs close before the AppRoot objects are taken away, because they may still use
        // them on the way out. The pumped events let the open task reach its end.
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
        GlobalBanner::reset();
        AppRoot::self().replace<ServiceOrderCaseStack>(nullptr);
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }
    // Starts the dialog's task in out and returns once everything the tests depend on is loaded. A
    // test that acted earlier could find the offer or the hand-out button missing only because a
    // load was still running.
    ServiceOrderCaseDialog* open(ReadyCaseOpened& out, const QString& uid)
    {
        ServiceOrderCaseRepositories r{repositories.serviceRepository(), repositories.customerRepository(),
                                       repositories.orderRepository(), repositories.productRepository()};
        out.running.emplace(out.run(ServiceOrderCaseDialog::open(&window, r, false, uid)));
        EXPECT_TRUE(test::pumpUntil([&] { return window.findChild<ServiceOrderCaseDialog*>() != nullptr; }));
        auto* dialog = window.findChild<ServiceOrderCaseDialog*>();
        EXPECT_TRUE(test::pumpUntil(
            [&] {
                // The intake form merely has to be out of progress, while the seven loads must be
                // complete.
                const ServiceOrderCaseState& s = dialog->cubit()->state();
                return dialog->caseView() && !s.intakeForm.isInProgress() && s.stores.isComplete()
                    && s.serviceStatuses.isComplete() && s.events.isComplete() && s.salesOrders.isComplete()
                    && s.serviceSettings.isComplete() && s.customer.isComplete();
            },
            15000));
        test::settleLayouts();
        // Gives a dialog that opens by itself after the load time to appear. Without it the check
        // for zero offers right after opening could pass too early.
        test::pumpEvents(50);
        return dialog;
    }
    // Polls until a visible widget with this name and type turns up and returns null when the time
    // is out, so the caller has to check the result. If several are visible, the last one found is
    // returned.
    template <class T = QWidget>
    T* shown(const QString& name, int timeoutMs = 8000) const
    {
        T* found = nullptr;
        test::pumpUntil(
            [&] {
                for (T* w : window.findChildren<T*>(name))
                    if (w->isVisible())
                        found = w;
                return found != nullptr;
            },
            timeoutMs);
        return found;
    }
    // Passes the brakes checkpoint on the case's checklists card.
    void passBrakes()
    {
        auto* card = shown<ServiceOrderChecklistCardWidget>(QStringLiteral("ServiceOrderCaseChecklist"));
        ASSERT_NE(card, nullptr);
        ASSERT_TRUE(test::pumpUntil([&] { return card->header(QStringLiteral("service-job-brakes")) != nullptr; }));
        // The control is known by its key property: the action, the job type and the checkpoint's
        // index, here 0. It is looked up anew each time, because the card may build new controls
        // when a section opens.
        const auto passControl = [&]() -> QWidget* {
            for (QWidget* w : card->findChildren<QWidget*>())
                if (w->property("tallyraChecklistKey").toString() == QLatin1String("pass:service-job-brakes:0")
                    && w->isVisible())
                    return w;
            return nullptr;
        };
        // Return on the header opens a folded section but would fold an open one, so it is pressed
        // only when the control is not visible.
        if (!passControl()) {
            card->header(QStringLiteral("service-job-brakes"))->setFocus(Qt::OtherFocusReason);
            test::tap(Qt::Key_Return);
        }
        ASSERT_TRUE(test::pumpUntil([&] { return passControl() != nullptr; }));
        QTest::mouseClick(passControl(), Qt::LeftButton);
    }
    api::Json caseRow(const QString& uid)
    {
        return *h.standin().store().table(QStringLiteral("serviceOrders")).find(uid);
    }
    // Sorted by createdAt, so last() is the newest event. The stable sort keeps the table's order
    // for equal times.
    QList<api::Json> eventsOf(const QString& uid, const QStringList& types)
    {
        QList<api::Json> rows;
        for (const auto& [eventUid, row] : h.standin().store().table(QStringLiteral("serviceEvents")).rows())
            if (row.value("serviceOrderUid", "") == uid.toStdString()
                && types.contains(QString::fromStdString(row.value("eventType", ""))))
                rows.append(row);
        std::stable_sort(rows.begin(), rows.end(), [](const api::Json& a, const api::Json& b) {
            return a.value("createdAt", "") < b.value("createdAt", "");
        });
        return rows;
    }
    // Outlives the dialog, which the tear-down closes.
    ReadyCaseOpened opened;
    // Counts hidden dialogs too, so 0 means that a closed offer has also been deleted and not just
    // hidden.
    int offersOpened() const { return int(window.findChildren<ServiceOrderReadyOfferDialog*>().size()); }

    TokenRefreshNotifier notifier;
    UserManager users;
    ServiceOrderCaseStack stack;
    ClientHarness h;
    // Takes its API objects from h and so must be declared after it.
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    QWidget window;
};

TEST_F(ServiceReadyOfferEndToEnd, TheLastOwedAnswerOffersReadyBySmsAndConfirmingBillsFirstThenSetsTheStatus)
{
    ServiceOrderCaseDialog* dialog = open(opened, kInWork);
    ASSERT_NE(dialog->caseView(), nullptr);
    EXPECT_EQ(offersOpened(), 0) << "opening the case offers nothing";
    passBrakes();

    auto* offer = shown<ServiceOrderReadyOfferDialog>(QStringLiteral("ServiceOrderReadyOfferDialog"), 15000);
    ASSERT_NE(offer, nullptr);
    // Not before the answer is in the store and a reread shows it.
    EXPECT_FALSE(caseRow(kInWork)["checklistAnswers"].empty());
    // The message and the button text follow from the loaded rules, so neither is read before that
    // load is complete.
    ASSERT_TRUE(test::pumpUntil([&] { return offer->cubit()->state().rules.isComplete(); }));
    test::settleLayouts();
    test::pumpEvents(30);
    auto* message = window.findChild<QLabel*>(QStringLiteral("ServiceOrderReadyOfferMessageText"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(),
              QStringLiteral("The customer gets the message that goes with Klar til henting, by SMS."));
    EXPECT_EQ(offer->confirmButton()->text(), QStringLiteral("Create sales order and set ready"));
    EXPECT_EQ(offersOpened(), 1);
    test::screenshot(&window, QStringLiteral("service-ready-offer-e2e-offer"));

    // The case may already have status events. Counting them before the confirm lets the later
    // check ask for exactly one more.
    const int statusesBefore = int(eventsOf(kInWork, {"STATUS_CHANGED"}).size());
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    // The store has the new status before the client is finished. The next wait therefore also
    // needs both the write and the reread to be over in the cubit.
    ASSERT_TRUE(test::pumpUntil(
        [&] { return caseRow(kInWork).value("serviceStatusUid", "") == "service-status-ready"; }, 15000));
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            const auto& s = dialog->cubit()->state();
            return s.serviceOrder.data && s.serviceOrder.data->serviceStatusUid == QLatin1String("service-status-ready")
                && !s.isStatusWriting && !s.isStatusRereading;
        },
        15000));

    // The store: the line on a new sales order, the checklist recorded, one status event with an SMS.
    const api::Json after = caseRow(kInWork);
    EXPECT_EQ(after.value("serviceState", ""), "READY_FOR_PICKUP");
    const std::string saleUid = after["items"][0].value("salesOrderUid", "");
    ASSERT_FALSE(saleUid.empty());
    // The sales order uid on the case line must lead to a row in the orders table; a uid alone
    // would not show that the order was created.
    EXPECT_NE(h.standin().store().table(QStringLiteral("orders")).find(QString::fromStdString(saleUid)), nullptr);
    const QList<api::Json> checklists = eventsOf(kInWork, {"CHECKLIST_COMPLETED"});
    ASSERT_EQ(checklists.size(), 1);
    EXPECT_EQ(checklists.first().value("serviceJobTypeUid", ""), "service-job-brakes");
    const QList<api::Json> statuses = eventsOf(kInWork, {"STATUS_CHANGED"});
    ASSERT_EQ(int(statuses.size()), statusesBefore + 1);
    const api::Json& notifications = statuses.last()["notifications"];
    ASSERT_EQ(notifications.size(), 1u);
    EXPECT_EQ(notifications[0].value("type", ""), "SMS");
    EXPECT_EQ(offersOpened(), 0);
}

// The offer is open when the status changes behind its back. It must close without writing a
// status of its own, and the finished checklist must still be logged.
TEST_F(ServiceReadyOfferEndToEnd, AnotherUsersStatusChangeClosesTheOpenOffer)
{
    ServiceOrderCaseDialog* dialog = open(opened, kInWork);
    passBrakes();
    auto* offer = shown<ServiceOrderReadyOfferDialog>(QStringLiteral("ServiceOrderReadyOfferDialog"), 15000);
    ASSERT_NE(offer, nullptr);
    // Becomes null when the dialog is deleted, so the wait below works whether the offer is
    // deleted or only hidden. The plain pointer must not be used after that.
    QPointer<ServiceOrderReadyOfferDialog> watched(offer);

    // Someone else sets the case waiting for the customer through the API.
    ServiceEventCreate change;
    // A fixed uid makes this event easy to tell apart: if it is still the newest status event at
    // the end, the offer has added none after it.
    change.serviceEventUid = QStringLiteral("e2e-other-user-status");
    change.eventType = ServiceEventTypeENUM::statusChanged;
    change.serviceStatusUid = QStringLiteral("service-status-ask-customer");
    change.visibility = VisibilityENUM::internal;
    // The lambda captures nothing and takes its values as parameters. Parameters are kept in the
    // coroutine's frame, while captures would be gone with the temporary lambda once the coroutine
    // is suspended.
    auto writingTask = test::start([](ServiceRepository repository, ServiceEventCreate create) -> QCoro::Task<void> {
        auto writing =
            repository.createServiceOrderEvent(create, QStringLiteral("service-case-ready-offer-1"),
                                               QStringLiteral("store-demo-1"), QStringLiteral("tenant-demo"));
        co_await std::move(writing);
    }(repositories.serviceRepository(), change));
    ASSERT_TRUE(test::pumpUntil([&] { return writingTask.done(); }, 10000));
    // The change did not pass through the dialog's cubit, so a reread has to bring it in before
    // the offer can close.
    spawn(dialog->cubit()->onReread(), QStringLiteral("e2e reread"));
    ASSERT_TRUE(test::pumpUntil([&] { return !watched || !watched->isVisible(); }, 10000));
    test::pumpEvents(50);
    EXPECT_EQ(caseRow(kInWork).value("serviceStatusUid", ""), "service-status-ask-customer");
    // The offer wrote no status; the answer that completed the checklist logs it, once, by Kari.
    EXPECT_EQ(eventsOf(kInWork, {"STATUS_CHANGED"}).last().value("serviceEventUid", ""), "e2e-other-user-status");
    // The checklist event may be written only after the offer has closed, so it is awaited. The
    // extra pumping gives a second one the chance to appear before exactly one is asked for.
    ASSERT_TRUE(test::pumpUntil([&] { return !eventsOf(kInWork, {"CHECKLIST_COMPLETED"}).isEmpty(); }, 10000));
    test::pumpEvents(50);
    const QList<api::Json> checklists = eventsOf(kInWork, {"CHECKLIST_COMPLETED"});
    ASSERT_EQ(checklists.size(), 1);
    EXPECT_EQ(checklists.first().value("serviceJobTypeUid", ""), "service-job-brakes");
    EXPECT_EQ(checklists.first().value("tenantUserUid", ""), "user-demo-1");
    EXPECT_EQ(checklists.first().value("storeUid", ""), "store-demo-1");
}

TEST_F(ServiceReadyOfferEndToEnd, APaidReadyCaseHandsOutFromTheHeaderWithOneStatusEvent)
{
    ServiceOrderCaseDialog* dialog = open(opened, kPaidReady);
    auto* handOut = shown<ServiceOrderCaseHandOutButtonWidget>(QStringLiteral("ServiceOrderCaseHandOutButton"));
    ASSERT_NE(handOut, nullptr);
    EXPECT_EQ(handOut->button()->text(), QStringLiteral("Mark as Levert"));
    test::screenshot(&window, QStringLiteral("service-hand-out-e2e-header-button"));
    // A state chip stop: the arrows reach it from the chips beside it.
    auto* chip = shown<QWidget>(QStringLiteral("ServiceOrderCaseTermsChip"));
    ASSERT_NE(chip, nullptr);
    chip->setFocus(Qt::OtherFocusReason);
    // Stops as soon as the button has the focus and gives up after three steps, so the number of
    // chips in between may vary a little.
    for (int i = 0; i < 3 && QApplication::focusWidget() != handOut->button(); ++i) {
        test::tap(Qt::Key_Right);
        test::pumpEvents(20);
    }
    EXPECT_EQ(QApplication::focusWidget(), handOut->button());
    const int before = int(eventsOf(kPaidReady, {"STATUS_CHANGED"}).size());
    QTest::mouseClick(handOut->button(), Qt::LeftButton);
    // The store warns before a case is finished.
    auto* confirm = shown<QWidget>(QStringLiteral("confirmDialogConfirm"));
    ASSERT_NE(confirm, nullptr);
    test::screenshot(&window, QStringLiteral("service-hand-out-e2e-confirm"));
    QTest::mouseClick(confirm, Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return caseRow(kPaidReady).value("serviceState", "") == "COMPLETE"; }, 15000));
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            const auto& s = dialog->cubit()->state();
            return s.serviceOrder.data && s.serviceOrder.data->serviceState == ServiceStateENUM::complete
                && !s.isStatusWriting && !s.isStatusRereading;
        },
        15000));
    const QList<api::Json> statuses = eventsOf(kPaidReady, {"STATUS_CHANGED"});
    ASSERT_EQ(int(statuses.size()), before + 1);
    EXPECT_EQ(statuses.last().value("serviceStatusUid", ""), "service-status-done");
    EXPECT_EQ(caseRow(kPaidReady).value("serviceStatusUid", ""), "service-status-done");
    // The button must be gone from the window, since findChild would also find a hidden one. The
    // pumped events let a delayed deletion happen first.
    test::pumpEvents(50);
    EXPECT_EQ(window.findChild<ServiceOrderCaseHandOutButtonWidget*>(QStringLiteral("ServiceOrderCaseHandOutButton")),
              nullptr);
}

} // namespace service_ready_offer_e2e
