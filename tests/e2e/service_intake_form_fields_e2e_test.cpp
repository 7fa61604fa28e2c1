// The intake's fixed fields and questions against the stand-in: the bike type's insurers and its
// job types with their suggested products (a hidden one among them), a product question that
// finds a catalogue product through the product search, and a seeded case's confirmation opened
// as a PDF.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "core/enums/service_enums.h"
#include "core/keyboard/key_router.h"
#include "core/root/app_root.h"
#include "core/state/spawn.h"
#include "core/state/token_refresh_notifier.h"
#include "core/time/clock.h"
#include "data/device/device_manager.h"
#include "data/repository/repository_holder.h"
#include "data/user/user_manager.h"
#include "features/infinite_pagination_search/view/infinite_pagination_list_view.h"
#include "features/products/search/product_search_dialogs.h"
#include "features/products/search/product_search_views.h"
#include "l10n/localization_scope.h"
#include "service/service_order_case/papers/service_order_case_papers_widget.h"
#include "service/service_order_intake/state/service_order_intake_cubit.h"
#include "service/service_order_intake/widgets/service_order_intake_fixed_fields.h"
#include "service/service_order_intake/widgets/service_order_intake_job_type_detail.h"
#include "service/service_order_intake/widgets/service_order_intake_placement_fields.h"
#include "service/service_order_intake/widgets/service_order_intake_print_views.h"
#include "service/service_orders/service_orders_options_cubit.h"
#include "standin/server.h"
#include "standin/store.h"
#include "support/client_harness.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "widgets/banner.h"
#include "widgets/dialog_host.h"
#include "widgets/dropdown_button.h"
#include "widgets/list/list_item.h"
#include "widgets/text_field.h"

using namespace tallyra;
using tallyra::test::ClientHarness;
using tallyra::test::runTask;

namespace {

// Runs the paper opener to its end and then sets done, so a test can start it, work the dialog and
// later see that the opener has returned. The coroutine writes through a bare pointer and hands on
// context, so both have to live until done is true.
QCoro::Task<void> confirmationThenDone(QWidget* context, ServiceRepository service, bool* done)
{
    auto opening = onOpenServiceOrderPaper(context, std::move(service), QStringLiteral("service-case-demo-1"),
                                           QStringLiteral("store-demo-1"), QStringLiteral("tenant-demo"),
                                           ServiceOrderDocumentTypeENUM::intakeConfirmation);
    co_await std::move(opening);
    *done = true;
}

class ServiceIntakeFormFieldsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        // AppRoot is given the addresses of fixture members here, so TearDown has to put null in
        // their place before those members are destroyed.
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        KeyRouter::instance().install();
        h.linkDemoDevice();
        // The product search reads the store from the device.
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-demo");
        info.storeInfo.storeUid = QStringLiteral("store-demo-1");
        info.storeInfo.defaultWarehouseUid = QStringLiteral("warehouse-demo-1");
        runTask(h.device().setDeviceInfo(info));
        kari.username = "1001";
        kari.password = "demo1001";
        kari.tenantUid = "tenant-demo";
        kari.storeUid = "store-demo-1";
        TenantUser tenantUser;
        tenantUser.tenantUserUid = "user-demo-1";
        kari.tenantUser = tenantUser;
        users.setUser(kari);
        window.resize(1280, 720);
        column = new QVBoxLayout(&window);
        // The window is shown active because the tests send keys to whatever has the focus, and Qt
        // gives keyboard focus to widgets of the active window.
        test::showActive(&window);
        GlobalBanner::init(&window);
    }
    void TearDown() override
    {
        // Dialogs are closed and their events settled while the user and the token notifier are
        // still in AppRoot, so code that runs on closing would still find them.
        DialogHost::of(&window)->closeAll();
        test::settle();
        GlobalBanner::reset();
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }
    // Builds the cubit with the bike type already picked. The shared options are loaded first
    // because the service types searched below come from their state, and the cubit is given the
    // same options object.
    std::shared_ptr<ServiceOrderIntakeCubit> pickedBike()
    {
        options =
            ServiceOrdersOptionsCubit::create(repositories.productRepository(), repositories.serviceRepository(), kari);
        // EXPECT and not ASSERT, as a fatal assertion returns without a value and does not compile
        // in a function that returns one.
        EXPECT_TRUE(test::pumpUntil([&] { return options->state().serviceJobTypes.isComplete(); }, 15000));
        auto cubit = std::make_shared<ServiceOrderIntakeCubit>(ServiceOrderIntakeInputs{
            kari, repositories.serviceRepository(), repositories.customerRepository(), repositories.productRepository(),
            repositories.printerRepository(), repositories.storeRepository(), options, QTimeZone("Europe/Oslo")});
        ServiceType bike;
        for (const ServiceType& type : *options->state().serviceTypes.data)
            if (type.serviceTypeUid == QLatin1String("service-type-bike"))
                bike = type;
        runTask(cubit->onServiceTypePicked(bike));
        return cubit;
    }
    int received(const char* operationId)
    {
        int n = 0;
        for (const auto& r : h.standin().received())
            n += r.operationId == QLatin1String(operationId) ? 1 : 0;
        return n;
    }

    // Declaration order matters, as members are destroyed from the last to the first: window goes
    // with its child widgets, then options and repositories, and then h, whose APIs the
    // repositories were built from.
    TokenRefreshNotifier notifier;
    UserManager users;
    ClientHarness h;
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    TallyraUser kari;
    std::shared_ptr<ServiceOrdersOptionsCubit> options;
    QWidget window;
    QVBoxLayout* column = nullptr;
};

} // namespace

