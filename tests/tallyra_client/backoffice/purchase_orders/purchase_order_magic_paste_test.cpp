/*
 * Checks the magic paste of purchase order rows at three levels: the reader of a single line, the
 * cubit that looks the codes up, and the dialog that takes its text from a clipboard. The line
 * reader is called directly and needs no client. The other two run over a RecordingClient whose
 * scripted answers to one path are used up in order, so the script calls must follow the order in
 * which the pasted rows are looked up. Results are then read from the cubit's state or from the
 * list the dialog returns.
 */
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "backoffice/purchase_orders/open/magic_paste/magic_paste_dialog.h"
#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "data/models/device_info.h"
#include "l10n/app_localizations.h"
#include "support/device_context_fixture.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "widgets/banner.h"
#include "widgets/dialog_host.h"
#include "widgets/text_field.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

const QString kPasteSearch = QStringLiteral("/tenants/tenant-1/stores/store-1/products/search");
const QString kPasteSuppliers = QStringLiteral("/tenants/tenant-1/products/prod-10042/suppliers");

// Starts from a whole store product so that only the two fields the lookup is tested on differ.
// With commission 0 the tests below see one search per row and nothing more; with 500 the
// product's suppliers are read as well.
QByteArray pasteProductPage(const char* uid, qint64 commission)
{
    api::Json p = loadWireFixture("products", "store_product.json");
    p["productUid"] = uid;
    p["commission"] = commission;
    return QByteArray::fromStdString(onePage(api::Json::array({p})).dump());
}

// A search that succeeds with no match, which skips the row, unlike a search that fails, which
// stops the paste.
QByteArray pasteEmptyPage() { return QByteArray::fromStdString(onePage(api::Json::array()).dump()); }

// Returns an optional so that it fits the date field, where std::nullopt stands for a row without
// a date.
std::optional<api::DateTime> pasteDay(int y, int m, int d) { return api::DateTime::local(y, m, d); }

