/*
 * Drives the RMA order dialog in a real window with key presses and mouse clicks, over a client
 * that answers from a script and records what was sent. The fixture prepares device context,
 * window, banner and photo chooser; openDialog then scripts the load, starts the cubit, opens the
 * dialog and empties the record, so later checks count only what the test itself caused. An answer
 * has to be scripted before the action that asks for it, and a held one stays out until it is
 * released. The tests at the end open no dialog: they call the view rules with tables of inputs
 * and compare the results.
 */
#include <gtest/gtest.h>

#include <QGraphicsOpacityEffect>

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMap>
#include <QTest>
#include <QUrlQuery>

#include "backoffice/rma_orders/rma_order_open/rma_order_open_dialog.h"
#include "backoffice/rma_orders/rma_order_open/rules/rma_order_view_rules.h"
#include "backoffice/rma_orders/rma_order_open/widgets/items/rma_order_items_table.h"
#include "backoffice/rma_orders/rma_order_open/widgets/rma_order_header_views.h"
#include "core/enums/product_enums_x.h"
#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "data/models/device_info.h"
#include "features/dropdowns/reason_dropdowns.h"
#include "features/rma_orders/rma_order_openers.h"
#include "l10n/app_localizations.h"
#include "support/device_context_fixture.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/screenshot.h"
#include "support/whole_amounts.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/dropdown_button.h"
#include "widgets/global_dialog.h"
#include "widgets/rich_text.h"
#include "widgets/small_views.h"
#include "widgets/table/editable_cell.h"
#include "widgets/table/table_cells.h"
#include "widgets/text_field.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

// Serves as the order's own path for GET, PUT and DELETE, and as the prefix for its lines, its
// download and its e-mail. The tenant has to match the device info in SetUp, and the last part the
// uid that openDialog gives the cubit.
const QString kViewOrderPath = QStringLiteral("/tenants/tenant-1/rma-orders/rma-1");

// Loads the fixture anew on each call and returns it by value, so a test can change lines, reason
// or note without touching another test's order. The status is given in its wire spelling, such as
// "SENT_TO_SUPPLIER".
api::Json viewOrder(const char* status = "NEW")
{
    api::Json o = loadWireFixture("rma_order_open", "order.json");
    o["status"] = status;
    return o;
}
QByteArray viewBody(const api::Json& j) { return QByteArray::fromStdString(j.dump()); }

// GoogleTest builds a new fixture object for each test, so scripts, recorded requests and the
// photo answer start over. What outlives the object, the opener and the banner, is put back in
// TearDown.
class RmaOrderDialogView : public ::testing::Test {
public:
    void SetUp() override
    {
        KeyRouter::instance().install();
        DeviceInfo info;
        // The tenant and store uids come back in the scripted paths below, so the two places have
        // to be changed together.
        info.tenantInfo.tenantUid = QStringLiteral("tenant-1");
        info.storeInfo.storeUid = QStringLiteral("store-oslo");
        info.currencyDenominations = {CurrencyDenomination{QStringLiteral("NOK"), 100, {}}};
        runTask(device.device().setDeviceInfo(info));
        // The line and pixel checks run at this size; only the test of the largest amounts sets
        // another one.
        window.resize(1280, 720);
        showActive(&window);
        GlobalBanner::init(&window);
        // Puts a stand-by chooser in place of the photo dialog: it notes the groups it was offered
        // and answers at once with photoAnswer. The lambda holds this fixture by pointer, so it
        // must not stay in the opener set after the test; TearDown empties it.
        openerSet<RMAOrderOpeners>().chooseServicePhotos =
            [this](const QWidget*, QList<ServicePhotoChoiceGroup> groups,
                   ServicePhotoChoiceTexts) -> QCoro::Task<std::optional<QList<QString>>> {
            // A later offer replaces the earlier one, so a test reads the groups of the latest
            // round only.
            offeredGroups = groups;
            co_return photoAnswer;
        };
    }
    void TearDown() override
    {
        // The layers are closed and their events run while window, client and chooser still exist,
        // because a dialog that is closing may still have a coroutine to finish. Only then are the
        // opener and the banner taken away.
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        openerSet<RMAOrderOpeners>().chooseServicePhotos = {};
        GlobalBanner::reset();
    }
    // Looks a widget up by object name and type among the window's descendants. nullptr means
    // either that there is none or that it is hidden, and the tests use it in that sense for "not
    // shown". Callers that go on to use the result must know that it is there.
    template <class T = QWidget>
    T* find(const QString& name) const
    {
        // isVisibleTo asks whether the widget would show if the window did, so a hidden widget
        // with the same name is passed over and the search goes on to the next one.
        for (T* w : window.findChildren<T*>(name))
            if (w->isVisibleTo(&window))
                return w;
        return nullptr;
    }
    // With no banner up this is an empty string, so a comparison with an expected text fails
    // rather than reading through a null pointer.
    QString bannerText() const { return GlobalBanner::current() ? GlobalBanner::current()->text() : QString(); }
    void shoot(const QString& name)
    {
        // Gives pending layout, painting and fades time to finish before the picture is taken.
        pumpEvents(300);
        screenshot(&window, name);
    }
    // Builds new repositories on each call, but over the one recording client, so requests from
    // the cubit and from the dialog end up in the same record.
    RmaOrderOpenDialogRepositories repositories() const
    {
        auto api = coreApiOver(client);
        // The inner braces are the group that the cubit is built from (repositories().open); the
        // service and warehouse repositories beside it are used by the dialog only.
        return {{RMAOrderRepository(api), StoreRepository(api), SupplierRepository(api), ReasonsRepository(api)},
                ServiceRepository(api),
                WarehouseRepository(api)};
    }
    // Scripts the four reads of an opening: the order, its store, its supplier and the reasons. It
    // has to run before the cubit starts, since onInit begins asking straight away.
    void scriptLoad(const api::Json& order)
    {
        client->script("GET", kViewOrderPath, 200, viewBody(order));
        client->script("GET", "/tenants/tenant-1/stores/store-oslo", 200, fixtureAnswer("tenant", "store.json"));
        client->script("GET", "/tenants/tenant-1/suppliers/sup-1", 200,
                       fixtureAnswer("purchase_order_open", "supplier.json"));
        client->script("GET", "/tenants/tenant-1/reasons", 200, fixtureAnswer("rma_order_open", "reasons.json"));
    }
    // Opens the dialog on the given order and returns once its body shows. The ASSERT inside
    // leaves only this function on failure, so a test that must stop as well wraps the call in
    // ASSERT_NO_FATAL_FAILURE.
    void openDialog(const api::Json& order)
    {
        scriptLoad(order);
        cubit = std::make_shared<RMAOrderOpenCubit>(repositories().open, QStringLiteral("rma-1"));
        // The cubit is shared between the dialog and the test, which lets a test read its state or
        // start a write on it without going through a button.
        spawn(cubit->onInit());
        // Each opening gets its own flag. In a test that opens several dialogs, one flag for them
        // all would still be true from the round before, and waiting for the next close would end
        // at once.
        closed = std::make_shared<bool>(false);
        // The lambda captures nothing and takes what it needs as parameters. Parameters are copied
        // into the coroutine's frame, whereas captures would live in the temporary closure, which
        // is gone by the time the coroutine resumes.
        spawn([](QWidget* at, RmaOrderOpenDialogRepositories r, std::shared_ptr<RMAOrderOpenCubit> c,
                 std::shared_ptr<bool> out) -> QCoro::Task<void> {
            auto opening = RmaOrderOpenDialog::open(at, std::move(r), std::move(c));
            // Resumes only when the dialog's own task has ended, so a true flag means that the
            // dialog is really done and not merely hidden.
            co_await std::move(opening);
            *out = true;
        }(&window, repositories(), cubit, closed));
        ASSERT_TRUE(pumpUntil([&] { return find("rmaOrderOpenBody") != nullptr; }));
        pumpEvents(100);
        // Drops the requests of the load. Without this, the checks that nothing was sent would
        // find the four reads.
        client->sent.clear();
    }
    // Compares the path without its query, so a request with parameters is found too. The pointers
    // lead into client->sent: read them before the record is cleared or grows.
    QList<const RecordingClient::Sent*> sent(const QString& method, const QString& path) const
    {
        QList<const RecordingClient::Sent*> out;
        for (const auto& s : client->sent)
            if (s.method == method && s.url.path() == path)
                out.append(&s);
        return out;
    }
    // Returns nullptr when the table is not shown or the index is past the last line, so a loop
    // can run on row(i) as its condition. The table is looked up on each call, so the answer stays
    // right after the lines have been rebuilt.
    RMAOrderItemTableRowWidget* row(int index) const
    {
        auto* table = find<RMAOrderItemsTableWidget>("rmaOrderItemsTable");
        return table && index < table->rows().size() ? table->rows().at(index) : nullptr;
    }
    QWidget* topLayer() const { return DialogHost::of(&window)->top(); }

