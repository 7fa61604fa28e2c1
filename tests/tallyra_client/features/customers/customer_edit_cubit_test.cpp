#include <gtest/gtest.h>

#include "core/diagnostics/named_log.h"
#include "customer_edit_fakes.h"
#include "data/models/customer_group/customer_group.h"
#include "features/customers/edit/customer_edit_cubit.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

class CustomerEditCubitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setNamedLogSink([this](const QString& name, const QString& line) {
            if (name == QLatin1String("CustomerEditCubit"))
                logLines << line;
        });
    }
    void TearDown() override
    {
        setNamedLogSink({});
        if (cubit)
            cubit->close();
    }

    std::shared_ptr<CustomerEditCubit> start(CustomerFormData form, CustomerEditCubit::Options options = {})
    {
        cubit = CustomerEditCubit::create(ops.backend(), std::move(form), std::move(options));
        runTask(cubit->initialLoading());
        return cubit;
    }
    const CustomerEditState& st() const { return cubit->state(); }

    CustomerEditDeviceContext device;
    FakeCustomerEditOps ops;
    std::shared_ptr<CustomerEditCubit> cubit;
    QStringList logLines;
};

CustomerFormData storedPerson()
{
    Customer c = editCustomer(QStringLiteral("cust-1"), CustomerTypeENUM::person, QStringLiteral("+4791234567"),
                              QStringLiteral("ingrid@example.no"));
    c.firstname = QStringLiteral("Ingrid");
    c.lastname = QStringLiteral("Solberg");
    c.preferredLanguage = QStringLiteral("nb");
    return CustomerFormData::fromCustomer(c);
}

CustomerFormData newPerson(const QString& mobile, const QString& email)
{
    return CustomerFormData::blank(CustomerTypeENUM::person)
        .copyWith({.email = email,
                   .firstname = QStringLiteral("Sindre"),
                   .lastname = QStringLiteral("Bakke"),
                   .mobile = mobile});
}

} // namespace

TEST_F(CustomerEditCubitTest, DuplicateSearchOrderAndWhatNeverCounts)
{
    struct DuplicateCase {
        const char* name;
        CustomerFormData form;
        // Edits after opening.
        std::function<void(CustomerEditCubit&)> edit;
        QHash<QString, QList<Customer>> hits;
        QStringList searches;
        std::optional<CustomerDuplicateFieldENUM> found;
    };
    const Customer other = editCustomer("cust-9", CustomerTypeENUM::person, "+4790000009", "Sindre@Example.no");
    const Customer department =
        editCustomer("cust-8", CustomerTypeENUM::company, "+4790000009", "x@example.no", "cust-7");
    const Customer itself = editCustomer("cust-1", CustomerTypeENUM::person, "+4790000009", "ingrid@example.no");
    CustomerFormData company =
        CustomerFormData::blank(CustomerTypeENUM::company)
            .copyWith({.companyName = QString("Drammen Sykkel AS"), .vatNumber = QString(" 912345678 ")});
    CustomerFormData departmentForm = company.copyWith({.customerParentUid = QString("cust-7")});
    const DuplicateCase cases[] = {
        {"NewPersonFoundOnMobile",
         newPerson("+4790000009", "sindre@example.no"),
         {},
         {{"+4790000009", {other}}},
         {"search +4790000009"},
         CustomerDuplicateFieldENUM::mobile},
        {"MobileUniqueEmailInOtherCase",
         newPerson("+4790000001", "sindre@example.no"),
         {},
         {{"sindre@example.no", {other}}},
         {"search +4790000001", "search sindre@example.no"},
         CustomerDuplicateFieldENUM::email},
        {"DepartmentsAndItselfNeverCount",
         storedPerson(),
         [](CustomerEditCubit& c) { c.onMobileChanged("+4790000009"); },
         {{"+4790000009", {department, itself}}},
         {"search +4790000009"},
         std::nullopt},
        {"StoredPersonUnchangedIsNotSearched",
         storedPerson(),
         [](CustomerEditCubit& c) { c.onFirstnameChanged("Inga"); },
         {},
         {},
         std::nullopt},
        {"CompanyOnTrimmedVatNumber", company, {}, {}, {"search 912345678"}, std::nullopt},
        {"DepartmentIsNotSearched", departmentForm, {}, {}, {}, std::nullopt},
    };
    for (const DuplicateCase& k : cases) {
        SCOPED_TRACE(k.name);
        ops = FakeCustomerEditOps{};
        ops.searchHits = k.hits;
        start(k.form);
        if (k.edit)
            k.edit(*cubit);
        ops.calls.clear();
        QList<std::optional<ExistingCustomersFound>> seen;
        QObject::connect(cubit.get(), &CubitBase::changed, [&] { seen << cubit->state().existingCustomersFound; });
        runTask(cubit->onFormSubmitted());
        QStringList searches;
        for (const QString& call : ops.calls)
            if (call.startsWith("search "))
                searches << call;
        EXPECT_EQ(searches, k.searches);
        std::optional<ExistingCustomersFound> found;
        for (const auto& s : seen)
            if (s)
                found = s;
        if (k.found) {
            ASSERT_TRUE(found.has_value());
            EXPECT_EQ(found->field, *k.found);
            EXPECT_EQ(found->customers, QList<Customer>{other});
            EXPECT_FALSE(ops.sentCreate.has_value());
            EXPECT_TRUE(st().newCustomer.isIdle());
        } else {
            EXPECT_FALSE(found.has_value());
            EXPECT_TRUE(st().newCustomer.isComplete());
        }
        cubit->close();
    }
}