TEST(MagicPasteRows, EachLineIsCheckedAsTheTableSays)
{
    const AppLocalizations& l = AppLocalizations::current();
    using Read = std::variant<MagicPasteRowCells, QString>;
    // A case expects either the cells or the refusal text, told apart by the variant. Quantities
    // stay as typed while prices turn into hundredths: "10" is read as 10, "100" as 10000 and
    // "12,50" as 1250.
    const struct {
        const char* name;
        QString line;
        Read read;
    } cases[] = {
        {"a whole row", "123456\t123456\t10\t100\t24.04.2024",
         MagicPasteRowCells{"123456", "123456", 10, 10000, pasteDay(2024, 4, 24)}},
        {"empty supplier code", "123457\t\t20\t200\t13.04.2024",
         MagicPasteRowCells{"123457", "", 20, 20000, pasteDay(2024, 4, 13)}},
        {"no date cell", "123458\t123458\t30\t300", MagicPasteRowCells{"123458", "123458", 30, 30000, std::nullopt}},
        {"a carriage return at the end", "123458\t123458\t30\t300\t\r",
         MagicPasteRowCells{"123458", "123458", 30, 30000, std::nullopt}},
        {"cells are trimmed", " A-1 \t B-1 \t 3 \t 12,50 \t 1.2.2025 ",
         MagicPasteRowCells{"A-1", "B-1", 3, 1250, pasteDay(2025, 2, 1)}},
        {"further cells are ignored", "A-1\t\t1\t1\t\textra", MagicPasteRowCells{"A-1", "", 1, 100, std::nullopt}},
        {"an empty price is 0", "A-1\t\t1\t", MagicPasteRowCells{"A-1", "", 1, 0, std::nullopt}},
        {"12,50 is 1 250", "A-1\t\t1\t12,50", MagicPasteRowCells{"A-1", "", 1, 1250, std::nullopt}},
        {"12.50 is 1 250 too", "A-1\t\t1\t12.50", MagicPasteRowCells{"A-1", "", 1, 1250, std::nullopt}},
        {"quantity 0 passes", "A-1\t\t0\t1", MagicPasteRowCells{"A-1", "", 0, 100, std::nullopt}},
        {"a negative quantity passes", "A-1\t\t-2\t1", MagicPasteRowCells{"A-1", "", -2, 100, std::nullopt}},
        {"three cells", "A-1\tB-1\t3", l.purchaseOrderMagicPasteExpectedFourColumnsError()},
        {"1.234,50 is refused", "A-1\t\t1\t1.234,50",
         l.purchaseOrderMagicPasteInvalidOrEmptyValuesInRowError(1, QStringList{l.price()})},
        {"1 234,50 is refused", "A-1\t\t1\t1 234,50",
         l.purchaseOrderMagicPasteInvalidOrEmptyValuesInRowError(1, QStringList{l.price()})},
        {"quantity 2,5", "A-1\t\t2,5\t1",
         l.purchaseOrderMagicPasteInvalidOrEmptyValuesInRowError(1, QStringList{l.quantity()})},
        {"quantity 2.5", "A-1\t\t2.5\t1",
         l.purchaseOrderMagicPasteInvalidOrEmptyValuesInRowError(1, QStringList{l.quantity()})},
        {"a header line", "Item code\tSupl. item code\tQuantity\tPurchase price",
         l.purchaseOrderMagicPasteInvalidOrEmptyValuesInRowError(1, QStringList{l.quantity(), l.price()})},
        {"every failing column, in order", "\t\tx\ty",
         l.purchaseOrderMagicPasteInvalidOrEmptyValuesInRowError(1, QStringList{l.sku(), l.quantity(), l.price()})},
        {"an ISO date", "A-1\t\t1\t1\t2024-04-24", l.purchaseOrderMagicPasteInvalidDateFormatError(1, "2024-04-24")},
        {"31.02.2024 is no date", "A-1\t\t1\t1\t31.02.2024",
         l.purchaseOrderMagicPasteInvalidDateFormatError(1, "31.02.2024")},
        {"month 13 is no month", "A-1\t\t1\t1\t01.13.2024",
         l.purchaseOrderMagicPasteInvalidDateFormatError(1, "01.13.2024")},
        {"29.02.2024 is a date", "A-1\t\t1\t1\t29.02.2024",
         MagicPasteRowCells{"A-1", "", 1, 100, pasteDay(2024, 2, 29)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The second argument is the row number that comes back in the refusal texts, hence the 1
        // in the expected messages.
        const Read read = readMagicPasteRow(c.line, 1);
        if (const QString* expected = std::get_if<QString>(&c.read)) {
            // Must stop here on a mismatch, since std::get on the other alternative throws.
            ASSERT_TRUE(std::holds_alternative<QString>(read));
            EXPECT_EQ(std::get<QString>(read), *expected);
        } else {
            // The streamed text is evaluated only when the check fails, and then the variant does
            // hold the refusal, so the std::get is valid and shows why the row was refused.
            ASSERT_TRUE(std::holds_alternative<MagicPasteRowCells>(read)) << std::get<QString>(read).toStdString();
            EXPECT_EQ(std::get<MagicPasteRowCells>(read), std::get<MagicPasteRowCells>(c.read));
        }
    }
    // The table builds its expected texts with the functions the reader's messages are compared
    // to, so a changed wording would pass there. This one check pins the literal text, with the
    // columns listed in brackets.
    EXPECT_EQ(l.purchaseOrderMagicPasteInvalidOrEmptyValuesInRowError(3, QStringList{l.sku(), l.price()}),
              QStringLiteral("Invalid or empty values in row 3: [Item code, Price]"));
}

class MagicPasteCubitTest : public ::testing::Test {
protected:
    // Gives a cubit with fresh state on each call while the client stays the same, so one test can
    // run several pastes and their requests add up in client->sent.
    std::shared_ptr<MagicPasteCubit> make()
    {
        auto api = coreApiOver(client);
        return std::make_shared<MagicPasteCubit>(ProductRepository(api), SupplierRepository(api),
                                                 QStringLiteral("store-1"), QStringLiteral("sup-1"),
                                                 QStringLiteral("tenant-1"));
    }
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
};

// Rows are looked up from the top but listed from the bottom: 123456 is searched first and ends up
// at index 2. The line end after the last row adds no fourth row, and the tab before it leaves an
// empty date cell, read as no date.
TEST_F(MagicPasteCubitTest, TheExampleRowsComeBackLastFirst)
{
    client->script("POST", kPasteSearch, 200, pasteProductPage("prod-1", 0));
    client->script("POST", kPasteSearch, 200, pasteProductPage("prod-2", 0));
    client->script("POST", kPasteSearch, 200, pasteProductPage("prod-3", 0));
    auto cubit = make();
    runTask(cubit->onDataSubmitted(QStringLiteral("123456\t123456\t10\t100\t24.04.2024\r\n"
                                                  "123457\t\t20\t200\t13.04.2024\r\n"
                                                  "123458\t123458\t30\t300\t\r\n")));
    ASSERT_TRUE(cubit->state().rows.isComplete());
    const QList<ParsedPurchaseOrderItemTableData> rows = *cubit->state().rows.data;
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], (ParsedPurchaseOrderItemTableData{"prod-3", "123458", 30, 30000, std::nullopt}));
    EXPECT_EQ(rows[1], (ParsedPurchaseOrderItemTableData{"prod-2", "", 20, 20000, pasteDay(2024, 4, 13)}));
    EXPECT_EQ(rows[2], (ParsedPurchaseOrderItemTableData{"prod-1", "123456", 10, 10000, pasteDay(2024, 4, 24)}));
    // Each code is looked up exactly, variants included, one product a page.
    ASSERT_EQ(client->sent.size(), 3);
    const QJsonObject body = QJsonDocument::fromJson(client->sent[0].bodyText()->toUtf8()).object();
    EXPECT_EQ(body.value("query").toString(), QStringLiteral("123456"));
    EXPECT_TRUE(body.value("exactMatch").toBool());
    // The default of true makes a missing hideVariants fail the check too, so the field has to be
    // sent as false.
    EXPECT_FALSE(body.value("hideVariants").toBool(true));
}