    // Members are destroyed in reverse order, so the window and the widgets in it go before the
    // device context declared above it.
    TestDeviceContext device;
    QWidget window;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    std::shared_ptr<RMAOrderOpenCubit> cubit;
    std::shared_ptr<bool> closed;
    // The default is an empty list, the answer of a user who goes on without photos. The e-mail
    // part of the follow-up test sets a photo uid instead.
    std::optional<QList<QString>> photoAnswer = QList<QString>{};
    QList<ServicePhotoChoiceGroup> offeredGroups;
};

// Goes through two rounds. First the PDF request is held and Escape must change nothing; then,
// with the PDF's layers gone, Escape brings up the question, which is cancelled once and confirmed
// once.
TEST_F(RmaOrderDialogView, EscapeAsksToSaveAndCloseAndIsInertWhileThePdfIsMade)
{
    const AppLocalizations& l = AppLocalizations::current();
    openDialog(viewOrder());
    EXPECT_EQ(find<RMAOrderDialogHeaderWidget>("rmaOrderDialogHeader")->titleText(),
              QStringLiteral("RMA order R-0042"));
    shoot(QStringLiteral("rma_order_dialog_new"));

    // The PDF with none of the linked photos chosen: Escape does nothing while it is made.
    client->script("GET", "/tenants/tenant-1/stores/store-oslo/serviceorders/so-1", 200,
                   fixtureAnswer("rma_order_open", "case_so1.json"));
    client->script("GET", "/tenants/tenant-1/stores/store-oslo/serviceorders/so-2", 200,
                   fixtureAnswer("rma_order_open", "case_so2.json"));
    client->script("POST", kViewOrderPath + QStringLiteral("/download"), 200,
                   R"({"content":"JVBERi0xLjQK","contentType":"application/pdf","filename":"R-0042.pdf"})");
    // Keeps the answer back until release, so the in-progress state lasts long enough for a key
    // press to fall inside it.
    client->hold("POST", kViewOrderPath + QStringLiteral("/download"));
    QTest::mouseClick(find<GlobalButton>("rmaOrderPdfButton"), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return cubit->state().openRMAOrderPdfState.isInProgress(); }));
    // Both linked cases were offered, the shared picture once.
    ASSERT_EQ(offeredGroups.size(), 2);
    // The second case is left with one photo because the one it shares with the first case is
    // already offered there.
    EXPECT_EQ(offeredGroups[1].photos.size(), 1);
    tap(Qt::Key_Escape);
    pumpEvents(100);
    // One layer is the order dialog alone: Escape has neither closed it nor put a question on top.
    EXPECT_EQ(DialogHost::of(&window)->layers().size(), 1);
    client->release("POST", kViewOrderPath + QStringLiteral("/download"));
    // Accepts idle as well as complete, as the state may already have been set back by the time it
    // is looked at.
    ASSERT_TRUE(pumpUntil([&] {
        return cubit->state().openRMAOrderPdfState.isComplete() || cubit->state().openRMAOrderPdfState.isIdle();
    }));
    pumpEvents(200);
    // Ends whatever the finished PDF put on top and keeps the order dialog, which is the first
    // layer. Otherwise the next Escape would go to the upper layer.
    DialogHost::of(&window)->endLayersAbove(DialogHost::of(&window)->layers().first());
    pumpEvents(100);

    // Escape asks; cancelling keeps the dialog, confirming closes it with the banner.
    find<GlobalButton>("rmaOrderEditReasonButton")->setFocus();
    tap(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return find("confirmDialogContent") != nullptr; }));
    // The question names the order it closes.
    auto* title = DialogHost::of(&window)->top()->findChild<QLabel*>(QStringLiteral("globalDialogTitle"));
    // Fatal, because the next line reads through the pointer.
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), QStringLiteral("Close RMA order R-0042?"));
    // This Escape answers the question and does not reach the dialog below it, which is why the
    // flag is still false afterwards.
    tap(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return find("confirmDialogContent") == nullptr; }));
    EXPECT_FALSE(*closed);
    tap(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return find("confirmDialogContent") != nullptr; }));
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return *closed; }));
    EXPECT_EQ(bannerText(), l.rmaOrderSavedSuccessBannerText(QStringLiteral("R-0042")));
    // Closing writes nothing to the order itself, although the banner speaks of it as saved.
    EXPECT_TRUE(client->sent.isEmpty() || sent("PUT", kViewOrderPath).isEmpty());
}

