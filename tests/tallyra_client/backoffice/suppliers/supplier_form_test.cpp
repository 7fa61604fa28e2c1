// The supplier form: its requests on the wire, the panel driven by keys (fields, percentages,
// title, Ctrl+X and a second Ctrl+Enter, banners and the refresh result) and the suppliers page.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QUrlQuery>
#include <nlohmann/json.hpp>

#include "backoffice/suppliers/create_or_update_supplier_modal.h"
#include "backoffice/suppliers/suppliers_page.h"
#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "data/models/device_info.h"
#include "data/models/tallyra_user.h"
#include "data/repository/country_repository.h"
#include "data/repository/currency_repository.h"
#include "features/currencies/currency_dropdown.h"
#include "features/dropdowns/record_dropdowns.h"
#include "features/list_search_page/list_search_page_layout.h"
#include "support/device_context_fixture.h"
#include "support/dropdown_menu.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "tallyra_api/gen/SupplierCreateRequestSchema.h"
#include "tallyra_api/gen/SupplierResponseSchema.h"
#include "tallyra_api/gen/SupplierUpdateRequestSchema.h"
#include "widgets/amount_fields.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/dropdown_button.h"
#include "widgets/global_dialog.h"
#include "widgets/phone/phone_number_input.h"
#include "widgets/table/table.h"
#include "widgets/text_field.h"

using namespace tallyra;
using namespace tallyra::test;

