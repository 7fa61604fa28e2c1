/*
 * Builds the customer, information, deviation and handling sections of an order, and the small
 * order widgets beside them, and checks the texts, chips and buttons they show. A test patches a
 * fixture order with JSON, hands it to a section and puts the section in the window through
 * place(), which returns the widget for inspection. Clicks are followed to their effect: the
 * clipboard, a banner, a dialog or a callback. Dialog openers are registered with AppRoot as
 * pointers to local objects, so a test that sets them clears them before it ends.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include "features/address_form/address_form_widget.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/orders/sections/order_action_button.h"
#include "features/orders/sections/order_customer_section.h"
#include "features/orders/sections/order_deviations_section.h"
#include "features/orders/sections/order_info_section.h"
#include "features/orders/sections/order_section_parts.h"
#include "l10n/localization_scope.h"
#include "order_section_fixtures.h"
#include "order_section_view_fixture.h"
#include "widgets/buttons.h"
#include "widgets/global_dialog.h"
#include "widgets/list_tiles.h"
#include "widgets/notes.h"
#include "widgets/rich_text.h"
#include "widgets/small_views.h"

using namespace tallyra;
using tallyra::test::orderSectionOrder;
using tallyra::test::orderSectionRecords;

namespace {

// Adds two helpers to the shared section fixture: one builds the customer section from an order,
// the other clicks a text that copies itself.
class OrderCustomerInfoTest : public test::OrderSectionViewTest {
protected:
    // Copies the customer fields of the order into the section's options. With the defaults the
    // section gets an empty callback and no note, which makes it read-only; passing onAdd is what
    // brings the add button.
    GlobalOrderCustomerSectionWidget* customerSection(const Order& order, std::function<void()> onAdd = {},
                                                      std::optional<QString> note = std::nullopt)
    {
        return place(new GlobalOrderCustomerSectionWidget({.customerUid = order.customerUid,
                                                           .customerAddress = order.customerAddress,
                                                           .customerContact = order.customerContact,
                                                           .customerNote = std::move(note),
                                                           .onAddCustomer = std::move(onAdd)}));
    }
    // Clicks the middle of a view's text.
    static void clickText(QWidget* view)
    {
        // Some of the views wrap a RichTextView that takes the click, others are the text
        // themselves, so the inner one is preferred when it exists.
        QWidget* target = view->findChild<RichTextView*>() ? view->findChild<RichTextView*>() : view;
        // The click lands 4 pixels from the left edge and not in the centre, because a short text
        // in a wide view leaves the centre empty.
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(4, target->height() / 2));
    }
};

TEST_F(OrderCustomerInfoTest, BlankAddressCountsAsNoCustomer)
{
    // Blanks everywhere: no customer, whether the add button is offered or not.
    const Order order =
        orderSectionOrder({{"customerAddress", {{"address", "  "}, {"city", " "}, {"displayName", ""}}}});
    // An address of spaces and empty strings is no guest. The rest of the test rests on this, so
    // it stops here if the rule fails.
    ASSERT_FALSE(GlobalOrderCustomerSectionWidget::hasGuestCustomer(order.customerUid, order.customerAddress));

    // Without a callback the section can only state that there is no customer: the text is there
    // and the button is not.
    auto* readOnly = customerSection(order);
    EXPECT_EQ(readOnly->guestChip(), nullptr);
    EXPECT_EQ(readOnly->nameText(), nullptr);
    ASSERT_NE(readOnly->noCustomerText(), nullptr);
    EXPECT_EQ(static_cast<QLabel*>(readOnly->noCustomerText())->text(), QStringLiteral("No customer"));
    EXPECT_EQ(readOnly->addCustomerButton(), nullptr);

    int added = 0;
    // With a callback the button takes the place of the text, so the two are never shown together
    // in these cases.
    auto* withAdd = customerSection(order, [&] { ++added; });
    EXPECT_EQ(withAdd->noCustomerText(), nullptr);
    ASSERT_NE(withAdd->addCustomerButton(), nullptr);
    EXPECT_EQ(withAdd->addCustomerButton()->text(), QStringLiteral("Add customer"));
    QTest::mouseClick(withAdd->addCustomerButton(), Qt::LeftButton);
    EXPECT_EQ(added, 1);
}

TEST_F(OrderCustomerInfoTest, GuestOpensTheReadOnlyAddressFormTitledWithTheName)
{
    // The order has an address with a name but no customerUid in the patch, which is what makes it
    // a guest. Compare the next test, where a uid is given.
    const Order order = orderSectionOrder({{"customerAddress",
                                            {{"firstname", "Eva"},
                                             {"lastname", "Lund"},
                                             {"displayName", "Eva Lund"},
                                             {"address", "Kirkeveien 3"},
                                             {"postalCode", "0368"},
                                             {"city", "Oslo"}}}});
    int infoOpened = 0;
    // AppRoot keeps only the pointer to this local object, so the registration is taken back in
    // the last line of the test.
    FeatureDialogOpeners openers;
    // Counts calls to the dialog for registered customers. A guest has no customer record to open,
    // so the count must stay 0.
    openers.openCustomerInfoDialog = [&](QWidget*, const QString&) { ++infoOpened; };
    AppRoot::self().replace<FeatureDialogOpeners>(&openers);

    auto* section = customerSection(order);
    ASSERT_NE(section->guestChip(), nullptr);
    EXPECT_TRUE(section->guestChip()->isVisibleTo(&window));
    ASSERT_NE(section->openButton(), nullptr);
    QTest::mouseClick(section->openButton(), Qt::LeftButton);
    // The dialog is not there as soon as the click returns, so events are handled until one layer
    // is open. The assertion after it ends the test before a dialog that never came is looked up.
    test::pumpUntil([&] { return layers() == 1; });
    ASSERT_EQ(layers(), 1);
    auto* dialog = window.findChild<GlobalDialog*>();
    ASSERT_NE(dialog, nullptr);
    // The title is the guest's display name, taken from the address of the order.
    EXPECT_EQ(dialog->options().dialogTitle, QStringLiteral("Eva Lund"));
    EXPECT_NE(dialog->findChild<AddressFormWidget*>(), nullptr);
    EXPECT_EQ(infoOpened, 0);
    AppRoot::self().replace<FeatureDialogOpeners>(nullptr);
}

TEST_F(OrderCustomerInfoTest, RegisteredCustomerOpensTheCustomerInformation)
{
    // The uid decides: although the order also carries an address with a name, the customer is not
    // shown as a guest.
    const Order order =
        orderSectionOrder({{"customerUid", "customer-demo-1"},
                           {"customerAddress", {{"displayName", "Ingrid Solberg"}, {"mobile", "+4791111111"}}}});
    QString opened;
    FeatureDialogOpeners openers;
    // Stores the uid that was passed on, which shows both that the opener ran and that it got the
    // customer of this order.
    openers.openCustomerInfoDialog = [&](QWidget*, const QString& uid) { opened = uid; };
    AppRoot::self().replace<FeatureDialogOpeners>(&openers);
    auto* section = customerSection(order);
    EXPECT_EQ(section->guestChip(), nullptr);
    QTest::mouseClick(section->openButton(), Qt::LeftButton);
    EXPECT_EQ(opened, QStringLiteral("customer-demo-1"));
    // The section opens nothing of its own; the registered opener alone is responsible for the
    // dialog.
    EXPECT_EQ(layers(), 0);
    AppRoot::self().replace<FeatureDialogOpeners>(nullptr);
}

// One row of contact data and the texts expected from it. The address is the same in all rows, and
// an empty string means that the contact lacks that value.
struct ContactRuleCase {
    const char* name;
    const char* contactName;
    const char* contactMobile;
    const char* shownName;
    const char* shownMobile; // as a person reads it; the stored value is E.164
};

// The contact's mobile is used only when the contact has a name as well. In the second row 922 22
// 222 is present but the name is empty, so the address's 933 33 333 shows; in the third the name
// is added, but the address's number fills in for the missing one.
const ContactRuleCase kOrderContactRuleCases[] = {
    {"contact with name and mobile", "Per Hansen", "+4792222222", "Nordmarka Sykkelklubb - Per Hansen", "922 22 222"},
    {"contact without name keeps the address's mobile", "", "+4792222222", "Nordmarka Sykkelklubb", "933 33 333"},
    {"contact without mobile", "Per Hansen", "", "Nordmarka Sykkelklubb - Per Hansen", "933 33 333"},
};

TEST_F(OrderCustomerInfoTest, ContactNameAndMobileRules)
{
    for (const ContactRuleCase& c : kOrderContactRuleCases) {
        SCOPED_TRACE(c.name);
        const Order order = orderSectionOrder(
            {{"customerUid", "customer-demo-3"},
             {"customerAddress", {{"displayName", "Nordmarka Sykkelklubb"}, {"mobile", "+4793333333"}}},
             {"customerContact", {{"displayName", c.contactName}, {"mobile", c.contactMobile}}}});
        auto* section = customerSection(order);
        // The contact's name follows the customer's after a hyphen. Without a contact name the
        // hyphen is left out too, so nothing trails after "Nordmarka Sykkelklubb".
        EXPECT_EQ(section->nameText()->text(), QString::fromUtf8(c.shownName));
        ASSERT_NE(section->mobileText(), nullptr);
        EXPECT_EQ(section->mobileText()->text(), QString::fromUtf8(c.shownMobile));
    }
}

TEST_F(OrderCustomerInfoTest, AddressShowsTwoLinesAndCopiesOneLine)
{
    // The e-mail is two spaces, so the test covers a value that is present but blank along with
    // the full address.
    const Order twoLines = orderSectionOrder({{"customerUid", "customer-demo-1"},
                                              {"customerAddress",
                                               {{"displayName", "Ingrid Solberg"},
                                                {"address", "Storgata 1"},
                                                {"postalCode", "0155"},
                                                {"city", "Oslo"},
                                                {"email", "  "}}}});
    auto* section = customerSection(twoLines);
    EXPECT_EQ(section->emailText(), nullptr) << "a blank e-mail is no e-mail";
    ASSERT_NE(section->addressText(), nullptr);
    // The street takes the first line, and postal code and city share the second.
    EXPECT_EQ(section->addressText()->text(), QStringLiteral("Storgata 1\n0155 Oslo"));
    clickText(section->addressText());
    // The copied text has a space where the view has a line break, so it can be pasted into a
    // field of a single line.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Storgata 1 0155 Oslo"));
    EXPECT_EQ(bannerText(), QStringLiteral("Address copied"));

    // With only a city there is one line, without an empty street line above it or a space for the
    // missing postal code, and the copied text equals the shown one.
    const Order cityOnly = orderSectionOrder({{"customerAddress", {{"city", "Bergen"}}}});
    auto* guest = customerSection(cityOnly);
    ASSERT_NE(guest->addressText(), nullptr);
    EXPECT_EQ(guest->addressText()->text(), QStringLiteral("Bergen"));
    EXPECT_EQ(guest->addressText()->copyText(), QStringLiteral("Bergen"));
}

TEST_F(OrderCustomerInfoTest, NameCopiesWithItsBannerAndTheNoteIsInternalWithoutEdit)
{
    // The name contains tags to prove that it is treated as plain text. A view that read it as
    // markup would show a bold "Ingrid" and lose the tags.
    const Order order = orderSectionOrder(
        {{"customerUid", "customer-demo-1"},
         {"customerAddress", {{"displayName", "<b>Ingrid</b> Solberg"}, {"email", "ingrid@example.no"}}}});
    auto* section = customerSection(order, {}, QStringLiteral("Pays by invoice only"));
    EXPECT_EQ(section->nameText()->textView()->text(), QStringLiteral("<b>Ingrid</b> Solberg"));
    clickText(section->nameText());
    // The clipboard gets the tags too, so copying returns the name exactly as it is stored.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("<b>Ingrid</b> Solberg"));
    EXPECT_EQ(bannerText(), QStringLiteral("Name copied"));
    // The counterpart of the blank e-mail in the previous test: a real address does get its own
    // view.
    ASSERT_NE(section->emailText(), nullptr);
    ASSERT_NE(section->noteView(), nullptr);
    // The customer section shows the note without offering to change it, so there is no edit
    // button to find.
    EXPECT_EQ(section->noteView()->editButton(), nullptr);
    EXPECT_EQ(section->noteView()->noteText()->toPlainText(), QStringLiteral("Pays by invoice only"));

    // A note of spaces counts as no note, and the whole note view is left out instead of an empty
    // box.
    auto* blankNote = customerSection(order, {}, QStringLiteral("   "));
    EXPECT_EQ(blankNote->noteView(), nullptr);
}

// Lists the ten rows that the next two tests ask for. The count of shown rows in the first of them
// depends on this length.
QList<GlobalOrderInfoRow> allInfoRows()
{
    return {GlobalOrderInfoRow::orderNumber, GlobalOrderInfoRow::paymentState, GlobalOrderInfoRow::deliveryState,
            GlobalOrderInfoRow::total,       GlobalOrderInfoRow::prePaid,      GlobalOrderInfoRow::seller,
            GlobalOrderInfoRow::created,     GlobalOrderInfoRow::store,        GlobalOrderInfoRow::validUntil,
            GlobalOrderInfoRow::externalIds};
}

TEST_F(OrderCustomerInfoTest, InfoRowsHiddenByTheirRules)
{
    // No completed pre-payment, an order (not an offer) with a validity, identifiers without values,
    // and seller and store empty.
    const Order order = orderSectionOrder({{"validUntil", "2026-04-01T10:00:00.000Z"},
                                           {"tenantUserDisplayName", ""},
                                           {"storeName", ""},
                                           {"externalIds", {{{"key", "webshop"}, {"value", ""}}}}});
    auto* section = place(new GlobalOrderInfoSectionWidget(order, allInfoRows()));
    // Asking for a row is not enough to get it: these three were requested, but the order has
    // nothing valid to show in them. The validity date is set, yet it counts only for an offer.
    EXPECT_EQ(section->rowView(GlobalOrderInfoRow::prePaid), nullptr);
    EXPECT_EQ(section->rowView(GlobalOrderInfoRow::validUntil), nullptr);
    EXPECT_EQ(section->rowView(GlobalOrderInfoRow::externalIds), nullptr);
    // Seller and store follow another rule than the three above: the row stays, with an empty
    // value, when the name is empty.
    for (GlobalOrderInfoRow row : {GlobalOrderInfoRow::seller, GlobalOrderInfoRow::store}) {
        auto* shown = qobject_cast<OrderSectionRow*>(section->rowView(row));
        ASSERT_NE(shown, nullptr) << memberName(row).toStdString();
        EXPECT_EQ(static_cast<QLabel*>(shown->valueView())->text(), QString());
    }
    // Ten rows asked for, less pre-payment, validity and external identifiers, leaves 7.
    EXPECT_EQ(section->shownRows().size(), 7);

    // The caller's order is kept.
    auto* two =
        place(new GlobalOrderInfoSectionWidget(order, {GlobalOrderInfoRow::store, GlobalOrderInfoRow::orderNumber}));
    ASSERT_EQ(two->shownRows().size(), 2);
    // The store comes first because the caller named it first, although allInfoRows() has the
    // order number ahead of it.
    EXPECT_EQ(two->shownRows().at(0), two->rowView(GlobalOrderInfoRow::store));
}

TEST_F(OrderCustomerInfoTest, InfoRowsShownByTheirRules)
{
    // Gives each of the three conditional rows what it needs: the type OFFER with a date, a
    // pre-payment, and identifiers with values.
    const Order offer = orderSectionOrder(
        {{"type", "OFFER"},
         {"validUntil", "2026-04-01T10:00:00.000Z"},
         {"settlements",
          orderSectionRecords(
              "settlement",
              {{{"settlementCode", "PREPAYMENT"}, {"settlementName", "Pre-payment"}, {"amount", -50000}}})},
         {"externalIds",
          {{{"key", "webshop"}, {"value", "W-1001"}, {"visibility", "INTERNAL"}},
           {{"key", "erp"}, {"label", "ERP order"}, {"value", "E-77"}, {"visibility", "EXTERNAL"}}}}});
    // The settlement is recorded as -50000 while the total pre-paid comes out as +50000. The
    // assertion guards the row below, where 50000 øre shows as "500,00".
    ASSERT_EQ(offer.totalPrePaidAmount(), 50000);
    auto* section = place(new GlobalOrderInfoSectionWidget(offer, allInfoRows()));
    auto* prePaid = qobject_cast<OrderSectionRow*>(section->rowView(GlobalOrderInfoRow::prePaid));
    ASSERT_NE(prePaid, nullptr);
    EXPECT_EQ(static_cast<QLabel*>(prePaid->valueView())->text(), QStringLiteral("500,00"));
    auto* valid = qobject_cast<OrderSectionRow*>(section->rowView(GlobalOrderInfoRow::validUntil));
    ASSERT_NE(valid, nullptr);
    // The stored time is 10:00 UTC and the row shows 12:00, so it is turned into local time, two
    // hours ahead of UTC on 1 April.
    EXPECT_EQ(static_cast<QLabel*>(valid->valueView())->text(), QStringLiteral("01.04.2026 12:00"));
    QWidget* ids = section->rowView(GlobalOrderInfoRow::externalIds);
    ASSERT_NE(ids, nullptr);
    const QList<GlobalExternalIdValueWidget*> values = ids->findChildren<GlobalExternalIdValueWidget*>();
    ASSERT_EQ(values.size(), 2);
    // The visibility decides on the chip: the INTERNAL identifier is marked, the EXTERNAL one is
    // not.
    EXPECT_NE(values.at(0)->internalChip(), nullptr);
    EXPECT_EQ(values.at(1)->internalChip(), nullptr);
    const QList<OrderSectionRow*> idRows = ids->findChildren<OrderSectionRow*>();
    // The key serves as the label when the identifier has none of its own, as with "webshop". The
    // second has both, and "ERP order" wins over "erp".
    EXPECT_EQ(idRows.at(0)->labelView()->text(), QStringLiteral("webshop"));
    EXPECT_EQ(idRows.at(1)->labelView()->text(), QStringLiteral("ERP order"));
}

TEST_F(OrderCustomerInfoTest, PaymentRowTellsAnUnpaidInvoiceFromAPaidOrder)
{
    using api::Json;
    // The chip texts are compared in English, so the language is switched for this test and
    // restored at the end; the setting is shared by the whole process.
    const QString language = LocalizationScope::instance().appLanguageCode();
    LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
    const Json cash = {{"settlementCode", "CASH"}, {"settlementName", "Kontant"}, {"amount", 50000}};
    // An invoice of 79900 of which 0 has been paid. The next one differs only in a paymentAmount
    // equal to the amount, and that alone separates an open invoice from a settled one.
    const Json unpaidInvoice = {
        {"settlementCode", "INVOICE"}, {"settlementName", "Faktura"}, {"amount", 79900}, {"paymentAmount", 0}};
    const Json paidInvoice = {
        {"settlementCode", "INVOICE"}, {"settlementName", "Faktura"}, {"amount", 79900}, {"paymentAmount", 79900}};
    // The settle state is COMPLETE in the first three rows, so it cannot tell a paid order from
    // one with an open invoice; the settlements have to. One unpaid invoice is enough to turn the
    // chip amber, even beside a cash payment.
    const struct {
        const char* what;
        const char* settleState;
        QList<Json> settlements;
        const char* chip;
        OrderSectionChipTone tone;
    } cases[] = {
        {"paid in cash", "COMPLETE", {cash}, "Paid", OrderSectionChipTone::green},
        {"part cash, the rest on an open invoice",
         "COMPLETE",
         {cash, unpaidInvoice},
         "Unpaid invoices",
         OrderSectionChipTone::amber},
        {"an invoice the customer has paid", "COMPLETE", {paidInvoice}, "Paid", OrderSectionChipTone::green},
        {"a part payment", "IN_PROGRESS", {cash}, "Ongoing", OrderSectionChipTone::neutral},
    };
    for (const auto& c : cases) {
        Json list = Json::array();
        // Each patch is laid over a full settlement record, so the cases name just the fields that
        // matter to them.
        for (const Json& patch : c.settlements)
            list.push_back(test::orderSectionRecord("settlement", patch));
        const Order order = orderSectionOrder({{"settleState", c.settleState}, {"settlements", list}});
        auto* section = place(new GlobalOrderInfoSectionWidget(order, {GlobalOrderInfoRow::paymentState}));
        auto* row = qobject_cast<OrderSectionRow*>(section->rowView(GlobalOrderInfoRow::paymentState));
        ASSERT_NE(row, nullptr) << c.what;
        auto* chip = qobject_cast<GlobalChipWidget*>(row->valueView());
        ASSERT_NE(chip, nullptr) << c.what;
        ASSERT_NE(chip->findChild<QLabel*>(), nullptr) << c.what;
        EXPECT_EQ(chip->findChild<QLabel*>()->text(), QString::fromLatin1(c.chip)) << c.what;
        // The colour is compared through the tone, so a change of palette does not break the test
        // but a wrong tone does.
        EXPECT_EQ(chip->fillColor(), orderSectionChipBackground(c.tone)) << c.what;
    }
    LocalizationScope::instance().setAppLanguageCode(language);
}

TEST_F(OrderCustomerInfoTest, DeviationRowsNameTheirLines)
{
    // The first deviation names a line that is not in the order and one that is; the second names
    // only the missing line and has an empty description.
    const Order order = orderSectionOrder(
        {{"items",
          orderSectionRecords(
              "item",
              {{{"orderItemUid", "line-cable"}, {"name", "Cable"}, {"sku", "AB-12"}, {"quantityOrdered", 200}}})},
         {"deviations",
          {{{"type", "STOCK_IS_MISSING"},
            {"orderItemUids", {"line-gone", "line-cable"}},
            {"openedAt", "2026-03-02T10:00:00.000Z"},
            {"description", "Not on the shelf"}},
           {{"type", "DELIVERY_DATE_LATE"},
            {"orderItemUids", {"line-gone"}},
            {"openedAt", "2026-03-02T10:00:00.000Z"},
            {"description", ""}}}}});
    auto* section = place(new GlobalOrderDeviationsSectionWidget(order));
    ASSERT_FALSE(section->isEmptySection());
    // The description comes first, then one text for each line that was found. "line-gone" is
    // skipped without a trace, and the ordered quantity 200 shows as 2 pcs because quantities are
    // kept in hundredths.
    EXPECT_EQ(section->rowTexts(0),
              (QStringList{QStringLiteral("Not on the shelf"), QStringLiteral("2 pcs · Cable · AB-12")}));
    EXPECT_EQ(section->rowTexts(1), QStringList()) << "a missing line and no description leave the chip alone";
    ASSERT_EQ(section->chips().size(), 2);
    // Even when nothing else can be said about a deviation, its chip still names the type.
    EXPECT_FALSE(section->chips().at(1)->text().isEmpty());
    EXPECT_FALSE(section->chips().at(1)->showsIcon());

    // An order without deviations makes the section report itself empty and hide, so it takes no
    // room in the column.
    auto* none = place(new GlobalOrderDeviationsSectionWidget(orderSectionOrder()));
    EXPECT_TRUE(none->isEmptySection());
    EXPECT_FALSE(none->isVisibleTo(&window));
    // A chip made without a type falls back to the general word.
    EXPECT_EQ(GlobalOrderDeviationChipWidget().text(), QStringLiteral("Deviation"));
}

TEST_F(OrderCustomerInfoTest, FramedDeviationsStayWithinAQuarterOfTheWindowAndScroll)
{
    api::Json deviations = api::Json::array();
    // Twelve deviations are more than a quarter of the window can hold, which forces the section
    // to its limit.
    for (int i = 0; i < 12; ++i)
        deviations.push_back({{"type", "DELIVERY_DATE_LATE"},
                              {"orderItemUids", api::Json::array()},
                              {"openedAt", "2026-03-02T10:00:00.000Z"},
                              {"description", "Waiting for the supplier, number " + std::to_string(i)}});
    auto* framed = place(new GlobalOrderDeviationsFramedSectionWidget(orderSectionOrder({{"deviations", deviations}})));
    finishColumn();
    test::pumpEvents(40);
    EXPECT_LE(framed->height(), window.height() / 4);
    // The lower bound keeps a collapsed section from passing, since a height of 0 would also be
    // within a quarter.
    EXPECT_GT(framed->height(), 40);
    auto* area = framed->findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    // A scroll bar maximum above 0 means that the content is taller than the visible area, so the
    // remaining deviations can be reached by scrolling.
    EXPECT_GT(area->verticalScrollBar()->maximum(), 0);
    // The limit must follow the window: at a height of 1000 it becomes 1000 / 4 = 250. The lower
    // bound of 180 checks that the section makes use of the larger room.
    window.resize(1280, 1000);
    test::pumpEvents(40);
    EXPECT_LE(framed->height(), 250);
    EXPECT_GT(framed->height(), 180);
}

TEST_F(OrderCustomerInfoTest, HandlingsAndActionTiles)
{
    const Order order = orderSectionOrder({{"orderhandlings",
                                            {{{"active", true},
                                              {"createdAt", "2026-03-02T09:00:00.000Z"},
                                              {"createdBy", "user-1"},
                                              {"description", ""},
                                              {"handlingUid", "handling-demo-assembly"},
                                              {"lastModifiedAt", "2026-03-02T09:00:00.000Z"},
                                              {"lastModifiedBy", "user-1"},
                                              {"name", "Sykkelmontering"},
                                              {"orderHandlingUid", "oh-1"},
                                              {"state", "IN_PROGRESS"}}}}});
    auto* handlings = place(new GlobalOrderHandlingsSectionWidget(order.orderhandlings));
    EXPECT_FALSE(handlings->isEmptySection());
    auto* name = find<QLabel>(QStringLiteral("orderHandlingName"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("Sykkelmontering"));
    // An empty list of handlings gives an empty section, like the deviations above.
    EXPECT_TRUE(place(new GlobalOrderHandlingsSectionWidget({}))->isEmptySection());

    // All three buttons report to this one list, so it shows what was pressed, in which order, and
    // that nothing else got through.
    QList<OrderActionENUM> pressed;
    auto* del =
        place(new OrderActionButtonWidget(OrderActionENUM::delete_, [&](OrderActionENUM a) { pressed.append(a); }));
    // The last argument disables the button. It gets the same callback as the others, so a press
    // that slipped through would be recorded.
    auto* delDisabled = place(new OrderActionButtonWidget(
        OrderActionENUM::delete_, [&](OrderActionENUM a) { pressed.append(a); }, true));
    auto* park =
        place(new OrderActionButtonWidget(OrderActionENUM::park, [&](OrderActionENUM a) { pressed.append(a); }));
    // Red marks an action that destroys something and can be used now: the disabled delete button
    // loses the colour, and parking never has it.
    EXPECT_EQ(del->tile()->foregroundColor(), destructiveRed());
    EXPECT_NE(delDisabled->tile()->foregroundColor(), destructiveRed());
    EXPECT_NE(park->tile()->foregroundColor(), destructiveRed());
    EXPECT_EQ(del->tile()->options().title, QStringLiteral("Delete"));
    EXPECT_EQ(park->tile()->options().title, QStringLiteral("Park for later"));
    QTest::mouseClick(park->tile(), Qt::LeftButton);
    QTest::mouseClick(delDisabled->tile(), Qt::LeftButton);
    // Return acts on the focused tile, so the focus is set first. The mouse click before it went
    // to the disabled tile.
    park->tile()->setFocus();
    test::tap(Qt::Key_Return);
    // The two entries are the mouse click and the Return key on the park tile. The click on the
    // disabled delete tile between them left nothing.
    EXPECT_EQ(pressed, (QList<OrderActionENUM>{OrderActionENUM::park, OrderActionENUM::park}));
}

TEST_F(OrderCustomerInfoTest, OtherOrderLinkWithPrefixAndOpenButton)
{
    int taps = 0;
    // Given only a number, the widget shows it bare and has no button, because there is nothing to
    // call.
    auto* plain = place(new GlobalOtherOrderInfoWidget(QStringLiteral("70012")));
    // The flag adds the words "on order" before the number, and the callback brings the open
    // button; here both are given together.
    auto* linked = place(new GlobalOtherOrderInfoWidget(QStringLiteral("70012"), true, [&] { ++taps; }));
    EXPECT_EQ(plain->shownText(), QStringLiteral("70012"));
    EXPECT_EQ(plain->openButton(), nullptr);
    EXPECT_EQ(linked->shownText(), QStringLiteral("on order 70012"));
    QTest::mouseClick(linked->openButton(), Qt::LeftButton);
    EXPECT_EQ(taps, 1);
}

} // namespace