// The writes that run under no overlay keep the dialog open too: Escape neither asks nor closes
// until the write has answered, then it asks as always.
TEST_F(RmaOrderDialogView, EscapeIsRefusedWhileALineOrTheReasonIsWritten)
{
    // Lets the loop treat three different writes alike: start begins the write on the cubit, and
    // running reads the state that belongs to it. Method and path must be exactly those of the
    // request that start causes, or the hold would catch nothing.
    struct WriteCase {
        const char* name;
        QByteArray method;
        QString path;
        std::function<QCoro::Task<void>(RMAOrderOpenCubit&)> start;
        std::function<bool(const RMAOrderOpenState&)> running;
    };
    const QString line2 = kViewOrderPath + QStringLiteral("/items/rmai-2");
    const QString line1 = kViewOrderPath + QStringLiteral("/items/rmai-1");
    // Quantities travel in hundredths, so the 300 in the first case is three pieces.
    const std::vector<WriteCase> cases = {
        {"a line's quantity", "PUT", line2,
         [](RMAOrderOpenCubit& c) { return c.onUpdateRMAOrderItemRequestedQuantity(300, QStringLiteral("rmai-2")); },
         [](const RMAOrderOpenState& s) { return s.updateRMAOrderItemState.isInProgress(); }},
        {"a line's removal", "DELETE", line1,
         [](RMAOrderOpenCubit& c) { return c.onDeleteRMAOrderItem(QStringLiteral("rmai-1")); },
         [](const RMAOrderOpenState& s) { return s.deleteRMAOrderItemState.isInProgress(); }},
        {"the reason", "PUT", kViewOrderPath,
         [](RMAOrderOpenCubit& c) {
             return c.onUpdateReason(Reason{QStringLiteral("A1"), QStringLiteral("Defekt"), false}, QString());
         },
         [](const RMAOrderOpenState& s) { return s.updateReasonState.isInProgress(); }},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        openDialog(viewOrder());
        // The write is answered with a refusal, so the rounds also show that a failed write gives
        // Escape back and does not leave the dialog locked.
        client->script(c.method, c.path, 409, R"({"code":"ErrRMAOrderNotNew","message":"No longer new"})");
        client->hold(c.method, c.path);
        spawn(c.start(*cubit));
        // Escape must not come before the write has begun; it would then bring up the question,
        // and the test would fail for the wrong reason.
        ASSERT_TRUE(pumpUntil([&] { return c.running(cubit->state()); }));
        find<GlobalButton>("rmaOrderEditReasonButton")->setFocus();
        tap(Qt::Key_Escape);
        // Nothing is expected to happen here, so there is no condition to wait for; a fixed time
        // gives a wrongly opened question the chance to appear.
        pumpEvents(200);
        EXPECT_EQ(find("confirmDialogContent"), nullptr) << "no question while it writes";
        EXPECT_EQ(DialogHost::of(&window)->layers().size(), 1);
        EXPECT_FALSE(*closed);
        client->release(c.method, c.path);
        ASSERT_TRUE(pumpUntil([&] { return !c.running(cubit->state()); }));
        pumpEvents(100);
        find<GlobalButton>("rmaOrderEditReasonButton")->setFocus();
        tap(Qt::Key_Escape);
        ASSERT_TRUE(pumpUntil([&] { return find("confirmDialogContent") != nullptr; })) << "asked once it answered";
        tap(Qt::Key_Return, Qt::ControlModifier);
        // The round ends with the dialog closed, so the next one opens on an empty host and the
        // count of one layer holds again.
        ASSERT_TRUE(pumpUntil([&] { return *closed; }));
        pumpEvents(50);
    }
}

// An empty list of offered actions means that the button is disabled and Ctrl+Enter opens nothing.
// Otherwise the continue dialog has to show exactly the listed choices, so both a missing and a
// surplus one fail.
TEST_F(RmaOrderDialogView, ContinueOffersWhatTheStatusAllowsAndCtrlEnterIsInertWhenItCannot)
{
    // The first two cases differ only in withLines: a NEW order whose lines were taken out has
    // nothing to go on to, while one with lines can be closed or sent for approval.
    const struct {
        const char* status;
        bool withLines;
        QList<RMAOrderContinueActionENUM> offered;
    } cases[] = {
        {"NEW", false, {}},
        {"NEW", true, {RMAOrderContinueActionENUM::close, RMAOrderContinueActionENUM::sendForApproval}},
        {"WAITING_FOR_APPROVAL",
         true,
         {RMAOrderContinueActionENUM::close, RMAOrderContinueActionENUM::sendToSupplier,
          RMAOrderContinueActionENUM::setAsDeclined}},
        {"SENT_TO_SUPPLIER",
         true,
         {RMAOrderContinueActionENUM::close, RMAOrderContinueActionENUM::adjustStock,
          RMAOrderContinueActionENUM::setAsComplete}},
        {"DECLINED_BY_SUPPLIER", true, {}},
        {"COMPLETE", true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        api::Json o = viewOrder(c.status);
        if (!c.withLines)
            o["items"] = api::Json::array();
        // A failed ASSERT inside openDialog returns from that function alone. The wrapper ends the
        // test too, before it looks for widgets that never came.
        ASSERT_NO_FATAL_FAILURE(openDialog(o));
        auto* primary = find<GlobalButton>("rmaOrderContinueButton");
        ASSERT_TRUE(primary);
        EXPECT_EQ(primary->isEnabled(), !c.offered.isEmpty());
        // The declined box stands in for the progress stepper: a declined order shows the box and
        // no stepper, the other statuses the reverse.
        EXPECT_EQ(find("rmaOrderDeclinedBox") != nullptr, QString::fromLatin1(c.status) == u"DECLINED_BY_SUPPLIER");
        EXPECT_EQ(find("rmaOrderProgressStepper") != nullptr, QString::fromLatin1(c.status) != u"DECLINED_BY_SUPPLIER");
        find<GlobalButton>("rmaOrderEditReasonButton")->setFocus();
        tap(Qt::Key_Return, Qt::ControlModifier);
        if (c.offered.isEmpty()) {
            pumpEvents(150);
            EXPECT_FALSE(find("rmaOrderContinueDialog"));
            if (QString::fromLatin1(c.status) == u"DECLINED_BY_SUPPLIER") {
                // A reference longer than two lines of its column is cut with an ellipsis; the
                // tooltip holds it whole.
                QWidget* our = find("rmaOrderInfoOurReference");
                ASSERT_TRUE(our);
                auto* text = our->findChild<RichTextView*>(QStringLiteral("rmaReferenceText"));
                ASSERT_TRUE(text);
                EXPECT_TRUE(text->isCutOff());
                EXPECT_EQ(text->lineCount(), 2);
                // The tooltip may be wrapped at any place, so line breaks and spaces are taken out
                // before the comparison; "Returned by the workshop" is then found as one run of
                // letters.
                EXPECT_TRUE(
                    text->toolTip().remove(u'\n').remove(u' ').contains(QStringLiteral("Returnedbytheworkshop")));
                shoot(QStringLiteral("rma_order_dialog_declined"));
            }
        } else {
            ASSERT_TRUE(pumpUntil([&] { return find("rmaOrderContinueDialog") != nullptr; }));
            // Walks the action values from 0 to setAsComplete and expects a choice for the offered
            // ones and none for the rest. The object names end in the enum's number, and a value
            // added after setAsComplete would not be checked here.
            for (int a = 0; a <= int(RMAOrderContinueActionENUM::setAsComplete); ++a)
                EXPECT_EQ(find(QStringLiteral("rmaOrderContinueChoice%1").arg(a)) != nullptr,
                          c.offered.contains(RMAOrderContinueActionENUM(a)))
                    << a;
            if (QString::fromLatin1(c.status) == u"WAITING_FOR_APPROVAL")
                shoot(QStringLiteral("rma_order_continue_waiting"));
        }
        // Closes the order dialog and, where it is open, the continue dialog above it, so the next
        // case starts with an empty host.
        DialogHost::of(&window)->closeAll();
        pumpEvents(50);
    }
}

// Choosing the close action in the continue dialog is itself the answer, so no question follows as
// it does after Escape, and no request is sent.
TEST_F(RmaOrderDialogView, ChoosingSaveAndCloseClosesWithoutAsking)
{
    openDialog(viewOrder());
    find<GlobalButton>("rmaOrderEditReasonButton")->setFocus();
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return find("rmaOrderContinueDialog") != nullptr; }));
    pumpEvents(50);
    // Plain Enter acts on whatever the dialog has focused when it opens. That the order then
    // closes shows that the close choice is the one in place.
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return *closed; }));
    EXPECT_TRUE(client->sent.isEmpty());
}