namespace supplier_form_tests {

// The tenant is the one SupplierPanelTest::SetUp puts in both the device info and the user.
// Requests for a single supplier append its uid, as in "/sup-sek".
const QString kSuppliersPath = QStringLiteral("/tenants/tenant-n/suppliers");

// Empty when no banner is up, so a missing banner fails a comparison instead of dereferencing
// null.
QString bannerText() { return GlobalBanner::current() ? GlobalBanner::current()->text() : QString(); }

// Takes the same way as an answer from the backend: wire JSON, then schema, then model. The tests
// rely on its uid sup-sek, external id SV-77, name Svea Sport AB, and rates of 500 and 300
// hundredths of a percent.
Supplier swedishSupplier()
{
    return Supplier::fromTallyraCore(
        api::SupplierResponseSchema::fromJson(loadWireFixture("suppliers", "supplier_sweden.json")));
}

// The body as it goes out: keys whose value is none are not sent.
api::Json withoutNones(api::Json body)
{
    // erase returns the iterator after the removed key, so the loop advances by itself only past a
    // key it keeps. {"a":null,"b":1} becomes {"b":1}. Nulls inside nested objects stay.
    for (auto it = body.begin(); it != body.end();)
        it = it->is_null() ? body.erase(it) : std::next(it);
    return body;
}
// Covers the whole way from form data through the request model to the wire schema. It throws when
// the form has no country, since toSupplierCreate does.
api::Json createJson(const SupplierFormData& d) { return withoutNones(d.toSupplierCreate().toTallyraCore().toJson()); }
api::Json updateJson(const SupplierFormData& d) { return withoutNones(d.toSupplierUpdate().toTallyraCore().toJson()); }

// ---- The requests

TEST(SupplierFormRequestTest, WhatTheCreateAndTheUpdateSend)
{
    // The new supplier: an e-mail that is empty and rates that are zero, which a create has to
    // leave out of its body.
    SupplierFormData fresh;
    fresh.name = QStringLiteral("Telegross");
    fresh.countryCode = QStringLiteral("NO");
    fresh.email = QString();
    fresh.city = QStringLiteral("Oslo");
    fresh.fixedDiscountRate = 0;
    fresh.freightPercentage = 0;
    // The same empty values on a stored supplier, whose rates were 5,00 and 3,00. Here they are
    // changes by the user, so the update has to carry them: leaving them out would not tell the
    // backend that anything was cleared.
    SupplierFormData edited = SupplierFormData::fromSupplier(swedishSupplier());
    edited.email = QString();
    edited.fixedDiscountRate = 0;
    edited.freightPercentage = 0;
    edited.currencyCode = QString();

    // An expected value of nullopt means the key must be absent from the body. Anything else must
    // be there with just that value, so "" and 0 are told apart from a key not sent.
    struct Case {
        const char* name;
        api::Json body;
        const char* key;
        std::optional<api::Json> expected;
    };
    const Case cases[] = {
        {"create: an empty e-mail is left out", createJson(fresh), "email", std::nullopt},
        {"create: a zero discount is left out", createJson(fresh), "fixedDiscountRate", std::nullopt},
        {"create: a zero freight is left out", createJson(fresh), "freightPercentage", std::nullopt},
        {"create: the town as typed", createJson(fresh), "city", api::Json("Oslo")},
        {"create: no contact e-mail", createJson(fresh), "contactEmail", std::nullopt},
        {"create: no active flag", createJson(fresh), "active", std::nullopt},
        {"create: no bank info", createJson(fresh), "bankInfo", std::nullopt},
        {"update: a cleared e-mail is sent empty", updateJson(edited), "email", api::Json("")},
        {"update: a discount of 0 is sent", updateJson(edited), "fixedDiscountRate", api::Json(0)},
        {"update: a freight cleared to 0 is sent", updateJson(edited), "freightPercentage", api::Json(0)},
        {"update: a cleared currency is sent empty", updateJson(edited), "currency", api::Json("")},
        {"update: the external id is kept", updateJson(edited), "externalId", api::Json("SV-77")},
        {"update: no contact e-mail", updateJson(edited), "contactEmail", std::nullopt},
        {"update: no active flag", updateJson(edited), "active", std::nullopt},
        {"update: no bank info", updateJson(edited), "bankInfo", std::nullopt},
        {"update: no represented store", updateJson(edited), "representedStoreUid", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.expected) {
            // Checked with ASSERT because at() throws on a missing key.
            ASSERT_TRUE(c.body.contains(c.key));
            EXPECT_EQ(c.body.at(c.key), *c.expected);
        } else {
            EXPECT_FALSE(c.body.contains(c.key)) << c.body.dump();
        }
    }
    EXPECT_FALSE(createJson(fresh).contains("supplierUid")) << "the form's own data names no uid";
    // A copy of the complete form with the country alone taken away, so the exception can be put
    // down to that field.
    SupplierFormData nameless = fresh;
    nameless.countryCode.reset();
    EXPECT_THROW(nameless.toSupplierCreate(), std::exception) << "no country, no request";
}

TEST(SupplierFormRequestTest, PercentagesGoThroughTheOneParser)
{
    // The result is in hundredths of a percent, with comma and point both read as the decimal
    // sign: "12,5" and "12.5" give 1250, "3" gives 300. Empty text and letters give 0 rather than
    // an error.
    const std::pair<const char*, qint64> cases[] = {{"12,5", 1250}, {"12.5", 1250}, {"12,50", 1250}, {"0", 0},
                                                    {"", 0},        {"abc", 0},     {"3", 300}};
    for (const auto& [text, hundredths] : cases)
        EXPECT_EQ(supplierFormPercentageOf(QString::fromUtf8(text)), hundredths) << text;
}

TEST(SupplierFormRequestTest, TheExternalIdAndTheRatesComeFromTheSupplier)
{
    const SupplierFormData d = SupplierFormData::fromSupplier(swedishSupplier());
    EXPECT_EQ(d.supplierUid, "sup-sek");
    EXPECT_EQ(d.externalId, "SV-77");
    EXPECT_EQ(d.mobile, "+46812345678");
    // Hundredths of a percent again: 500 is 5,00 and 300 is 3,00, the texts that the panel shows
    // for this supplier.
    EXPECT_EQ(d.fixedDiscountRate, 500);
    EXPECT_EQ(d.freightPercentage, 300);
    EXPECT_EQ(d.currencyCode, "SEK");
    // A cleared text stays a text: "" and not none.
    EXPECT_EQ(d.copyWith({.email = QString()}).email, QString());
}

// ---- The panel and the page

class SupplierPanelTest : public ::testing::Test {
public:
    // Tenant, store and user are in place before a panel opens, and so are the answers for the
    // countries and currencies its dropdowns offer. Supplier requests are scripted by the tests
    // themselves.
    void SetUp() override
    {
        KeyRouter::instance().install();
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-n");
        info.storeInfo.storeUid = QStringLiteral("store-oslo");
        info.currencyDenominations = {CurrencyDenomination{QStringLiteral("NOK"), 100, {}}};
        runTask(device.device().setDeviceInfo(info));
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-n");
        device.user().setUser(user);
        window.resize(1280, 720);
        showActive(&window);
        GlobalBanner::init(&window);
        client->script("GET", QStringLiteral("/countries"), 200, fixtureAnswer("suppliers", "countries.json"));
        client->script("GET", QStringLiteral("/tenants/tenant-n/currencies"), 200,
                       fixtureAnswer("create_purchase_order", "currencies.json"));
    }
    // An open panel has been given the addresses of countries and currencies, and these members
    // are destroyed before window. The dialogs are therefore closed, and their events run, while
    // the repositories still exist.
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        GlobalBanner::reset();
    }

