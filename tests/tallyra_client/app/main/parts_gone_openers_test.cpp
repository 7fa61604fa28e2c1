// The openers and forwarders of the areas' setups that reach a part of the run at each call (the
// payment entry's dialogs made at the first payment, the sale, the till and its context, the
// repositories, the workshop's tick counts): once a part is gone each answers as a closed screen
// (none, false, nothing) at once, opens no dialog and builds no page.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <type_traits>

#include "app/main/area_setup.h"
#include "core/root/app_root.h"
#include "core/time/clock.h"
#include "data/repository/root_repositories.h"
#include "data/repository/service_repository.h"
#include "data/repository/template_repository.h"
#include "features/navigation/app_menu_items.h"
#include "features/payment/payment_entry.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "features/sale/ui_functions/open_order.h"
#include "features/setup/counter_screens.h"
#include "features/till/cubit/till_cubit.h"
#include "features/till/till_context.h"
#include "pages/sale/keyboard/keyboard_sale_context.h"
#include "pages/sale/touch/touch_mode_view.h"
#include "pages/setup/sale_menu_targets.h"
#include "service/service_inbox/service_inbox_dialog.h"
#include "service/service_order_case/stores/service_order_case_trips_dialog.h"
#include "service/setup/workshop_setup.h"
#include "service/shipments/cubit/service_shipment_ticks_cubit.h"
#include "service/shipments/dialogs/service_shipment_act_openers.h"
#include "service/shipments/service_shipments_page.h"
#include "support/pump.h"
#include "support/root_context_fixture.h"
#include "support/run_task.h"
#include "widgets/dialog_host.h"

using namespace tallyra;

namespace {

// What the run has lost.
enum class Gone { repositories, saleAndTill };

// The setups' openers as they are registered with the run's parts, each into a set of the test's
// own.
struct Registered {
    // The parent window handed to the openers; the fixture sets it to the same window whose dialog
    // layers the test inspects.
    QWidget* context = nullptr;
    PaymentEntryContext payment;
    KeyboardSaleContext keyboard;
    TouchSaleContext touch;
    SaleOpening opening;
    AppMenuTargets targets;
};

// For a bool the closed answer is false; other types must offer has_value() and are closed when
// empty. An optional<bool> holding false is therefore not closed: it has a value, which means
// somebody answered.
template <class T>
bool isClosedAnswer(const T& answer)
{
    if constexpr (std::is_same_v<T, bool>)
        return !answer;
    else
        return !answer.has_value();
}

// Turns an opener's task of whatever result into the one question the test asks. A task without a
// result has nothing to judge, so finishing counts as closed, and whether it finished at once is
// left to the test's done() check.
template <class T>
QCoro::Task<bool> closedOf(QCoro::Task<T> answering)
{
    if constexpr (std::is_void_v<T>) {
        co_await std::move(answering);
        co_return true;
    } else {
        const T answer = co_await std::move(answering);
        co_return isClosedAnswer(answer);
    }
}

// Wraps an answer that is already known in a task, so that plain calls and coroutines go through
// the same test body.
QCoro::Task<bool> closedNow(bool closed) { co_return closed; }

struct GoneCase {
    const char* name;
    // Calls the opener; true when it answered as a closed screen.
    std::function<QCoro::Task<bool>(Registered& r)> call;
};

void PrintTo(const GoneCase& c, std::ostream* out) { *out << c.name; }

// A dialog of the payment entry, called with empty arguments.
template <class T, class... Args>
GoneCase paymentDialog(const char* name, std::function<QCoro::Task<T>(QWidget*, Args...)> PaymentEntryDialogs::*member)
{
    // The member pointer is resolved against the fixture's own payment context when the case runs,
    // because the list of cases is built before any fixture exists. Stripping const and reference
    // from each argument type lets an empty value be made for it: a const QString& parameter gets
    // QString{}, a pointer gets null.
    return {name, [member](Registered& r) {
                return closedOf((r.payment.dialogs.*member)(r.context, std::remove_cvref_t<Args>{}...));
            }};
}

GoneCase pageTarget(const char* name, AppPageENUM page)
{
    return {name, [page](Registered& r) {
                // value() gives an empty builder for a page nobody registered. Testing the builder
                // first makes that a failure, so a missing registration cannot pass for a page
                // that declined to be built.
                const AppMenuViewBuilder build = r.targets.pages.value(page);
                return closedNow(build && build(r.context) == nullptr);
            }};
}

// For openers that return nothing. The answer is true as soon as the call returns, so what these
// cases really prove is that the call gets through without the lost part and leaves no dialog
// behind.
GoneCase action(const char* name, std::function<void(Registered& r)> act)
{
    return {name, [act](Registered& r) {
                act(r);
                return closedNow(true);
            }};
}

class PartsGoneOpeners : public ::testing::TestWithParam<std::tuple<Gone, GoneCase>> {
protected:
    // The members below are initialised before this body runs, so the scoped sets are already in
    // place and the registrations write into them. The order inside matters too: the parts are
    // swapped first, then registered, and the repositories are withdrawn last.
    PartsGoneOpeners()
    {
        runTask(device.device().setDeviceInfo(DeviceInfo{}));
        TallyraSalesApp& root = context.root();
        SaleRootParts parts = saleRootParts(root);
        auto ticks = ServiceShipmentTicksCubit::create();
        // The type is spelled out because a lambda's own type could not take the other lambda
        // assigned below. The capture keeps the tick counts alive after the local pointer is gone.
        std::function<std::shared_ptr<ServiceShipmentTicksCubit>()> ticksOf = [ticks] { return ticks; };
        // The loss is played by providers that answer null or nothing, while the root itself lives
        // on. They have to be replaced before the registrations, which are handed these parts.
        if (std::get<Gone>(GetParam()) == Gone::saleAndTill) {
            parts.counter.sale = [] { return nullptr; };
            parts.counter.till = [] { return nullptr; };
            parts.counter.tillContext = [] { return std::nullopt; };
            ticksOf = [] { return nullptr; };
        }
        r.context = &context.window();
        registerPaymentEntry(parts.counter);
        // Taken straight from the root, which still has its repositories in both variants; only
        // the lookup through RootRepositories is emptied further down.
        RepositoryHolder& held = root.repositories();
        r.keyboard = keyboardSaleContext(parts, held);
        r.touch = touchSaleContext(parts, held);
        r.opening = saleOpening(parts);
        registerSaleMenuTargets(r.targets, parts);
        registerServiceShipmentsMenuTargets(r.targets, ticksOf);
        // Done after the registrations, so the openers are set up as in a normal run and meet the
        // loss only when they are called.
        if (std::get<Gone>(GetParam()) == Gone::repositories)
            noRepositories.emplace(&none);
    }