TEST_F(RmaOrderDialogView, TheWaitingFollowUpOpensThePdfAndTheEmailFromItsKeys)
{
    openDialog(viewOrder());
    // The answer carries the new status. The cubit is called directly, so the test starts at the
    // follow-up and leaves the continue dialog out.
    client->script("PUT", kViewOrderPath, 200, viewBody(viewOrder("WAITING_FOR_APPROVAL")));
    spawn(cubit->onUpdateRMAOrderStatus(RMAOrderStatusRequestENUM::waitingForApproval));
    ASSERT_TRUE(pumpUntil([&] { return find("rmaStatusUpdatedWaitingDialog") != nullptr; }));
    EXPECT_EQ(bannerText(), QStringLiteral("Status updated to \"Waiting for approval\""));
    shoot(QStringLiteral("rma_order_follow_up_waiting_dialog"));

    // Ctrl+P: the photos of the linked cases were asked for (none chosen), then the PDF.
    client->script("GET", "/tenants/tenant-1/stores/store-oslo/serviceorders/so-1", 200,
                   fixtureAnswer("rma_order_open", "case_so1.json"));
    // The second case is refused, and its photos are simply missing from the offer: one group is
    // expected below, where the test with both cases readable gets two. The PDF is still made.
    client->script("GET", "/tenants/tenant-1/stores/store-oslo/serviceorders/so-2", 403,
                   R"({"code":"ErrForbidden","message":"Not yours"})");
    client->script("POST", kViewOrderPath + QStringLiteral("/download"), 200,
                   R"({"content":"JVBERi0xLjQK","contentType":"application/pdf","filename":"R-0042.pdf"})");
    tap(Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return !sent("POST", kViewOrderPath + QStringLiteral("/download")).isEmpty(); }));
    ASSERT_EQ(offeredGroups.size(), 1);
    EXPECT_EQ(offeredGroups.first().detail, QStringLiteral("Service #SV-1"));
    // Layer 0 is the order dialog and layer 1 the follow-up. Only what the PDF opened above them
    // is ended, as the follow-up is needed for the e-mail.
    DialogHost::of(&window)->endLayersAbove(DialogHost::of(&window)->layers().at(1));
    pumpEvents(100);

    // Ctrl+E: the e-mail form to the supplier's ordinary address (no return address), the reason as subject.
    photoAnswer = QList<QString>{QStringLiteral("a-1")};
    // The cases are scripted a second time because the e-mail asks for the photos anew, this time
    // with one chosen.
    client->script("GET", "/tenants/tenant-1/stores/store-oslo/serviceorders/so-1", 200,
                   fixtureAnswer("rma_order_open", "case_so1.json"));
    client->script("GET", "/tenants/tenant-1/stores/store-oslo/serviceorders/so-2", 403,
                   R"({"code":"ErrForbidden","message":"Not yours"})");
    // Puts the focus back into the follow-up, so that Ctrl+E is pressed there after the layers
    // above it have gone.
    find<GlobalButton>("rmaStatusUpdatedSave")->setFocus();
    tap(Qt::Key_E, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return find("sendRmaToEmailDialog") != nullptr; }));
    pumpEvents(100);
    client->script("POST", kViewOrderPath + QStringLiteral("/email"), 200, {});
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return !sent("POST", kViewOrderPath + QStringLiteral("/email")).isEmpty(); }));
    const auto* mail = sent("POST", kViewOrderPath + QStringLiteral("/email")).first();
    // A missing body turns into an empty object, so the expectations below fail with a readable
    // message and nothing reads an empty optional.
    const QJsonObject body = QJsonDocument::fromJson(mail->bodyText().value_or(QString()).toUtf8()).object();
    EXPECT_EQ(body.value("recepients").toArray().first().toString(), QStringLiteral("orders@nordicbikes.example"));
    EXPECT_EQ(body.value("subject").toString(), QStringLiteral("Defective on arrival"));
    EXPECT_TRUE(body.value("includePDF").toBool());
    // The chosen photos travel in the query and not in the body; the address, subject and PDF flag
    // are in the body.
    EXPECT_EQ(QUrlQuery(mail->url).queryItemValue(QStringLiteral("assetUids")), QStringLiteral("a-1"));
    ASSERT_TRUE(pumpUntil([&] { return find("sendRmaToEmailDialog") == nullptr; }));
    EXPECT_EQ(bannerText(), QStringLiteral("RMA-order R-0042 sent to orders@nordicbikes.example"));

    // Save and close closes the follow-up and then the order dialog.
    find<GlobalButton>("rmaStatusUpdatedSave")->setFocus();
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return *closed; }));
}