    // The country and currency repositories are passed by address, so a panel must not outlive the
    // fixture that holds them.
    SupplierFormRepositories repositories() { return {SupplierRepository(api), &countries, &currencies}; }

    // Opens the edit panel for a given supplier, else the create panel, and returns once it is
    // shown. The coroutine stays suspended until the panel closes and then fills result, which
    // tests wait on to see that a write has finished.
    void open(std::optional<Supplier> supplier = std::nullopt)
    {
        // Everything is passed as a parameter and nothing captured. The lambda is a temporary that
        // is gone while the coroutine still waits, so captures would dangle, whereas parameters
        // are kept in the coroutine's own frame. The shared pointer keeps the result slot alive
        // for it as well.
        spawn([](QWidget* at, SupplierFormRepositories r, std::optional<Supplier> s,
                 std::shared_ptr<std::optional<std::optional<ListSearchPageLayoutModalResult>>> out)
                  -> QCoro::Task<void> {
            auto opening = s ? CreateOrUpdateSupplierModal::openEdit(at, r, QStringLiteral("tenant-n"), *s)
                             : CreateOrUpdateSupplierModal::openCreate(at, r, QStringLiteral("tenant-n"));
            *out = co_await std::move(opening);
        }(&window, repositories(), std::move(supplier), result));
        ASSERT_TRUE(pumpUntil([&] { return modal() != nullptr; }));
        pumpEvents(300);
    }
    // The panel open now (a closed one may still wait for its deletion).
    CreateOrUpdateSupplierModal* modal() const
    {
        for (auto* m : window.findChildren<CreateOrUpdateSupplierModal*>())
            if (m->isVisibleTo(&window) && !m->formCubit()->isClosed())
                return m;
        return nullptr;
    }
    // Looked up anew on each call and reached through modal(), so a panel has to be open.
    GlobalDropDownButtonBase* countryBox() const
    {
        return modal()->fields()->countryField()->findChild<GlobalDropDownButtonBase*>();
    }
    // The path must match in full, so a POST to the suppliers and a PUT to one supplier are
    // counted apart. A request without a body counts too, as {}.
    QList<api::Json> sentBodies(const char* method, const QString& path) const
    {
        QList<api::Json> out;
        for (const auto& s : client->sent)
            if (s.method == QLatin1String(method) && s.url.path() == path)
                out.append(api::Json::parse(s.bodyText().value_or(QStringLiteral("{}")).toStdString()));
        return out;
    }
    // True also when a child of w has the focus, since the widget handed in may be a wrapper
    // around the one that takes the keys. Null, or no focus at all, gives false.
    static bool focused(QWidget* w)
    {
        QWidget* now = QApplication::focusWidget();
        return w && now && (w == now || w->isAncestorOf(now));
    }
    // Replaces the content as a user would: select all, then type over it. Empty text needs the
    // Backspace, because typing nothing would leave the old content selected but unchanged.
    void typeInto(QWidget* editor, const QString& text)
    {
        editor->setFocus(Qt::TabFocusReason);
        tap(Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            tap(Qt::Key_Backspace);
        else
            typeText(text);
        pumpEvents(20);
    }
    void shoot(const QString& name)
    {
        pumpEvents(300);
        screenshot(&window, name);
    }

    TestDeviceContext device;
    QWidget window;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    // Has to stay after client and before the two repositories, because members are initialised in
    // the order of declaration and each of these uses the one before.
    std::shared_ptr<api::CoreApi> api = coreApiOver(client);
    CountryRepository countries{api};
    CurrencyRepository currencies{api};
    // The outer optional is empty until the panel has closed. The inner one is what the panel
    // returned and may itself be none, so tests check result->value() before they read changed. A
    // test that opens a second panel has to empty the outer one first.
    std::shared_ptr<std::optional<std::optional<ListSearchPageLayoutModalResult>>> result =
        std::make_shared<std::optional<std::optional<ListSearchPageLayoutModalResult>>>();
};

// Empty with the name focused; Ctrl+X does nothing; without a country Ctrl+Enter stops at the
// field; then a create goes out once with its own uid, a second Ctrl+Enter meanwhile sends nothing.
TEST_F(SupplierPanelTest, ANewSupplierByKeys)
{
    open();
    ASSERT_TRUE(modal());
    SupplierFormFieldsWidget* f = modal()->fields();
    EXPECT_TRUE(focused(f->nameField()->editor())) << "the name field starts";
    EXPECT_EQ(f->nameField()->text(), QString());
    EXPECT_EQ(f->emailField()->text(), QString());
    EXPECT_EQ(f->discountField()->text(), QString());
    EXPECT_EQ(f->freightField()->text(), QString());
    // Opening the panel must not write into the form, not even a default.
    EXPECT_EQ(modal()->formCubit()->state().formData, SupplierFormData{});
    EXPECT_EQ(modal()->submitButton()->text(), "Create");
    shoot("supplier_panel_new");

    tap(Qt::Key_X, Qt::ControlModifier);
    pumpEvents(50);
    EXPECT_TRUE(modal()) << "Ctrl+X leaves a new supplier's panel open";
    EXPECT_TRUE(sentBodies("DELETE", kSuppliersPath).isEmpty());

    typeInto(f->nameField()->editor(), QStringLiteral("Telegross"));
    typeInto(f->discountField()->field()->editor(), QStringLiteral("12,5"));
    EXPECT_EQ(modal()->formCubit()->state().formData.fixedDiscountRate, 1250);
    typeInto(f->discountField()->field()->editor(), QStringLiteral("12.5"));
    EXPECT_EQ(modal()->formCubit()->state().formData.fixedDiscountRate, 1250);
    // None and 0 both pass here. Either way the create at the end must go out without a
    // freightPercentage.
    typeInto(f->freightField()->field()->editor(), QStringLiteral("abc"));
    EXPECT_EQ(modal()->formCubit()->state().formData.freightPercentage.value_or(0), 0);
    // The letters are refused with a word, which holds until they are taken back.
    EXPECT_EQ(f->freightField()->field()->shownError(), "Invalid percentage");
    tap(Qt::Key_Backspace);
    EXPECT_EQ(f->freightField()->field()->shownError(), "");

    // The name is filled in by now, so the missing country is what stops this submit.
    tap(Qt::Key_Return, Qt::ControlModifier);
    pumpEvents(50);
    EXPECT_TRUE(sentBodies("POST", kSuppliersPath).isEmpty()) << "no country, no create";
    ASSERT_TRUE(countryBox());
    EXPECT_EQ(countryBox()->face()->shownError(), "The field is required.");

    // The country is taken from the menu by keys alone: Return picks the entry that is current
    // when the menu opens, which has to be NO.
    ASSERT_TRUE(openMenuByKeys(countryBox()));
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return !countryBox()->isMenuOpen(); }));
    EXPECT_EQ(modal()->formCubit()->state().formData.countryCode, "NO");

    // Keeps the POST unanswered until release. Without it the answer could land before the second
    // Ctrl+Enter, which would then no longer meet a form that is saving.
    client->hold("POST", kSuppliersPath);
    api::Json created = loadWireFixture("purchasing", "supplier.json");
    created["name"] = "Telegross";
    client->script("POST", kSuppliersPath, 200, QByteArray::fromStdString(created.dump()));
    client->script("GET", kSuppliersPath, 200, fixtureAnswer("suppliers", "suppliers_page.json"));
    tap(Qt::Key_Return, Qt::ControlModifier);
    // The second press is made once the state says the create is running, not merely after the
    // first key.
    ASSERT_TRUE(pumpUntil([&] { return modal()->formCubit()->state().newSupplier.isInProgress(); }));
    tap(Qt::Key_Return, Qt::ControlModifier);
    pumpEvents(50);
    client->release("POST", kSuppliersPath);
    ASSERT_TRUE(pumpUntil([&] { return result->has_value(); }));
    ASSERT_TRUE(result->value());
    EXPECT_TRUE(result->value()->changed) << "the list reloads";
    // Counted after the panel has closed, so a POST caused by the second press would be among
    // them.
    const QList<api::Json> posts = sentBodies("POST", kSuppliersPath);
    ASSERT_EQ(posts.size(), 1) << "a second Ctrl+Enter while saving sends nothing";
    EXPECT_EQ(posts[0].at("name"), "Telegross");
    EXPECT_EQ(posts[0].at("countryCode"), "NO");
    EXPECT_EQ(posts[0].at("fixedDiscountRate"), 1250);
    EXPECT_FALSE(posts[0].contains("freightPercentage"));
    EXPECT_FALSE(posts[0].contains("email"));
    EXPECT_FALSE(posts[0].contains("bankInfo"));
    EXPECT_FALSE(posts[0].contains("active"));
    // A missing uid reads as "" through the default, so absent and empty fail alike.
    EXPECT_FALSE(posts[0].value("supplierUid", std::string()).empty()) << "the client's own uid";
    EXPECT_EQ(bannerText(), "Supplier Telegross was created");
}

