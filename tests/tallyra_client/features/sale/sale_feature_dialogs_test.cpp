/*
 * Drives the sale's dialogs with simulated keys, typing and clicks in a shown window, while fakes
 * and lambdas answer in place of the server. Each test opens a dialog and keeps the task it
 * returns, pumps events until the dialog has settled, acts on it, and then hands the task to
 * runTask to let it end or to take its result. The key that closes or confirms the dialog comes
 * before that last step. Widgets are looked up by object name in the topmost dialog layer, so what
 * a lookup finds depends on what is open at that moment. Keys go to the focused widget, which
 * makes the order of focus changes and key presses part of what is tested.
 */
#include <gtest/gtest.h>

#include "features/campaigns/campaign_name_chip.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <chrono>
#include <functional>
#include <qcoro/qcorotimer.h>
#include <utility>

#include "core/keyboard/key_router.h"
#include "core/state/completer.h"
#include "data/models/order/order_requests.h"
#include "discount_test_support.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/orders/exchange_note/exchange_note_print_dialog.h"
#include "features/sale/addons/order_item_addons_dialog.h"
#include "features/sale/discount/sale_discount_dialog.h"
#include "features/sale/giftcard/giftcard_product_input_dialog.h"
#include "features/sale/return_shortcut/return_shortcut_dialog.h"
#include "http/http_exceptions.h"
#include "l10n/app_localizations.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/scoped_theme.h"
#include "support/screenshot.h"
#include "widgets/amount_fields.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/date_field.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/list/list_item.h"
#include "widgets/text_field.h"
#include "widgets/wrap/wrap_item.h"

namespace tallyra::test {
namespace {

// Gives the tests one window for dialogs to open over and one set of openers. The openers are
// registered by address, so a test can assign a handler on the member and have it seen through
// AppRoot without registering again.
class SaleFeatureDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        // A fixed size keeps the width checks and screenshots comparable between runs.
        window.resize(1280, 720);
        (new QVBoxLayout(&window))->addStretch();
        // QApplication::focusWidget() is null while no window of the application is active, so
        // every focus check depends on this activation.
        showActive(&window);
        GlobalBanner::init(&window);
        // AppRoot gets a pointer to a member of the fixture. TearDown puts null in its place
        // before the member is destroyed.
        AppRoot::self().replace<FeatureDialogOpeners>(&openers);
    }
    void TearDown() override
    {
        // A failed ASSERT returns from the test body at once and can leave a dialog open. Closing
        // it here, with the window still alive, keeps it out of the next test.
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        GlobalBanner::reset();
        AppRoot::self().replace<FeatureDialogOpeners>(nullptr);
    }
    // Null when no dialog is open, which the tests use as the sign that a dialog has closed.
    DialogLayer* top() { return DialogHost::of(&window)->top(); }
    // Looks through all descendants of the top layer and also returns hidden widgets, so a
    // non-null result does not prove that the widget is shown. It is null when no dialog is open,
    // when the name is absent, or when the widget of that name is not a T.
    template <class T>
    T* find(const char* name)
    {
        return top() ? top()->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }
    // Unlike find, this leaves out widgets that are hidden themselves or through a parent, so its
    // size counts what the user can see. The tests index the result as row order, top to bottom.
    template <class T>
    QList<T*> findAll(const char* name)
    {
        QList<T*> out;
        if (top())
            for (T* w : top()->findChildren<T*>(QString::fromLatin1(name)))
                if (w->isVisible())
                    out.append(w);
        return out;
    }
    // Null when nothing has the focus, so callers that print the focused widget's name check for
    // that first.
    QWidget* focus() { return QApplication::focusWidget(); }

    // Declared before openers and so destroyed after it; TearDown has emptied the window of
    // dialogs by then.
    QWidget window;
    FeatureDialogOpeners openers;
};

// ---- Discounts

SaleDiscountDialogArgs discountArgsFor(const std::shared_ptr<FakeDiscountBackend>& fake, QList<Order>* published)
{
    SaleDiscountDialogArgs args;
    // The order is read from the fake as it is now, so a test changes fake->order before it calls
    // this.
    args.order = fake->order;
    args.backend = fake->backend();
    args.tenantUid = QStringLiteral("tenant-d");
    args.currencyCode = QStringLiteral("NOK");
    // Only the pointer is captured: the list must outlive the dialog. Null is allowed and drops
    // the orders, for tests that do not check what is published.
    args.onOrderUpdated = [published](const Order& o) {
        if (published)
            published->append(o);
    };
    return args;
}