// The largest quantity, unit price and total the fields allow, at 1280 and 1600 wide: each is drawn
// whole at its size, its column taking the room before the name's.
TEST_F(RmaOrderDialogView, TheLargestQuantityPriceAndTotalAreShownWhole)
{
    api::Json order = viewOrder();
    for (api::Json& line : order["items"]) {
        // Both quantity and money count in hundredths, so fifteen nines stand for 9 999 999 999
        // 999.99. The value needs a 64-bit integer and gives the widest text that a cell has to
        // hold.
        line["requestedQuantity"] = 999'999'999'999'999;
        line["requestedUnitPrice"] = 999'999'999'999'999;
        line["requestedLinePrice"] = 999'999'999'999'999;
        // A long name competes with the amounts for the width. With a short one the columns could
        // fit without the name giving way.
        line["name"] = "Batteri 500 Wh til elsykkel, Bosch PowerTube, sort";
    }
    for (const int width : {1280, 1600}) {
        SCOPED_TRACE(width);
        // Resized before the dialog opens, so the columns are laid out for this width from the
        // start.
        window.resize(width, 720);
        ASSERT_NO_FATAL_FAILURE(openDialog(order));
        ASSERT_TRUE(row(0));
        // The width is part of the name, so the second picture does not overwrite the first.
        const QString name = QStringLiteral("rma_order_largest_amounts_%1").arg(width);
        expectDrawnWholeAtFullSize(&window, name, {largestAmountsShown().first()});
        shoot(name);
        DialogHost::of(&window)->closeAll();
        pumpEvents(50);
    }
}

// Runs one order through the keyboard's whole way in the table: into the first line, four refused
// quantities, one that is sent and refused by the server, and last a removal by Ctrl+X.
TEST_F(RmaOrderDialogView, TheTableRemovesAtOnceWhileNewAndChecksTheQuantity)
{
    const AppLocalizations& l = AppLocalizations::current();
    openDialog(viewOrder());
    ASSERT_TRUE(row(0));
    // Arrow Down from the actions goes into the first line (the newest, the helmet).
    find<GlobalButton>("rmaOrderEditReasonButton")->setFocus();
    tap(Qt::Key_Down);
    ASSERT_TRUE(pumpUntil([&] { return row(0)->isHighlighted(); }));
    ASSERT_TRUE(pumpUntil([&] { return window.findChild<RMAOrderItemsHintBar*>() != nullptr; }));

    // The quantity's messages; nothing is sent for a refused text.
    GlobalEditableTableCellWidget* quantity = row(0)->quantityCell();
    // Zero and a negative number are told apart, as are an empty field and a text that is no
    // number, so each has its own message.
    const struct {
        const char* text;
        QString message;
    } refused[] = {
        {"0", l.cantBeZero()}, {"-1", l.mustExceedZero()}, {"", l.fieldIsRequired()}, {"abc", l.invalidNumber()}};
    for (const auto& r : refused) {
        SCOPED_TRACE(r.text);
        quantity->displayCell()->setFocus();
        tap(Qt::Key_Return);
        ASSERT_TRUE(pumpUntil([&] { return quantity->isEditing(); }));
        tap(Qt::Key_A, Qt::ControlModifier);
        // Typing would replace the selected text by itself, but the case with the empty text types
        // nothing; without Backspace the old quantity would stay and be accepted.
        tap(Qt::Key_Backspace);
        typeText(QString::fromLatin1(r.text));
        tap(Qt::Key_Return);
        pumpEvents(50);
        EXPECT_EQ(quantity->currentError(), r.message);
        // A refused text keeps the cell in editing. Escape takes it back to its display, from
        // which the next case starts.
        tap(Qt::Key_Escape);
        pumpEvents(50);
    }
    // Asks for the path of the first shown line, which is rmai-2. Four attempts without a PUT show
    // that the checks are made before sending.
    EXPECT_TRUE(sent("PUT", kViewOrderPath + QStringLiteral("/items/rmai-2")).isEmpty());

    // "2,5" is sent as 250; a refused change says why.
    quantity->displayCell()->setFocus();
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return quantity->isEditing(); }));
    tap(Qt::Key_A, Qt::ControlModifier);
    // The comma is read as the decimal sign, and the number goes out in hundredths: 2,75 becomes
    // 275.
    typeText(QStringLiteral("2,75"));
    client->script("PUT", kViewOrderPath + QStringLiteral("/items/rmai-2"), 409,
                   R"({"code":"ErrRMAOrderNotNew","message":"The RMA order is no longer new"})");
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return !sent("PUT", kViewOrderPath + QStringLiteral("/items/rmai-2")).isEmpty(); }));
    const auto* change = sent("PUT", kViewOrderPath + QStringLiteral("/items/rmai-2")).first();
    EXPECT_EQ(QJsonDocument::fromJson(change->bodyText()->toUtf8()).object().value("requestedQuantity").toInt(), 275);
    // The banner shows the message from the server's answer word for word, not a general text.
    ASSERT_TRUE(pumpUntil([&] { return bannerText() == QStringLiteral("The RMA order is no longer new"); }));

    // Ctrl+X on a focused line removes it at once.
    client->script("DELETE", kViewOrderPath + QStringLiteral("/items/rmai-1"), 204, {});
    api::Json after = viewOrder();
    // The higher index goes first; erasing 0 first would move the second line down to 0 and leave
    // 1 pointing past it.
    after["items"].erase(1);
    after["items"].erase(0);
    // The order without these lines is ready for the read that may follow the removal.
    client->script("GET", kViewOrderPath, 200, viewBody(after));
    ASSERT_TRUE(row(1));
    row(1)->quantityCell()->displayCell()->setFocus();
    // Asks for the row again in each turn, since the table may have been rebuilt after the refused
    // change.
    ASSERT_TRUE(pumpUntil([&] { return row(1) && row(1)->isHighlighted(); }));
    shoot(QStringLiteral("rma_order_lines_hint_bar"));
    tap(Qt::Key_X, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return !sent("DELETE", kViewOrderPath + QStringLiteral("/items/rmai-1")).isEmpty(); }));
    // While the order is new, a line goes without a question; only deleting the order itself asks.
    EXPECT_FALSE(find("rmaOrderDeleteConfirmText"));
}