TEST_F(ServiceIntakeFormFieldsEndToEnd, TheBikeTypeShowsItsInsurersAndItsJobTypesSuggestedProductsHiddenOnesToo)
{
    auto cubit = pickedBike();
    const ServiceOrderIntakeState& s = cubit->state();
    ASSERT_TRUE(s.serviceJobTypes.isComplete());
    ASSERT_TRUE(s.suggestedProducts.isComplete()) << s.suggestedProducts.error.value_or(QString()).toStdString();
    QStringList suggested;
    for (const StoreProduct& p : *s.suggestedProducts.data)
        suggested << p.productUid;
    EXPECT_TRUE(suggested.contains("product-service-grease")) << "a hidden product is still suggested";

    cubit->onCoverageChanged(ServiceOrderCoverageENUM::insuranceClaim);
    auto* coverage = new ServiceOrderIntakeCoverageFieldsWidget(cubit, {}, QStringLiteral("NOK"));
    auto* jobTypes = new ServiceOrderIntakeJobTypesWidget(cubit);
    column->addWidget(coverage);
    column->addWidget(jobTypes);
    column->addStretch();
    test::settle();
    ASSERT_NE(coverage->insurerField(), nullptr);
    auto* insurers = static_cast<GlobalDropDownButtonWidget<InsuranceCompany>*>(coverage->insurerField());
    QStringList names;
    for (const InsuranceCompany& c : insurers->items())
        names << c.name;
    QStringList standinNames;
    for (const auto& [uid, row] : h.standin().store().table(QStringLiteral("serviceInsuranceCompanies")).rows())
        if (!row.value("deprecated", false))
            standinNames << QString::fromStdString(row.value("name", std::string()));
    // Sorting both lists leaves their order out of the comparison, while a missing, extra or
    // doubled name still fails it.
    names.sort();
    standinNames.sort();
    EXPECT_EQ(names, standinNames);

    ServiceOrderIntakeJobTypeUnfoldWidget* unfold = jobTypes->unfoldOf("service-job-basic");
    ASSERT_NE(unfold, nullptr);
    unfold->setFocus();
    test::tap(Qt::Key_Space);
    test::settle();
    auto* detail =
        jobTypes->findChild<ServiceOrderIntakeJobTypeDetailWidget*>("ServiceIntakeJobTypeDetail/service-job-basic");
    ASSERT_NE(detail, nullptr);
    QStringList texts;
    // contains() on a string list compares whole entries, so a longer label with the product name
    // inside it would not do.
    for (QLabel* label : detail->findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains("Monteringsfett verksted")) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains("Kjede KMC X11"));
    test::screenshot(&window, QStringLiteral("e2e_service_intake_insurers_and_job_types"));
}