TEST_F(CustomerEditCubitTest, ForcedSubmitCreatesWithoutSearchingAndAFailedSearchStops)
{
    ops.searchHits = {{"+4790000009", {editCustomer("cust-9", CustomerTypeENUM::person, "+4790000009", "")}}};
    start(newPerson("+4790000009", ""));
    runTask(cubit->onFormSubmitted(true));
    EXPECT_EQ(ops.calls.filter("search").size(), 0);
    ASSERT_TRUE(ops.sentCreate.has_value());
    EXPECT_TRUE(st().newCustomer.isComplete());

    ops = FakeCustomerEditOps{};
    ops.searchFailure = customerEditRefusal("SearchDown");
    start(newPerson("+4790000009", ""));
    runTask(cubit->onFormSubmitted());
    EXPECT_TRUE(st().newCustomer.isError());
    EXPECT_EQ(st().newCustomer.error, QString("Refused: SearchDown"));
    EXPECT_FALSE(ops.sentCreate.has_value());
}

TEST_F(CustomerEditCubitTest, CreateThenWelcomeMessagesToTheReturnedCustomerThenTheLedgerNumber)
{
    Customer returned = editCustomer("cust-new", CustomerTypeENUM::person, "+4798765432", "backend@example.no");
    ops.createdAnswer = returned;
    start(newPerson("+4790000001", "typed@example.no").copyWith({.sendWelcomeEmail = true, .sendWelcomeSms = true}));
    cubit->onLedgerNumberChanged("15020");
    runTask(cubit->onFormSubmitted());
    EXPECT_EQ(ops.calls.mid(2),
              (QStringList{"search +4790000001", "search typed@example.no", "create", "notify backend@example.no",
                           "notify +4798765432", "ledger cust-new"}));
    ASSERT_EQ(ops.sentNotifications.size(), 2);
    EXPECT_EQ(ops.sentNotifications[0].messageType, MessageTypeENUM::email);
    EXPECT_EQ(ops.sentNotifications[0].templateType, QString("EMAIL_WELCOME_CUSTOMER"));
    EXPECT_EQ(ops.sentNotifications[0].customerUid, QString("cust-new"));
    EXPECT_EQ(ops.sentNotifications[1].messageType, MessageTypeENUM::sms);
    EXPECT_EQ(ops.sentNotifications[1].templateType, QString("SMS_WELCOME_CUSTOMER"));
    EXPECT_EQ(ops.sentLedgers, QStringList{"15020"});
    EXPECT_EQ(ops.sentStore, "store-c");
    EXPECT_EQ(ops.sentTenant, "tenant-c");
    EXPECT_TRUE(st().newCustomer.isComplete());
    EXPECT_EQ(st().newCustomer.data, returned);
    EXPECT_TRUE(st().sendNotificationsState.isComplete());
    EXPECT_TRUE(st().ledgerNumberUpdateState.isComplete());
}

