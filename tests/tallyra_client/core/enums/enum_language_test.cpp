/*
 * Checks that enumeration labels follow a change of app language at run time, and that some texts
 * are the same whatever the language. Each test switches the shared LocalizationScope and then
 * asks for labels directly, so the switch has to come before the label calls.
 */
#include "enum_cases.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

class EnumLanguage : public ::testing::Test {
protected:
    // The language sits in a process-wide singleton, and later tests expect English labels;
    // TearDown also runs when a check in the test body has failed.
    void TearDown() override { useEnglish(); }
    static void language(const char* code)
    {
        LocalizationScope::instance().setAppLanguageCode(QString::fromLatin1(code));
    }
};

} // namespace

// Labels are read from the catalogue at the moment they are asked for.
TEST_F(EnumLanguage, LabelsFollowTheAppLanguage)
{
    // An empty serviceState or labelTemplate means that this label is not checked for that
    // language, not that it should be empty.
    struct Case {
        const char* language;
        QString confirmed, campaign, received, serviceState, labelTemplate;
    };
    // The first row comes again at the end: a label kept from an earlier language would show up on
    // the way back to English.
    const Case cases[] = {
        {"en", "Confirmed", "Campaign", "Received", "Ready for pickup", "36 x 20 Barcode, name, sku, price"},
        {"nb", "Bekreftet", "Kampanje", "Mottatt", "Klar til henting", ""},
        {"sv", "Bekräftade", "Kampanj", "Mottagen", "", ""},
        {"en", "Confirmed", "Campaign", "Received", "Ready for pickup", "36 x 20 Barcode, name, sku, price"},
    };
    for (const Case& c : cases) {
        language(c.language);
        SCOPED_TRACE(c.language);
        EXPECT_EQ(label(OrderOrderStateENUM::confirmed), c.confirmed);
        EXPECT_EQ(label(CampaignTypeENUM::campaign), c.campaign);
        EXPECT_EQ(label(ServiceShipmentStatusENUM::received), c.received);
        if (!c.serviceState.isEmpty()) {
            EXPECT_EQ(label(ServiceStateENUM::readyForPickup), c.serviceState);
        }
        if (!c.labelTemplate.isEmpty()) {
            EXPECT_EQ(label(LabelENUM::value_36x20BarcodeNameSkuPrice), c.labelTemplate);
        }
    }
}

TEST_F(EnumLanguage, FixedTextsStayInEveryLanguage)
{
    for (const char* code : {"da", "de", "en", "fi", "nb", "nn", "sv"}) {
        language(code);
        SCOPED_TRACE(code);
        EXPECT_EQ(label(PurchaseOrderStatusENUM::unknown), QStringLiteral("Unknown"));
        EXPECT_EQ(label(HandlingStateENUM::unknown), QStringLiteral("unknown"));
        EXPECT_EQ(label(ProductGroupScopeENUM::noSearch), QStringLiteral("noSearch"));
        // Empty here is the expected result in each of the seven languages, so callers must cope
        // with a label that has no text.
        EXPECT_EQ(label(CustomerTypeENUM::unknown), QString());
        EXPECT_EQ(label(LabelSizeENUM::value_51x25), QStringLiteral("51 x 25"));
        // Every member that names a message has a text in every language.
        for (ServiceEventTypeENUM m : ServiceEventTypeENUMX::values())
            EXPECT_FALSE(label(m).isEmpty()) << toString(m).toStdString();
        for (ServiceShipmentCustomerMessageModeENUM m : ServiceShipmentCustomerMessageModeENUMX::values())
            EXPECT_FALSE(label(m).isEmpty()) << toString(m).toStdString();
    }
}