// A focused note fades to a quarter under the pencil; the warehouse field has no fill of its own,
// so the line's highlight shows through it.
TEST_F(RmaOrderDialogView, AFocusedNoteFadesUnderThePencilAndTheWarehouseFieldIsTransparent)
{
    // The user gets the same tenant as the scripted warehouse path below, and has to be set before
    // the dialog opens.
    TallyraUser user;
    user.tenantUid = QStringLiteral("tenant-1");
    device.user().setUser(user);
    // Each line's field reads the store's warehouses.
    for (int line = 0; line < 2; ++line)
        client->script("GET", "/tenants/tenant-1/stores/store-oslo/warehouses", 200,
                       fixtureAnswer("rma_order_open", "warehouses.json"));
    openDialog(viewOrder());
    // Finds the line by its note text and not by its index, so the test does not depend on how the
    // table sorts its lines.
    RMAOrderItemTableRowWidget* scratched = nullptr;
    for (int i = 0; row(i); ++i)
        if (row(i)->noteCell()->findChild<QWidget*>(QStringLiteral("rmaOrderItemNoteText")))
            scratched = row(i);
    ASSERT_TRUE(scratched) << "the line with a note";
    QWidget* text = scratched->noteCell()->findChild<QWidget*>(QStringLiteral("rmaOrderItemNoteText"));
    auto* pencil = scratched->noteCell()->findChild<QWidget*>(QStringLiteral("rmaOrderItemNotePencil"));
    ASSERT_TRUE(pencil);
    // Gives the opacity of the first enabled effect under the note text, or 1.0 if there is none.
    // An effect that exists but is switched off counts as not faded.
    const auto faded = [&] {
        for (QWidget* w : text->findChildren<QWidget*>())
            if (auto* e = qobject_cast<QGraphicsOpacityEffect*>(w->graphicsEffect()); e && e->isEnabled())
                return e->opacity();
        return 1.0;
    };
    EXPECT_FALSE(pencil->isVisible());
    EXPECT_DOUBLE_EQ(faded(), 1.0);
    scratched->quantityCell()->displayCell()->setFocus();
    ASSERT_TRUE(pumpUntil([&] { return scratched->isHighlighted(); }));
    // Right along the line's cells to the note.
    for (int i = 0; i < 6 && !scratched->noteCell()->hasFocus(); ++i) {
        // Stops as soon as the note has the focus. The limit of six keeps a broken tab order from
        // turning into an endless loop; the ASSERT after the loop then reports it.
        tap(Qt::Key_Tab);
        pumpEvents(10);
    }
    ASSERT_TRUE(scratched->noteCell()->hasFocus());
    EXPECT_TRUE(pencil->isVisible());
    EXPECT_DOUBLE_EQ(faded(), 0.25);
    shoot(QStringLiteral("rma_order_lines_note_focused"));

    // The warehouse field's inside is the row's own highlight.
    QWidget* warehouse = scratched->warehouseCell();
    // The dropdown's face may come only after the warehouses have been read, so it is waited for
    // and not looked up at once.
    ASSERT_TRUE(pumpUntil([&] { return warehouse->findChild<DropdownCustomButtonWidget*>() != nullptr; }));
    auto* face = warehouse->findChild<DropdownCustomButtonWidget*>();
    pumpEvents(20);
    const QImage rowImage = scratched->grab().toImage();
    // The picture is in device pixels and widget positions are in logical ones; on a screen with
    // ratio 2, the point (10, 6) is at (20, 12) in the picture.
    const qreal ratio = rowImage.devicePixelRatio();
    // Takes one point inside the field and one straight below it, near the row's lower edge. The
    // inner point has to miss the field's border, text and arrow, or the colours would differ for
    // a reason other than a fill.
    const QPoint inside = face->box()->mapTo(scratched, QPoint(face->box()->width() - 40, 6));
    const QPoint beside = QPoint(inside.x(), scratched->height() - 3);
    EXPECT_EQ(rowImage.pixelColor(inside * ratio), rowImage.pixelColor(beside * ratio))
        << "no white box over the highlighted line";

    // Takes the focus off the note while the line stays the same, to show that the fade follows
    // the note's focus and not the line's highlight.
    scratched->quantityCell()->displayCell()->setFocus();
    pumpEvents(20);
    EXPECT_FALSE(pencil->isVisible());
    EXPECT_DOUBLE_EQ(faded(), 1.0);
}

// A unit returned by its serial number shows it under the name; a plain line shows none.
TEST_F(RmaOrderDialogView, ALineOfASerialNumberedUnitShowsItsSerialNumber)
{
    openDialog(viewOrder("SENT_TO_SUPPLIER"));
    // Collects name and serial number of each line and compares them in one go, so the order of
    // the lines does not matter, while a missing or an additional name fails.
    QMap<QString, QString> serials;
    for (int i = 0; row(i); ++i) {
        auto* name = row(i)->findChild<QWidget*>(QStringLiteral("rmaOrderItemName"));
        ASSERT_TRUE(name);
        QString names;
        // The serial number lies inside the name cell as a text of the same type, so it is left
        // out by its object name; the other texts are joined into the map's key.
        for (auto* text : name->findChildren<GlobalCellTextWidget*>())
            if (text->objectName() != QStringLiteral("rmaOrderItemSerial"))
                names += text->text();
        auto* serial = name->findChild<GlobalCellTextWidget*>(QStringLiteral("rmaOrderItemSerial"));
        // A serial text that exists but is hidden counts as none, the same as one that was never
        // made.
        serials.insert(names, serial && serial->isVisible() ? serial->text() : QString());
        if (serial) {
            // Maps the text's corner into the name cell's coordinates, so a second row that is
            // pushed out of the cell and cut off is caught.
            EXPECT_TRUE(name->rect().contains(QRect(serial->mapTo(name, QPoint(0, 0)), serial->size())))
                << "the serial number lies inside its cell";
        }
    }
    const QMap<QString, QString> expected{
        {QStringLiteral("Battery 500 Wh"), AppLocalizations::current().serialNumber() + QStringLiteral(": SN-0001")},
        {QStringLiteral("Helmet Pro"), QString()}};
    EXPECT_EQ(serials, expected);
    shoot(QStringLiteral("rma_order_lines_serial_number"));
}

// Presses the keys that would remove or edit a line of a new order and expects no editing, no hint
// bar and no request, while the warehouse field stays enabled.
TEST_F(RmaOrderDialogView, AfterNewOnlyTheWarehouseOfALineChanges)
{
    openDialog(viewOrder("SENT_TO_SUPPLIER"));
    ASSERT_TRUE(row(0));
    row(0)->quantityCell()->displayCell()->setFocus();
    ASSERT_TRUE(pumpUntil([&] { return row(0)->isHighlighted(); }));
    tap(Qt::Key_X, Qt::ControlModifier);
    tap(Qt::Key_P, Qt::ControlModifier);
    tap(Qt::Key_Return);
    // Nothing should follow the keys, so a fixed time is waited before the checks.
    pumpEvents(100);
    EXPECT_FALSE(row(0)->quantityCell()->isEditing());
    EXPECT_FALSE(row(0)->unitPriceCell()->isEditing());
    EXPECT_FALSE(window.findChild<RMAOrderItemsHintBar*>());
    // Either is enough for a delete cell that the keyboard cannot use: it is disabled, or it takes
    // no focus.
    EXPECT_FALSE(row(0)->deleteCell()->isEnabled() && row(0)->deleteCell()->focusPolicy() != Qt::NoFocus);
    EXPECT_TRUE(client->sent.isEmpty());
    EXPECT_TRUE(row(0)->warehouseCell()->isEnabled());
}

