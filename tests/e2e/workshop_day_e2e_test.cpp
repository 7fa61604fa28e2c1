// A workshop day against one stand-in, through the controllers the screens use and the service
// repository: a phone taken in at Storgata with its priority, a device account and the terms
// signed; sent to the workshop at Bryggen, received there by Nora, checked, a part and a quote;
// sent home, received at Storgata with its sale, paid in cash at the counter and handed out. The
// stand-in's store is read after every step, and the case's log tells the day in order.

#include <gtest/gtest.h>

#include <QTest>

#include "core/state/spawn.h"
#include "data/models/service/service_order_records.h"
#include "data/models/service/service_order_requests.h"
#include "data/models/service/service_shipment_customer_message.h"
#include "data/repository/service_repository.h"
#include "features/openers/service_hand_out_openers.h"
#include "features/payment/completed/payment_completed_views.h"
#include "features/payment/payment_dialog.h"
#include "features/payment/payment_flow_cubit.h"
#include "features/payment/processing/payment_processing_view.h"
#include "features/payment/processing/payment_step_deps.h"
#include "features/sale/exchange_note/exchange_note_print_cubit.h"
#include "l10n/localization_scope.h"
#include "payment_e2e_fixture.h"
#include "service/service_order_case/hand_out/service_hand_out_openers_registration.h"
#include "service/service_order_case/status_change/service_order_status_change_cubit.h"
#include "service/service_order_case/status_change/service_order_status_change_keys.h"
#include "service/service_order_intake/state/service_order_intake_cubit.h"
#include "support/keys.h"
#include "support/qstring_printer.h"
#include "widgets/buttons.h"

using namespace tallyra;
using tallyra::test::runTask;

namespace workshop_day_e2e {

const QString kAccounts = QStringLiteral("service-field-phone-accounts");

class WorkshopDayEndToEnd : public test::PaymentEndToEndFixture {
protected:
    void SetUp() override
    {
        PaymentEndToEndFixture::SetUp();
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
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
        registerServiceHandOutOpeners([this] { return repositories.serviceRepository(); });
    }
    void TearDown() override
    {
        ServiceHandOutOpeners::instance() = ServiceHandOutOpeners{};
        PaymentEndToEndFixture::TearDown();
    }
    // The next request signs in as the user.
    void signInAs(const TallyraUser& user)
    {
        users.setUser(user);
        runTask(h.device().saveAccessToken(QString()));
    }
    ServiceRepository service() { return repositories.serviceRepository(); }
    const api::Json& caseRow() { return *h.standin().store().table(QStringLiteral("serviceOrders")).find(caseUid); }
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
    ServiceStatus statusNamed(const std::shared_ptr<ServiceOrderStatusChangeCubit>& cubit, const char* uid)
    {
        for (const ServiceStatus& s : cubit->state().serviceStatuses.data.value_or(QList<ServiceStatus>{}))
            if (s.serviceStatusUid == QLatin1String(uid))
                return s;
        ADD_FAILURE() << "no status " << uid;
        return {};
    }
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
        auto run = [](QWidget* context, QString orderUid, QString storeUid, PaymentDialogDeps d,
                      std::optional<std::optional<OrderPaymentModalResult>>* out) -> QCoro::Task<void> {
            auto dialog = PaymentDialog::open(context, PaymentDialogOptions{}, orderUid, storeUid, std::move(d));
            *out = co_await std::move(dialog);
        };
        spawn(run(&window, order.orderUid, order.storeUid, std::move(deps), &result));
    }
    PaymentDialogView* paymentView() const { return window.findChild<PaymentDialogView*>(); }

    TallyraUser kari;
    TallyraUser nora;
    QString caseUid;
    QDateTime clock = QDateTime(QDate(2026, 12, 29), QTime(8, 0), Qt::UTC);
};

} // namespace workshop_day_e2e

using namespace workshop_day_e2e;