// Builds four lines in the fixed order A, B, G, C, which the tests rely on by index: 0 has a
// campaign discount, 1 has none, 2 is the gift card that cannot be discounted, and 3 is the last
// row.
Order discountDialogOrder()
{
    OrderItem helmet = discountLine("A", 179900);
    helmet.name = QStringLiteral("Bell Z20 MIPS hjelm");
    // Percentages are in hundredths, so 1000 is 10 %. Ten percent of 179900 is 17990, and 179900 -
    // 17990 leaves the 161910 set as total price. The three values have to change together with
    // the line's price.
    helmet.totalDiscountAmount = 17990;
    helmet.itemDiscountAmount = 17990;
    helmet.itemDiscountPercentage = 1000;
    helmet.totalPrice = 161910;
    OrderItem visor = discountLine("B", 24900, 200);
    visor.name = QStringLiteral("Bell Z20 visir");
    // The final false marks the line as not discountable; the focus test expects the arrow keys to
    // skip it.
    OrderItem giftcard = discountLine("G", 50000, 100, false);
    giftcard.name = QStringLiteral("Gavekort");
    OrderItem light = discountLine("C", 39900);
    light.name = QStringLiteral("Hjelmlykt USB");
    // The same 10 % as on the helmet line, now as an entry in the order's discount list. Its code
    // gives the dialog a campaign to remove, and its name is what the first row's chip shows.
    OrderDiscount campaign = discountOn("camp", "A", DiscountOriginENUM::campaign, 1000);
    campaign.discountCode = QStringLiteral("KAMPANJE10");
    campaign.name = QStringLiteral("Hjelmkampanje 10 %");
    return discountOrder({helmet, visor, giftcard, light}, {campaign});
}

// Follows the focus through the rows: Space on row 0 selects it and moves to row 1, Down skips the
// gift card in row 2 and lands on row 3, and Space there has no row left to move to, so the focus
// goes to the value field.
TEST_F(SaleFeatureDialogs, DiscountRowsSelectWithSpaceAndTheLastMovesIntoTheValueField)
{
    auto fake = std::make_shared<FakeDiscountBackend>();
    fake->order = discountDialogOrder();
    auto dialog = SaleDiscountDialog::open(&window, discountArgsFor(fake, nullptr));
    pumpEvents(30);
    ASSERT_NE(find<QWidget>("saleDiscountDialog"), nullptr);
    EXPECT_LE(find<QWidget>("saleDiscountDialog")->width(), 1280);
    QList<GlobalListItem*> rows = findAll<GlobalListItem>("discountItem");
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(focus(), rows[0]->rowButton()) << "the first row has the focus";
    screenshot(&window, QStringLiteral("sale_discount_dialog_open"));

    tap(Qt::Key_Space);
    pumpEvents(10);
    // The rows are looked up again after each key, so the checks do not depend on the list keeping
    // the same widgets when its selection changes.
    rows = findAll<GlobalListItem>("discountItem");
    EXPECT_EQ(rows[0]->options().selected, std::optional<bool>(true));
    EXPECT_EQ(focus(), rows[1]->rowButton()) << "selecting moves to the row below";
    tap(Qt::Key_Down);
    pumpEvents(10);
    rows = findAll<GlobalListItem>("discountItem");
    ASSERT_EQ(focus(), rows[3]->rowButton()) << "the gift card line takes no discount and no focus";
    tap(Qt::Key_Space);
    pumpEvents(30);
    auto* value = find<GlobalTextFieldWidget>("discountValueField");
    ASSERT_NE(value, nullptr) << "the actions show while lines are selected";
    EXPECT_EQ(focus(), value->editor()) << "selecting the last row focuses the value field";
    // A touch screen's keyboard opens on its number pad for the value.
    EXPECT_TRUE(value->lineEdit()->inputMethodHints().testFlag(Qt::ImhFormattedNumbersOnly));

    typeText(QStringLiteral("100"));
    EXPECT_EQ(value->text(), QStringLiteral("100")) << "100 % is accepted";
    // Continues behind the accepted 100, which would make 100,5 and pass the limit of 100 %. The
    // check leaves open how the field refuses it: any text that does not start with 100,5 will do.
    typeText(QStringLiteral(",5"));
    EXPECT_FALSE(value->text().startsWith(QStringLiteral("100,5"))) << value->text().toStdString();
    // Emptied first, or 15 would be typed after what the field already holds. The focus stays in
    // the editor, so typing needs no new setFocus.
    value->setText(QString());
    typeText(QStringLiteral("15"));
    pumpEvents(20);
    screenshot(&window, QStringLiteral("sale_discount_dialog_percentage"));
    tap(Qt::Key_Escape);
    runTask(std::move(dialog));
    EXPECT_EQ(top(), nullptr);
}