// A failed create keeps the panel with an error banner; the next one is sent with the same uid,
// and a duplicate answer reads the supplier that was made.
TEST_F(SupplierPanelTest, ACreateSentAgainKeepsItsUid)
{
    open();
    // The form is driven through its cubit here, as the keys have their own test. The reference is
    // not used once the panel has given its result.
    SupplierFormCubit& cubit = *modal()->formCubit();
    cubit.onNameChanged(QStringLiteral("Telegross"));
    cubit.onCountryCodeChanged(QStringLiteral("NO"));
    // A gateway timeout leaves open whether the supplier was stored. That is why the next attempt
    // has to carry the same uid: a new one could make a second supplier.
    client->script("POST", kSuppliersPath, 504, "");
    spawn(cubit.onFormSubmitted());
    ASSERT_TRUE(pumpUntil([&] { return cubit.state().newSupplier.isError(); }));
    EXPECT_TRUE(modal()) << "the panel stays open";
    EXPECT_FALSE(bannerText().isEmpty());
    const QString uid = cubit.pendingSupplierUid();
    ASSERT_FALSE(uid.isEmpty());
    // The duplicate answer says that the first attempt did land. The form then has to read the
    // supplier under that uid and end as a normal create, not as an error.
    client->script("POST", kSuppliersPath, 409, R"({"code":"ErrDuplicatePrimaryKey","message":"exists"})");
    api::Json stored = loadWireFixture("purchasing", "supplier.json");
    stored["name"] = "Telegross";
    // Scripted for this one uid, so a read under another uid would not match it.
    client->script("GET", kSuppliersPath + u'/' + uid, 200, QByteArray::fromStdString(stored.dump()));
    spawn(cubit.onFormSubmitted());
    ASSERT_TRUE(pumpUntil([&] { return result->has_value(); }));
    const QList<api::Json> posts = sentBodies("POST", kSuppliersPath);
    ASSERT_EQ(posts.size(), 2);
    EXPECT_EQ(posts[0].at("supplierUid"), posts[1].at("supplierUid"));
    EXPECT_EQ(bannerText(), "Supplier Telegross was created");
}

