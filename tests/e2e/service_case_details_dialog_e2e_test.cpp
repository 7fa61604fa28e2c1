// A case's details edited by keys in the details dialog, opened from the case dialog's options,
// against the stand-in: the store holds what the form sent.

#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVBoxLayout>

#include "core/enums/service_enums.h"
#include "core/keyboard/key_router.h"
#include "core/root/app_root.h"
#include "core/state/spawn.h"
#include "core/state/token_refresh_notifier.h"
#include "core/time/clock.h"
#include "data/models/device_info.h"
#include "data/repository/repository_holder.h"
#include "data/user/user_manager.h"
#include "l10n/localization_scope.h"
#include "service/service_order_case/details/service_order_case_details_dialog.h"
#include "service/service_order_case/details/service_order_case_details_widgets.h"
#include "service/service_order_case/details/service_order_case_ready_date_field.h"
#include "service/service_order_case/dialog/service_order_case_dialog.h"
#include "service/service_order_case/service_order_case_details_traversal_policy.h"
#include "service/service_order_case/service_order_case_stack.h"
#include "service/service_order_case/service_order_case_view.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "service/service_order_case/widgets/service_order_case_state_chip.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "service/widgets/service_order_ready_date_input.h"
#include "standin/store.h"
#include "support/client_harness.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "widgets/banner.h"
#include "widgets/date_field.h"
#include "widgets/dialog_host.h"
#include "widgets/dropdown_button.h"
#include "widgets/text_field.h"

using namespace tallyra;
using tallyra::test::ClientHarness;

namespace service_case_details_dialog_e2e {

// The expected values in these tests belong to this one case: an insurance claim with an insurer,
// a claim number and a ready time of 16:00.
const QString kDetailsCase = QStringLiteral("service-case-edit-5401");

// Tells whether the case dialog has closed, and drops its result. The coroutine writes done
// through this object, so the fixture owns it and TearDown closes the dialogs and pumps events
// while it still exists.
struct DetailsCaseOpened {
    bool done = false;
    QCoro::Task<void> run(QCoro::Task<std::optional<ServiceOrderCaseClosed>> task)
    {
        co_await std::move(task);
        done = true;
    }
};

// The virtual clock is the first member, so it is in force before the harness, repositories and
// widgets are made and until they are gone. The members after it keep the order their use needs:
// the harness, the repositories built from it, then the window.
class ServiceCaseDetailsDialogEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        AppRoot::self().replace<ServiceOrderCaseStack>(&stack);
        // The device is linked before its info is asked for just below.
        h.linkDemoDevice();
        // The tenant's zone and currency come with the device context.
        test::runTask(
            h.device().setDeviceInfo(DeviceInfo::fromTallyraCore(test::runTask(h.api().deviceApi->getDeviceInfo()))));
        // Ola Hansen of Storgata.
        TallyraUser user;
        user.username = QStringLiteral("1002");
        user.password = QStringLiteral("demo1002");
        user.tenantUid = QStringLiteral("tenant-demo");
        user.storeUid = QStringLiteral("store-demo-1");
        users.setUser(user);
        h.standin().setClock(vc->now());
        new QVBoxLayout(&window);
        window.resize(1280, 800);
        test::showActive(&window);
        GlobalBanner::init(&window);
    }
    void TearDown() override
    {
        // The dialogs close while the user, the stack and the notifier are still in the root. The
        // entries are emptied afterwards, before the members they point to are destroyed.
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
        GlobalBanner::reset();
        AppRoot::self().replace<ServiceOrderCaseStack>(nullptr);
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }
    // The case dialog, then its options' "Details".
    ServiceOrderCaseDetailsDialog* openDetails()
    {
        ServiceOrderCaseRepositories r{repositories.serviceRepository(), repositories.customerRepository(),
                                       repositories.orderRepository(), repositories.productRepository()};
        // The task runs on its own and ends when the case dialog closes, which the tests do not
        // wait for: they look at the details dialog above it.
        spawn(caseOpened.run(ServiceOrderCaseDialog::open(&window, r, false, kDetailsCase)),
              QStringLiteral("e2e case"));
        // The options button is part of the condition because it is used right after. The store
        // settings must also have been read before the details are opened.
        EXPECT_TRUE(test::pumpUntil(
            [&] {
                auto* dialog = window.findChild<ServiceOrderCaseDialog*>();
                return dialog && dialog->caseView() && dialog->cubit()->state().storeSettings.isComplete()
                    && window.findChild<ServiceOrderCaseOptionsButton*>();
            },
            15000));
        test::settleLayouts();
        auto* options = window.findChild<ServiceOrderCaseOptionsButton*>();
        // The entry is found by its English label, which holds because SetUp sets the language to
        // en. Its handler is called directly, without opening the menu. If no label matched,
        // nothing would open and the next wait would fail.
        for (const GlobalButtonOptionsItem& entry : options->entries())
            if (entry.label == u"Details")
                entry.onPressed();
        EXPECT_TRUE(test::pumpUntil([&] { return window.findChild<ServiceOrderCaseDetailsDialog*>() != nullptr; }));
        auto* details = window.findChild<ServiceOrderCaseDetailsDialog*>();
        EXPECT_TRUE(test::pumpUntil(
            [&] {
                // The form's choices come from several reads. Waiting for them all keeps a late
                // answer from changing the rows while keys are being typed.
                const ServiceOrderCaseDetailsState& s = details->details()->state();
                return s.serviceJobTypes.isComplete() && s.insuranceCompanies.isComplete() && !s.isReadingFormsInUse()
                    && s.serviceType.isComplete();
            },
            15000));
        test::settleLayouts();
        test::pumpEvents(30);
        return details;
    }
    // Two layers are open during editing, the case and its details, so one layer left means that
    // the details alone have closed.
    bool detailsClosed() const { return DialogHost::of(&window)->layers().size() == 1; }
    const api::Json& caseRow()
    {
        return *h.standin().store().table(QStringLiteral("serviceOrders")).find(kDetailsCase);
    }
    // Parses the bodies of the update requests in the order they arrived. The tests compare the
    // number as well as the whole objects, so a second request or an extra field is noticed.
    QList<QJsonObject> updatesSent()
    {
        QList<QJsonObject> out;
        for (const auto& r : h.standin().received())
            if (r.operationId == u"updateServiceOrder")
                out.append(QJsonDocument::fromJson(r.body).object());
        return out;
    }

    // Monday 28 December 2026, 10:00 in Oslo.
    ScopedVirtualClock vc{QDateTime(QDate(2026, 12, 28), QTime(9, 0), Qt::UTC)};
    TokenRefreshNotifier notifier;
    UserManager users;
    ServiceOrderCaseStack stack;
    ClientHarness h;
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    QWidget window;
    // Must live as long as the spawned task in openDetails may still write to it.
    DetailsCaseOpened caseOpened;
};

} // namespace service_case_details_dialog_e2e