TEST_F(CustomerEditCubitTest, FailedWelcomeMessageAndLedgerNumberDoNotFailTheSave)
{
    ops.emailFailure = customerEditRefusal("MailDown");
    ops.ledgerFailure = customerEditRefusal("LedgerDown");
    start(newPerson("+4790000001", "typed@example.no").copyWith({.sendWelcomeEmail = true, .sendWelcomeSms = true}));
    cubit->onLedgerNumberChanged("15020");
    runTask(cubit->onFormSubmitted(true));
    // A failed e-mail skips the SMS.
    EXPECT_EQ(ops.sentNotifications.size(), 1);
    EXPECT_EQ(st().sendNotificationsState.error, QString("Refused: MailDown"));
    EXPECT_EQ(st().ledgerNumberUpdateState.error, QString("Refused: LedgerDown"));
    EXPECT_TRUE(st().newCustomer.isComplete());
    EXPECT_EQ(logLines,
              (QStringList{"Failed to send welcome notifications: Refused: MailDown",
                           "Failed to update customer ledger number: Refused: LedgerDown"}));

    // No address, no message; an unchanged empty ledger number is not sent.
    ops = FakeCustomerEditOps{};
    start(newPerson("", "").copyWith({.ledgerNumber = QString(""), .sendWelcomeEmail = true}));
    runTask(cubit->onFormSubmitted(true));
    EXPECT_TRUE(ops.sentNotifications.isEmpty());
    EXPECT_TRUE(st().sendNotificationsState.isComplete());
    EXPECT_TRUE(ops.sentLedgers.isEmpty());
    EXPECT_TRUE(st().newCustomer.isComplete());
}

TEST_F(CustomerEditCubitTest, ClearingAStoredLedgerNumberSendsTheEmptyText)
{
    start(storedPerson(), {.accountingConfig = AccountingConfigs{"15001"}});
    EXPECT_EQ(st().formData.ledgerNumber, QString("15001"));
    EXPECT_EQ(st().initialFormData.ledgerNumber, QString("15001"));
    cubit->onLedgerNumberChanged("");
    runTask(cubit->onFormSubmitted());
    EXPECT_EQ(ops.sentLedgers, QStringList{""});
    ASSERT_TRUE(ops.sentUpdate.has_value());
    // The language did not change.
    EXPECT_FALSE(ops.sentUpdate->preferredLanguage.has_value());
}

