// A workshop day against one stand-in, through the controllers the screens use: a phone taken in
// at Storgata with its priority, a device account and the terms accepted; its workshop moved to
// Bryggen and sent there in a box, received by Nora, checked, a part and a quote; sent home,
// received at Storgata with its sale, paid in cash at the counter and handed out. The stand-in's
// store is read after every step, and the case's log tells the day in order.

#include <gtest/gtest.h>

#include <QTest>

#include "core/state/spawn.h"
#include "data/models/service/service_order_records.h"
#include "data/models/service/service_order_requests.h"
#include "data/models/service/service_shipment_customer_message.h"
#include "data/repository/service_repository.h"
#include "data/repository/template_repository.h"
#include "data/repository/tenant_repository.h"
#include "features/openers/service_hand_out_openers.h"
#include "features/orders/exchange_note/exchange_note_print_cubit.h"
#include "features/payment/completed/payment_completed_views.h"
#include "features/payment/payment_dialog.h"
#include "features/payment/payment_flow_cubit.h"
#include "features/payment/processing/payment_processing_view.h"
#include "features/payment/processing/payment_step_deps.h"
#include "given_workshop.h"
#include "l10n/localization_scope.h"
#include "payment_e2e_fixture.h"
#include "service/service_order_case/checklist/service_order_checklist_card_widget.h"
#include "service/service_order_case/dialog/service_order_case_dialog.h"
#include "service/service_order_case/move/service_order_case_move_cubit.h"
#include "service/service_order_case/parts/service_order_case_parts_cubit.h"
#include "service/service_order_case/quote/service_order_quote_decision_cubit.h"
#include "service/service_order_case/quote/service_order_quote_offer_cubit.h"
#include "service/service_order_case/status_change/service_order_status_change_cubit.h"
#include "service/service_order_case/status_change/service_order_status_change_keys.h"
#include "service/service_order_case/terms/service_order_terms_signing_cubit.h"
#include "service/service_order_intake/rules/service_intake_idempotency_keys.h"
#include "service/service_order_intake/state/service_order_intake_cubit.h"
#include "service/shipments/cubit/service_shipment_act_cubit.h"
#include "service/shipments/cubit/service_shipment_create_cubit.h"
#include "service/shipments/cubit/service_shipment_cubit.h"
#include "service/shipments/cubit/service_shipment_ticks_cubit.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "tallyra_api/wire/date_time.h"
#include "widgets/buttons.h"

using namespace tallyra;
using tallyra::test::runTask;