using namespace service_case_details_dialog_e2e;

// Changing the coverage removes the rows that belong to an insurance claim, and the save has to
// empty their stored values in the same single request.
TEST_F(ServiceCaseDetailsDialogEndToEnd, TheInsuranceCaseSwitchedToPayableByKeysSendsOneUpdateThatEmptiesTheClaim)
{
    ServiceOrderCaseDetailsDialog* dialog = openDetails();
    ASSERT_TRUE(dialog->isEditable());
    // The row is there at first, so its absence further down comes from the new coverage.
    ASSERT_NE(dialog->row("ServiceOrderCaseDetailsInsurer"), nullptr);
    auto* coverage = dialog->row("ServiceOrderCaseDetailsCoverage")->findChild<GlobalDropDownButtonBase*>();
    coverage->focusTarget()->setFocus(Qt::OtherFocusReason);
    test::pumpEvents(5);
    test::tap(Qt::Key_Return);
    test::pumpEvents(10);
    // Pumping events does not move the virtual clock. The time is moved on by hand, then events
    // are pumped again so that whatever fell due can run before the menu is checked.
    vc->advance(200);
    test::pumpEvents(20);
    ASSERT_TRUE(coverage->isMenuOpen());
    // The start of the payable coverage's label filters the list to it.
    test::typeText(label(ServiceOrderCoverageENUM::payable).left(6));
    test::pumpEvents(10);

    // Enter picks the entry left by the filter. The row is then looked up anew on each poll, and
    // null means that it has been taken out of the form.
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return dialog->row("ServiceOrderCaseDetailsInsurer") == nullptr; }));
    EXPECT_EQ(dialog->row("ServiceOrderCaseDetailsDeductible"), nullptr);

    // Control with Enter saves from wherever the focus is, and the dialog closes once the save is
    // through.
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return detailsClosed(); }, 15000));
    const QList<QJsonObject> sent = updatesSent();
    ASSERT_EQ(sent.size(), 1);
    // Compares the whole object, so a field too many fails as well. The claim's fields are sent as
    // empty text and 0 and not left out, because the store keeps the value of a field that is not
    // sent.
    EXPECT_EQ(
        sent[0],
        (QJsonObject{
            {"coverage", "PAYABLE"}, {"insuranceCompanyCustomerUid", ""}, {"claimNumber", ""}, {"deductible", 0}}));
    const api::Json& row = caseRow();
    EXPECT_EQ(row["coverage"], "PAYABLE");
    EXPECT_EQ(row["insuranceCompanyCustomerUid"], "");
    EXPECT_EQ(row["claimNumber"], "");
    EXPECT_EQ(row["deductible"], 0);
    EXPECT_EQ(row["externalServiceNumber"], "BOSCH-5401") << "what was not sent stays";
    EXPECT_FALSE(caseOpened.done) << "the case stays open under the details";
}

