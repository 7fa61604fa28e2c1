/*
 * Exercises the add-on, gift card, return shortcut and exchange note cubits without showing a
 * widget. A test builds its cubit over lambda backends that write down their arguments, calls the
 * handlers a dialog would call, then compares the cubit's state with the recorded calls. Loading
 * that the cubit starts by itself is given time with settle(), while handlers that return a task
 * are run through runTask(). The recording lists are captured by reference or pointer, so they are
 * declared before the cubit that writes to them.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "data/models/order/order_requests.h"
#include "discount_test_support.h"
#include "features/orders/exchange_note/exchange_note_print_cubit.h"
#include "features/sale/addons/order_item_addons_cubit.h"
#include "features/sale/giftcard/giftcard_create_cubit.h"
#include "features/sale/return_shortcut/return_shortcut_dialog_cubit.h"
#include "l10n/app_localizations.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"

namespace tallyra::test {
namespace {

OrderItemAddon lineAddon(const QString& uid, ProductLinkTypeENUM type, qint64 price = 10000)
{
    OrderItemAddon a;
    a.productUid = uid;
    a.productLinkType = type;
    a.name = QStringLiteral("Add-on ") + uid;
    a.price = price;
    return a;
}

// The loader answers with a copy of `offered` and suspends nowhere, so one settle() after creation
// is enough to see the result. `calls` may be null when a test has no interest in the arguments;
// otherwise the list has to outlive the cubit, because the loader keeps the bare pointer.
std::shared_ptr<OrderItemAddonsCubit> addonsCubit(QList<OrderItemAddon> offered, bool hasInsurance,
                                                  QStringList* calls = nullptr)
{
    OrderItem line;
    line.orderItemUid = QStringLiteral("line-1");
    auto cubit = OrderItemAddonsCubit::create(
        [offered, calls](QString item, QString order, QString store,
                         QString tenant) -> QCoro::Task<QList<OrderItemAddon>> {
            // Written in the loader's own parameter order: item, order, store, tenant. The cubit
            // is created with the store before the order, so two swapped uids would show up in the
            // joined text.
            if (calls)
                *calls << QStringList{item, order, store, tenant}.join(u' ');
            QList<OrderItemAddon> copy = offered;
            co_return copy;
        },
        QStringLiteral("store-a"), QStringLiteral("order-a"), line, hasInsurance, QStringLiteral("tenant-a"));
    return cubit;
}

TEST(SaleLineAddons, OneInsuranceAtMostAndTheCountCountsIt)
{
    const OrderItemAddon i1 = lineAddon("i1", ProductLinkTypeENUM::insurance);
    const OrderItemAddon i2 = lineAddon("i2", ProductLinkTypeENUM::insurance);
    const OrderItemAddon acc = lineAddon("acc", ProductLinkTypeENUM::accessory);
    const OrderItemAddon svc = lineAddon("svc", ProductLinkTypeENUM::service);
    QStringList calls;
    auto cubit = addonsCubit({i1, i2, acc, svc}, false, &calls);
    tallyra::test::settle();
    // Comparing the whole list also proves that creating the cubit loads the add-ons exactly once.
    EXPECT_EQ(calls, QStringList{"line-1 order-a store-a tenant-a"});
    ASSERT_TRUE(cubit->state().availableAddons.isComplete());
    EXPECT_EQ(cubit->state().availableInsurances(), (QList<OrderItemAddon>{i1, i2}));
    cubit->onInsuranceSelected(i1);
    cubit->onInsuranceSelected(i2);
    EXPECT_EQ(cubit->state().selectedInsurance, i2) << "a second insurance replaces the first";
    cubit->onAccessorySelected(acc);
    cubit->onServiceSelected(svc);
    // Three, not four: the insurance was chosen twice but fills one slot, and the accessory and
    // the service add one each.
    EXPECT_EQ(cubit->state().selectedProductsCount(), 3);
    cubit->onInsuranceSelected(i2);
    EXPECT_FALSE(cubit->state().selectedInsurance) << "choosing the chosen one again clears it";
    // A second click takes the accessory out again. With the insurance cleared above, the service
    // is the single choice left in the result.
    cubit->onAccessorySelected(acc);
    const OrderItemAddonsDialogResult result = cubit->state().selectionResult();
    EXPECT_EQ(result.services, QList<OrderItemAddon>{svc});
    EXPECT_FALSE(result.isEmpty());
    cubit->onServiceSelected(svc);
    EXPECT_TRUE(cubit->state().selectionResult().isEmpty()) << "nothing chosen is an empty result, not none";
}

TEST(SaleLineAddons, NoInsuranceWhenOneIsActiveAndOtherLinkTypesHidden)
{
    struct AddonOfferCase {
        const char* name;
        QList<OrderItemAddon> offered;
        bool hasInsurance;
        int insurances, accessories, services;
        bool anything;
    };
    // The numbers are the expected insurances, accessories and services, then whether anything can
    // be offered at all. In the first case i1 is dropped because the line is already insured,
    // which leaves 0, 1, 0 and still something to offer. In the second the same rule empties the
    // offer, so the last value turns false although the backend did answer with an add-on.
    const AddonOfferCase cases[] = {
        {"an active insurance hides the insurances",
         {lineAddon("i1", ProductLinkTypeENUM::insurance), lineAddon("a1", ProductLinkTypeENUM::accessory)},
         true,
         0,
         1,
         0,
         true},
        {"only insurances, one active: none available",
         {lineAddon("i1", ProductLinkTypeENUM::insurance)},
         true,
         0,
         0,
         0,
         false},
        {"alternatives, spare parts, freight and unknown link types never show",
         {lineAddon("alt", ProductLinkTypeENUM::alternative), lineAddon("sp", ProductLinkTypeENUM::sparePart),
          lineAddon("fr", ProductLinkTypeENUM::freightService), lineAddon("x", ProductLinkTypeENUM::unknown)},
         false,
         0,
         0,
         0,
         false},
        {"everything offered",
         {lineAddon("i1", ProductLinkTypeENUM::insurance), lineAddon("a1", ProductLinkTypeENUM::accessory),
          lineAddon("a2", ProductLinkTypeENUM::accessory), lineAddon("s1", ProductLinkTypeENUM::service),
          lineAddon("alt", ProductLinkTypeENUM::alternative)},
         false,
         1,
         2,
         1,
         true},
    };
    for (const AddonOfferCase& c : cases) {
        auto cubit = addonsCubit(c.offered, c.hasInsurance);
        tallyra::test::settle();
        const OrderItemAddonsState& s = cubit->state();
        EXPECT_EQ(s.availableInsurances().size(), c.insurances) << c.name;
        EXPECT_EQ(s.availableAccessories().size(), c.accessories) << c.name;
        EXPECT_EQ(s.availableServices().size(), c.services) << c.name;
        EXPECT_EQ(s.hasAnyAvailableAddons(), c.anything) << c.name;
    }
}

// The arguments of one lookup. The CVC and the code stay optional here so that a test can tell
// "sent as none" from "sent as an empty text".
struct GiftcardLookupCall {
    std::optional<QString> cvc;
    std::optional<ExtendedGiftcardExtensionCodeENUM> code;
    QString cardNumber, storeUid, tenantUid;
};

TEST(SaleGiftcardInput, APayexCardIsLookedUpWithItsCodeAndCvcAndAFailureIsKept)
{
    QList<GiftcardLookupCall> calls;
    // Captured by reference, so the same cubit can first be refused and later be answered.
    bool fail = true;
    auto cubit = GiftcardCreateCubit::create(
        [&](std::optional<QString> cvc, std::optional<ExtendedGiftcardExtensionCodeENUM> code, QString number,
            QString store, QString tenant) -> QCoro::Task<GiftcardDetails> {
            // Recorded before the refusal is thrown, so a failed lookup counts as a call too.
            calls.append({cvc, code, number, store, tenant});
            if (fail)
                throwSaleRefusal(QStringLiteral("The CVC does not match the gift card"));
            GiftcardDetails d;
            d.cardNumber = number;
            co_return d;
        },
        true, false, QStringLiteral("store-g"), QStringLiteral("tenant-g"));
    EXPECT_TRUE(cubit->state().showCardNumberInput()) << "a PayEx card always asks for the number";
    EXPECT_TRUE(cubit->state().showCvcInput());
    runTask(cubit->onGetGiftCardDetails(QStringLiteral("481"), ExtendedGiftcardExtensionCodeENUM::payexGiftcard,
                                        QStringLiteral("9578000012")));
    // An assertion that stops the test, since the next lines index into the list.
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].cvc, QStringLiteral("481"));
    EXPECT_EQ(calls[0].code, ExtendedGiftcardExtensionCodeENUM::payexGiftcard);
    EXPECT_EQ(calls[0].cardNumber, QStringLiteral("9578000012"));
    EXPECT_EQ(calls[0].storeUid, QStringLiteral("store-g"));
    EXPECT_TRUE(cubit->state().giftcardDetails.isError());
    EXPECT_EQ(cubit->state().giftcardDetails.error, QStringLiteral("The CVC does not match the gift card"));

    fail = false;
    // The second lookup runs on the cubit that still holds the error, and so also shows that a
    // later success replaces an earlier failure.
    runTask(cubit->onGetGiftCardDetails(QString(), std::nullopt, QStringLiteral("70001234")));
    EXPECT_EQ(calls[1].cvc, std::nullopt) << "an empty CVC is sent as none";
    EXPECT_TRUE(cubit->state().giftcardDetails.isComplete());
}

TEST(SaleGiftcardInput, TheSwitchesDecideWhatIsAsked)
{
    // The lookup function is empty because this test touches the switches alone and never asks for
    // a card.
    auto cubit = GiftcardCreateCubit::create({}, false, false, QString(), QString());
    EXPECT_FALSE(cubit->state().showCardNumberInput()) << "a new platform card asks for the amount only";
    EXPECT_FALSE(cubit->state().showCvcInput());
    cubit->onUseExistingCardNumberChanged(true);
    EXPECT_TRUE(cubit->state().showCardNumberInput());
    // Switched off before the return switch is set. Otherwise the number field would already be
    // visible and the next check would prove nothing about returns.
    cubit->onUseExistingCardNumberChanged(false);
    cubit->onReturnChanged(true);
    EXPECT_TRUE(cubit->state().showCardNumberInput()) << "a returned card is named";
    EXPECT_FALSE(cubit->state().showCvcInput());
}

TEST(SaleReturnShortcut, TheNumberIsLookedUpAndAnEmptyOneIsNeverSearched)
{
    QStringList asked;
    // Three outcomes by number: 100042 finds an order, BROKEN throws, and anything else answers
    // with no order. The number is noted first, so `asked` also holds the searches that fail.
    auto cubit = ReturnShortcutDialogCubit::create([&](QString number) -> QCoro::Task<std::optional<Order>> {
        asked << number;
        if (number == u"100042") {
            Order o;
            o.orderNumber = number;
            co_return o;
        }
        if (number == u"BROKEN")
            throwSaleRefusal(QStringLiteral("The backend is unreachable"));
        co_return std::nullopt;
    });
    const AppLocalizations& l = AppLocalizations::current();
    struct ShortcutCase {
        QString typed;
        bool found;
        QString error;
    };
    // The blanks around " 100042 " are cut off before the search, as the list at the end shows. A
    // text of blanks and an empty one give the same message, built with an empty number.
    const ShortcutCase cases[] = {
        {QStringLiteral(" 100042 "), true, QString()},
        {QStringLiteral("100043"), false, l.getOrderByOrderNumberErrorText(QStringLiteral("100043"))},
        {QStringLiteral("BROKEN"), false, QStringLiteral("The backend is unreachable")},
        {QStringLiteral("   "), false, l.getOrderByOrderNumberErrorText(QString())},
        {QString(), false, l.getOrderByOrderNumberErrorText(QString())},
    };
    // One cubit serves every case in turn, so the later cases also check that the found order of
    // the first one does not linger as a complete state.
    for (const ShortcutCase& c : cases) {
        runTask(cubit->onGetOrderByOrderNumber(c.typed));
        EXPECT_EQ(cubit->state().isComplete(), c.found) << c.typed.toStdString();
        if (!c.found) {
            EXPECT_EQ(cubit->state().error, c.error) << c.typed.toStdString();
        }
    }
    EXPECT_EQ(asked, (QStringList{"100042", "100043", "BROKEN"})) << "blank numbers reach no search";
}

TEST(SaleExchangeNote, EachPrintSendsOneLineAndTheDate)
{
    QList<std::pair<QString, OrderPrintRequest>> sent;
    ExchangeNotePrintBackend backend;
    // Both print functions write to one list with a prefix, which keeps the order of the prints
    // and tells which of the two was used.
    backend.printOrder = [&](OrderPrintRequest p, QString order, QString, QString) -> QCoro::Task<void> {
        sent.append({QStringLiteral("order ") + order, p});
        co_return;
    };
    backend.printReceipt = [&](OrderPrintRequest p, QString receipt, QString, QString) -> QCoro::Task<void> {
        sent.append({QStringLiteral("receipt ") + receipt, p});
        co_return;
    };
    const QDateTime now(QDate(2026, 3, 2), QTime(14, 30));
    // Fourteen days after 2 March is 16 March. The date is passed in rather than read from the
    // system, so the result does not depend on the day the test runs.
    const QDateTime start = ExchangeNotePrintCubit::defaultValidUntil(now, 14);
    EXPECT_EQ(start.date(), QDate(2026, 3, 16));
    // Without a receipt uid the note is printed through the order. The second cubit below gets the
    // same order uid plus a receipt uid, and the receipt then wins.
    auto order = ExchangeNotePrintCubit::create(backend, "tenant-e", "order-e", "store-e", std::nullopt, start);
    EXPECT_EQ(order->state().exchangeNoteValidUntil, start) << "the default date at once";
    runTask(order->onPrintExchangeNote("line-1", "printer-1"));
    // The date is changed between two prints of the same cubit. The first request must keep 16
    // March and the second must carry 1 April, so the date is taken at the moment of printing.
    order->onDateChanged(QDateTime(QDate(2026, 4, 1), QTime(14, 30)));
    runTask(order->onPrintExchangeNote("line-2", "printer-1"));
    auto receipt = ExchangeNotePrintCubit::create(backend, "tenant-e", "order-e", "store-e", "receipt-e", start);
    runTask(receipt->onPrintExchangeNote("line-3", "printer-1"));
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[0].first, QStringLiteral("order order-e"));
    EXPECT_EQ(sent[2].first, QStringLiteral("receipt receipt-e"));
    EXPECT_EQ(sent[0].second.type, OrderPrintTypeENUM::exchangenote);
    EXPECT_EQ(sent[0].second.orderItemUids, QList<QString>{"line-1"});
    EXPECT_EQ(sent[0].second.printerUid, QStringLiteral("printer-1"));
    EXPECT_EQ(sent[0].second.exchangenoteValidUntil->toQDateTime().date(), QDate(2026, 3, 16));
    EXPECT_EQ(sent[1].second.exchangenoteValidUntil->toQDateTime().date(), QDate(2026, 4, 1));
    EXPECT_TRUE(receipt->state().printExchangeNoteState.isComplete());
    // The subject of the print state is the uid of the printed line, which tells a view with
    // several lines whose print has finished.
    EXPECT_EQ(receipt->state().printExchangeNoteState.subject.toString(), QStringLiteral("line-3"));
}

} // namespace
} // namespace tallyra::test