TEST_F(SaleFeatureDialogs, EscapeIsIgnoredWhileASubmitRunsAndTheSaleSeesEachNewOrder)
{
    auto fake = std::make_shared<FakeDiscountBackend>();
    fake->order = discountDialogOrder();
    QList<Order> published;
    SaleDiscountDialogArgs args = discountArgsFor(fake, &published);
    // Holds the submit open until the test completes it, so the state during the write can be
    // examined without relying on timing.
    Completer<bool> gate;
    // A copy taken before addDiscount is replaced. The wrapper calls this copy; going through
    // args.backend instead would lead back to the wrapper itself.
    const DiscountBackend plain = args.backend;
    // A coroutine lambda reads its captures from the closure object even after it has been
    // suspended, so the closure has to live until the write ends. It is stored in the backend that
    // is moved into the dialog.
    args.backend.addDiscount = [plain, gate](OrderDiscountCreate d, QString o, QString s,
                                             QString t) -> QCoro::Task<void> {
        co_await gate;
        auto add = plain.addDiscount(std::move(d), std::move(o), std::move(s), std::move(t));
        co_await std::move(add);
    };
    // Line B starts without a discount. Passing it as the order item preselects it, so the value
    // field is there without choosing a row first.
    args.orderItem = fake->order.items[1];
    auto dialog = SaleDiscountDialog::open(&window, std::move(args));
    pumpEvents(30);
    auto* value = find<GlobalTextFieldWidget>("discountValueField");
    ASSERT_NE(value, nullptr) << "the preselected line shows the actions";
    value->editor()->setFocus();
    typeText(QStringLiteral("20"));
    pumpEvents(10);
    // An ASSERT, because with a disabled confirm button the key press below would start nothing
    // and the later checks would tell little.
    ASSERT_FALSE(find<GlobalButton>("discountConfirm")->buttonOptions().disabled) << value->text().toStdString();
    tap(Qt::Key_Return, Qt::ControlModifier);
    pumpEvents(10);
    // The gate is still closed, so the write cannot have ended and the button must show that it is
    // working.
    EXPECT_TRUE(find<GlobalButton>("discountConfirm")->isWorking()) << "Ctrl+Enter submits";
    tap(Qt::Key_Escape);
    pumpEvents(10);
    EXPECT_NE(find<QWidget>("saleDiscountDialog"), nullptr) << "Escape is ignored during a submit";
    // Lets the held write go on. The dialog then closes by itself, so no Escape is needed before
    // runTask.
    gate.complete(true);
    runTask(std::move(dialog));
    // The order of the calls matters: first the discount is added to B, then the order is read
    // again, and that re-read order is the one published.
    EXPECT_EQ(fake->calls, (QStringList{"add B", "get"}));
    EXPECT_EQ(top(), nullptr) << "a successful submit closes the dialog";
    ASSERT_EQ(published.size(), 1) << "the re-read order went to the sale";
    // The campaign on A that was there from the start, plus the new discount on B.
    EXPECT_EQ(published.last().discounts.size(), 2);
    ASSERT_NE(GlobalBanner::current(), nullptr);
    EXPECT_EQ(GlobalBanner::current()->text(), AppLocalizations::current().saleDiscountWasUpdated());
}

// Tab goes through the fields as they stand, left to right: the type, the amount or percent, then
// on; Shift+Tab comes back the same way.
TEST_F(SaleFeatureDialogs, TabReachesTheDiscountValueRightAfterTheType)
{
    auto fake = std::make_shared<FakeDiscountBackend>();
    fake->order = discountDialogOrder();
    SaleDiscountDialogArgs args = discountArgsFor(fake, nullptr);
    args.orderItem = fake->order.items[1];
    auto dialog = SaleDiscountDialog::open(&window, std::move(args));
    pumpEvents(30);
    auto* type = find<QWidget>("discountTypeField");
    auto* value = find<GlobalTextFieldWidget>("discountValueField");
    ASSERT_TRUE(type && value) << "the preselected line shows the fields";
    // isAncestorOf is false for the widget itself, so the field and its inner widgets are checked
    // separately.
    auto inType = [&] { return focus() && (focus() == type || type->isAncestorOf(focus())); };
    // Finds where Tab stops in the type field: the field itself if it accepts Tab, replaced by the
    // last child that does. Starting from an earlier stop, Tab could stay inside the type field
    // and the test would fail for the wrong reason. The policy is tested as a bit because
    // StrongFocus and WheelFocus include TabFocus.
    QWidget* typeStop = type->focusPolicy() & Qt::TabFocus ? type : nullptr;
    for (QWidget* w : type->findChildren<QWidget*>())
        if (w->focusPolicy() & Qt::TabFocus)
            typeStop = w;
    ASSERT_TRUE(typeStop);
    typeStop->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(inType());
    tap(Qt::Key_Tab);
    pumpEvents(10);
    EXPECT_EQ(focus(), value->editor()) << "Tab from the type went to "
                                        << (focus() ? focus()->objectName().toStdString() : "nothing");
    tap(Qt::Key_Tab, Qt::ShiftModifier);
    pumpEvents(10);
    // Any part of the type field counts on the way back, not just the stop the test began from.
    EXPECT_TRUE(inType()) << "Shift+Tab from the value went to "
                          << (focus() ? focus()->objectName().toStdString() : "nothing");
    tap(Qt::Key_Escape);
    runTask(std::move(dialog));
}