// A refusal from the lookup is collected in skipped and the paste goes on; a cell that can't be
// read or a failed request turns the whole result into an error.
TEST_F(MagicPasteCubitTest, LookupRefusalsSkipTheRowAndOtherRefusalsStopThePaste)
{
    const AppLocalizations& l = AppLocalizations::current();
    // Row 1 finds nothing, row 2 has a commission with another supplier only, row 3 is taken.
    client->script("POST", kPasteSearch, 200, pasteEmptyPage());
    // The uid has to be the one in kPasteSuppliers, because the commission makes the cubit ask for
    // this product's suppliers.
    client->script("POST", kPasteSearch, 200, pasteProductPage("prod-10042", 500));
    client->script("GET", kPasteSuppliers, 200,
                   fixtureAnswer("purchase_order_add_product", "supplier_products_other.json"));
    client->script("POST", kPasteSearch, 200, pasteProductPage("prod-3", 0));
    auto cubit = make();
    runTask(cubit->onDataSubmitted(QStringLiteral("NONE\t\t1\t1\nCOMM\t\t2\t2\nOK\t\t3\t3")));
    ASSERT_TRUE(cubit->state().rows.isComplete());
    // Skipped rows keep their place in the count: COMM is reported as row 2 although row 1 was
    // dropped before it.
    EXPECT_EQ(cubit->state().skipped,
              (QList<QString>{l.purchaseOrderMagicPasteNoProductFoundWithSkuError("NONE", 1),
                              l.purchaseOrderMagicPasteProductWithCommissionAndOtherSupplier("COMM", 2)}));
    ASSERT_EQ(cubit->state().rows.data->size(), 1);
    EXPECT_EQ(cubit->state().rows.data->first().productUid, QStringLiteral("prod-3"));

    // No code matches: one refusal per row, an empty list.
    client->script("POST", kPasteSearch, 200, pasteEmptyPage());
    client->script("POST", kPasteSearch, 200, pasteEmptyPage());
    auto none = make();
    runTask(none->onDataSubmitted(QStringLiteral("X\t\t1\t1\nY\t\t1\t1")));
    ASSERT_TRUE(none->state().rows.isComplete());
    EXPECT_TRUE(none->state().rows.data->isEmpty());
    EXPECT_EQ(none->state().skipped.size(), 2);

    // A bad date in row 2 stops the paste: nothing is returned, row 3 is never looked up.
    client->sent.clear();
    client->script("POST", kPasteSearch, 200, pasteProductPage("prod-1", 0));
    auto stopped = make();
    runTask(stopped->onDataSubmitted(QStringLiteral("A\t\t1\t1\nB\t\t1\t1\t31.02.2024\nC\t\t1\t1")));
    ASSERT_TRUE(stopped->state().rows.isError());
    EXPECT_EQ(stopped->state().rows.error, l.purchaseOrderMagicPasteInvalidDateFormatError(2, "31.02.2024"));
    // The one request is row A's search: rows are read and looked up one after the other, so A was
    // already sent when B's date was refused.
    EXPECT_EQ(client->sent.size(), 1);

    // A failing lookup stops it with its text.
    client->script("POST", kPasteSearch, 500, QByteArray(R"({"code":"ErrInternal","message":"Search is down"})"));
    auto failed = make();
    runTask(failed->onDataSubmitted(QStringLiteral("A\t\t1\t1")));
    EXPECT_TRUE(failed->state().rows.isError());
}