TEST_F(CustomerEditCubitTest, ConsentsGoBeforeTheUpdateAndARetrySendsOnlyTheRest)
{
    ops.failingConsents = {"consent-sms"};
    start(storedPerson());
    cubit->onConsentStatusChanged("consent-news", "Storgata, Kasse 1", true);
    cubit->onConsentStatusChanged("consent-sms", "Storgata, Kasse 1", true);
    cubit->onConsentStatusChanged("consent-news", "Storgata, Kasse 1", false);
    EXPECT_EQ(st().pendingConsentChanges,
              (QList<PendingConsentChange>{{"consent-news", false, "Storgata, Kasse 1"},
                                           {"consent-sms", true, "Storgata, Kasse 1"}}));
    EXPECT_TRUE(st().canSave());
    ops.calls.clear();
    runTask(cubit->onFormSubmitted());
    EXPECT_EQ(ops.calls, (QStringList{"consent consent-news=no on cust-1", "consent consent-sms=yes on cust-1"}));
    EXPECT_TRUE(st().newCustomer.isError());
    EXPECT_EQ(st().consentUpdateState.error, QString("Refused: ConsentDown"));
    EXPECT_EQ(st().pendingConsentChanges, (QList<PendingConsentChange>{{"consent-sms", true, "Storgata, Kasse 1"}}));

    ops.failingConsents.clear();
    ops.calls.clear();
    runTask(cubit->onFormSubmitted());
    EXPECT_EQ(ops.calls, (QStringList{"consent consent-sms=yes on cust-1", "update cust-1"}));
    EXPECT_TRUE(st().newCustomer.isComplete());
    EXPECT_TRUE(st().pendingConsentChanges.isEmpty());
    EXPECT_TRUE(st().consentUpdateState.isComplete());
}

TEST_F(CustomerEditCubitTest, NewCustomerConsentAnswersTravelWithTheCreate)
{
    start(newPerson("+4790000001", ""));
    cubit->onConsentStatusChanged("consent-news", "Storgata, Kasse 1", true);
    cubit->onConsentStatusChanged("consent-news", "Bryggen, Kasse 1", false);
    EXPECT_EQ(st().formData.createConsents,
              (QList<CustomerCreateConsentSchema>{{"consent-news", "Storgata, Kasse 1", false}}));
    EXPECT_TRUE(st().pendingConsentChanges.isEmpty());
    runTask(cubit->onFormSubmitted(true));
    ASSERT_TRUE(ops.sentCreate && ops.sentCreate->consents);
    EXPECT_EQ(ops.sentCreate->consents->size(), 1);
}

TEST_F(CustomerEditCubitTest, RegisterLookupMergesOverWhatWasTyped)
{
    device.set(true);
    Customer registered = editCustomer("", CustomerTypeENUM::company, "", "post@drammensykkel.example");
    registered.companyName = "Drammen Sykkel AS";
    registered.vatNumber = "912345678";
    registered.address = "Industriveien 9";
    registered.postalCode = "3015";
    registered.city = "Drammen";
    registered.countryCode = "NO";
    registered.origin = "BRREG";
    registered.externalId = "brreg-912345678";
    ops.registryHits = {registered};
    CustomerFormData typed = CustomerFormData::blank(CustomerTypeENUM::company)
                                 .copyWith({.countryCode = QString("NO"),
                                            .email = QString("kari@drammensykkel.example"),
                                            .mobile = QString("+4732000301"),
                                            .sendWelcomeEmail = true,
                                            .vatNumber = QString("912345678")});
    start(typed);
    cubit->onConsentStatusChanged("consent-news", "Storgata, Kasse 1", true);
    cubit->onCustomerGroupsChanged({CustomerGroup{.customerGroupUid = "group-b2b"}});
    EXPECT_TRUE(st().isMissingCompanyRegistryLookup());
    EXPECT_FALSE(st().canSave());

    runTask(cubit->onCompanyRegistryLookup());
    EXPECT_EQ(ops.calls.mid(2), (QStringList{"search 912345678", "register 912345678"}));
    EXPECT_EQ(ops.sentLookups.first(), (CompanyRegistryLookup{"912345678", "NO"}));
    EXPECT_TRUE(st().companyRegistryLookup.isComplete());
    const CustomerFormData& f = st().formData;
    EXPECT_EQ(f.companyName, QString("Drammen Sykkel AS"));
    EXPECT_EQ(f.address, QString("Industriveien 9"));
    EXPECT_EQ(f.origin, QString("BRREG"));
    EXPECT_EQ(f.externalId, QString("brreg-912345678"));
    EXPECT_TRUE(f.isExternal);
    // The register's e-mail wins; its empty mobile does not clear the typed one.
    EXPECT_EQ(f.email, QString("post@drammensykkel.example"));
    EXPECT_EQ(f.mobile, QString("+4732000301"));
    EXPECT_EQ(f.createConsents, (QList<CustomerCreateConsentSchema>{{"consent-news", "Storgata, Kasse 1", true}}));
    EXPECT_EQ(f.customerGroupUids, QList<QString>{"group-b2b"});
    EXPECT_TRUE(f.sendWelcomeEmail);
    EXPECT_FALSE(st().isMissingCompanyRegistryLookup());
    EXPECT_TRUE(st().canSave());
}