TEST_F(RmaOrderDialogView, TheReasonDialogAsksForAReferenceOnlyWhereTheReasonDoes)
{
    const AppLocalizations& l = AppLocalizations::current();
    openDialog(viewOrder());
    QTest::mouseClick(find<GlobalButton>("rmaOrderEditReasonButton"), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return find("rmaOrderReasonDialog") != nullptr; }));
    // The order's present reason is found in the list and asks for no reference, so the field is
    // absent and the submit button is ready at once.
    EXPECT_FALSE(find("rmaOrderReasonReference"));
    EXPECT_TRUE(find<GlobalButton>("rmaOrderReasonSubmit")->isEnabled());
    shoot(QStringLiteral("rma_order_reason_dialog"));

    // A reason that asks for a reference: the field is required.
    auto* dropdown = find<ReasonDropdownWidget>("rmaOrderReasonDropdown");
    ASSERT_TRUE(dropdown);
    // Opens the menu and clicks the middle of the given row, counted from 0. The parameter hides
    // the fixture's row() inside the lambda. A failed ASSERT leaves the lambda only, so the caller
    // waits for the result itself.
    const auto pick = [dropdown](int row) {
        dropdown->openMenu();
        ASSERT_NE(dropdown->menu(), nullptr);
        QWidget* item = dropdown->menu()->row(row);
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(item, Qt::LeftButton, {}, item->rect().center());
        settle();
    };
    // By code: A1, B2, W1.
    pick(1);
    ASSERT_TRUE(pumpUntil([&] { return find("rmaOrderReasonReference") != nullptr; }));
    // Confirms with the reference still empty: the dialog must hold the request back and show the
    // field's message.
    tap(Qt::Key_Return, Qt::ControlModifier);
    pumpEvents(50);
    EXPECT_TRUE(sent("PUT", kViewOrderPath).isEmpty());
    EXPECT_TRUE(find<GlobalTextFieldWidget>("rmaOrderReasonReference")->validate() == l.fieldIsRequired());
    find<GlobalTextFieldWidget>("rmaOrderReasonReference")->setFocus();
    typeText(QStringLiteral("DN-77"));
    // Switching to another such reason clears it again.
    pick(2);
    // Looks the field up in each turn, as the change of reason may put a new one in its place; a
    // pointer kept from before could be stale.
    ASSERT_TRUE(pumpUntil([&] {
        auto* f = find<GlobalTextFieldWidget>("rmaOrderReasonReference");
        return f && f->text().isEmpty();
    }));
    find<GlobalTextFieldWidget>("rmaOrderReasonReference")->setFocus();
    typeText(QStringLiteral("W-9"));
    api::Json answered = viewOrder();
    answered["reason"] = "Warranty claim";
    client->script("PUT", kViewOrderPath, 200, viewBody(answered));
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return !sent("PUT", kViewOrderPath).isEmpty(); }));
    // Compares the whole object, so a further key in the body would fail as well. The reason is
    // sent as its text and not as its code.
    EXPECT_EQ(QJsonDocument::fromJson(sent("PUT", kViewOrderPath).first()->bodyText()->toUtf8()).object(),
              QJsonObject({{"reason", "Warranty claim"}, {"reference", "W-9"}}));
    ASSERT_TRUE(pumpUntil([&] { return find("rmaOrderReasonDialog") == nullptr; }));
    EXPECT_EQ(bannerText(), l.rmaOrderDialogReasonUpdatedSuccessBannerText());
}

// The dialog finds the current reason by comparing it with the list. With no match there is
// nothing to submit, so the button is disabled until a choice is made.
TEST_F(RmaOrderDialogView, AReasonMatchingNoneOpensWithNothingChosen)
{
    api::Json o = viewOrder();
    o["reason"] = "Something else";
    openDialog(o);
    QTest::mouseClick(find<GlobalButton>("rmaOrderEditReasonButton"), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return find("rmaOrderReasonDialog") != nullptr; }));
    EXPECT_FALSE(find<GlobalButton>("rmaOrderReasonSubmit")->isEnabled());
}

// Uses one open dialog for three steps in a row: a note that is saved, a reference confirmed
// without a change, and the deletion, which comes last because it closes the dialog.
TEST_F(RmaOrderDialogView, TheNoteAndTheMoreMenuSaveOnlyChangedTextsAndDeleteAsks)
{
    const AppLocalizations& l = AppLocalizations::current();
    openDialog(viewOrder());
    // The note: its text dialog, saved with the banner; then the box shows and the button goes.
    api::Json noted = viewOrder();
    noted["note"] = "Pick-up on Friday";
    client->script("PUT", kViewOrderPath, 200, viewBody(noted));
    QTest::mouseClick(find<GlobalButton>("rmaOrderNoteButton"), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return find("textareaDialogField") != nullptr; }));
    // Lets the text dialog take the focus first; letters typed earlier could go to another widget.
    pumpEvents(50);
    typeText(QStringLiteral("Pick-up on Friday"));
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return find("rmaOrderNote") != nullptr; }));
    EXPECT_EQ(bannerText(), l.noteWasUpdatedSuccessLabel());
    EXPECT_FALSE(find("rmaOrderNoteButton"));

    // Our reference confirmed unchanged sends nothing.
    client->sent.clear();
    // The entries of this menu are found by position: 0 is the order's own reference and 2 the
    // deletion. If the menu is reordered, these numbers have to follow.
    QTest::mouseClick(find<GlobalButton>("rmaOrderMoreButton"), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return find("optionsEntry0") != nullptr; }));
    QTest::mouseClick(find<QWidget>("optionsEntry0"), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return find("textareaDialogField") != nullptr; }));
    pumpEvents(50);
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return find("textareaDialogField") == nullptr; }));
    pumpEvents(50);
    EXPECT_TRUE(client->sent.isEmpty());

    // Delete asks; cancelled, nothing goes; confirmed, the order is deleted and the dialog closes.
    for (bool confirm : {false, true}) {
        // The cancelled round runs first because the confirmed one leaves no dialog to go back to.
        QTest::mouseClick(find<GlobalButton>("rmaOrderMoreButton"), Qt::LeftButton);
        ASSERT_TRUE(pumpUntil([&] { return find("optionsEntry2") != nullptr; }));
        QTest::mouseClick(find<QWidget>("optionsEntry2"), Qt::LeftButton);
        ASSERT_TRUE(pumpUntil([&] { return find("rmaOrderDeleteConfirmText") != nullptr; }));
        if (!confirm) {
            tap(Qt::Key_Escape);
            ASSERT_TRUE(pumpUntil([&] { return find("rmaOrderDeleteConfirmText") == nullptr; }));
            pumpEvents(50);
            EXPECT_TRUE(sent("DELETE", kViewOrderPath).isEmpty());
            continue;
        }
        // Scripted only in the confirming round, so after the cancelled one no answer is left
        // over.
        client->script("DELETE", kViewOrderPath, 204, {});
        tap(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(pumpUntil([&] { return *closed; }));
        // Exactly one DELETE covers both rounds: none from the cancelled question and no second
        // one from the confirmed.
        EXPECT_EQ(sent("DELETE", kViewOrderPath).size(), 1);
        EXPECT_EQ(bannerText(), l.rmaOrderDeletedSuccessBannerText());
    }
}