class MagicPasteDialogTest : public ::testing::Test {
public:
    // An unset text is a clipboard that gives no plain text.
    struct FakeClipboard : MagicPasteClipboard {
        std::optional<QString> text;
        std::optional<QString> plainText() const override { return text; }
    };
    // The dialog is opened without a tenant uid, so the one in the request paths has to come from
    // the device info set here. The window must be active for the field to get focus and the typed
    // keys.
    void SetUp() override
    {
        KeyRouter::instance().install();
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-1");
        runTask(device.device().setDeviceInfo(info));
        window.resize(1280, 720);
        showActive(&window);
        GlobalBanner::init(&window);
    }
    // Runs before the fixture's members are destroyed, so the pumped events are handled while the
    // window still exists.
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        GlobalBanner::reset();
    }
    // Skips widgets of that name that are hidden, and returns null when none is left, so that
    // pumpUntil can poll it while the dialog opens.
    template <class T = QWidget>
    T* find(const QString& name) const
    {
        for (T* w : window.findChildren<T*>(name))
            if (w->isVisibleTo(&window))
                return w;
        return nullptr;
    }
    TestDeviceContext device;
    QWidget window;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
};

TEST_F(MagicPasteDialogTest, EnterReadsTheClipboardAndTheDialogClosesWithTheRows)
{
    auto clipboard = std::make_shared<FakeClipboard>();
    // The outer optional stays empty until the dialog has closed; the inner one is what the dialog
    // returned.
    auto result = std::make_shared<std::optional<std::optional<QList<ParsedPurchaseOrderItemTableData>>>>();
    auto api = coreApiOver(client);
    // The lambda captures nothing and takes all it needs as parameters. Parameters are copied into
    // the coroutine frame, whereas captures would die with the temporary lambda at the end of this
    // statement, while the dialog is still open.
    spawn([](QWidget* at, std::shared_ptr<const api::CoreApi> api, std::shared_ptr<FakeClipboard> clip,
             decltype(result) out) -> QCoro::Task<void> {
        auto opening = MagicPasteDialog::open(at, ProductRepository(api), SupplierRepository(api),
                                              QStringLiteral("store-1"), QStringLiteral("sup-1"), clip);
        *out = co_await std::move(opening);
    }(&window, api, clipboard, result));
    ASSERT_TRUE(pumpUntil([&] { return find<GlobalTextFieldWidget>("magicPasteInput") != nullptr; }));
    auto* input = find<GlobalTextFieldWidget>("magicPasteInput");
    // Keys go to the focused widget, so typing has to wait for this.
    ASSERT_TRUE(pumpUntil([&] { return input->hasFocusInside(); }));
    pumpEvents(300);
    screenshot(&window, QStringLiteral("purchase_order_magic_paste"));

    // An empty input is required; nothing is read.
    tap(Qt::Key_Return);
    pumpEvents(20);
    EXPECT_EQ(input->shownError(), AppLocalizations::current().fieldIsRequired());
    EXPECT_TRUE(client->sent.isEmpty());

    // A refused paste shows its banner and clears the input.
    clipboard->text = QStringLiteral("A\tB\t3");
    // The typed text only gets past the required check. The rows come from the clipboard, whose
    // three cells are one too few.
    typeText(QStringLiteral("x"));
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return GlobalBanner::current() != nullptr; }));
    EXPECT_EQ(GlobalBanner::current()->text(),
              AppLocalizations::current().purchaseOrderMagicPasteExpectedFourColumnsError());
    EXPECT_TRUE(input->text().isEmpty());
    // The dialog is still open after a refusal, so the user can paste again.
    EXPECT_FALSE(result->has_value());

    client->script("POST", kPasteSearch, 200, pasteProductPage("prod-1", 0));
    client->script("POST", kPasteSearch, 200, pasteProductPage("prod-2", 0));
    clipboard->text = QStringLiteral("A\t\t1\t12.50\nB\t\t2\t3");
    // Needed again because the refusal cleared the input, and Enter on an empty one reads nothing.
    typeText(QStringLiteral("x"));
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return result->has_value(); }));
    ASSERT_TRUE(result->value().has_value());
    ASSERT_EQ(result->value()->size(), 2);
    EXPECT_EQ(result->value()->at(0).productUid, QStringLiteral("prod-2"));
    // Index 1 is the first pasted line, as the list runs last first: its 12.50 became 1250.
    EXPECT_EQ(result->value()->at(1).unitPrice, 1250);
}

} // namespace