    // Members are built from top to bottom and destroyed in reverse, so their order is part of the
    // setup: the clock comes before the device and the root, and each set comes before the scope
    // that points to it.
    ScopedVirtualClock clock;
    test::TestDeviceContext device;
    test::TestRootContext context{device};
    Registered r;
    // Every set the registrations fill is the test's own.
    FeatureDialogOpeners featureSet;
    ServiceShipmentsPageRegistration shipmentsSet;
    ServiceShipmentActRepositories actSet;
    ServiceInboxOpeners inboxSet;
    ServiceShipmentsPageOpeners shipmentOpenersSet;
    // Points into r, so it must stay declared after it; the same holds for the scopes below and
    // their sets. Each scope then ends while its set still exists.
    ScopedOpeners<PaymentEntryContext> scopedPayment{&r.payment};
    ScopedOpeners<FeatureDialogOpeners> scopedFeatures{&featureSet};
    ScopedOpeners<ServiceShipmentsPageRegistration> scopedShipments{&shipmentsSet};
    ScopedOpeners<ServiceShipmentActRepositories> scopedActs{&actSet};
    ScopedOpeners<ServiceInboxOpeners> scopedInbox{&inboxSet};
    ScopedOpeners<ServiceShipmentsPageOpeners> scopedShipmentOpeners{&shipmentOpenersSet};
    // Stands in for the run's set with a function that finds no repositories. It must outlive the
    // optional scope below, which holds its address.
    RootRepositories none{[]() -> RepositoryHolder* { return nullptr; }};
    // Left empty when only the sale and the till are gone, so those cases still see the root's
    // repositories.
    std::optional<ScopedOpeners<RootRepositories>> noRepositories;
};

} // namespace

TEST_P(PartsGoneOpeners, AnswerAsAClosedScreenAtOnceAndOpenNothing)
{
    const GoneCase& c = std::get<GoneCase>(GetParam());
    test::Started<bool> answer = test::start(c.call(r));
    // Asked directly after the start, with no settling in between, so an opener that waits for a
    // reply or a user fails here. It is an ASSERT because an unfinished task has no value to read
    // on the next line.
    ASSERT_TRUE(answer.done()) << c.name << " waits for something";
    EXPECT_TRUE(answer.value()) << c.name << " did not answer as a closed screen";
    // The layers are looked at only after settling, so a dialog put up behind an answer that
    // looked closed is counted as well.
    test::settle();
    EXPECT_TRUE(DialogHost::of(&context.window())->layers().isEmpty()) << c.name << " opened a dialog";
}