// Return opens the search, the typed text narrows it, and Ctrl+Return on a row picks the product.
// The pick is then checked twice: as the uid in the cubit's answer and as the name shown in the
// field.
TEST_F(ServiceIntakeFormFieldsEndToEnd, AProductQuestionFindsACatalogueProductThroughTheSearch)
{
    auto cubit = pickedBike();
    // The placement is made by hand, so the test does not depend on a seeded form having a product
    // question. Its uid is the key under which the answer is read back.
    ServiceFormPlacement product;
    product.serviceFormFieldUid = QStringLiteral("q-e2e-product");
    product.fieldType = ServiceFormFieldTypeENUM::text;
    product.systemKind = ServiceFormFieldSystemKindENUM::product;
    product.label = QStringLiteral("Produkt");
    auto* field = new ServiceOrderIntakePlacementProductFieldWidget(cubit, product, std::nullopt);
    column->addWidget(field);
    column->addStretch();
    test::settle();
    field->field()->editor()->setFocus();
    test::tap(Qt::Key_Return);
    StoreProductSearchView* search = nullptr;
    // Waiting for the dialog alone would not do: typed text goes to the widget with the focus, so
    // the search's line edit must have it before typing starts. The lambda leaves search pointing
    // at the view for the steps below.
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            DialogLayer* top = DialogHost::of(&window)->top();
            search = top ? top->findChild<StoreProductSearchView*>() : nullptr;
            return search && search->list()->searchRow()->searchField()->lineEdit()->hasFocus();
        },
        10000));
    test::typeText(QStringLiteral("X11"));
    GlobalListItem* row = nullptr;
    // The result is kept and asserted after the screenshot, so a failed search leaves a picture
    // too.
    const bool found = test::pumpUntil(
        [&] {
            // The row counts once it is visible and the search reports success, so a row seen
            // while a search is still running is not acted on.
            row = search->findChild<GlobalListItem*>(QStringLiteral("product-service-chain"));
            return row && row->isVisible() && search->cubit()->state().status == PaginatedSearchStatus::success;
        },
        10000);
    test::screenshot(&window, QStringLiteral("e2e_service_intake_product_search"));
    ASSERT_TRUE(found) << int(search->cubit()->state().status) << " "
                       << search->list()->searchRow()->searchField()->lineEdit()->text().toStdString();
    test::pumpEvents(50);
    row->rowButton()->setFocus();
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return !cubit->state().answerOf("q-e2e-product").value.isEmpty(); }, 10000));
    EXPECT_EQ(cubit->state().answerOf("q-e2e-product").value, "product-service-chain");
    EXPECT_EQ(field->field()->text(), "Kjede KMC X11");
    // A lower bound, since the test does not settle how many requests the opening and the typing
    // make together.
    EXPECT_GE(received("searchProductsForStore"), 1);
}

TEST_F(ServiceIntakeFormFieldsEndToEnd, ASeededCasesConfirmationOpensAsAPdf)
{
    const api::Json* seeded = h.standin().store().table(QStringLiteral("serviceOrders")).find("service-case-demo-1");
    ASSERT_NE(seeded, nullptr);
    bool done = false;
    auto started = test::start(confirmationThenDone(&window, repositories.serviceRepository(), &done));
    QLabel* name = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            DialogLayer* top = DialogHost::of(&window)->top();
            name = top ? top->findChild<QLabel*>(QStringLiteral("pdfViewerFileName")) : nullptr;
            return name != nullptr;
        },
        10000));
    EXPECT_FALSE(name->text().isEmpty());
    EXPECT_EQ(received("getServiceOrderReportAsPdf"), 1);
    test::settle();
    test::pumpEvents(300);
    test::screenshot(&window, QStringLiteral("e2e_service_intake_confirmation_pdf"));
    DialogHost::of(&window)->closeAll();
    // The coroutine holds the address of the local done, so the test waits for the opener to
    // return before going on. The wait comes after closeAll() because the opener may stay
    // suspended while the viewer is open.
    ASSERT_TRUE(test::pumpUntil([&] { return done; }, 5000));

    // A case the stand-in does not hold: the error banner, no viewer.
    spawn(onOpenServiceOrderPaper(&window, repositories.serviceRepository(), "service-case-missing", "store-demo-1",
                                  "tenant-demo", ServiceOrderDocumentTypeENUM::intakeConfirmation),
          QStringLiteral("e2e missing confirmation"));
    ASSERT_TRUE(test::pumpUntil([&] { return received("getServiceOrderReportAsPdf") == 2; }, 5000));
    test::settle();
    EXPECT_EQ(DialogHost::of(&window)->top(), nullptr);
}