TEST_F(CustomerEditCubitTest, RegisterLookupWithoutOneCompanyOrWithAKnownNumber)
{
    device.set(true);
    const Customer hit = editCustomer("", CustomerTypeENUM::company, "", "");
    for (const QList<Customer>& hits : {QList<Customer>{}, QList<Customer>{hit, hit}}) {
        SCOPED_TRACE(hits.size());
        ops = FakeCustomerEditOps{};
        ops.registryHits = hits;
        start(CustomerFormData::blank(CustomerTypeENUM::b2b).copyWith({.vatNumber = QString("999")}));
        runTask(cubit->onCompanyRegistryLookup());
        EXPECT_TRUE(st().companyRegistryLookup.isError());
        EXPECT_EQ(st().companyRegistryLookup.error, QString("Did not find the company"));
        EXPECT_TRUE(st().isMissingCompanyRegistryLookup());
        cubit->close();
    }

    ops = FakeCustomerEditOps{};
    const Customer known = editCustomer("cust-3", CustomerTypeENUM::company, "", "");
    ops.searchHits = {{"912345678", {known}}};
    start(CustomerFormData::blank(CustomerTypeENUM::company).copyWith({.vatNumber = QString("912345678")}));
    QList<std::optional<ExistingCustomersFound>> seen;
    QObject::connect(cubit.get(), &CubitBase::changed, [&] { seen << cubit->state().existingCustomersFound; });
    runTask(cubit->onCompanyRegistryLookup());
    EXPECT_TRUE(ops.sentLookups.isEmpty());
    ASSERT_FALSE(seen.isEmpty());
    ASSERT_TRUE(seen.last().has_value());
    EXPECT_EQ(seen.last()->field, CustomerDuplicateFieldENUM::vatNumber);
    EXPECT_TRUE(st().companyRegistryLookup.isIdle());
}

TEST_F(CustomerEditCubitTest, WelcomeFlagsFollowTheTemplates)
{
    ops.templateTypes = {QStringLiteral("SMS_WELCOME_CUSTOMER")};
    start(newPerson("", "").copyWith({.sendWelcomeEmail = true, .sendWelcomeSms = true}));
    EXPECT_FALSE(st().formData.sendWelcomeEmail);
    EXPECT_TRUE(st().formData.sendWelcomeSms);
    EXPECT_FALSE(st().hasDefinedEmailTemplate());
    EXPECT_TRUE(st().hasDefinedSmsTemplate());

    ops = FakeCustomerEditOps{};
    ops.templatesFailure = customerEditRefusal("TemplatesDown");
    start(newPerson("", "").copyWith({.sendWelcomeEmail = true}));
    EXPECT_TRUE(st().formData.sendWelcomeEmail);
    EXPECT_TRUE(st().templates.isError());
    EXPECT_FALSE(st().hasDefinedEmailTemplate());
}

