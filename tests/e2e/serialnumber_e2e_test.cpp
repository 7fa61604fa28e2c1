#include <gtest/gtest.h>

#include <QApplication>

#include "app/user/user_manager.h"
#include "core/keyboard/key_router.h"
#include "core/state/token_refresh_notifier.h"
#include "core/time/clock.h"
#include "data/models/device_info.h"
#include "data/models/tallyra_user.h"
#include "data/models/tenant_user.h"
#include "data/repository/device_repository.h"
#include "data/repository/repository_holder.h"
#include "data/repository/warehouse_repository.h"
#include "features/serialnumber/serialnumber_input/serialnumber_input_dialog.h"
#include "features/serialnumber/serialnumber_input_handler.h"
#include "features/serialnumber/serialnumber_input_service.h"
#include "support/client_harness.h"
#include "support/keys.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "widgets/banner.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/text_field.h"

using namespace tallyra;
using tallyra::test::ClientHarness;
using tallyra::test::runTask;

namespace {

class SerialnumberEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        TokenRefreshNotifier::setInstance(&notifier);
        UserManager::setInstance(&users);
        SerialnumberInputService::setInstance(&service);
        h.linkDemoDevice();
        TallyraUser kari;
        kari.username = "1001";
        kari.password = "demo1001";
        kari.tenantUid = "tenant-demo";
        kari.storeUid = "store-demo-1";
        TenantUser tenantUser;
        tenantUser.tenantUserUid = "user-demo-1";
        kari.tenantUser = tenantUser;
        users.setUser(kari);
        DeviceInfo info = runTask(repositories.deviceRepository().getDeviceInformation());
        runTask(h.device().setDeviceInfo(std::move(info)));
        KeyRouter::instance().install();
        window.resize(1280, 720);
        test::showActive(&window);
        GlobalBanner::init(&window);
    }
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
        GlobalBanner::reset();
        SerialnumberInputService::setInstance(nullptr);
        UserManager::setInstance(nullptr);
        TokenRefreshNotifier::setInstance(nullptr);
    }
    GlobalTextFieldWidget* field(const QString& name) const
    {
        DialogLayer* top = DialogHost::of(&window)->top();
        return top ? top->findChild<GlobalTextFieldWidget*>(name) : nullptr;
    }

    // Opens the single dialog for the demo bike in the store's default warehouse and enters the text.
    std::optional<SerialnumberInputDialogResult> enterSingle(AvailabilityTypeENUM type, const QString& typed,
                                                             QString* refusal)
    {
        SerialnumberInputDialogOptions o;
        o.availabilityType = type;
        o.productName = QStringLiteral("Trek Marlin 5");
        o.productUid = QStringLiteral("product-bike-1");
        bool closed = false;
        std::optional<SerialnumberInputDialogResult> result;
        auto body = [&]() -> QCoro::Task<void> {
            auto dialog = SerialnumberInputDialog::open(&window, repositories.warehouseRepository(), o);
            result = co_await std::move(dialog);
            closed = true;
        };
        auto running = body();
        test::pumpEvents(30);
        test::typeText(typed);
        test::tap(Qt::Key_Return);
        test::pumpUntil([&] {
            return closed || (field("serialnumberField") && !field("serialnumberField")->shownError().isEmpty());
        });
        if (!closed) {
            *refusal = field("serialnumberField")->shownError();
            test::tap(Qt::Key_Escape);
            test::pumpUntil([&] { return closed; });
        }
        return result;
    }

    ScopedVirtualClock vc;
    TokenRefreshNotifier notifier;
    UserManager users;
    SerialnumberInputService service;
    ClientHarness h;
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    QWidget window;
};

TEST_F(SerialnumberEndToEnd, AnInStockUnitIsDeliveredButNotReceivedAgain)
{
    QString refusal;
    const auto delivered = enterSingle(AvailabilityTypeENUM::deliver, "TM5-1001", &refusal);
    ASSERT_TRUE(delivered) << refusal.toStdString();
    EXPECT_EQ(delivered->serialnumber, "TM5-1001");
    EXPECT_FALSE(enterSingle(AvailabilityTypeENUM::receive, "TM5-1001", &refusal));
    EXPECT_EQ(refusal, "The serial number is already in stock");
    EXPECT_FALSE(enterSingle(AvailabilityTypeENUM::deliver, "TM5-2001", &refusal)) << "that unit is in Bergen";
    EXPECT_EQ(refusal, "The serial number does not exist in this warehouse");
}

TEST_F(SerialnumberEndToEnd, ASerialNumberWithSlashAndPlusReachesTheBackendWhole)
{
    QString refusal;
    const auto delivered = enterSingle(AvailabilityTypeENUM::deliver, "TM5/2024+07", &refusal);
    ASSERT_TRUE(delivered) << refusal.toStdString();
    EXPECT_EQ(delivered->serialnumber, "TM5/2024+07");
    EXPECT_FALSE(enterSingle(AvailabilityTypeENUM::deliver, "TM5/2024 07", &refusal)) << "a plus is no blank";
    EXPECT_EQ(refusal, "The serial number does not exist in this warehouse");
}

TEST_F(SerialnumberEndToEnd, ARequestForTwoPiecesIsAnsweredThroughTheHandler)
{
    SerialnumberInputHandler handler(new QWidget, repositories.warehouseRepository(), &window);
    handler.show();
    SerialnumberItem item;
    item.uid = QStringLiteral("line-1");
    item.productUid = QStringLiteral("product-gps-1");
    item.productName = QStringLiteral("Garmin Edge 540");
    item.storeUid = QStringLiteral("store-demo-2");
    item.warehouseUid = QStringLiteral("warehouse-demo-2");
    item.expectedQuantity = 200;
    std::optional<SerialnumberInputResult> result;
    auto body = [&]() -> QCoro::Task<void> {
        auto asked = service.requestInput(item);
        result = co_await std::move(asked);
    };
    auto running = body();
    test::pumpEvents(30);
    ASSERT_TRUE(field("serialNewLine"));
    auto add = [&](const QString& serial) {
        test::typeText(serial);
        test::tap(Qt::Key_Return);
        test::pumpUntil([&] { return !field("serialNewLine")->options().working; }, 3000);
        test::pumpEvents(20);
    };
    add("GE540-0001");
    EXPECT_EQ(field("serialNewLine")->shownError(), "The serial number does not exist in this warehouse")
        << "that unit is in Oslo";
    add("GE540-0101");
    EXPECT_EQ(field("serialNewLine")->shownError(), "");
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    test::pumpEvents(20);
    EXPECT_FALSE(result) << "two pieces expected, one given";
    test::tap(Qt::Key_Escape);
    test::pumpUntil([&] { return result.has_value(); });
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->isValid()) << "dismissed";
}

} // namespace
