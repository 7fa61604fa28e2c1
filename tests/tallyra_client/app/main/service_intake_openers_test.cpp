// The intake's notice of an unknown outcome, built as the form view builds it (no opener of its
// own), opens the customer's cases through what the app registers; the form's lookup area is the
// sale band the app composes.

#include <gtest/gtest.h>

#include <QTest>
#include <QVBoxLayout>

#include "app/main/area_setup.h"
#include "core/root/app_root.h"
#include "core/time/clock.h"
#include "core/ui/focus_node.h"
#include "data/user/user_manager.h"
#include "features/customers/customer_feature_context.h"
#include "features/navigation/app_menu_items.h"
#include "l10n/localization_scope.h"
#include "service/service_order_intake/sale_lookup/service_order_intake_sale_band.h"
#include "service/service_order_intake/service_order_intake_dialog.h"
#include "service/service_order_intake/service_order_intake_form_view.h"
#include "service/service_order_intake/state/service_order_intake_cubit.h"
#include "service/service_order_intake/widgets/service_order_intake_print_views.h"
#include "service/setup/workshop_setup.h"
#include "support/pump.h"
#include "support/root_context_fixture.h"
#include "support/screenshot.h"
#include "widgets/global_dialog.h"

using namespace tallyra;

namespace {

class NoticeIntakeCubit : public ServiceOrderIntakeCubit {
public:
    using ServiceOrderIntakeCubit::ServiceOrderIntakeCubit;
    void set(ServiceOrderIntakeState next) { publish(std::move(next)); }
};

class ServiceIntakeOpenersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        language = LocalizationScope::instance().appLanguageCode();
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("nb"));
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = QStringLiteral("store-1");
        AppRoot::self().replace<UserManager>(&users);
        users.setUser(user);
        registerServiceIntakeOpeners([this]() -> std::optional<CustomerDialogsContext> {
            return customerFeatureContext(context.root()).dialogs;
        });
    }
    void TearDown() override
    {
        DialogHost::of(&context.window())->closeAll();
        test::settle();
        openerSet<ServiceOrderIntakeOpeners>() = {};
        AppRoot::self().replace<UserManager>(nullptr);
        LocalizationScope::instance().setAppLanguageCode(language);
    }

    std::shared_ptr<NoticeIntakeCubit> intake()
    {
        RepositoryHolder& r = context.root().repositories();
        ServiceOrderIntakeInputs inputs{user,
                                        r.serviceRepository(),
                                        r.customerRepository(),
                                        r.productRepository(),
                                        r.printerRepository(),
                                        r.storeRepository()};
        return std::make_shared<NoticeIntakeCubit>(std::move(inputs));
    }

    ScopedVirtualClock clock;
    test::TestDeviceContext device;
    test::TestRootContext context{device};
    UserManager users;
    TallyraUser user;
    AppMenuTargets targets;
    QString language;
};

TEST_F(ServiceIntakeOpenersTest, CheckTheListOnTheUnknownNoticeOpensTheCustomersCases)
{
    ASSERT_TRUE(openerSet<ServiceOrderIntakeOpeners>().customerCases) << "the app registers the opener";
    auto cubit = intake();
    ServiceOrderIntakeState s = cubit->state();
    Customer customer;
    customer.customerUid = QStringLiteral("cust-1");
    customer.displayName = QStringLiteral("Maja Berg");
    s.customer = customer;
    s.batch = ServiceIntakeBatch::initial(QStringLiteral("row-1"));
    s.batch.units[0].outcome.state = ServiceIntakeUnitStateENUM::unknown;
    s.unknownOutcome = ServiceIntakeUnknownOutcome{QString(), false};
    cubit->set(s);

    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* notice = new ServiceOrderIntakeUnknownOutcomeWidget(cubit, *s.unknownOutcome, {});
    column->addWidget(notice);
    column->addStretch();
    context.show(page);

    notice->checkListButton()->setFocus();
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return context.topLayer() != nullptr; }));
    auto* dialog = context.topLayer()->findChild<GlobalDialog*>(QStringLiteral("ServiceOrderCaseCustomerCasesDialog"));
    ASSERT_NE(dialog, nullptr) << "the customer's service orders open";
    EXPECT_NE(dialog->findChild<QWidget*>(QStringLiteral("ServiceOrderCaseCustomerCases")), nullptr);
    test::screenshot(&context.window(), QStringLiteral("service_intake_unknown_check_list_opens"));
    test::tap(Qt::Key_Escape);
    ASSERT_TRUE(test::pumpUntil([&] { return context.topLayer() == nullptr; }));
    cubit->close();
}

TEST_F(ServiceIntakeOpenersTest, TheLookupAreaIsTheSaleBand)
{
    ASSERT_TRUE(openerSet<ServiceOrderIntakeOpeners>().lookupBuilder);
    auto cubit = intake();
    QWidget holder;
    auto* scan = new FocusNode(&holder);
    auto* change = new FocusNode(&holder);
    auto* customer = new FocusNode(&holder);
    QWidget* built = openerSet<ServiceOrderIntakeOpeners>().lookupBuilder(cubit, nullptr, scan, change, customer,
                                                                          [] { return nullptr; });
    ASSERT_NE(built, nullptr);
    EXPECT_NE(qobject_cast<ServiceOrderIntakeSaleWidget*>(built), nullptr);
    delete built;
    cubit->close();
}

} // namespace