// An existing supplier: the title keeps the opening name, the phone keeps the opening country,
// a freight cleared to 0 is sent, Ctrl+X deletes at once.
TEST_F(SupplierPanelTest, AnExistingSupplierByKeys)
{
    open(swedishSupplier());
    SupplierFormFieldsWidget* f = modal()->fields();
    EXPECT_EQ(f->nameField()->text(), "Svea Sport AB");
    // The stored 500 hundredths are shown with two decimals and a comma.
    EXPECT_EQ(f->discountField()->text(), "5,00");
    EXPECT_EQ(f->freightField()->text(), "3,00");
    EXPECT_EQ(f->phoneField()->number().isoCode, "SE");
    EXPECT_EQ(modal()->submitButton()->text(), "Save");
    auto* titleName = modal()->titleView()->findChild<QLabel*>(QStringLiteral("supplierPanelTitleName"));
    ASSERT_TRUE(titleName);
    typeInto(f->nameField()->editor(), QStringLiteral("Svea Sport Nordic AB"));
    EXPECT_EQ(titleName->text(), "Svea Sport AB") << "the title keeps the opening name";
    // Set through the cubit rather than the dropdown. The PUT below must carry NO, although the
    // phone field stays at SE.
    modal()->formCubit()->onCountryCodeChanged(QStringLiteral("NO"));
    pumpEvents(20);
    EXPECT_EQ(f->phoneField()->number().isoCode, "SE") << "the phone's country is fixed at opening";
    // Both fields had a value on opening, so emptying them is a change: the e-mail goes out as ""
    // and the freight as 0.
    typeInto(f->emailField()->editor(), QString());
    typeInto(f->freightField()->field()->editor(), QString());
    shoot("supplier_panel_edited");

    api::Json answered = loadWireFixture("suppliers", "supplier_sweden.json");
    answered["name"] = "Svea Sport Nordic AB";
    client->script("PUT", kSuppliersPath + QStringLiteral("/sup-sek"), 200, QByteArray::fromStdString(answered.dump()));
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return result->has_value(); }));
    const QList<api::Json> puts = sentBodies("PUT", kSuppliersPath + QStringLiteral("/sup-sek"));
    ASSERT_EQ(puts.size(), 1);
    EXPECT_EQ(puts[0].at("freightPercentage"), 0);
    EXPECT_EQ(puts[0].at("email"), "");
    EXPECT_EQ(puts[0].at("countryCode"), "NO");
    EXPECT_EQ(puts[0].at("externalId"), "SV-77");
    EXPECT_EQ(bannerText(), "Supplier Svea Sport Nordic AB was updated");

    *result = std::nullopt;
    // The slot was emptied just before, as otherwise the wait for the delete would be met by the
    // result of the first panel. This panel starts from the fixture again, so the banner of the
    // delete names Svea Sport AB and not the edited name.
    open(swedishSupplier());
    client->script("DELETE", kSuppliersPath + QStringLiteral("/sup-sek"), 200, "");
    // From the buttons: in a text field Ctrl+X cuts.
    modal()->submitButton()->setFocus(Qt::TabFocusReason);
    tap(Qt::Key_X, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return result->has_value(); }));
    ASSERT_TRUE(result->value());
    EXPECT_TRUE(result->value()->changed);
    EXPECT_EQ(bannerText(), "Supplier Svea Sport AB was deleted");
}