// The warning about a busy day informs but does not stop the save, and a new day leaves the time
// of day as it was.
TEST_F(ServiceCaseDetailsDialogEndToEnd, AReadyDayTypedOnTheBusyDayWarnsAndTheSaveKeepsTheTime)
{
    ServiceOrderCaseDetailsDialog* dialog = openDetails();
    ServiceOrderReadyDateInputWidget* input = dialog->readyDateInput();
    EXPECT_EQ(input->timeField()->text(), "16:00");
    // Typing starts in the day part and runs on through the others without separators: 14, then
    // 01, then 2027.
    input->dayField()->dayPart()->editor()->setFocus(Qt::OtherFocusReason);
    test::pumpEvents(5);
    // Thursday 14 January 2027: three open cases of the type are due then at Storgata.
    test::typeText(QStringLiteral("14012027"));
    // The line is made only when the counts for the new day have come back, so it is waited for by
    // name.
    ASSERT_TRUE(test::pumpUntil(
        [&] { return input->findChild<QWidget*>("ServiceOrderCaseDetailsBusyDayOfType") != nullptr; }, 15000));
    auto* line = input->findChild<ServiceOrderIntakeCautionLineWidget*>("ServiceOrderCaseDetailsBusyDayOfType");
    // The space after the digit matters: a count of 30 would not pass.
    EXPECT_TRUE(line->textLabel()->text().startsWith("3 ")) << line->textLabel()->text().toStdString();
    EXPECT_TRUE(line->textLabel()->text().endsWith(" orders already have this estimated ready date."));
    test::settleLayouts();
    // Brings the line's row into view for the screenshot.
    ServiceOrderCaseDetailsTraversalPolicy::revealRowOf(line);
    test::pumpEvents(10);
    test::screenshot(&window, QStringLiteral("e2e-service-case-details-busy-day"));

    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return detailsClosed(); }, 15000));
    const QList<QJsonObject> sent = updatesSent();
    ASSERT_EQ(sent.size(), 1);
    // The kept time is 16:00 in Oslo, which is one hour ahead of UTC in January, hence 15:00Z. The
    // day is the only thing changed, so no other field is sent.
    EXPECT_EQ(sent[0], (QJsonObject{{"readyAtEstimate", "2027-01-14T15:00:00.000Z"}}));
    EXPECT_EQ(caseRow()["readyAtEstimate"], "2027-01-14T15:00:00.000Z");
    EXPECT_EQ(caseRow()["coverage"], "INSURANCE_CLAIM");
}

// Choosing another insurer leaves the coverage and the claim number alone, so the request holds
// one field.
TEST_F(ServiceCaseDetailsDialogEndToEnd, AnotherInsurerPickedByKeysIsTheOnlyFieldSent)
{
    ServiceOrderCaseDetailsDialog* dialog = openDetails();
    // The pointer is used again after the choice, which works only if the form keeps this widget
    // and does not build a new one.
    auto* insurer = dialog->row("ServiceOrderCaseDetailsInsurer")->findChild<GlobalDropDownButtonBase*>();
    ASSERT_NE(insurer, nullptr);
    EXPECT_EQ(insurer->face()->shownText(), "Tryg (utgått)") << "the case's deprecated insurer";
    insurer->focusTarget()->setFocus(Qt::OtherFocusReason);
    test::tap(Qt::Key_Return);
    test::pumpEvents(10);
    vc->advance(200);
    test::pumpEvents(20);
    // The lower-case letters find a name that starts with a capital, so the filter ignores case.
    test::typeText(QStringLiteral("gjensi"));
    test::pumpEvents(10);
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return !insurer->isMenuOpen(); }));
    test::pumpEvents(10);
    EXPECT_EQ(insurer->face()->shownText(), "Gjensidige Forsikring") << "the same field, not made anew";
    // Focus has to come back to the field when the menu closes. The second half is needed because
    // isAncestorOf does not count a widget as its own ancestor.
    EXPECT_TRUE(insurer->isAncestorOf(QApplication::focusWidget())
                || QApplication::focusWidget() == insurer->focusTarget());

    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return detailsClosed(); }, 15000));
    const QList<QJsonObject> sent = updatesSent();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0], (QJsonObject{{"insuranceCompanyCustomerUid", "cust-demo-4"}}));
    EXPECT_EQ(caseRow()["insuranceCompanyCustomerUid"], "cust-demo-4");
    // The claim number stays as it was, although the insurer it was entered under has been
    // replaced.
    EXPECT_EQ(caseRow()["claimNumber"], "TRYG-2026-5401");
}