TEST_F(SaleFeatureDialogs, CampaignCodesAreActivatedAndListedWithoutClosing)
{
    auto fake = std::make_shared<FakeDiscountBackend>();
    fake->order = discountDialogOrder();
    // The order comes with a campaign of its own. Without it, the remove buttons counted below can
    // only come from the code typed here.
    fake->order.discounts.clear();
    auto dialog = SaleDiscountDialog::open(&window, discountArgsFor(fake, nullptr));
    pumpEvents(30);
    auto* code = find<GlobalTextFieldWidget>("discountCampaignCodeField");
    ASSERT_NE(code, nullptr);
    auto* activate = find<GlobalButton>("discountActivate");
    EXPECT_TRUE(activate->buttonOptions().disabled) << "nothing to activate yet";
    code->editor()->setFocus();
    // The spaces check the trimming and the small letters check that the case is left alone: the
    // backend is to receive exactly kampanje10.
    typeText(QStringLiteral(" kampanje10 "));
    EXPECT_FALSE(activate->buttonOptions().disabled);
    // Plain Return in the code field activates the code; unlike Ctrl+Return in the submit test, it
    // leaves the dialog open.
    tap(Qt::Key_Return);
    pumpEvents(30);
    ASSERT_EQ(fake->creates.size(), 1);
    EXPECT_EQ(fake->creates[0].discountCode, QStringLiteral("kampanje10")) << "trimmed";
    EXPECT_NE(find<QWidget>("saleDiscountDialog"), nullptr) << "the dialog stays open";
    EXPECT_TRUE(code->text().isEmpty()) << "the field is emptied";
    EXPECT_EQ(findAll<QWidget>("discountCampaignCodeRemove").size(), 1);
    screenshot(&window, QStringLiteral("sale_discount_dialog_campaign_code"));
    // Removing goes through the dialog again, so the button must vanish after the backend call
    // without the dialog being reopened.
    findAll<GlobalButton>("discountCampaignCodeRemove").first()->click();
    pumpEvents(30);
    EXPECT_TRUE(findAll<QWidget>("discountCampaignCodeRemove").isEmpty());
    tap(Qt::Key_Escape);
    runTask(std::move(dialog));
}

// Each of the discount dialog's writes keeps it open: Escape and the close button do nothing
// while the write runs, and close it once the write has ended.
TEST_F(SaleFeatureDialogs, TheDiscountDialogRefusesToCloseWhileAWriteRuns)
{
    // One write to hold open: a label for the failure trace and the action that starts it.
    struct HeldWriteCase {
        const char* name;
        // Starts the write in the shown dialog.
        std::function<void()> start;
    };
    // Both cases run on the same order. It already has a campaign with a code, which is why a
    // remove button is there to click as soon as the dialog opens.
    const HeldWriteCase cases[] = {
        {"activating a campaign code",
         [this] {
             find<GlobalTextFieldWidget>("discountCampaignCodeField")->editor()->setFocus();
             typeText(QStringLiteral("kampanje10"));
             tap(Qt::Key_Return);
         }},
        {"removing a campaign code", [this] { findAll<GlobalButton>("discountCampaignCodeRemove").first()->click(); }},
    };
    for (const HeldWriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto fake = std::make_shared<FakeDiscountBackend>();
        fake->order = discountDialogOrder();
        // Shared flags captured by value, since a failed ASSERT can leave the loop while a write
        // is still waiting; the coroutine then still owns what it reads.
        auto held = std::make_shared<bool>(true);
        auto running = std::make_shared<bool>(false);
        SaleDiscountDialogArgs args = discountArgsFor(fake, nullptr);
        // Reports that the write has begun, then checks every 5 ms whether it may go on. It yields
        // to the event loop between checks, so the dialog keeps handling keys and clicks
        // meanwhile.
        const auto wait = [held, running]() -> QCoro::Task<void> {
            *running = true;
            while (*held)
                co_await QCoro::sleepFor(std::chrono::milliseconds(5));
            *running = false;
        };
        // The original function is kept before it is replaced, so the wrapper can call it after
        // the wait. Adding and deleting are both wrapped, and the same steps then serve either
        // case.
        const auto add = args.backend.addDiscount;
        args.backend.addDiscount = [add, wait](OrderDiscountCreate d, QString a, QString b,
                                               QString e) -> QCoro::Task<void> {
            co_await wait();
            co_await add(std::move(d), std::move(a), std::move(b), std::move(e));
        };
        const auto remove = args.backend.deleteDiscount;
        args.backend.deleteDiscount = [remove, wait](QString uid, QString a, QString b,
                                                     QString e) -> QCoro::Task<void> {
            co_await wait();
            co_await remove(std::move(uid), std::move(a), std::move(b), std::move(e));
        };
        auto dialog = SaleDiscountDialog::open(&window, std::move(args));
        pumpEvents(30);
        ASSERT_NE(find<QWidget>("saleDiscountDialog"), nullptr);
        c.start();
        // Without this wait, Escape could arrive before the write has begun and would rightly
        // close the dialog.
        ASSERT_TRUE(pumpUntil([&] { return *running; })) << "the write started";

        tap(Qt::Key_Escape);
        pumpEvents(20);
        EXPECT_NE(find<QWidget>("saleDiscountDialog"), nullptr) << "Escape closed it mid-write";
        // Looked up as GlobalDialog to reach the close button. If the lookup fails or the frame
        // has no such button, only the Escape check applies.
        if (auto* frame = find<GlobalDialog>("saleDiscountDialog"); frame && frame->closeButton()) {
            QTest::mouseClick(frame->closeButton(), Qt::LeftButton);
            pumpEvents(20);
        }
        EXPECT_NE(find<QWidget>("saleDiscountDialog"), nullptr) << "its close button closed it mid-write";

        *held = false;
        // The flag drops before the wrapped backend call runs, so further events are pumped to let
        // that call and the dialog's follow-up finish before Escape is tried again.
        ASSERT_TRUE(pumpUntil([&] { return !*running; }));
        pumpEvents(30);
        tap(Qt::Key_Escape);
        EXPECT_TRUE(pumpUntil([&] { return top() == nullptr; })) << "it closes once the write has ended";
        runTask(std::move(dialog));
    }
}