namespace workshop_day_e2e {

// The form field that holds the accounts. The test uses it both to read the account the form opens
// with and to write the changed one back.
const QString kAccounts = QStringLiteral("service-field-phone-accounts");

// Keeps a case dialog's task alive and turns its end into a flag that a test can pump for. run()
// goes on using this after its await, so the object must stay where it is until done is set; it is
// therefore made in the test and handed on by reference.
struct CaseDialogRun {
    bool done = false;
    QCoro::Task<void> run(QCoro::Task<std::optional<ServiceOrderCaseClosed>> task)
    {
        co_await std::move(task);
        done = true;
    }
    // Last: it ends the task while the outcome is still there.
    std::optional<test::Started<>> running;
};

// Adds to the payment fixture two users, one case and a clock that moves by hand. caseUid ties the
// helpers together: the row, the log and the message count are all looked up by it, so they mean
// something only once the intake has set it.
class WorkshopDayEndToEnd : public test::PaymentEndToEndFixture {
protected:
    void SetUp() override
    {
        // Comes first, because the lines below copy the user that the base fixture signed in and
        // build on its repositories.
        PaymentEndToEndFixture::SetUp();
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        // The base fixture's user is copied and given its tenant and store, so that the test can
        // switch back to it after acting as the second user.
        kari = users.user();
        kari.tenantUid = tenant;
        kari.storeUid = store;
        nora.username = QStringLiteral("1004");
        nora.password = QStringLiteral("demo1004");
        nora.tenantUid = tenant;
        nora.storeUid = QStringLiteral("store-demo-2");
        TenantUser tenantUser;
        tenantUser.tenantUserUid = QStringLiteral("user-demo-4");
        nora.tenantUser = tenantUser;
        signInAs(kari);
        workshop.emplace(repositories);
    }
    void TearDown() override
    {
        // Goes before the base class takes down the repositories that it was built over.
        workshop.reset();
        PaymentEndToEndFixture::TearDown();
    }
    // The next request signs in as the user.
    void signInAs(const TallyraUser& user)
    {
        users.setUser(user);
        // Setting the user is not enough on its own, since the device still holds the token of the
        // user before. With the token blank, the next request has to fetch one for the new user.
        runTask(h.device().saveAccessToken(QString()));
    }
    ServiceRepository service() { return repositories.serviceRepository(); }
    // Looks the row up anew on every call, so a condition that is polled sees the latest state.
    // The result of find is not checked, so the case must exist by then.
    const api::Json& caseRow() { return *h.standin().store().table(QStringLiteral("serviceOrders")).find(caseUid); }
    // Returns copies in the order in which the store lists its events. The positions used by
    // entriesSince hold only as long as new events come after the older ones, which the end of the
    // test compares by time.
    QList<api::Json> log()
    {
        QList<api::Json> entries;
        for (const auto& [uid, row] : h.standin().store().table(QStringLiteral("serviceEvents")).rows())
            if (QString::fromStdString(row.value("serviceOrderUid", std::string())) == caseUid)
                entries.append(row);
        return entries;
    }
    // The case's log entries since the count, as (type, status uid).
    QList<std::pair<std::string, std::string>> entriesSince(qsizetype from)
    {
        QList<std::pair<std::string, std::string>> out;
        const QList<api::Json> all = log();
        // from is a former length of the log, so it is also the index of the first new entry. With
        // 3 entries seen and 4 in the log, the loop runs once, for index 3. When nothing was added
        // the list is empty. A field the entry lacks is given as an empty string.
        for (qsizetype i = from; i < all.size(); ++i)
            out.append({all[i].value("eventType", std::string()), all[i].value("serviceStatusUid", std::string())});
        return out;
    }
    // One minute on, so that every step has its own time in the log.
    void nextStep()
    {
        clock = clock.addSecs(60);
        h.standin().setClock(clock);
    }
    // A uid that is not in the list, or a list that is not loaded yet, marks the test as failed
    // but does not stop it. The caller then gets an empty status.
    ServiceStatus statusNamed(const std::shared_ptr<ServiceOrderStatusChangeCubit>& cubit, const char* uid)
    {
        for (const ServiceStatus& s : cubit->state().serviceStatuses.data.value_or(QList<ServiceStatus>{}))
            if (s.serviceStatusUid == QLatin1String(uid))
                return s;
        ADD_FAILURE() << "no status " << uid;
        return {};
    }
    int messagesOfTheCase(const char* type)
    {
        int n = 0;
        for (const auto& [uid, row] : h.standin().store().table(QStringLiteral("notifications")).rows()) {
            // A row may wrap the message in a "notification" object or be the message itself, so
            // both shapes are read here.
            const api::Json& m = row.contains("notification") ? row.at("notification") : row;
            // The comparison yields 0 or 1, which is added to the count: a message counts when
            // both the case and the type match.
            n += m.value("serviceOrderUid", std::string()) == caseUid.toStdString()
                && m.value("messageType", std::string()) == type;
        }
        return n;
    }
    const api::Json& shipmentRow(const ServiceShipment& box)
    {
        return *h.standin().store().table(QStringLiteral("serviceShipments")).find(box.serviceShipmentUid);
    }
    // A new box from the user's store to the receiver, and the case scanned into it by its number.
    ServiceShipment boxWithTheCase(const TallyraUser& user, const QString& receiverStoreUid)
    {
        // Works in two parts, as two screens would: one cubit creates the empty box, then a second
        // one opens it by its uid and scans the case in. Failures on the way are recorded but do
        // not stop the helper, so the test that uses it goes on.
        auto create =
            ServiceShipmentCreateCubit::create(service(), user, std::make_shared<ServiceIntakeIdempotencyKeys>());
        runTask(create->onSubmitted(QString(), std::nullopt, receiverStoreUid, QString()));
        EXPECT_TRUE(create->state().write.isComplete()) << create->state().write.error.value_or("").toStdString();
        const ServiceShipment created = create->state().write.data.value_or(ServiceShipment{});
        create->close();
        auto box = ServiceShipmentCubit::create(created.serviceShipmentUid, user, service(),
                                                ServiceShipmentTicksCubit::create());
        runTask(box->onInit());
        // The scan is not awaited here; it runs on its own and is counted in pendingScans. Reading
        // the shipment before that count is back at 0 could give a box without the case.
        box->onCaseNumberScanned(QString::fromStdString(caseRow().value("serviceNumber", std::string())));
        EXPECT_TRUE(test::pumpUntil([&] { return box->state().pendingScans == 0; }, 10000));
        EXPECT_TRUE(box->state().scanRefusals.isEmpty());
        // Read before the cubit is closed. If the box could not be loaded, the empty one from the
        // create step is used, and the item count below then fails.
        const ServiceShipment filled = box->state().shipment.data.value_or(created);
        box->close();
        EXPECT_EQ(filled.items.size(), 1);
        return filled;
    }
    // The box's send or receive as the act dialog runs it, with the tenant's status rules for the
    // customer's messages.
    ServiceShipmentActOutcome act(const TallyraUser& user, ServiceShipmentActENUM kind, const ServiceShipment& box,
                                  std::optional<bool> createSales)
    {
        ServiceShipmentActSetup setup;
        setup.act = kind;
        // When receiving, the case's uid is handed over with the box as what arrived. When
        // sending, the list is empty, because the whole box goes.
        setup.boxes = {ServiceShipmentActBox{
            box, kind == ServiceShipmentActENUM::receive ? QList<QString>{caseUid} : QList<QString>{}}};
        setup.userLanguage = QStringLiteral("en");
        setup.tenantLanguage = QStringLiteral("nb");
        auto cubit = ServiceShipmentActCubit::create(user, service(), TemplateRepository(h.api().coreApi), setup);
        // The reads have to be in before the submit, so they are awaited and checked first.
        runTask(cubit->onInit());
        EXPECT_TRUE(cubit->state().reads.isComplete()) << cubit->state().reads.error.value_or("").toStdString();
        // With nullopt the switch is not touched and the cubit keeps its own setting. This is not
        // the same as passing false, which would set it.
        if (createSales)
            cubit->onCreateSalesChanged(*createSales);
        runTask(cubit->onSubmitted());
        EXPECT_TRUE(cubit->state().write.isComplete()) << cubit->state().write.error.value_or("").toStdString();
        // After a failed write this is an empty outcome, so a caller that needs a receive result
        // has to check that it is there.
        const ServiceShipmentActOutcome outcome = cubit->state().write.result.value_or(ServiceShipmentActOutcome{});
        cubit->close();
        return outcome;
    }
    void sendBox(const TallyraUser& user, const ServiceShipment& box)
    {
        act(user, ServiceShipmentActENUM::send, box, std::nullopt);
    }
    // createSales: the switch of a box that brings cases home; none where the dialog has none.
    ServiceShipmentActOutcome receiveBox(const TallyraUser& user, const ServiceShipment& box,
                                         std::optional<bool> createSales)
    {
        return act(user, ServiceShipmentActENUM::receive, box, createSales);
    }
    // Returns as soon as the dialog's task is started and does not wait for it, so the caller has
    // to poll paymentView() until the dialog has been built.
    void openPayment(const Order& order)
    {
        PaymentDialogDeps deps;
        deps.backend =
            PaymentSessionBackend::of(repositories.orderRepository(), repositories.receiptRepository(),
                                      repositories.customerRepository(), repositories.customerContactRepository());
        auto steps = std::make_shared<PaymentStepDeps>();
        steps->processing =
            PaymentProcessingBackend::of(repositories.orderRepository(), repositories.receiptRepository());
        steps->exchangeNotes =
            ExchangeNotePrintBackend::of(repositories.orderRepository(), repositories.receiptRepository());
        deps.steps = steps;
        deps.reads = OrderAdditionalDataReads::of(repositories.orderRepository(), repositories.deliveryRepository(),
                                                  repositories.stockRepository());
        // A coroutine lambda without captures: what it needs comes in as parameters, which are
        // kept in the coroutine's own frame. Captures would live in the lambda object, which is
        // gone when openPayment returns while the dialog is still open.
        auto run = [](QWidget* context, QString orderUid, QString storeUid, PaymentDialogDeps d,
                      std::optional<std::optional<OrderPaymentModalResult>>* out) -> QCoro::Task<void> {
            auto dialog = PaymentDialog::open(context, PaymentDialogOptions{}, orderUid, storeUid, std::move(d));
            *out = co_await std::move(dialog);
        };
        // The target is an optional inside an optional. The outer one is filled when the dialog
        // has ended, and the inner one is empty if it ended without a result.
        spawn(run(&window, order.orderUid, order.storeUid, std::move(deps), &result));
    }
    // Null as long as no payment dialog stands under the window, so it can be polled directly.
    PaymentDialogView* paymentView() const { return window.findChild<PaymentDialogView*>(); }
    // The case dialog as the workspace opens it; its checklists card answers item by item.
    ServiceOrderCaseDialog* openCaseDialog(CaseDialogRun& run)
    {
        ServiceOrderCaseRepositories r{repositories.serviceRepository(), repositories.customerRepository(),
                                       repositories.orderRepository(), repositories.productRepository()};
        // The task is stored in the caller's object, which must outlive the dialog. The call comes
        // back while the dialog is still open.
        run.running.emplace(run.run(ServiceOrderCaseDialog::open(&window, r, false, caseUid)));
        ServiceOrderCaseDialog* dialog = nullptr;
        EXPECT_TRUE(test::pumpUntil(
            [&] {
                // Looked up again on each poll, because the dialog and then its case view appear
                // some time after the task has started. Returns null if no dialog ever came, which
                // the caller checks.
                dialog = window.findChild<ServiceOrderCaseDialog*>();
                if (!dialog || !dialog->caseView())
                    return false;
                const ServiceOrderCaseState& s = dialog->cubit()->state();
                // The dialog counts as ready when the log, the statuses and the settings are
                // loaded, not merely when it is visible.
                return s.events.isComplete() && s.serviceStatuses.isComplete() && s.serviceSettings.isComplete();
            },
            15000));
        // The clicks that follow are aimed at widgets, so their layout has to be settled first.
        test::settleLayouts();
        return dialog;
    }
    // Presses pass or fail of the intake checklist's item on the card, once its control shows.
    void answerOnTheCard(bool pass, int position)
    {
        // The controls are found by a property and not by object name. A pass on the first item
        // gives "pass::0", a fail on the second gives "fail::1"; positions start at 0.
        const QString key = QStringLiteral("%1::%2").arg(pass ? "pass" : "fail").arg(position);
        QWidget* control = nullptr;
        ASSERT_TRUE(test::pumpUntil(
            [&] {
                // Cleared on every poll, so that a control found earlier and since replaced or
                // hidden is not the one clicked. An item whose buttons are disabled is not matched
                // either.
                control = nullptr;
                for (QWidget* w : window.findChildren<QWidget*>())
                    if (w->property("tallyraChecklistKey").toString() == key && w->isVisible() && w->isEnabled())
                        control = w;
                return control != nullptr;
            },
            10000))
            << qPrintable(key);
        // Reached only when a control was found. A failed assertion above leaves this helper but
        // not the test that called it.
        QTest::mouseClick(control, Qt::LeftButton);
    }