TEST_F(WorkshopDayEndToEnd, APhoneGoesToTheWorkshopAndHomeAndTheCaseLogTellsEveryStepInOrder)
{
    h.standin().setClock(clock);
    // The phone form asks for the priority too.
    api::Json* form = h.standin().store().table(QStringLiteral("serviceForms")).find(QStringLiteral("service-form-phone"));
    ASSERT_NE(form, nullptr);
    (*form)["placements"].push_back(api::Json{{"serviceFormFieldUid", "service-field-priority"},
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
                                              {"note", ""}});

    // ---- Intake at Storgata: priority, a device account, both papers.
    auto intake = std::make_shared<ServiceOrderIntakeCubit>(ServiceOrderIntakeInputs{
        kari, repositories.serviceRepository(), repositories.customerRepository(), repositories.productRepository(),
        repositories.printerRepository(), repositories.storeRepository(), nullptr, QTimeZone("Europe/Oslo")});
    std::optional<ServiceType> phone;
    for (const ServiceType& type : runTask(service().listAllServiceTypes(tenant)))
        if (type.serviceTypeUid == QLatin1String("service-type-phone"))
            phone = type;
    ASSERT_TRUE(phone);
    runTask(intake->onServiceTypePicked(*phone));
    ASSERT_TRUE(intake->state().intakeForm.isComplete());
    runTask(intake->onCustomerChanged(runTask(repositories.customerRepository().getCustomer("cust-demo-1", tenant))));
    intake->onTitleChanged(QStringLiteral("Knust skjerm"));
    intake->onCoverageChanged(ServiceOrderCoverageENUM::payable);
    intake->onAnswerChanged("service-field-ticket", {"1234567890", {}});
    intake->onAnswerChanged("service-field-phone-imei", {"356938035643809", {}});
    intake->onAnswerChanged("service-field-priority", {"HIGH", {}});
    const ServiceIntakeAccount opening = intake->state().accountsOf(kAccounts).first();
    intake->onAccountChanged(kAccounts, opening.copyWith({.label = QStringLiteral("Apple ID"),
                                                          .username = QStringLiteral("ingrid@icloud.example"),
                                                          .password = QStringLiteral("Ingrid-Icloud-1!")}));
    for (ServiceOrderPrintTypeENUM paper : {ServiceOrderPrintTypeENUM::intakeSlip, ServiceOrderPrintTypeENUM::label}) {
        const QList<Printer> offered = intake->state().printChoiceOf(paper).printers.data.value_or(QList<Printer>{});
        ASSERT_FALSE(offered.isEmpty());
        intake->onPrinterChanged(paper, offered.first());
    }
    ASSERT_TRUE(intake->checks(true).isEmpty());
    runTask(intake->onRegisterPressed(true, {}));
    for (const auto& [uid, row] : h.standin().store().table(QStringLiteral("serviceOrders")).rows())
        if (row.value("title", std::string()) == "Knust skjerm" && row.value("customerUid", std::string()) == "cust-demo-1")
            caseUid = uid;
    ASSERT_FALSE(caseUid.isEmpty()) << "the case was made";
    EXPECT_EQ(caseRow().at("priority"), "HIGH");
    EXPECT_EQ(caseRow().at("termsText"), "Reparasjoner utføres etter gjeldende vilkår.");
    EXPECT_EQ(caseRow().at("termsAccepted"), false);
    ASSERT_EQ(caseRow().at("secrets").size(), 1u);
    EXPECT_EQ(caseRow().at("secrets")[0].at("label"), "Apple ID");
    EXPECT_EQ(h.standin().store().toJson().dump().find("Ingrid-Icloud-1!"), std::string::npos);
    using Entries = QList<std::pair<std::string, std::string>>;
    EXPECT_EQ(entriesSince(0), (Entries{{"STATUS_CHANGED", "service-status-received"}, {"NOTE", ""}, {"NOTE", ""}}));
    qsizetype seen = log().size();

    // ---- The terms, signed in the store.
    nextStep();
    ServiceTermsAcceptanceCreate signing;
    signing.acceptanceUid = QStringLiteral("3c8f8a52-8f6e-4b43-9a0a-0d0a7e5c0001");
    signing.method = ServiceTermsAcceptanceMethodENUM::inStore;
    runTask(service().createServiceOrderTermsAcceptance(signing, caseUid, store, tenant));
    EXPECT_EQ(caseRow().at("termsAccepted"), true);
    EXPECT_EQ(entriesSince(seen), (Entries{{"TERMS_ACCEPTED", ""}}));
    seen = log().size();

    // ---- To the workshop at Bryggen.
    nextStep();
    runTask(service().moveServiceOrder(caseUid, store, tenant, std::nullopt, QStringLiteral("store-demo-2"),
                                       std::nullopt));
    EXPECT_EQ(caseRow().at("workshopStoreUid"), "store-demo-2");
    nextStep();
    const QString out = QStringLiteral("9d1f3c20-0b7e-4c1a-8f7e-0d0a7e5c0002");
    runTask(service().createServiceShipment(out, QStringLiteral("store-demo-2"), std::nullopt, std::nullopt,
                                            std::nullopt, store, tenant));
    runTask(service().addServiceShipmentItems({caseUid}, out, store, tenant));
    const ServiceShipmentCustomerMessage quiet{ServiceShipmentCustomerMessageModeENUM::none, {}, {}};
    runTask(service().sendServiceShipment(quiet, out, store, tenant));
    EXPECT_EQ(caseRow().at("serviceStatusUid"), "service-status-on-way");
    EXPECT_EQ(entriesSince(seen), (Entries{{"MOVED", ""}, {"SHIPMENT_SENT", "service-status-on-way"}}));
    seen = log().size();

    // ---- Nora receives it at Bryggen.
    nextStep();
    signInAs(nora);
    runTask(service().receiveServiceShipment(false, quiet, {caseUid}, out, nora.storeUid, tenant));
    EXPECT_EQ(caseRow().at("locationStoreUid"), "store-demo-2");
    EXPECT_EQ(caseRow().at("serviceStatusUid"), "service-status-bench");
    EXPECT_EQ(entriesSince(seen), (Entries{{"SHIPMENT_RECEIVED", "service-status-bench"}}));
    seen = log().size();

    // ---- The intake checklist, then waiting for the part.
    nextStep();
    auto status = std::make_shared<ServiceOrderStatusChangeCubit>(ServiceOrderStatusChangeKeys::create(), caseUid,
                                                                  service(), nora);
    runTask(status->onInit());
    ASSERT_TRUE(status->state().serviceStatuses.isComplete());
    runTask(status->onChecklistsSubmitted(
        {{QString(), ServiceChecklistOutcomeENUM::completed, {{QStringLiteral("Skjermen er knust"), true},
                                                               {QStringLiteral("Lader levert inn"), false}},
          QString()}}));
    ASSERT_TRUE(status->state().checklistWrite.isComplete());
    nextStep();
    status->onChoiceStarted({statusNamed(status, "service-status-waiting-parts")});
    runTask(status->onStatusWritten());
    ASSERT_TRUE(status->state().statusWrite.isComplete()) << status->state().statusWrite.error.value_or("").toStdString();
    status->close();
    EXPECT_EQ(caseRow().at("serviceState"), "AWAITING_PRODUCT");
    {
        const QList<api::Json> entries = log();
        ASSERT_GE(entries.size(), seen + 1);
        const api::Json& checklist = entries[seen];
        EXPECT_EQ(checklist.at("eventType"), "CHECKLIST_COMPLETED");
        ASSERT_EQ(checklist.at("checklistResults").size(), 2u);
        EXPECT_EQ(checklist.at("checklistResults")[0].at("item"), "Skjermen er knust");
        EXPECT_EQ(checklist.at("checklistResults")[1].at("checked"), false);
    }
    EXPECT_EQ(entriesSince(seen),
              (Entries{{"CHECKLIST_COMPLETED", ""}, {"STATUS_CHANGED", "service-status-waiting-parts"}}));
    seen = log().size();

    // ---- A part from Bryggen's stock and a quote the customer approves.
    nextStep();
    ServiceOrderItemCreate part;
    part.serviceOrderItemUid = QStringLiteral("5b9e2c11-3d4f-4a2b-9c1d-0d0a7e5c0003");
    part.productUid = QStringLiteral("product-demo-1");
    part.warehouseUid = QStringLiteral("warehouse-demo-2");
    part.price = 49900;
    runTask(service().addServiceOrderItem(part, caseUid, nora.storeUid, tenant));
    EXPECT_EQ(caseRow().at("totals").at("grandTotal"), 49900);
    EXPECT_EQ(caseRow().at("amountDue"), 49900);
    bool stockLine = false;
    for (const auto& [uid, row] : h.standin().store().table(QStringLiteral("stockLogs")).rows())
        stockLine = stockLine
            || row["referenceDetails"].value("serviceOrder", api::Json::object()).value("serviceOrderItemUid", "")
                == part.serviceOrderItemUid.toStdString();
    EXPECT_TRUE(stockLine) << "the stock log names the case line";
    nextStep();
    runTask(service().sendServiceOrderQuote({49900, {}}, caseUid, nora.storeUid, tenant));
    nextStep();
    runTask(service().recordServiceOrderQuoteDecision({ServiceQuoteDecisionENUM::approved, ServiceQuoteDecisionViaENUM::phone},
                                                      caseUid, nora.storeUid, tenant));
    EXPECT_EQ(caseRow().at("quoteState"), "APPROVED");
    EXPECT_EQ(entriesSince(seen), (Entries{{"QUOTE_SENT", ""}, {"QUOTE_APPROVED", ""}}));
    seen = log().size();

    // ---- Home to Storgata, received there with its sale.
    nextStep();
    const QString home = QStringLiteral("9d1f3c20-0b7e-4c1a-8f7e-0d0a7e5c0004");
    runTask(service().createServiceShipment(home, store, std::nullopt, std::nullopt, std::nullopt, nora.storeUid,
                                            tenant));
    runTask(service().addServiceShipmentItems({caseUid}, home, nora.storeUid, tenant));
    runTask(service().sendServiceShipment(quiet, home, nora.storeUid, tenant));
    EXPECT_EQ(caseRow().at("serviceStatusUid"), "service-status-to-store") << "the way home has its own status";
    nextStep();
    signInAs(kari);
    const ServiceShipmentReceiveResult back = runTask(service().receiveServiceShipment(true, quiet, {caseUid}, home, store, tenant));
    EXPECT_TRUE(back.notReady.isEmpty());
    EXPECT_EQ(caseRow().at("serviceStatusUid"), "service-status-ready");
    EXPECT_EQ(caseRow().at("paymentState"), "UNPAID");
    EXPECT_EQ(caseRow().at("amountDue"), 49900);
    EXPECT_EQ(entriesSince(seen), (Entries{{"SHIPMENT_SENT", "service-status-to-store"},
                                           {"SHIPMENT_RECEIVED", "service-status-ready"}}));
    seen = log().size();

    // ---- Paid in cash at the counter, then handed out.
    nextStep();
    const QString saleUid = QString::fromStdString(caseRow().at("items")[0].value("salesOrderUid", std::string()));
    ASSERT_FALSE(saleUid.isEmpty());
    const Order sale = runTask(repositories.orderRepository().getOrder(saleUid, store, tenant));
    openPayment(sale);
    ASSERT_TRUE(test::pumpUntil([&] { return paymentView() && paymentView()->flow(); }, 10000));
    std::optional<OrderPaymentMethod> cash;
    for (const OrderPaymentMethod& m : paymentView()->session()->paymentData().paymentMethods->items)
        if (m.paymentMethodCode == PaymentMethodCodeENUM::cash)
            cash = m;
    ASSERT_TRUE(cash);
    PaymentFlowProcessPaymentState step;
    step.paymentMethod = cash;
    step.inputArgs = PaymentInputArgs{{}, sale.orderTotals.grandTotal, std::nullopt};
    paymentView()->flow()->pushState(step);
    ASSERT_TRUE(test::pumpUntil([&] { return window.findChild<PaymentFlowSettlementCompletedView*>() != nullptr; }, 15000));
    EXPECT_EQ(caseRow().at("paymentState"), "PAID");
    EXPECT_EQ(caseRow().at("amountDue"), 0);
    {
        const QList<api::Json> entries = log();
        ASSERT_EQ(entries.size(), seen + 1);
        EXPECT_EQ(entries.last().at("eventType"), "SALE_PAID");
        EXPECT_EQ(entries.last().at("paidAmount"), 49900);
        EXPECT_EQ(entries.last().at("paidSalesOrderUid"), saleUid.toStdString());
    }
    seen = log().size();
    // The paid sale offers the case's hand-out: Ctrl+U, and yes.
    nextStep();
    GlobalButton* handOut = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            handOut = window.findChild<GlobalButton*>(QStringLiteral("handOut") + caseUid);
            return handOut && handOut->isVisible();
        },
        10000));
    test::pumpEvents(100);
    test::tap(Qt::Key_U, Qt::ControlModifier);
    QWidget* confirm = nullptr;
    ASSERT_TRUE(test::pumpUntil([&] {
        for (QWidget* w : window.findChildren<QWidget*>(QStringLiteral("confirmDialogConfirm")))
            if (w->isVisible())
                confirm = w;
        return confirm != nullptr;
    }));
    QTest::mouseClick(confirm, Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return caseRow().value("serviceState", std::string()) == "COMPLETE"; }, 15000));
    EXPECT_EQ(caseRow().at("serviceStatusUid"), "service-status-done");

    // ---- The whole day, oldest first.
    EXPECT_EQ(entriesSince(0), (Entries{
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
    for (qsizetype i = 1; i < all.size(); ++i)
        EXPECT_LE(all[i - 1].value("createdAt", std::string()), all[i].value("createdAt", std::string())) << i;
}