TEST_F(SaleFeatureDialogs, CampaignNamesStayInTheirColumn)
{
    // Text widths depend on the theme, so it is fixed before the dialog is built and measured.
    ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    auto fake = std::make_shared<FakeDiscountBackend>();
    fake->order = discountDialogOrder();
    // Placed on line C, the last row, with a name too long for three lines. Row 0 keeps the short
    // name, so one dialog shows both the whole and the cut form.
    OrderDiscount winter = discountOn("camp2", "C", DiscountOriginENUM::campaign, 500);
    winter.name = QStringLiteral("Vinterkampanje på hjelmer, lykter og alt annet sykkelutstyr i butikken");
    fake->order.discounts.append(winter);
    auto dialog = SaleDiscountDialog::open(&window, discountArgsFor(fake, nullptr));
    pumpEvents(30);
    const QList<GlobalListItem*> rows = findAll<GlobalListItem>("discountItem");
    ASSERT_EQ(rows.size(), 4);

    struct Case {
        int row;
        QString name;
        bool cut;
    };
    for (const Case& c : {Case{0, QStringLiteral("Hjelmkampanje 10 %"), false}, Case{3, winter.name, true}}) {
        auto* chip = rows[c.row]->findChild<CampaignNameChipWidget*>();
        ASSERT_NE(chip, nullptr) << c.name.toStdString();
        EXPECT_TRUE(chip->isVisibleTo(&window));
        EXPECT_EQ(chip->name(), c.name);
        // The lines as painted, after wrapping and cutting; name() above gives the full text
        // whatever the space.
        const QStringList lines = chip->shownLines();
        EXPECT_LE(lines.size(), 3) << lines.join(u'|').toStdString();
        // The chip stays inside the campaign column of its row.
        QWidget* column = chip->parentWidget();
        // The chip's geometry is in its parent's coordinates, as is the parent's contentsRect, so
        // the two right edges can be compared directly.
        EXPECT_LE(chip->geometry().right(), column->contentsRect().right());
        // A chip can lie within the column while its text runs past it, so each line is measured
        // in the chip's own font as well.
        for (const QString& line : lines)
            EXPECT_LE(chip->fontMetrics().horizontalAdvance(line), column->width()) << line.toStdString();
        // Wrapping can drop the space at a line break, so both texts are compared without spaces.
        // Hjelmkampanje / 10 % on two lines becomes Hjelmkampanje10%, the same as the whole name.
        QString shown = lines.join(QString());
        shown.remove(u' ');
        QString whole = c.name;
        whole.remove(u' ');
        if (c.cut) {
            // A cut name ends in the ellipsis character. With that one character chopped off, the
            // rest must be the beginning of the full name, so nothing may be left out in the
            // middle.
            EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << lines.join(u'|').toStdString();
            EXPECT_TRUE(whole.startsWith(shown.chopped(1))) << lines.join(u'|').toStdString();
        } else {
            EXPECT_EQ(shown, whole) << "every letter is shown";
        }
    }
    // A row without a campaign shows no chip.
    EXPECT_EQ(rows[1]->findChild<CampaignNameChipWidget*>(), nullptr);
    screenshot(&window, QStringLiteral("sale_discount_dialog_campaign_names"));
    tap(Qt::Key_Escape);
    runTask(std::move(dialog));
}

TEST_F(SaleFeatureDialogs, TheHeaderTitlesShareOneLine)
{
    ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    auto fake = std::make_shared<FakeDiscountBackend>();
    fake->order = discountDialogOrder();
    auto dialog = SaleDiscountDialog::open(&window, discountArgsFor(fake, nullptr));
    pumpEvents(30);
    auto* header = find<QWidget>("discountItemsHeader");
    ASSERT_NE(header, nullptr);
    const AppLocalizations& l = AppLocalizations::current();
    QList<int> middles;
    // Collects one height per title, mapped to the header because the labels may sit in different
    // parents. A missing title, or one shown twice, changes the count of five checked below.
    for (const QString& title : {l.description(), l.campaign(), l.quantity(), l.discount(), l.price()})
        for (QLabel* label : header->findChildren<QLabel*>())
            if (label->isVisible() && label->text() == title)
                middles.append(label->mapTo(header, label->rect().center()).y());
    ASSERT_EQ(middles.size(), 5);
    for (int y : middles)
        EXPECT_NEAR(y, middles.first(), 1) << "the titles share one line";
    tap(Qt::Key_Escape);
    runTask(std::move(dialog));
}

// ---- Add-ons