    TallyraUser kari;
    TallyraUser nora;
    // Empty until the intake has registered the case. caseRow() must not be called before that.
    QString caseUid;
    // The start of the day in UTC. It is a fixed time, so entries can be compared with an exact
    // createdAt.
    QDateTime clock = QDateTime(QDate(2026, 12, 29), QTime(8, 0), Qt::UTC);
    // The workshop's screens over the test's repositories, from SetUp to TearDown.
    std::optional<test::GivenWorkshop> workshop;
};

} // namespace workshop_day_e2e

using namespace workshop_day_e2e;

TEST_F(WorkshopDayEndToEnd, APhoneGoesToTheWorkshopAndHomeAndTheCaseLogTellsEveryStepInOrder)
{
    h.standin().setClock(clock);
    // The phone form asks for the priority too.
    api::Json* form =
        h.standin().store().table(QStringLiteral("serviceForms")).find(QStringLiteral("service-form-phone"));
    ASSERT_NE(form, nullptr);
    (*form)["placements"].push_back(api::Json{
        {"serviceFormFieldUid", "service-field-priority"},
        {"position", 5},
        {"required", false},
        {"defaultAnswers", api::Json::array()},
        {"fieldKey", "priority"},
        {"label", "Prioritet"},
        {"fieldType", "SELECT"},
        {"systemKind", "PRIORITY"},
        {"sensitive", false},
        {"selectOptions", {"HIGHEST", "HIGH", "NONE"}},
        {"validation", ""},
        {"note", ""},
        // A high priority brings the intake checklist.
        {"checklistItemsWhen", {{{"equals", "HIGH"}, {"checklistItems", {"Skjermen er knust", "Lader levert inn"}}}}}});

    // ---- Intake at Storgata: priority, a device account, both papers.
    auto intake = std::make_shared<ServiceOrderIntakeCubit>(ServiceOrderIntakeInputs{
        kari, repositories.serviceRepository(), repositories.customerRepository(), repositories.productRepository(),
        repositories.printerRepository(), repositories.storeRepository(), nullptr, QTimeZone("Europe/Oslo")});
    // Stays empty if the seeded data has no such service type, which the assertion after the loop
    // reports before the value is used.
    std::optional<ServiceType> phone;
    for (const ServiceType& type : runTask(service().listAllServiceTypes(tenant)))
        if (type.serviceTypeUid == QLatin1String("service-type-phone"))
            phone = type;
    ASSERT_TRUE(phone);
    // Picking the type loads the intake form, so it has to be finished before the answers and
    // accounts that belong to the form's fields are given.
    runTask(intake->onServiceTypePicked(*phone));
    ASSERT_TRUE(intake->state().intakeForm.isComplete());
    runTask(intake->onCustomerChanged(runTask(repositories.customerRepository().getCustomer("cust-demo-1", tenant))));
    intake->onTitleChanged(QStringLiteral("Knust skjerm"));
    intake->onCoverageChanged(ServiceOrderCoverageENUM::payable);
    intake->onAnswerChanged("service-field-ticket", {"1234567890", {}});
    intake->onAnswerChanged("service-field-phone-imei", {"356938035643809", {}});
    // This answer matches the "HIGH" condition added to the form above, and it is what brings the
    // two checklist items that the case's row must show after registering.
    intake->onAnswerChanged("service-field-priority", {"HIGH", {}});
    // The form must open with at least one account. That one is copied and changed, so the fields
    // not named here keep the values it was opened with.
    const ServiceIntakeAccount opening = intake->state().accountsOf(kAccounts).first();
    intake->onAccountChanged(kAccounts,
                             opening.copyWith({.label = QStringLiteral("Apple ID"),
                                               .username = QStringLiteral("ingrid@icloud.example"),
                                               .password = QStringLiteral("Ingrid-Icloud-1!")}));
    for (ServiceOrderPrintTypeENUM paper : {ServiceOrderPrintTypeENUM::intakeSlip, ServiceOrderPrintTypeENUM::label}) {
        const QList<Printer> offered = intake->state().printChoiceOf(paper).printers.data.value_or(QList<Printer>{});
        ASSERT_FALSE(offered.isEmpty());
        intake->onPrinterChanged(paper, offered.first());
    }
    // An empty list means that nothing stands in the way of registering; otherwise the test would
    // stop here, before a case is made.
    ASSERT_TRUE(intake->checks(true).isEmpty());
    runTask(intake->onRegisterPressed(true, {}));
    // The uid is not taken from the cubit but found in the store by title and customer. The pair
    // must fit just one case, for with several matches the last one would be used.
    for (const auto& [uid, row] : h.standin().store().table(QStringLiteral("serviceOrders")).rows())
        if (row.value("title", std::string()) == "Knust skjerm"
            && row.value("customerUid", std::string()) == "cust-demo-1")
            caseUid = uid;
    ASSERT_FALSE(caseUid.isEmpty()) << "the case was made";
    EXPECT_EQ(caseRow().at("priority"), "HIGH");
    EXPECT_EQ(caseRow().at("intakeChecklistItems"), (api::Json{"Skjermen er knust", "Lader levert inn"}));
    EXPECT_EQ(caseRow().at("termsText"), "Reparasjoner utføres etter gjeldende vilkår.");
    EXPECT_EQ(caseRow().at("termsAccepted"), false);
    ASSERT_EQ(caseRow().at("secrets").size(), 1u);
    EXPECT_EQ(caseRow().at("secrets")[0].at("label"), "Apple ID");
    // Searches the whole store as text, not just the case's row, so the account's password must
    // not be readable in any table.
    EXPECT_EQ(h.standin().store().toJson().dump().find("Ingrid-Icloud-1!"), std::string::npos);
    using Entries = QList<std::pair<std::string, std::string>>;
    EXPECT_EQ(entriesSince(0), (Entries{{"STATUS_CHANGED", "service-status-received"}, {"NOTE", ""}, {"NOTE", ""}}));
    // Three entries so far, so the next comparison starts at index 3.
    qsizetype seen = log().size();

    // ---- The terms, accepted in the store.
    nextStep();
    auto signing = std::make_shared<ServiceOrderTermsSigningCubit>(std::make_shared<ServiceIntakeIdempotencyKeys>(),
                                                                   store, caseUid, service(), kari);
    // The dialog opens a signing code first; the customer accepts in the store instead.
    runTask(signing->onStarted());
    // The session shows that a signing code was opened. The acceptance without a signature below
    // is given while that session exists.
    ASSERT_TRUE(signing->state().session.has_value());
    runTask(signing->onAcceptedWithoutSignature());
    EXPECT_EQ(signing->state().outcome, ServiceOrderTermsSigningOutcomeENUM::recorded);
    signing->close();
    EXPECT_EQ(caseRow().at("termsAccepted"), true);
    EXPECT_EQ(entriesSince(seen), (Entries{{"TERMS_ACCEPTED", ""}}));
    seen = log().size();

    // ---- To the workshop at Bryggen: the case's workshop, then a box with it.
    nextStep();
    auto move = std::make_shared<ServiceOrderCaseMoveCubit>(ServiceOrderCaseMoveFacts{}, store, caseUid, service(),
                                                            TenantRepository(h.api().coreApi), kari);
    runTask(move->onInit());
    // The cubit was given empty facts, so they have to be loaded before a workshop can be picked.
    ASSERT_TRUE(move->state().hasFacts());
    move->onWorkshopPicked(QStringLiteral("store-demo-2"));
    runTask(move->onSaved());
    ASSERT_TRUE(move->state().outcome().movedServiceOrder) << move->state().moveWrite.error.value_or("").toStdString();
    move->close();
    EXPECT_EQ(caseRow().at("workshopStoreUid"), "store-demo-2");
    // Picking a workshop changes who does the work, not where the phone is. The location stays at
    // the first store until the box is received.
    EXPECT_EQ(caseRow().at("locationStoreUid"), "store-demo-1");
    nextStep();
    const ServiceShipment out = boxWithTheCase(kari, QStringLiteral("store-demo-2"));
    // Counted after the box was filled and before it is sent, so the difference is due to the
    // sending alone.
    const int smsBefore = messagesOfTheCase("SMS");
    sendBox(kari, out);
    EXPECT_EQ(messagesOfTheCase("SMS"), smsBefore + 1) << "the status rule tells the customer";
    EXPECT_EQ(shipmentRow(out).at("status"), "IN_TRANSIT");
    EXPECT_EQ(caseRow().at("serviceStatusUid"), "service-status-on-way");
    // Two entries for three actions: making the box and scanning the case into it leave nothing in
    // the case's log.
    EXPECT_EQ(entriesSince(seen), (Entries{{"MOVED", ""}, {"SHIPMENT_SENT", "service-status-on-way"}}));
    seen = log().size();

    // ---- Nora receives it at Bryggen.
    nextStep();
    // Has to come before the receipt, so that the request is signed in as the receiving store's
    // user and not as the sender.
    signInAs(nora);
    receiveBox(nora, out, std::nullopt);
    EXPECT_EQ(shipmentRow(out).at("status"), "RECEIVED");
    EXPECT_EQ(caseRow().at("locationStoreUid"), "store-demo-2");
    EXPECT_EQ(caseRow().at("serviceStatusUid"), "service-status-bench");
    EXPECT_EQ(entriesSince(seen), (Entries{{"SHIPMENT_RECEIVED", "service-status-bench"}}));
    seen = log().size();

    // ---- The intake checklist, answered on the case's card by Nora at Bryggen: logged then, by her,
    // there; then waiting for the part.
    nextStep();
    {
        // The block limits the dialog's life: run has to be made before the dialog is opened and
        // may be destroyed only after its task has ended.
        CaseDialogRun run;
        ServiceOrderCaseDialog* dialog = openCaseDialog(run);
        ASSERT_NE(dialog, nullptr);
        answerOnTheCard(true, 0);
        // The first answer has to be stored before the second is given, so that the second is the
        // one that completes the checklist.
        ASSERT_TRUE(test::pumpUntil([&] { return caseRow().value("checklistAnswers", api::Json::array()).size() == 1; },
                                    10000));
        answerOnTheCard(false, 1);
        // One more entry than seen: the first answer alone logs nothing, and the two answers
        // together give one entry.
        ASSERT_TRUE(test::pumpUntil([&] { return log().size() == seen + 1; }, 10000))
            << "the last answer logs the checklist";
        // The log entry is in the store before the dialog has finished with it. Closing waits
        // until the dialog has no status write under way and has its events loaded again.
        ASSERT_TRUE(test::pumpUntil(
            [&] { return !dialog->cubit()->state().isStatusWriting && dialog->cubit()->state().events.isComplete(); }));
        DialogHost::of(&window)->closeAll();
        // Leaving the block earlier would destroy run while its task is still waiting for the
        // dialog.
        ASSERT_TRUE(test::pumpUntil([&] { return run.done; }));
    }
    {
        const QList<api::Json> entries = log();
        ASSERT_GT(entries.size(), seen);
        // seen was not moved after the answers, so this index is the first entry added since the
        // box was received.
        const api::Json& checklist = entries[seen];
        EXPECT_EQ(checklist.at("eventType"), "CHECKLIST_COMPLETED");
        EXPECT_EQ(checklist.at("serviceJobTypeUid"), "");
        EXPECT_EQ(checklist.at("tenantUserUid"), "user-demo-4") << "Nora answered it";
        EXPECT_EQ(checklist.at("storeUid"), "store-demo-2") << "at the workshop";
        // Equal to the minute set before the dialog was opened, since the clock does not run on
        // its own.
        EXPECT_EQ(checklist.at("createdAt"), api::DateTime::fromQDateTime(clock).toIsoString());
        ASSERT_EQ(checklist.at("checklistResults").size(), 2u);
        EXPECT_EQ(checklist.at("checklistResults")[0].at("item"), "Skjermen er knust");
        EXPECT_EQ(checklist.at("checklistResults")[0].at("checked"), true);
        EXPECT_EQ(checklist.at("checklistResults")[1].at("checked"), false);
    }
    nextStep();
    auto status = std::make_shared<ServiceOrderStatusChangeCubit>(ServiceOrderStatusChangeKeys::create(), caseUid,
                                                                  service(), nora);
    runTask(status->onInit());
    ASSERT_TRUE(status->state().serviceStatuses.isComplete());
    // The choice has to be started with the status before it can be written.
    status->onChoiceStarted({statusNamed(status, "service-status-waiting-parts")});
    runTask(status->onStatusWritten());
    ASSERT_TRUE(status->state().statusWrite.isComplete())
        << status->state().statusWrite.error.value_or("").toStdString();
    status->close();
    EXPECT_EQ(caseRow().at("serviceState"), "AWAITING_PRODUCT");
    // Covers two steps at once, the checklist and the new status, because seen still stands at the
    // receipt of the box.
    EXPECT_EQ(entriesSince(seen),
              (Entries{{"CHECKLIST_COMPLETED", ""}, {"STATUS_CHANGED", "service-status-waiting-parts"}}));
    seen = log().size();

    // ---- A part from Bryggen's stock and a quote the customer approves on the phone.
    nextStep();
    // The callback handed in first does nothing here, as the test reads the result from the store.
    auto parts = std::make_shared<ServiceOrderCasePartsCubit>(
        []() -> QCoro::Task<void> { co_return; }, repositories.productRepository(), service(),
        repositories.warehouseRepository(), nora.storeUid, caseUid, nora);
    // The stock row's key joins product and warehouse. A row without a quantity gives -1, which
    // cannot pass for either of the expected numbers; the row itself must exist.
    const auto bryggenHelmets = [&] {
        return h.standin()
            .store()
            .table(QStringLiteral("stock"))
            .find(QStringLiteral("product-demo-1/warehouse-demo-2"))
            ->value("quantityStock", qint64(-1));
    };
    // One piece is counted as 100, so taking one helmet brings 250 down to 150.
    ASSERT_EQ(bryggenHelmets(), 250);
    ServiceOrderPartDraft part;
    part.productUid = QStringLiteral("product-demo-1");
    part.warehouseUid = QStringLiteral("warehouse-demo-2");
    // Entered on the case's part here and expected again on the line of the sale at the end of the
    // day.
    part.orderItemReferenceValue = QStringLiteral("482913");
    const ServiceOrderPartAddOutcome added = runTask(parts->onPartAdded(part), 15000);
    ASSERT_EQ(added.kind, ServiceOrderPartAddENUM::added) << added.message.value_or(QString()).toStdString();
    parts->close();
    ASSERT_EQ(caseRow().at("items").size(), 1u);
    EXPECT_EQ(bryggenHelmets(), 150) << "one helmet left Bryggen Lager";
    // Copied out of the row, as it is the key for finding the stock movement below.
    const std::string partLine = caseRow().at("items")[0].value("serviceOrderItemUid", std::string());
    // Bryggen's price of the helmet, as the part search at Bryggen shows it.
    const qint64 helmet = 123500;
    EXPECT_EQ(caseRow().at("items")[0].at("price"), helmet);
    EXPECT_EQ(caseRow().at("totals").at("grandTotal"), helmet);
    EXPECT_EQ(caseRow().at("amountDue"), helmet);
    const qint64 helmetCost = caseRow().at("items")[0].value("costPrice", qint64(0));
    // Without this check the cost comparisons below would prove little: a cost missing on both the
    // case's line and the stock log would be read as 0 and be equal.
    EXPECT_GT(helmetCost, 0);
    // Log rows that have no case attached give an empty uid here and do not match, provided the
    // case line has a uid.
    std::optional<api::Json> stockLine;
    for (const auto& [uid, row] : h.standin().store().table(QStringLiteral("stockLogs")).rows())
        if (row["referenceDetails"].value("serviceOrder", api::Json::object()).value("serviceOrderItemUid", "")
            == partLine)
            stockLine = row;
    ASSERT_TRUE(stockLine) << "the stock log names the case line";
    EXPECT_EQ(stockLine->value("transactionType", std::string()), "DELIVERY");
    // Negative because the part leaves the stock: one helmet is -100, the same step as from 250 to
    // 150 above.
    EXPECT_EQ(stockLine->value("quantityDelta", qint64(0)), -100);
    EXPECT_EQ(stockLine->value("costNew", qint64(0)), helmetCost) << "the part leaves at its cost";
    EXPECT_EQ(stockLine->value("costOrigin", qint64(0)), helmetCost);
    nextStep();
    auto offer = std::make_shared<ServiceOrderQuoteOfferCubit>(nora, service(), TemplateRepository(h.api().coreApi),
                                                               caseUid, nora.storeUid, QStringLiteral("nb"));
    runTask(offer->onInit());
    // "Lagre pris" with no channel ticked.
    runTask(offer->onSubmitted({}, helmet));
    ASSERT_TRUE(offer->state().write.isComplete()) << offer->state().write.error.value_or("").toStdString();
    offer->close();
    // The quote counts as sent even though no channel was picked for the customer.
    EXPECT_EQ(caseRow().at("quoteState"), "SENT");
    EXPECT_EQ(caseRow().at("quotedPrice"), helmet);
    nextStep();
    auto decision = std::make_shared<ServiceOrderQuoteDecisionCubit>(
        ServiceOrderQuoteTarget{nora, service(), caseUid, nora.storeUid});
    // Both the decision and the way it was given are set before submitting, since the submit takes
    // them from the cubit's state.
    decision->onDecisionChanged(ServiceQuoteDecisionENUM::approved);
    decision->onViaChanged(ServiceQuoteDecisionViaENUM::phone);
    runTask(decision->onSubmitted());
    ASSERT_TRUE(decision->state().write.isComplete()) << decision->state().write.error.value_or("").toStdString();
    decision->close();
    EXPECT_EQ(caseRow().at("quoteState"), "APPROVED");
    // Adding the part is not in this list: it changes the case, the stock and the stock log, but
    // not the case's own log.
    EXPECT_EQ(entriesSince(seen), (Entries{{"QUOTE_SENT", ""}, {"QUOTE_APPROVED", ""}}));
    seen = log().size();

    // ---- Home to Storgata, received there with its sale.
    nextStep();
    const ServiceShipment home = boxWithTheCase(nora, store);
    // The base for two checks: the sending must bring it to plus 1, and the receipt at home to
    // plus 2.
    const int smsOnTheWay = messagesOfTheCase("SMS");
    sendBox(nora, home);
    EXPECT_EQ(caseRow().at("serviceStatusUid"), "service-status-to-store") << "the way home has its own status";
    EXPECT_EQ(messagesOfTheCase("SMS"), smsOnTheWay + 1) << "the status rule tells the customer";
    nextStep();
    signInAs(kari);
    // The switch is turned on, so the receipt also makes the sale. The payment below depends on
    // this, as it finds the sale's uid on the case's line.
    const ServiceShipmentActOutcome back = receiveBox(kari, home, true);
    EXPECT_EQ(messagesOfTheCase("SMS"), smsOnTheWay + 2) << "and again when it is ready";
    // Counted over the whole day and not since a step, so no earlier stage may have sent an e-mail
    // for the case.
    EXPECT_EQ(messagesOfTheCase("EMAIL"), 1);
    ASSERT_TRUE(back.receiveOutcome);
    EXPECT_TRUE(back.receiveOutcome->notReady.isEmpty());
    EXPECT_EQ(caseRow().at("serviceStatusUid"), "service-status-ready");
    EXPECT_EQ(caseRow().at("paymentState"), "UNPAID");
    // Making the sale does not settle anything: the full amount is still due until the payment.
    EXPECT_EQ(caseRow().at("amountDue"), helmet);
    EXPECT_EQ(entriesSince(seen),
              (Entries{{"SHIPMENT_SENT", "service-status-to-store"}, {"SHIPMENT_RECEIVED", "service-status-ready"}}));
    seen = log().size();

    // ---- Paid in cash at the counter, then handed out.
    nextStep();
    const QString saleUid = QString::fromStdString(caseRow().at("items")[0].value("salesOrderUid", std::string()));
    ASSERT_FALSE(saleUid.isEmpty());
    const Order sale = runTask(repositories.orderRepository().getOrder(saleUid, store, tenant));
    openPayment(sale);
    // The view can be there before its flow is, so both are awaited before the flow is used.
    ASSERT_TRUE(test::pumpUntil([&] { return paymentView() && paymentView()->flow(); }, 10000));
    std::optional<OrderPaymentMethod> cash;
    for (const OrderPaymentMethod& m : paymentView()->session()->paymentData().paymentMethods->items)
        if (m.paymentMethodCode == PaymentMethodCodeENUM::cash)
            cash = m;
    ASSERT_TRUE(cash);
    PaymentFlowProcessPaymentState step;
    step.paymentMethod = cash;
    // The sale's grand total is paid in one go, so a single cash payment has to bring the amount
    // due to 0.
    step.inputArgs = PaymentInputArgs{{}, sale.orderTotals.grandTotal, std::nullopt};
    // Pushes the processing step straight onto the flow instead of clicking through the choice of
    // method and the amount.
    paymentView()->flow()->pushState(step);
    ASSERT_TRUE(
        test::pumpUntil([&] { return window.findChild<PaymentFlowSettlementCompletedView*>() != nullptr; }, 15000));
    EXPECT_EQ(caseRow().at("paymentState"), "PAID");
    EXPECT_EQ(caseRow().at("amountDue"), 0);
    {
        const QList<api::Json> entries = log();
        // Exactly one new entry, so a payment that was logged twice would fail here.
        ASSERT_EQ(entries.size(), seen + 1);
        EXPECT_EQ(entries.last().at("eventType"), "SALE_PAID");
        EXPECT_EQ(entries.last().at("paidAmount"), helmet);
        EXPECT_EQ(entries.last().at("paidSalesOrderUid"), saleUid.toStdString());
    }
    seen = log().size();
    // The paid sale offers the case's hand-out: Ctrl+U, and yes.
    nextStep();
    GlobalButton* handOut = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            // The button's name carries the case's uid, so it is the hand-out of this case that is
            // awaited.
            handOut = window.findChild<GlobalButton*>(QStringLiteral("handOut") + caseUid);
            return handOut && handOut->isVisible();
        },
        10000));
    test::pumpEvents(100);
    test::tap(Qt::Key_U, Qt::ControlModifier);
    QWidget* confirm = nullptr;
    ASSERT_TRUE(test::pumpUntil([&] {
        // Searches for a visible button, because a hidden one of the same name may still be under
        // the window.
        for (QWidget* w : window.findChildren<QWidget*>(QStringLiteral("confirmDialogConfirm")))
            if (w->isVisible())
                confirm = w;
        return confirm != nullptr;
    }));
    QTest::mouseClick(confirm, Qt::LeftButton);
    // The confirmation only starts the hand-out, so the case's state is polled until the write has
    // landed.
    ASSERT_TRUE(test::pumpUntil([&] { return caseRow().value("serviceState", std::string()) == "COMPLETE"; }, 15000));
    EXPECT_EQ(caseRow().at("serviceStatusUid"), "service-status-done");
    // The sale: the part's reference on its line, and delivered now that the case is handed out.
    {
        const api::Json& order = *h.standin().store().table(QStringLiteral("orders")).find(saleUid);
        ASSERT_EQ(order.at("items").size(), 1u);
        EXPECT_EQ(order.at("items")[0].at("orderItemReference"), "482913");
        // One piece, counted as 100 like the stock. The line was delivered in full, which fits the
        // delivery state below.
        EXPECT_EQ(order.at("items")[0].at("quantityDelivered"), 100);
        EXPECT_EQ(order.at("deliveryState"), "COMPLETE");
        EXPECT_EQ(order.at("settleState"), "COMPLETE");
    }

    // ---- The whole day, oldest first.
    EXPECT_EQ(entriesSince(0),
              (Entries{
                  {"STATUS_CHANGED", "service-status-received"},
                  {"NOTE", ""},
                  {"NOTE", ""},
                  {"TERMS_ACCEPTED", ""},
                  {"MOVED", ""},
                  {"SHIPMENT_SENT", "service-status-on-way"},
                  {"SHIPMENT_RECEIVED", "service-status-bench"},
                  {"CHECKLIST_COMPLETED", ""},
                  {"STATUS_CHANGED", "service-status-waiting-parts"},
                  {"QUOTE_SENT", ""},
                  {"QUOTE_APPROVED", ""},
                  {"SHIPMENT_SENT", "service-status-to-store"},
                  {"SHIPMENT_RECEIVED", "service-status-ready"},
                  {"SALE_PAID", ""},
                  {"STATUS_CHANGED", "service-status-done"},
              }));
    // Each step at its own minute, in order.
    const QList<api::Json> all = log();
    // The times are ISO strings of one format, so comparing them as text compares them in time.
    // Equal times are allowed because entries of one step share a minute, such as the three of the
    // intake at 08:00.
    for (qsizetype i = 1; i < all.size(); ++i)
        EXPECT_LE(all[i - 1].value("createdAt", std::string()), all[i].value("createdAt", std::string())) << i;
}