// ---- Pure tables

TEST(RmaOrderViewRules, SplitStringIntoLinesBreaksAtSpacesAndLosesNoCharacter)
{
    // Thirty letters without a space are cut after the 20th. A space right after the 20th letter
    // becomes the line break. A word that runs across the 20th place is kept whole, so "Returned
    // by workshop-technician" makes a first line of 31 characters.
    const struct {
        QString text;
        QString lines;
    } cases[] = {
        {QString(), QString()},
        {QStringLiteral("abcdefghijklmnopqrstuvwxyz0123"), QStringLiteral("abcdefghijklmnopqrst\nuvwxyz0123")},
        {QStringLiteral("abcdefghijklmnopqrst uvw"), QStringLiteral("abcdefghijklmnopqrst\nuvw")},
        {QStringLiteral("Returned by workshop-technician today"),
         QStringLiteral("Returned by workshop-technician\ntoday")},
        {QStringLiteral("short"), QStringLiteral("short")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitStringIntoLines(c.text), c.lines) << c.text.toStdString();
}

TEST(RmaOrderViewRules, TheStepperPlacesEachStatus)
{
    // The steps count from 0 along the normal way of an order. A status off that way, declined or
    // unknown, gives -1, which callers must not use as an index.
    const struct {
        RMAOrderStatusResponseENUM status;
        int step;
    } cases[] = {
        {RMAOrderStatusResponseENUM::new_, 0},
        {RMAOrderStatusResponseENUM::waitingForApproval, 1},
        {RMAOrderStatusResponseENUM::sentToSupplier, 2},
        {RMAOrderStatusResponseENUM::complete, 3},
        {RMAOrderStatusResponseENUM::declinedBySupplier, -1},
        {RMAOrderStatusResponseENUM::unknown, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rmaOrderProgressStepOf(c.status), c.step) << int(c.status);
}

TEST(RmaOrderViewRules, TheStatusChipColours)
{
    const ColorTheme& theme = ThemeManager::instance().palette();
    // The colours are written as alpha, red, green, blue. rgba() includes the alpha, so the
    // leading FF also checks that text and fill are opaque. Sent and complete share one pair of
    // colours.
    const struct {
        RMAOrderStatusResponseENUM status;
        QRgb text;
        QRgb fill;
    } cases[] = {
        // The orange chip's text a shade darker than 9C5302, which read at 4.2:1 on the apricot.
        {RMAOrderStatusResponseENUM::waitingForApproval, 0xFF854702, 0xFFFCD7AE},
        {RMAOrderStatusResponseENUM::declinedBySupplier, 0xFFC20A0A, 0xFFF8DDD7},
        {RMAOrderStatusResponseENUM::sentToSupplier, 0xFF066F2C, 0xFFDAF1E2},
        {RMAOrderStatusResponseENUM::complete, 0xFF066F2C, 0xFFDAF1E2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(foregroundColor(c.status, theme).rgba(), c.text) << int(c.status);
        EXPECT_EQ(backgroundColor(c.status, theme).rgba(), c.fill) << int(c.status);
    }
    // Only the equality is fixed here and no colour value, so both may change together.
    EXPECT_EQ(backgroundColor(RMAOrderStatusResponseENUM::new_, theme),
              backgroundColor(RMAOrderStatusResponseENUM::unknown, theme));
}

TEST(RmaOrderViewRules, TheListenerReactsOnceToEachOutcome)
{
    RMAOrderOpenState base;
    // Each step starts again from the base state and changes one field, so a reaction can come
    // from that field alone.
    RMAOrderOpenState s = base;
    s.deleteRMAOrderItemState = AsyncState<>::failed(QStringLiteral("Gone"));
    RMAOrderOpenListenerReaction r = rmaOrderOpenListenerReaction(s);
    // The banner carries the failed write's own message, and its flag is true for a failure.
    // Comparing the whole list also shows that there is only one banner.
    EXPECT_EQ(r.banners, (QList<RMAOrderListenerBanner>{{true, QStringLiteral("Gone")}}));
    s = base;
    s.updateRMAOrderStatusState =
        AsyncState<RMAOrderStatusRequestENUM>::complete(RMAOrderStatusRequestENUM::declinedBySupplier);
    r = rmaOrderOpenListenerReaction(s);
    EXPECT_TRUE(r.followUpThenClose);
    EXPECT_EQ(r.banners.first().text, QStringLiteral("Status updated to \"Declined by supplier\""));
    s = base;
    s.finalizeRMAOrderState = AsyncState<>::inProgress();
    // A write that runs is no news yet (the dialog's frame covers it).
    EXPECT_EQ(rmaOrderOpenListenerReaction(s), RMAOrderOpenListenerReaction{});
    // A failure without a message falls back to the general text, as the banner would otherwise be
    // empty.
    s.finalizeRMAOrderState = AsyncState<>::failed(QString());
    EXPECT_EQ(rmaOrderOpenListenerReaction(s).banners.first().text, AppLocalizations::current().somethingWentWrong());
    // The untouched state gives an empty reaction, so a state change that brings no outcome shows
    // no banner and closes nothing.
    EXPECT_EQ(rmaOrderOpenListenerReaction(base), RMAOrderOpenListenerReaction{});
    // At 700 the viewer is 48 narrower than the width it is given. At 1920 the same difference
    // would make 1872, but the result stays at 760.
    EXPECT_EQ(rmaOrderPdfViewerWidth(700), 652);
    EXPECT_EQ(rmaOrderPdfViewerWidth(1920), 760);
}

} // namespace