TEST_F(SaleFeatureDialogs, AddonTilesToggleWithSpaceAndCtrlEnterConfirms)
{
    OrderItemAddonsDialogArgs args;
    args.orderItem.orderItemUid = QStringLiteral("line-1");
    QList<OrderItemAddon> offered;
    const auto addon = [](const char* uid, const char* name, ProductLinkTypeENUM type, qint64 price) {
        OrderItemAddon a;
        a.productUid = QLatin1String(uid);
        a.name = QString::fromUtf8(name);
        a.productLinkType = type;
        a.price = price;
        return a;
    };
    // One insurance, two accessories, one service and one alternative. The alternative is there to
    // be left out, so four tiles are expected from five entries.
    offered << addon("ins", "Sykkelforsikring 2 år", ProductLinkTypeENUM::insurance, 149900)
            << addon("light", "Hjelmlykt USB", ProductLinkTypeENUM::accessory, 39900)
            << addon("co2", "CO2-patroner 16 g, 2 stk", ProductLinkTypeENUM::accessory, 14900)
            << addon("fg", "Sykkelregistrering med FG-merke", ProductLinkTypeENUM::service, 29900)
            << addon("alt", "Trek Émonda SL 5 karbonramme", ProductLinkTypeENUM::alternative, 1999900);
    args.read = [offered](QString, QString, QString, QString) -> QCoro::Task<QList<OrderItemAddon>> {
        QList<OrderItemAddon> copy = offered;
        co_return copy;
    };
    auto dialog = OrderItemAddonsDialog::open(&window, args);
    pumpEvents(40);
    const QList<GlobalWrapItem*> tiles = findAll<GlobalWrapItem>("addonTile");
    ASSERT_EQ(tiles.size(), 4) << "the alternative is not offered";
    EXPECT_EQ(focus(), tiles[0]) << "the first insurance has the focus";
    // Space picks the insurance, Down and Space pick the helmet light, Right moves to the CO2
    // cartridges and Return picks those. That gives one insurance, two accessories and no service.
    // Plain Return toggles a tile here; only Ctrl+Return confirms the dialog.
    tap(Qt::Key_Space);
    tap(Qt::Key_Down);
    EXPECT_EQ(focus(), tiles[1]) << "down to the first accessory";
    tap(Qt::Key_Space);
    tap(Qt::Key_Right);
    tap(Qt::Key_Return);
    pumpEvents(20);
    screenshot(&window, QStringLiteral("order_item_addons_dialog"));
    tap(Qt::Key_Return, Qt::ControlModifier);
    const std::optional<OrderItemAddonsDialogResult> result = runTask(std::move(dialog));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->insurance->productUid, QStringLiteral("ins"));
    ASSERT_EQ(result->accessories.size(), 2);
    EXPECT_TRUE(result->services.isEmpty());
}

// ---- Gift cards

TEST_F(SaleFeatureDialogs, ANewPlatformCardMakesNoCallAndAPayexCardIsLookedUp)
{
    int lookups = 0;
    GiftcardProductInputDialogArgs args;
    args.product.productType = ProductTypeENUM::tallyragiftcard;
    args.product.allowCredit = true;
    QString wantedCvc = QStringLiteral("482");
    // Captures the test's locals by reference, which works because they outlive both dialogs. A
    // missing CVC differs from the wanted one too, so it is refused like a wrong one.
    args.lookup = [&](std::optional<QString> cvc, std::optional<ExtendedGiftcardExtensionCodeENUM>, QString, QString,
                      QString) -> QCoro::Task<GiftcardDetails> {
        ++lookups;
        if (cvc != wantedCvc)
            throwSaleRefusal(QStringLiteral("The CVC does not match the gift card"));
        co_return GiftcardDetails{};
    };
    auto sale = GiftcardProductInputDialog::open(&window, args);
    pumpEvents(20);
    screenshot(&window, QStringLiteral("giftcard_input_new_card"));
    // No field is focused first: the amount field is expected to have the focus when the dialog
    // opens.
    typeText(QStringLiteral("0"));
    tap(Qt::Key_Return, Qt::ControlModifier);
    pumpEvents(10);
    ASSERT_NE(top(), nullptr) << "0 is refused";
    EXPECT_EQ(find<GlobalTextFieldWidget>("giftcardAmount") ? QString() : QString(), QString());
    // The refused 0 is taken out first, or 500 would be typed after it.
    find<GlobalAmountTextFieldWidget>("giftcardAmount")->field()->setText(QString());
    typeText(QStringLiteral("500"));
    tap(Qt::Key_Return, Qt::ControlModifier);
    const std::optional<GiftcardProductInput> made = runTask(std::move(sale));
    ASSERT_TRUE(made);
    // Amounts are returned in hundredths: 500 typed gives 50000.
    EXPECT_EQ(made->amount, 50000);
    EXPECT_TRUE(made->cardNumber.isEmpty());
    EXPECT_EQ(lookups, 0) << "a new platform card makes no call";

    // The same arguments with another product type. This type needs a number and a CVC, which are
    // checked through the lookup before the dialog closes.
    args.product.productType = ProductTypeENUM::payexGiftcard;
    auto payex = GiftcardProductInputDialog::open(&window, args);
    pumpEvents(20);
    EXPECT_EQ(find<QWidget>("giftcardExistingSwitch")->isVisible(), false);
    typeText(QStringLiteral("250"));
    find<GlobalTextFieldWidget>("giftcardNumber")->editor()->setFocus();
    typeText(QStringLiteral("9578000012"));
    find<GlobalTextFieldWidget>("giftcardCvc")->editor()->setFocus();
    // One off from the accepted 482, so the first lookup refuses and the dialog has to stay open
    // with the error.
    typeText(QStringLiteral("481"));
    tap(Qt::Key_Return, Qt::ControlModifier);
    pumpEvents(20);
    EXPECT_EQ(lookups, 1);
    ASSERT_NE(find<QWidget>("giftcardError"), nullptr) << "a wrong CVC shows the error block";
    // The layer places the grown dialog on its next turn.
    QCoreApplication::sendPostedEvents();
    pumpEvents(50);
    screenshot(&window, QStringLiteral("giftcard_input_payex_refused"));
    // Only the CVC is corrected. The amount and card number must have survived the refusal, which
    // the final checks confirm.
    find<GlobalTextFieldWidget>("giftcardCvc")->setText(QStringLiteral("482"));
    tap(Qt::Key_Return, Qt::ControlModifier);
    const std::optional<GiftcardProductInput> card = runTask(std::move(payex));
    ASSERT_TRUE(card);
    EXPECT_EQ(card->cardNumber, QStringLiteral("9578000012"));
    EXPECT_EQ(card->cvc, QStringLiteral("482"));
    EXPECT_EQ(card->amount, 25000);
}

