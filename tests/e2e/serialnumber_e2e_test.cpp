/*
 * Drives the serial number and warehouse dialogs with simulated key presses and checks what they
 * show and return against the harness's demo data. The fixture registers its own notifier, user
 * manager and input service in the application root, signs in a demo user and shows a window that
 * hosts the dialogs. Each test starts a coroutine that waits for an answer, then pumps the event
 * loop while it types, so dialog, repositories and test take turns on one thread. The coroutines
 * write into locals of the test through reference captures, which is why the tests wait for the
 * answer before they end.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

#include "core/keyboard/key_router.h"
#include "core/root/app_root.h"
#include "core/state/token_refresh_notifier.h"
#include "core/time/clock.h"
#include "data/models/device_info.h"
#include "data/models/tallyra_user.h"
#include "data/models/tenant_user.h"
#include "data/repository/device_repository.h"
#include "data/repository/product_repository.h"
#include "data/repository/repository_holder.h"
#include "data/repository/stock_repository.h"
#include "data/repository/warehouse_repository.h"
#include "data/user/user_manager.h"
#include "features/serialnumber/serialnumber_input/serialnumber_input_dialog.h"
#include "features/serialnumber/serialnumber_input_handler.h"
#include "features/serialnumber/serialnumber_input_service.h"
#include "features/warehouse/select_warehouse_with_access_dialog.h"
#include "features/warehouse/select_warehouse_with_access_dropdown.h"
#include "support/client_harness.h"
#include "support/keys.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/settled_focus.h"
#include "support/uncovered_keys.h"
#include "widgets/banner.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/dropdown_button.h"
#include "widgets/global_dialog.h"
#include "widgets/list_tiles.h"
#include "widgets/rich_text.h"
#include "widgets/text_field.h"

using namespace tallyra;
using tallyra::test::ClientHarness;
using tallyra::test::runTask;

namespace {

// Member order matters here: members are built from top to bottom and destroyed in reverse. The
// tests share the demo user's store, store-demo-1, unless an item or option names another one.
class SerialnumberEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The root is given pointers to fixture members, so these entries are valid only as long
        // as the fixture lives. TearDown takes them out again before the members are destroyed.
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        AppRoot::self().replace<SerialnumberInputService>(&service);
        // The device is linked before its information is requested through the repository further
        // down, and the answer is then stored in the harness's device.
        h.linkDemoDevice();
        TallyraUser kari;
        kari.username = "1001";
        kari.password = "demo1001";
        kari.tenantUid = "tenant-demo";
        kari.storeUid = "store-demo-1";
        TenantUser tenantUser;
        tenantUser.tenantUserUid = "user-demo-1";
        kari.tenantUser = tenantUser;
        // The user is set before a dialog opens, because enterSingle names no store or warehouse
        // and relies on the signed-in user's store for the default one.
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
        // Closing the dialogs and pumping events lets waiting coroutines finish while the window,
        // the service and the root entries still exist. Only then are the banner and the
        // registrations cleared.
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
        GlobalBanner::reset();
        AppRoot::self().replace<SerialnumberInputService>(nullptr);
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }
    // Looks only in the topmost dialog layer, and returns null when no dialog is open or the layer
    // has no text field of that name. Callers that wait across a closing dialog must therefore
    // test the pointer first.
    GlobalTextFieldWidget* field(const QString& name) const
    {
        DialogLayer* top = DialogHost::of(&window)->top();
        return top ? top->findChild<GlobalTextFieldWidget*>(name) : nullptr;
    }

    // Opens the single dialog for the demo bike in the store's default warehouse and enters the text.
    std::optional<SerialnumberInputDialogResult> enterSingle(AvailabilityTypeENUM type, const QString& typed,
                                                             QString* refusal)
    {
        // No warehouse is set in the options, which leaves the choice to the dialog. The refusal
        // is written only when the text is turned down; after an accepted entry the caller's
        // string keeps its earlier content.
        SerialnumberInputDialogOptions o;
        o.availabilityType = type;
        o.productName = QStringLiteral("Trek Marlin 5");
        o.productUid = QStringLiteral("product-bike-1");
        bool closed = false;
        std::optional<SerialnumberInputDialogResult> result;
        // The lambda captures by reference, and its coroutine reads those captures after each
        // suspension. The lambda object and the captured locals must therefore outlive the
        // coroutine, so it is kept in a named variable instead of being called as a temporary.
        auto body = [&]() -> QCoro::Task<void> {
            auto dialog = SerialnumberInputDialog::open(&window, repositories.warehouseRepository(), o);
            result = co_await std::move(dialog);
            closed = true;
        };
        auto running = test::start(body());
        test::pumpEvents(30);
        test::typeText(typed);
        test::tap(Qt::Key_Return);
        // The check runs asynchronously and ends in one of two ways: the dialog closes with a
        // result, or it stays open with an error under the field. The null test covers the moment
        // when the layer is gone but the coroutine has not yet set the flag.
        test::pumpUntil([&] {
            return closed || (field("serialnumberField") && !field("serialnumberField")->shownError().isEmpty());
        });
        // A refused entry leaves the dialog open. The error is read before Escape, since the field
        // goes away with the dialog, and the wait afterwards lets the coroutine finish before its
        // captured locals go out of scope. The dismissed dialog then yields an empty result.
        if (!closed) {
            *refusal = field("serialnumberField")->shownError();
            test::tapUncovered(Qt::Key_Escape);
            test::pumpUntil([&] { return closed; });
        }
        return result;
    }

    // Declared first, so virtual time is in place before the other members are constructed and
    // until after they are destroyed.
    ScopedVirtualClock vc;
    TokenRefreshNotifier notifier;
    UserManager users;
    SerialnumberInputService service;
    ClientHarness h;
    // Built from the API objects of the harness, so the harness has to be declared above it.
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    QWidget window;
};

TEST_F(SerialnumberEndToEnd, AnInStockUnitIsDeliveredButNotReceivedAgain)
{
    QString refusal;
    const auto delivered = enterSingle(AvailabilityTypeENUM::deliver, "TM5-1001", &refusal);
    ASSERT_TRUE(delivered) << refusal.toStdString();
    EXPECT_EQ(delivered->serialnumber, "TM5-1001");
    // The unit counts as in stock even after the accepted delivery above: the dialog checks a
    // serial number and hands it back, but books no stock movement.
    EXPECT_FALSE(enterSingle(AvailabilityTypeENUM::receive, "TM5-1001", &refusal));
    EXPECT_EQ(refusal, "The serial number is already in stock");
    EXPECT_FALSE(enterSingle(AvailabilityTypeENUM::deliver, "TM5-2001", &refusal)) << "that unit is in Bergen";
    EXPECT_EQ(refusal, "The serial number does not exist in this warehouse");
}

TEST_F(SerialnumberEndToEnd, ASerialNumberWithSlashAndPlusReachesTheBackendWhole)
{
    QString refusal;
    // Slash and plus both have a meaning in URLs: an unescaped slash splits a path, and a plus in
    // a form-encoded query is read as a blank. The number is found only if both characters arrive
    // unchanged.
    const auto delivered = enterSingle(AvailabilityTypeENUM::deliver, "TM5/2024+07", &refusal);
    ASSERT_TRUE(delivered) << refusal.toStdString();
    EXPECT_EQ(delivered->serialnumber, "TM5/2024+07");
    // The counter-check: if plus and blank were treated alike on the way, this text would match
    // the unit above and be accepted.
    EXPECT_FALSE(enterSingle(AvailabilityTypeENUM::deliver, "TM5/2024 07", &refusal)) << "a plus is no blank";
    EXPECT_EQ(refusal, "The serial number does not exist in this warehouse");
}

TEST_F(SerialnumberEndToEnd, ARequestForTwoPiecesIsAnsweredThroughTheHandler)
{
    // The handler exists before the request is made, since it is what turns a request to the
    // service into a dialog over the window.
    SerialnumberInputHandler handler(new QWidget, repositories.warehouseRepository(), &window);
    handler.show();
    SerialnumberItem item;
    item.uid = QStringLiteral("line-1");
    item.productUid = QStringLiteral("product-gps-1");
    item.productName = QStringLiteral("Garmin Edge 540");
    item.storeUid = QStringLiteral("store-demo-2");
    item.warehouseUid = QStringLiteral("warehouse-demo-2");
    // Quantities are in hundredths of a piece, so 200 stands for the two pieces this test expects.
    item.expectedQuantity = 200;
    std::optional<SerialnumberInputResult> result;
    auto body = [&]() -> QCoro::Task<void> {
        auto asked = service.requestInput(item);
        result = co_await std::move(asked);
    };
    auto running = test::start(body());
    test::pumpEvents(30);
    ASSERT_TRUE(field("serialNewLine"));
    // Enters one serial number and waits until the line has stopped working, so that the error
    // read afterwards belongs to this entry and not to the previous one.
    auto add = [&](const QString& serial) {
        test::typeText(serial);
        test::tap(Qt::Key_Return);
        test::pumpUntil([&] { return !field("serialNewLine")->options().working; }, 3000);
        test::pumpEvents(20);
    };
    // The item names warehouse-demo-2, and the check uses that warehouse rather than the default
    // one of the signed-in user's store.
    add("GE540-0001");
    EXPECT_EQ(field("serialNewLine")->shownError(), "The serial number does not exist in this warehouse")
        << "that unit is in Oslo";
    add("GE540-0101");
    EXPECT_EQ(field("serialNewLine")->shownError(), "");
    // Control+Return tries to finish the whole request. With one of two serial numbers given, the
    // dialog stays open and the coroutine keeps waiting.
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    test::pumpEvents(20);
    EXPECT_FALSE(result) << "two pieces expected, one given";
    test::tapUncovered(Qt::Key_Escape);
    // Dismissal still answers the request: the service delivers a result that is present but not
    // valid, so the caller is not left waiting.
    test::pumpUntil([&] { return result.has_value(); });
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->isValid()) << "dismissed";
}

TEST_F(SerialnumberEndToEnd, TheWarehouseDialogListsTheDemoWarehousesWithTheirStock)
{
    SelectWarehouseWithAccessDialogOptions o;
    o.productUid = QStringLiteral("product-bike-1");
    o.storeUid = QStringLiteral("store-demo-1");
    o.subtitle = QStringLiteral("Trek Marlin 5, 1 pcs");
    WarehousePickerRepositories readers{repositories.productRepository(), repositories.stockRepository(),
                                        repositories.warehouseRepository()};
    bool closed = false;
    std::optional<SelectWarehouseResult> result;
    auto body = [&]() -> QCoro::Task<void> {
        auto dialog = SelectWarehouseWithAccessDialog::open(&window, readers, o);
        result = co_await std::move(dialog);
        closed = true;
    };
    auto running = test::start(body());
    // Each tile as "title: figures".
    auto tiles = [&] {
        QStringList out;
        DialogLayer* top = DialogHost::of(&window)->top();
        if (!top)
            return out;
        for (auto* t : top->findChildren<GlobalListTileWidget*>("warehouseTile")) {
            QStringList figures;
            for (auto* f : t->options().trailing->findChildren<RichTextView*>())
                figures << f->text();
            out << t->options().title.value_or(QString()) + QStringLiteral(": ") + figures.join(QStringLiteral(", "));
        }
        return out;
    };
    // Requires an open dialog, because the top layer is used without a null test. The result is
    // null when the dialog has no such widget, which the tests use to check that a section is
    // absent.
    auto named = [&](const char* name) { return DialogHost::of(&window)->top()->findChild<QWidget*>(name); };
    ASSERT_TRUE(test::pumpUntil([&] { return tiles().size() == 2; }, 5000)) << tiles().join(" | ").toStdString();
    EXPECT_EQ(tiles(),
              (QStringList{"Storgata Lager: 3 in stock, 0 reserved", "Storgata Bakrom: 0 in stock, 0 reserved"}))
        << "deliver: the store's own warehouses, its default one first";
    EXPECT_FALSE(named("warehouseOtherLocations"));
    EXPECT_FALSE(named("warehouseNoStockNote")->isVisible()) << "three in Storgata Lager";

    // Unticking "Deliver on payment" lists the warehouses the store may reserve in.
    auto* box = static_cast<GlobalCheckboxWidget*>(named("warehouseDeliverNow"));
    ASSERT_TRUE(test::holdsTheKeys(box->box())) << "the box has the keys as the dialog opens";
    test::tap(Qt::Key_Return);
    // The list grows from two tiles to three once the box is unticked, so the count shows that the
    // new list has arrived.
    ASSERT_TRUE(test::pumpUntil([&] { return tiles().size() == 3; }, 5000)) << tiles().join(" | ").toStdString();
    EXPECT_EQ(tiles(),
              (QStringList{"Storgata Lager: 3 in stock, 0 reserved", "Storgata Bakrom: 0 in stock, 0 reserved",
                           "Bryggen - Lager: 1 in stock, 0 reserved"}));
    ASSERT_TRUE(named("warehouseOtherLocations"));
    // Picks the tile by its warehouse uid instead of its position, so the choice does not depend
    // on the order of the list.
    for (auto* t : DialogHost::of(&window)->top()->findChildren<GlobalListTileWidget*>("warehouseTile"))
        if (t->property("warehouseUid") == "warehouse-demo-2")
            t->setFocus();
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return closed; }));
    ASSERT_TRUE(result);
    // The result carries the warehouse's own name, "Bryggen Lager", while the tile showed "Bryggen
    // - Lager". The flag below is false because the box was unticked.
    EXPECT_EQ(result->warehouse, (WarehouseInfo{QStringLiteral("Bryggen Lager"), QStringLiteral("warehouse-demo-2")}));
    EXPECT_FALSE(result->isNow);
}

TEST_F(SerialnumberEndToEnd, AUnitIsCheckedInTheWarehouseChosenInTheDialog)
{
    SerialnumberInputDialogOptions o;
    o.productName = QStringLiteral("Trek Marlin 5");
    o.productUid = QStringLiteral("product-bike-1");
    // Adds the warehouse dropdown to the serial number dialog. The availability type keeps its
    // default, under which a unit has to be in the chosen warehouse to be accepted.
    o.showWarehouseSelection = true;
    bool closed = false;
    std::optional<SerialnumberInputDialogResult> result;
    auto body = [&]() -> QCoro::Task<void> {
        auto dialog = SerialnumberInputDialog::open(&window, repositories.warehouseRepository(), o);
        result = co_await std::move(dialog);
        closed = true;
    };
    auto running = test::start(body());
    // Read straight after the start without pumping events, so the dialog layer has to be open by
    // the time the coroutine first suspends.
    DialogLayer* top = DialogHost::of(&window)->top();
    ASSERT_TRUE(top);
    auto* choice = top->findChild<SelectWarehouseWithAccessDropdown*>("serialnumberWarehouse");
    ASSERT_TRUE(choice);
    ASSERT_TRUE(test::pumpUntil([&] { return choice->showsWarehouses(); }, 5000));
    GlobalDropDownButtonBase* list = choice->field();
    ASSERT_EQ(list->listCount(), 2);
    EXPECT_EQ(list->listLabel(0), "Storgata Lager");
    EXPECT_EQ(list->listLabel(1), "Storgata Bakrom");
    EXPECT_EQ(list->face()->shownText(), "Storgata Lager");

    // The serial number field has the focus at the start, and the dropdown comes just before it in
    // the tab order.
    test::tap(Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), list->face());
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return list->isMenuOpen() && list->menu(); }));
    // The menu takes the focus after a short delay.
    vc->advance(GlobalDropDownButtonBase::kFocusDelayMs);
    test::pumpEvents(20);
    test::tap(Qt::Key_Down);
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return !list->isMenuOpen(); }));
    EXPECT_EQ(list->face()->shownText(), "Storgata Bakrom");
    // Back to the serial number field, where the text is then checked against Storgata Bakrom, the
    // second warehouse.
    test::tap(Qt::Key_Tab);
    test::typeText("TM5-1001");
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return closed || !field("serialnumberField")->shownError().isEmpty(); }, 5000));
    EXPECT_EQ(field("serialnumberField")->shownError(), "The serial number does not exist in this warehouse")
        << "that unit is in Storgata Lager";
    test::tap(Qt::Key_Tab, Qt::ShiftModifier);
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return list->isMenuOpen() && list->menu(); }));
    // The menu takes the focus after a short delay.
    vc->advance(GlobalDropDownButtonBase::kFocusDelayMs);
    test::pumpEvents(20);
    // Moves from the second entry back to the first, Storgata Lager, where the unit is in stock.
    test::tap(Qt::Key_Up);
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return !list->isMenuOpen(); }));
    // The serial number is not typed again: the text from the refused attempt is still in the
    // field and is now checked against the newly chosen warehouse. Control+Return submits while
    // the focus is on the dropdown, where a plain Return would open the menu.
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return closed; }, 5000));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->serialnumber, "TM5-1001");
    EXPECT_EQ(result->warehouseUid, "warehouse-demo-1");
}

} // namespace