// Combine pairs each of the 24 cases with both losses, which makes 48 tests. Apart from the
// shipment acts, an opener must therefore answer as closed when either loss happens alone, not
// only when both do.
INSTANTIATE_TEST_SUITE_P(
    SetupOpeners, PartsGoneOpeners,
    ::testing::Combine(
        ::testing::Values(Gone::repositories, Gone::saleAndTill),
        ::testing::Values(
            // The payment entry's dialogs, made at the first payment from the run's parts.
            paymentDialog("paymentConfirm", &PaymentEntryDialogs::confirm),
            paymentDialog("paymentMessage", &PaymentEntryDialogs::message),
            paymentDialog("paymentSelectCustomer", &PaymentEntryDialogs::selectCustomer),
            paymentDialog("paymentEditCustomer", &PaymentEntryDialogs::editCustomer),
            paymentDialog("paymentSelectCustomerContact", &PaymentEntryDialogs::selectCustomerContact),
            paymentDialog("paymentCustomerInfo", &PaymentEntryDialogs::customerInfo),
            paymentDialog("paymentAddTwoInvoiceToContact", &PaymentEntryDialogs::addTwoInvoiceToContact),
            paymentDialog("paymentCustomerRequirementsMissing", &PaymentEntryDialogs::customerRequirementsMissing),
            paymentDialog("paymentRequestCustomerConsent", &PaymentEntryDialogs::requestCustomerConsent),
            paymentDialog("paymentChangeOfferToOrder", &PaymentEntryDialogs::changeOfferToOrder),
            paymentDialog("paymentOpenTill", &PaymentEntryDialogs::openTill),
            paymentDialog("paymentMissingSerialNumbers", &PaymentEntryDialogs::missingSerialNumbers),
            paymentDialog("paymentSelectPrePaymentSettlement", &PaymentEntryDialogs::selectPrePaymentSettlement),
            paymentDialog("paymentDialog", &PaymentEntryDialogs::paymentDialog),
            paymentDialog("paymentDeliverOrder", &PaymentEntryDialogs::deliverOrder),
            paymentDialog("paymentSetCustomerAddressAsDeliveryAddress",
                          &PaymentEntryDialogs::setCustomerAddressAsDeliveryAddress),
            // The sale page's ways that read the sale or the till context at each call.
            GoneCase{"keyboardTillStatus",
                     [](Registered& r) { return closedOf(r.keyboard.openTillStatus(r.context)); }},
            GoneCase{"keyboardProductGroupBrowser",
                     [](Registered& r) { return closedOf(r.keyboard.actions.openProductGroupBrowser(r.context)); }},
            action("touchTillStatus", [](Registered& r) { r.touch.rail.openTillStatus(r.context); }),
            action("touchProductGroupBrowser",
                   [](Registered& r) { r.touch.products.openProductGroupBrowser(r.context); }),
            action("openSaleDialog", [](Registered& r) { r.opening.showOpenSale(r.context); }),
            pageTarget("salePage", AppPageENUM::sale),
            // The workshop's shipments page, with the run's repositories and tick counts.
            pageTarget("serviceShipmentsPage", AppPageENUM::serviceShipments),
            // Its shipment acts read only the repositories: none while they are gone, else the run's.
            GoneCase{"shipmentActRepositories",
                     [](Registered&) {
                         // The one case whose expected answer depends on the loss. With the
                         // repositories gone, there is false and both acts must be empty; with
                         // only the sale and till gone, it is true and both must hold a value. The
                         // case reports true when they agree.
                         const ServiceShipmentActRepositories& acts = openerSet<ServiceShipmentActRepositories>();
                         const bool there = rootRepositories() != nullptr;
                         return closedNow(acts.service().has_value() == there && acts.templates().has_value() == there);
                     }})),
    [](const ::testing::TestParamInfo<std::tuple<Gone, GoneCase>>& i) {
        // The loss goes in front because each case runs twice and test names must be unique, as in
        // repositoriesGone_salePage and saleAndTillGone_salePage.
        return std::string(std::get<Gone>(i.param) == Gone::repositories ? "repositoriesGone_" : "saleAndTillGone_")
            + std::get<GoneCase>(i.param).name;
    });