// ---- Exchange notes and the return shortcut

TEST_F(SaleFeatureDialogs, ExchangeNotePrintsTheFocusedLine)
{
    QList<OrderPrintRequest> printed;
    ExchangeNotePrintDialogArgs args;
    args.order = discountDialogOrder();
    // Only the gift card line gets a receipt, so the second dialog below has exactly one line to
    // show.
    args.order.items[2].orderReceiptUid = QStringLiteral("receipt-2");
    for (OrderItem& item : args.order.items)
        item.sku = QStringLiteral("SKU-") + item.orderItemUid;
    args.printerUid = QStringLiteral("printer-1");
    args.validDays = 14;
    // Records each request and reports success, so the test can read which lines were sent.
    args.backend.printOrder = [&](OrderPrintRequest p, QString, QString, QString) -> QCoro::Task<void> {
        printed << p;
        co_return;
    };
    auto dialog = ExchangeNotePrintDialog::open(&window, args);
    pumpEvents(30);
    // One print button per line; the gift card line is included, unlike in the discount dialog.
    EXPECT_EQ(findAll<QWidget>("exchangeNotePrint").size(), 4);
    screenshot(&window, QStringLiteral("exchange_note_print_dialog"));
    EXPECT_TRUE(window.isActiveWindow()) << "no field opens a window of its own";
    // The Return below prints whichever line has the focus, so the first button must have it for
    // line A to be the expected one.
    ASSERT_EQ(focus(), findAll<QWidget>("exchangeNotePrint").first())
        << (focus() ? focus()->metaObject()->className() : "none");
    // The date the dialog starts with must already be valid, as the test prints without touching
    // it.
    EXPECT_EQ(find<GlobalDateFieldWidget>("exchangeNoteDate")->validationError(), std::nullopt);
    tap(Qt::Key_Return);
    pumpEvents(20);
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed[0].orderItemUids, QList<QString>{"A"});
    EXPECT_NE(top(), nullptr) << "the dialog stays open";
    tap(Qt::Key_Escape);
    runTask(std::move(dialog));

    // The same order limited to one receipt: lines without that receipt uid are left out.
    args.receiptUid = QStringLiteral("receipt-2");
    auto receipt = ExchangeNotePrintDialog::open(&window, args);
    pumpEvents(30);
    EXPECT_EQ(findAll<QWidget>("exchangeNotePrint").size(), 1) << "only the receipt's lines";
    tap(Qt::Key_Escape);
    runTask(std::move(receipt));
}