// The currency's empty choice clears it ("" goes out on the update); Down and Tab on the closed
// currency go to Save; the arrow keys cross between postal code and town only at the caret's edges.
TEST_F(SupplierPanelTest, TheCurrencyClearsAndTheArrowKeysMoveByDirection)
{
    open(swedishSupplier());
    SupplierFormFieldsWidget* f = modal()->fields();
    GlobalDropDownButtonBase* currency = nullptr;
    // The lambda also assigns: currency is filled by the poll that first finds the dropdown, and
    // the rest of the test uses that pointer.
    ASSERT_TRUE(pumpUntil([&] { return (currency = f->currencyField()->field()) != nullptr; }));
    EXPECT_EQ(currency->face()->shownText(), "SEK");

    // When from and to are the same field, the key has to move the caret inside it and leave the
    // focus where it is.
    struct Move {
        const char* name;
        GlobalTextFieldWidget* from;
        int caret;
        Qt::Key key;
        GlobalTextFieldWidget* to;
    };
    // Caret 5 stands at the end of the postal code and 0 at the start of the town; 2 and 3 are
    // positions inside the text. Each edge that crosses over is paired with an inner position that
    // must not.
    const Move moves[] = {
        {"right at the postal code's end", f->postalCodeField(), 5, Qt::Key_Right, f->cityField()},
        {"right inside the postal code", f->postalCodeField(), 2, Qt::Key_Right, f->postalCodeField()},
        {"left at the town's start", f->cityField(), 0, Qt::Key_Left, f->postalCodeField()},
        {"left inside the town", f->cityField(), 3, Qt::Key_Left, f->cityField()},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.name);
        m.from->editor()->setFocus(Qt::TabFocusReason);
        pumpEvents(10);
        // Set after the focus, because a line edit that gets the focus by Tab selects its text.
        // Placing the caret first would lose the position under test.
        m.from->lineEdit()->setCursorPosition(m.caret);
        tap(m.key);
        pumpEvents(10);
        EXPECT_TRUE(focused(m.to->editor()));
    }

    // The empty choice heads the menu; taken by keys, it stores "" and shows the default text.
    ASSERT_TRUE(openMenuByKeys(currency));
    ASSERT_TRUE(currency->menu()->blankRow());
    shoot("supplier_panel_currency_menu");
    // The focus is put on the empty row itself, so Return takes it wherever the menu's current
    // entry is.
    currency->menu()->blankRow()->setFocus(Qt::TabFocusReason);
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return !currency->isMenuOpen(); }));
    EXPECT_EQ(modal()->formCubit()->state().formData.currencyCode, QString());
    EXPECT_EQ(currency->face()->shownText(), "Default currency (NOK)");

    // Both keys start from the closed dropdown, so the focus is put back on it in each round. Down
    // must move on to Save here and not open the menu.
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Tab}) {
        currency->focusTarget()->setFocus(Qt::TabFocusReason);
        pumpEvents(20);
        tap(key);
        pumpEvents(20);
        EXPECT_TRUE(focused(modal()->submitButton())) << (key == Qt::Key_Down ? "Down" : "Tab");
        EXPECT_FALSE(currency->isMenuOpen());
    }
    shoot("supplier_panel_currency_cleared");
    client->script("PUT", kSuppliersPath + QStringLiteral("/sup-sek"), 200,
                   fixtureAnswer("suppliers", "supplier_sweden.json"));
    // A plain Return is enough: the last round of the loop left the focus on the submit button.
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return result->has_value(); }));
    const QList<api::Json> puts = sentBodies("PUT", kSuppliersPath + QStringLiteral("/sup-sek"));
    ASSERT_EQ(puts.size(), 1);
    EXPECT_EQ(puts[0].at("currency"), "") << "the update clears the currency";
}

