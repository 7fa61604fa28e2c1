/*
 * Checks the consent section of the customer form against a real edit cubit over a fake backend.
 * The cubit loads the consents first, the section then builds a checkbox for each, and a tick goes
 * back through the cubit into the form data. The boxes are drawn from that state, where a pending
 * change comes before an answer already recorded on the customer.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "customer_edit_fakes.h"
#include "data/models/device_info.h"
#include "features/customers/edit/customer_edit_cubit.h"
#include "features/customers/form/customer_consent_form_widget.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "widgets/choice_controls.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

ConsentSchema consentSectionConsent(const QString& uid, const QString& name)
{
    ConsentSchema c;
    c.consentUid = uid;
    c.name = name;
    c.active = true;
    return c;
}

class CustomerConsentSection : public ::testing::Test {
protected:
    // The test of the source text makes no cubit, so the pointer may be null here.
    void TearDown() override
    {
        if (cubit)
            cubit->close();
    }
    // The consents must be in the fake before initialLoading, which fetches them. Their order
    // decides the rows: news is at 0 and SMS at 1 in the tests below.
    void start(CustomerFormData form)
    {
        ops.consents = {consentSectionConsent("consent-news", "Nyhetsbrev på e-post"),
                        consentSectionConsent("consent-sms", "Tilbud på SMS")};
        cubit = CustomerEditCubit::create(ops.backend(), std::move(form), {});
        runTask(cubit->initialLoading());
    }

    CustomerEditDeviceContext device;
    FakeCustomerEditOps ops;
    std::shared_ptr<CustomerEditCubit> cubit;
};

TEST_F(CustomerConsentSection, SourceNamesStoreAndDevice)
{
    DeviceInfo info;
    info.storeInfo.name = QStringLiteral("Storgata");
    info.name = QStringLiteral("Kasse 1");
    // A fixed start, the store name and the device name, joined by single spaces.
    EXPECT_EQ(customerConsentSource(info), QStringLiteral("Tallyra Client Storgata Kasse 1"));
}

TEST_F(CustomerConsentSection, ANewCustomerStartsUntickedAndATickRecordsTheSource)
{
    start(CustomerFormData::blank(CustomerTypeENUM::person));
    CustomerConsentFormWidget section(cubit, QStringLiteral("Tallyra Client Storgata Kasse 1"));
    section.resize(400, 160);
    section.show();
    pumpEvents(10);
    ASSERT_EQ(section.consents().size(), 2);
    for (CustomerConsentWidget* c : section.consents())
        EXPECT_FALSE(c->checkbox()->value()) << c->consentUid().toStdString();
    QTest::mouseClick(section.consents().at(1)->checkbox()->box(), Qt::LeftButton);
    pumpEvents(10);
    // Only the consent that was clicked is recorded, with its source and true; the untouched
    // newsletter gets no entry, not even a false one.
    EXPECT_EQ(cubit->state().formData.createConsents,
              (QList<CustomerCreateConsentSchema>{{"consent-sms", "Tallyra Client Storgata Kasse 1", true}}));
    EXPECT_TRUE(section.consents().at(1)->checkbox()->value());
    screenshot(&section, QStringLiteral("customer_form_consents"));
}

TEST_F(CustomerConsentSection, AStoredCustomerShowsPendingBeforeRecordedAnswers)
{
    Customer stored = editCustomer(QStringLiteral("cust-1"), CustomerTypeENUM::person, "+4791234567", "");
    CustomerConsentStatus news;
    news.consentUid = QStringLiteral("consent-news");
    news.status = true;
    // Only the newsletter has a recorded answer. The SMS consent has none and must show as
    // unticked.
    stored.consents = {news};
    start(CustomerFormData::fromCustomer(stored));
    CustomerConsentFormWidget section(cubit, QStringLiteral("Tallyra Client Storgata Kasse 1"));
    pumpEvents(10);
    ASSERT_EQ(section.consents().size(), 2);
    EXPECT_TRUE(section.consents().at(0)->checkbox()->value()) << "recorded";
    EXPECT_FALSE(section.consents().at(1)->checkbox()->value()) << "none recorded";
    // Changes the cubit directly and not by a click, so the section must follow the state by
    // itself. The recorded answer is still true, and the pending false hides it.
    cubit->onConsentStatusChanged(QStringLiteral("consent-news"), QStringLiteral("Tallyra Client Storgata Kasse 1"),
                                  false);
    pumpEvents(10);
    EXPECT_FALSE(section.consents().at(0)->checkbox()->value()) << "the pending change wins";
}

TEST_F(CustomerConsentSection, NoConsentsShowNothing)
{
    // Does not use start(), which would add two consents; the fake's list stays empty here.
    cubit = CustomerEditCubit::create(ops.backend(), CustomerFormData::blank(CustomerTypeENUM::person), {});
    runTask(cubit->initialLoading());
    CustomerConsentFormWidget section(cubit, QString());
    pumpEvents(10);
    EXPECT_TRUE(section.consents().isEmpty());
    EXPECT_TRUE(section.isHidden());
}

} // namespace