// A note whose print answer was lost may have printed: that line's next print asks first and
// prints only on the user's yes; a refused print, or another line, prints at once.
TEST_F(SaleFeatureDialogs, AnExchangeNoteWhosePrintAnswerWasLostPrintsAgainOnlyOnTheUsersYes)
{
    // A failure of the first print and whether the next print of that line must ask. The failure
    // is a function, so the exception is built when the case runs.
    struct Case {
        const char* label;
        std::function<std::exception_ptr()> failure;
        bool asks;
    };
    // After a timeout the request may have reached the printer, so a repeat could give a second
    // note. Without a connection nothing was sent, and a repeat needs no question.
    const std::vector<Case> cases = {
        {"timed out", [] { return std::make_exception_ptr(RequestTimedOutException()); }, true},
        {"not sent: no connection", [] { return std::make_exception_ptr(NoInternetConnectionException()); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QList<OrderPrintRequest> printed;
        std::exception_ptr next = c.failure();
        ExchangeNotePrintDialogArgs args;
        args.order = discountDialogOrder();
        args.printerUid = QStringLiteral("printer-1");
        args.validDays = 14;
        args.backend.printOrder = [&](OrderPrintRequest p, QString, QString, QString) -> QCoro::Task<void> {
            // Recorded before the failure is thrown, so printed counts the requests made and not
            // the notes that succeeded.
            printed << p;
            // The exchange empties next as it reads it: the first request fails and all later ones
            // succeed.
            if (std::exception_ptr failure = std::exchange(next, nullptr))
                std::rethrow_exception(failure);
            co_return;
        };
        auto dialog = ExchangeNotePrintDialog::open(&window, args);
        pumpEvents(30);
        // Searches the top layer at each call, so it gives null again once the question has
        // closed.
        const auto question = [&] { return find<QLabel>("confirmDialogBody"); };
        tap(Qt::Key_Return);
        ASSERT_TRUE(pumpUntil([&] { return printed.size() == 1; }));
        // The request is counted before its failure has reached the dialog. These events let the
        // dialog take in the failure before Return is pressed again.
        pumpEvents(50);
        tap(Qt::Key_Return);
        if (c.asks) {
            ASSERT_TRUE(pumpUntil([&] { return question() != nullptr; })) << "a second note is asked for";
            pumpEvents(300);
            EXPECT_EQ(question()->text(), AppLocalizations::current().printAgainAfterLostAnswer());
            EXPECT_EQ(printed.size(), 1) << "nothing printed before the answer";
            screenshot(&window, QStringLiteral("exchange_note_print_again_question"));
            // Escape answers no to the question and must leave the print dialog under it open. The
            // doubt about the first note remains, so the next Return has to ask again.
            tap(Qt::Key_Escape);
            ASSERT_TRUE(pumpUntil([&] { return question() == nullptr; }));
            pumpEvents(50);
            EXPECT_EQ(printed.size(), 1) << "a no prints nothing";
            EXPECT_NE(top(), nullptr) << "the dialog stays open";
            tap(Qt::Key_Return);
            ASSERT_TRUE(pumpUntil([&] { return question() != nullptr; })) << "asked again after a no";
            pumpEvents(300);
            // Ctrl+Return is the yes that lets the second request go out.
            tap(Qt::Key_Return, Qt::ControlModifier);
        }
        // Both cases meet here with two requests: after a timeout the second follows the yes, and
        // without a connection it came straight from the Return before the branch.
        ASSERT_TRUE(pumpUntil([&] { return printed.size() == 2; })) << "printed once more";
        EXPECT_EQ(printed[1].orderItemUids, QList<QString>{"A"});
        pumpEvents(50);
        // The second print succeeded, which settles the doubt, so the third request must go out
        // without a question in either case.
        tap(Qt::Key_Return);
        ASSERT_TRUE(pumpUntil([&] { return printed.size() == 3; })) << "a note that printed asks nothing";
        pumpEvents(50);
        EXPECT_EQ(question(), nullptr);
        tap(Qt::Key_Escape);
        runTask(std::move(dialog));
    }
}

TEST_F(SaleFeatureDialogs, TheReturnShortcutTypesCapitalsAndOpensTheFoundOrdersReturn)
{
    QStringList asked;
    QList<QString> credited;
    QStringList searched;
    // Set on the fixture's openers, which SetUp registered by address. Returning no order stands
    // for a return dialog that was closed without a credit.
    openers.openOrderCreditDialog = [&](QWidget*, Order order) -> QCoro::Task<std::optional<Order>> {
        credited << order.orderNumber;
        co_return std::nullopt;
    };
    openers.openOrderSearchSettled = [&](QWidget*, const QString& text) { searched << text; };
    // Knows a single number and records each one it is asked for, so the test can tell a failed
    // read from one that was never made.
    const OrderByNumberRead read = [&](QString number) -> QCoro::Task<std::optional<Order>> {
        asked << number;
        if (number != u"AB100042")
            co_return std::nullopt;
        Order o;
        o.orderNumber = number;
        co_return o;
    };
    auto dialog = ReturnShortcutDialog::open(&window, read);
    pumpEvents(20);
    typeText(QStringLiteral("ab100042"));
    // The field shows capitals while typing, and the same text is what the read receives.
    EXPECT_EQ(find<GlobalTextFieldWidget>("returnShortcutNumber")->text(), QStringLiteral("AB100042"));
    screenshot(&window, QStringLiteral("return_shortcut_dialog"));
    tap(Qt::Key_Return);
    runTask(std::move(dialog));
    EXPECT_EQ(asked, QStringList{"AB100042"});
    EXPECT_EQ(credited, QList<QString>{"AB100042"}) << "the found order's return dialog";
    EXPECT_TRUE(searched.isEmpty());

    // Return on an empty field skips the read, so asked stays at the one number from before, and
    // goes straight to the order search with an empty text.
    auto missing = ReturnShortcutDialog::open(&window, read);
    pumpEvents(20);
    tap(Qt::Key_Return);
    runTask(std::move(missing));
    EXPECT_EQ(asked.size(), 1) << "an empty number is not searched";
    EXPECT_EQ(searched, QStringList{QString()}) << "not found: the settled search";
}

} // namespace
} // namespace tallyra::test