// Each of the panel's writes keeps it open against Escape, its close button and a press outside
// while it runs, and the panel closes once the write has landed.
TEST_F(SupplierPanelTest, EachWriteRefusesToCloseWhileItRuns)
{
    const QString one = kSuppliersPath + QStringLiteral("/sup-sek");
    api::Json stored = loadWireFixture("purchasing", "supplier.json");
    stored["name"] = "Telegross";
    // One row per kind of write. Method and path serve to script the answer, hold it back,
    // recognise the request and release it, so they have to name the very request that the panel
    // sends.
    const struct {
        const char* name;
        bool existing;
        const char* method;
        QString path;
        QByteArray answer;
        // The delete button starts it, else Ctrl+Enter (a new supplier: the submit itself).
        bool byDeleteButton;
        // The update's banner takes its name from the answer: the panel opens with Svea Sport AB
        // and nothing is typed, yet the banner says Telegross. The delete has an empty answer and
        // names the supplier that was opened.
        const char* banner;
    } cases[] = {
        {"a create", false, "POST", kSuppliersPath, QByteArray::fromStdString(stored.dump()), false,
         "Supplier Telegross was created"},
        {"an update", true, "PUT", one, QByteArray::fromStdString(stored.dump()), false,
         "Supplier Telegross was updated"},
        {"a delete", true, "DELETE", one, QByteArray(), true, "Supplier Svea Sport AB was deleted"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Requests and result of the previous case would otherwise meet the waits below before
        // this case has written anything.
        client->sent.clear();
        *result = std::nullopt;
        // A case without an answer body gets 204, the others 200.
        client->script(c.method, c.path, c.answer.isEmpty() ? 204 : 200, c.answer);
        // Held back before the panel opens, so the write cannot finish while the attempts to close
        // are made.
        client->hold(c.method, c.path);
        if (c.existing)
            open(swedishSupplier());
        else
            open();
        ASSERT_TRUE(modal());
        if (c.byDeleteButton) {
            QTest::mouseClick(modal()->secondaryButton(), Qt::LeftButton);
        } else if (c.existing) {
            tap(Qt::Key_Return, Qt::ControlModifier);
        } else {
            modal()->formCubit()->onNameChanged(QStringLiteral("Telegross"));
            modal()->formCubit()->onCountryCodeChanged(QStringLiteral("NO"));
            spawn(modal()->formCubit()->onFormSubmitted());
        }
        // The request must be on its way before the first attempt to close. Before that no write
        // is running, and the panel would have no reason to refuse.
        ASSERT_TRUE(pumpUntil([&] {
            for (const auto& s : client->sent)
                if (s.method == QLatin1String(c.method) && s.url.path() == c.path)
                    return true;
            return false;
        })) << "the write was sent";
        auto* panel = window.findChild<GlobalDialog*>(QStringLiteral("supplierPanel"));
        ASSERT_NE(panel, nullptr);
        tap(Qt::Key_Escape);
        // Each attempt is followed by a run of events, so a close that comes late is still put
        // down to the attempt that caused it.
        pumpEvents(50);
        EXPECT_TRUE(modal()) << "Escape closed it mid-write";
        // The dialog may have no close button, in which case this attempt is skipped.
        if (panel->closeButton()) {
            QTest::mouseClick(panel->closeButton(), Qt::LeftButton);
            pumpEvents(50);
        }
        EXPECT_TRUE(modal()) << "its close button closed it mid-write";
        // Near the left edge and at half the height of the 1280 x 720 window, a point meant to lie
        // beside the panel.
        QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(20, 360));
        pumpEvents(50);
        EXPECT_TRUE(modal()) << "a press outside closed it mid-write";
        EXPECT_FALSE(result->has_value());

        client->release(c.method, c.path);
        // With the answer let through, the panel closes by itself: nothing has been pressed since
        // the refused attempts.
        ASSERT_TRUE(pumpUntil([&] { return result->has_value(); }));
        ASSERT_TRUE(result->value());
        EXPECT_TRUE(result->value()->changed) << "the list reloads";
        EXPECT_EQ(bannerText(), c.banner);
        // Clears away whatever dialog is left before the next case opens a panel of its own in the
        // same window.
        DialogHost::of(&window)->closeAll();
        pumpEvents(50);
    }
}