TEST_F(CustomerEditCubitTest, CanSaveTable)
{
    struct CanSaveCase {
        const char* name;
        bool companyRegister;
        CustomerFormData form;
        std::function<void(CustomerEditCubit&)> edit;
        bool canSave;
    };
    CustomerFormData external = storedPerson();
    external.customerUid.reset();
    external.origin = QString("BRREG");
    external.isExternal = true;
    CustomerFormData fromOrder = storedPerson();
    fromOrder.allowSaveWithoutChanges = true;
    const CanSaveCase cases[] = {
        {"StoredUnchanged", false, storedPerson(), {}, false},
        {"StoredChanged", false, storedPerson(), [](CustomerEditCubit& c) { c.onCityChanged("Oslo"); }, true},
        {"StoredWithPendingConsent", false, storedPerson(),
         [](CustomerEditCubit& c) { c.onConsentStatusChanged("consent-news", "Disk", true); }, true},
        {"External", false, external, {}, true},
        {"FromOrderAddress", false, fromOrder, {}, true},
        {"NewCompanyWithoutLookup", true, CustomerFormData::blank(CustomerTypeENUM::company),
         [](CustomerEditCubit& c) { c.onCompanyNameChanged("X"); }, false},
        {"NewDepartmentNeedsNoLookup", true,
         CustomerFormData::blank(CustomerTypeENUM::company).copyWith({.customerParentUid = QString("cust-7")}),
         [](CustomerEditCubit& c) { c.onCompanyNameChanged("Lager"); }, true},
        {"NewCompanyWithoutRegisterExtension", false, CustomerFormData::blank(CustomerTypeENUM::company),
         [](CustomerEditCubit& c) { c.onCompanyNameChanged("X"); }, true},
    };
    for (const CanSaveCase& k : cases) {
        SCOPED_TRACE(k.name);
        device.set(k.companyRegister);
        start(k.form);
        if (k.edit)
            k.edit(*cubit);
        EXPECT_EQ(st().canSave(), k.canSave);
        cubit->close();
    }
}

TEST_F(CustomerEditCubitTest, ASecondSubmitWhileSavingIsIgnored)
{
    ops.createGate = Completer<bool>();
    start(newPerson("", ""));
    bool firstDone = false;
    // What the coroutine uses comes as arguments: the captures of a lambda called where it is made
    // are gone when it resumes.
    auto first = [](std::shared_ptr<CustomerEditCubit> c, bool* done) -> QCoro::Task<void> {
        co_await c->onFormSubmitted(true);
        *done = true;
    }(cubit, &firstDone);
    EXPECT_TRUE(st().newCustomer.isInProgress());
    runTask(cubit->onFormSubmitted(true));
    EXPECT_EQ(ops.calls.filter("create").size(), 1);
    ops.createGate->complete(true);
    ASSERT_TRUE(pumpUntil([&] { return firstDone; }));
    EXPECT_EQ(ops.calls.filter("create").size(), 1);
    EXPECT_TRUE(st().newCustomer.isComplete());
}

TEST_F(CustomerEditCubitTest, FieldHandlersAndLanguages)
{
    start(storedPerson().copyWith({.preferredLanguage = QString("pl")}),
          {.initialFormData = storedPerson().copyWith({.preferredLanguage = QString("pl")})});
    EXPECT_EQ(st().preferredLanguageCodes(), (QStringList{"en", "nb", "nn", "da", "sv", "fi", "de", "pl"}));
    cubit->onPreferredLanguageChanged(std::nullopt);
    EXPECT_EQ(st().formData.preferredLanguage, QString(""));
    cubit->onEhfAddressChanged(" 0192:1 ");
    EXPECT_FALSE(st().formData.ehf && st().formData.ehf->enabled);
    cubit->onEhfEnabledChanged(true);
    cubit->onEhfAddressChanged(" 0192:1 ");
    EXPECT_EQ(st().formData.ehf, (CustomerEHF{true, "0192:1"}));
    cubit->onEhfEnabledChanged(false);
    EXPECT_EQ(st().formData.ehf, (CustomerEHF{false, ""}));
    cubit->onCreditLimitChanged(1250000);
    cubit->onPaymentTermsChanged(14);
    EXPECT_EQ(st().formData.creditLimit, 1250000);
    EXPECT_EQ(st().formData.paymentTerms, 14);
}