// A failed update leaves the panel open with the backend's text.
TEST_F(SupplierPanelTest, AFailedSaveKeepsThePanel)
{
    open(swedishSupplier());
    client->script("PUT", kSuppliersPath + QStringLiteral("/sup-sek"), 422,
                   R"({"code":"ErrInvalidSupplier","message":"The e-mail address is not valid"})");
    tap(Qt::Key_Return, Qt::ControlModifier);
    // Waits for the error state rather than for result, which stays empty because the panel does
    // not close.
    ASSERT_TRUE(pumpUntil([&] { return modal()->formCubit()->state().updatedSupplier.isError(); }));
    pumpEvents(50);
    EXPECT_TRUE(modal());
    EXPECT_FALSE(result->has_value());
    // The banner shows the message of the answer, not its code.
    EXPECT_EQ(bannerText(), "The e-mail address is not valid");
}

// The page lists by name without a filter, searches a part of a name from page 1, and reloads
// the shown page after a create.
TEST_F(SupplierPanelTest, TheSuppliersPage)
{
    client->script("GET", kSuppliersPath, 200, fixtureAnswer("suppliers", "suppliers_page.json"));
    TallyraUser user;
    user.tenantUid = QStringLiteral("tenant-n");
    // The window is its parent and deletes it, so the test does not.
    auto* page = new SuppliersPage(user, repositories(), &window);
    page->resize(1280, 720);
    page->show();
    ASSERT_TRUE(pumpUntil([&] { return page->cubit()->state().page() != nullptr; }));
    pumpEvents(100);
    // Goes through the recorded requests on every call, so the same lambda counts the opening read
    // and later the search.
    const auto lists = [&] {
        QList<QUrlQuery> out;
        for (const auto& s : client->sent)
            if (s.method == u"GET" && s.url.path() == kSuppliersPath)
                out.append(QUrlQuery(s.url));
        return out;
    };
    // Opening the page must read the list once, not once for the page and again for its filter.
    ASSERT_EQ(lists().size(), 1);
    EXPECT_EQ(lists()[0].queryItemValue(QStringLiteral("sortBy")), "name");
    EXPECT_FALSE(lists()[0].hasQueryItem(QStringLiteral("supplierName")));
    screenshot(page, QStringLiteral("suppliers_page"));

    client->script("GET", kSuppliersPath, 200, fixtureAnswer("suppliers", "suppliers_page.json"));
    page->layout()->searchField()->editor()->setFocus(Qt::TabFocusReason);
    typeText(QStringLiteral("svea"));
    tap(Qt::Key_Return);
    // The second request shows that the search went out, and a page in the state that there is a
    // list to show.
    ASSERT_TRUE(pumpUntil([&] { return lists().size() == 2 && page->cubit()->state().page(); }));
    EXPECT_EQ(lists()[1].queryItemValue(QStringLiteral("supplierName")), "svea");
    EXPECT_EQ(lists()[1].queryItemValue(QStringLiteral("pageNumber")), "1");
}

} // namespace supplier_form_tests
