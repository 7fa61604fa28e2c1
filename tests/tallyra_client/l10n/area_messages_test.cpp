#include <gtest/gtest.h>

#include <QRegularExpression>

#include <functional>
#include <set>
#include <string>

#include "l10n/app_localizations.h"
#include "l10n/catalogue.h"

using namespace tallyra;
using l10n::MessageArg;

namespace {

const char* const kLanguages[] = {"da", "de", "en", "fi", "nb", "nn", "sv"};

const AppLocalizations& catalogue(const char* language)
{
    return lookupAppLocalizations({QString::fromLatin1(language), {}});
}

const QString nbsp(QChar(0x00A0));

} // namespace

TEST(AreaMessages, EveryKeyRendersAtEveryPluralBranch)
{
    // counts 0, 1 and 2 reach the zero, one and other forms of every plural
    for (qint64 count : {0, 1, 2}) {
        int key = 0;
        for (const l10n::KeyInfo* k = AppLocalizations::keys(); k->name; ++k, ++key) {
            QList<MessageArg> args;
            for (const char* kind = k->argumentKinds; *kind; ++kind)
                args << (*kind == 'i' ? MessageArg::fromInteger(count) : MessageArg::fromText(QStringLiteral("Ab")));
            for (const char* language : kLanguages) {
                const QString text = catalogue(language).render(key, args);
                EXPECT_FALSE(text.trimmed().isEmpty()) << language << " " << k->name << " " << count;
                EXPECT_FALSE(text.contains(u'{') || text.contains(u'}'))
                    << language << " " << k->name << ": " << text.toStdString();
            }
        }
    }
}

TEST(AreaMessages, TranslationsShowTheArgumentsThatEnglishShows)
{
    // A translation may reorder its arguments but not lose one. The languages that leave an
    // argument out on purpose are listed.
    const std::set<std::string> leftOut = {"fi availableToReserve"};
    const AppLocalizations& en = catalogue("en");
    int key = 0;
    for (const l10n::KeyInfo* k = AppLocalizations::keys(); k->name; ++k, ++key) {
        QList<MessageArg> args;
        QStringList marks;
        int i = 0;
        for (const char* kind = k->argumentKinds; *kind; ++kind, ++i) {
            // integers below 1000 keep every number format free of grouping; 500 takes the other form
            marks << (*kind == 'i' ? QString::number(500 + i) : QStringLiteral("<%1>").arg(i));
            args << (*kind == 'i' ? MessageArg::fromInteger(500 + i) : MessageArg::fromText(marks.last()));
        }
        const QString english = en.render(key, args);
        for (const char* language : kLanguages) {
            if (leftOut.count(std::string(language) + " " + k->name))
                continue;
            const QString text = catalogue(language).render(key, args);
            for (const QString& mark : marks) {
                if (english.contains(mark)) {
                    EXPECT_TRUE(text.contains(mark))
                        << language << " " << k->name << " lost " << mark.toStdString() << ": " << text.toStdString();
                }
            }
        }
    }
}

TEST(AreaMessages, TextsWithArgumentsPluralsAndSelects)
{
    const AppLocalizations& en = catalogue("en");
    struct Case {
        const char* language;
        std::function<QString(const AppLocalizations&)> render;
        QString text;
    };
    const Case cases[] = {
        // pricelists, campaigns, returns and transfers
        {"en", [](const auto& l) { return l.campaignDeletedSuccessBannerText(QStringLiteral("Summer")); },
         "Campaign Summer was deleted"},
        {"en", [](const auto& l) { return l.pricelistProductWithVariantsAlreadyAddedChipLabel(2, 5); },
         "Already added (2 / 5)"},
        {"en", [](const auto& l) { return l.downloadFileNameInternalPurchaseOrderPdf("17", "Oslo", "Bergen"); },
         "Order 17 from Oslo to Bergen"},
        {"en", [](const auto& l) { return l.rmaOrderPhotosOverLimit(12); }, "Choose 12 photos or fewer."},
        {"en", [](const auto& l) { return l.rmaOrderPhotosServiceNumber("S-4"); }, "Service #S-4"},
        // order handling: one form for every count; the count text of newCount
        {"en", [](const auto& l) { return l.printPickupLabelsCount(0); }, "Print 0 pickup labels"},
        {"en", [](const auto& l) { return l.printPickupLabelsCount(1); }, "Print 1 pickup label"},
        {"en", [](const auto& l) { return l.hideCreditedItemsCount(2); }, "Hide 2 credited items"},
        {"en", [](const auto& l) { return l.orderHandlingOrderDeliverySubmissionSuccessfulText(1); },
         "1 products was delivered"},
        {"en", [](const auto& l) { return l.deliveryConfirmUpdateAllLabel(1500); }, "I want to update all 1500"},
        {"en", [](const auto& l) { return l.noTimeslotsAvailable(); }, "No available timeslots "},
        {"en", [](const auto& l) { return l.newCount(1, "1"); }, "1 new"},
        {"en", [](const auto& l) { return l.newCount(5, "5"); }, "5 new"},
        {"fi", [](const auto& l) { return l.newCount(1, "1"); }, "1 uusi"},
        {"fi", [](const auto& l) { return l.newCount(5, "5"); }, "5 uutta"},
        {"da", [](const auto& l) { return l.newCount(1, "1"); }, "1 ny"},
        {"nb", [](const auto& l) { return l.newCount(0, "0"); }, "0 nye"},
        {"nn", [](const auto& l) { return l.newCount(1, "1"); }, "1 ny"},
        {"sv", [](const auto& l) { return l.newCount(2, "2"); }, "2 nya"},
        // the sale: German follows the count where English has one form
        {"en", [](const auto& l) { return l.changeDeliveryExcludedItems(1); },
         "1 of the selected items can't have item flow and are not included"},
        {"de", [](const auto& l) { return l.changeDeliveryExcludedItems(1); },
         QString::fromUtf8("1 der ausgewählten Artikel kann keinen Warenfluss haben und ist nicht enthalten")},
        {"de", [](const auto& l) { return l.changeDeliveryExcludedItems(2); },
         QString::fromUtf8("2 der ausgewählten Artikel können keinen Warenfluss haben und sind nicht enthalten")},
        {"de", [](const auto& l) { return l.changeDeliveryTaskTakeOffDelivery("Kabel", "Lieferung 2"); },
         "Kabel von Lieferung 2 nehmen"},
        // products and stock: arguments in another order than they are passed
        {"en", [](const auto& l) { return l.productStockCostPriceWasChanged("99.50", "Cable"); },
         "Cost price of Cable is changed to 99.50"},
        {"en", [](const auto& l) { return l.productStockWasMovedBetweenWarehouses("3", "Cable", "A", "B"); },
         "3 x Cable moved from A to B"},
        // till and reports
        {"en", [](const auto& l) { return l.serialHistoryEmpty("SN1"); }, "Nothing is recorded for SN1."},
        // customers
        {"en", [](const auto& l) { return l.snackbarCustomerCreated(""); }, "Customer  was created"},
        {"en", [](const auto& l) { return l.customerInfoDialogChildCustomerTitleSuffix(QStringLiteral("Acme")); },
         "a part of Acme"},
        {"en", [](const auto& l) { return l.updatedCustomerDetailsOfCustomerOnActiveOpenOrderConfirmDialogText(); },
         "You have an open order with the same customer.\n\nDo you want to update the customer address on the order as "
         "well?"},
        {"en", [](const auto& l) { return l.sendSmsToFunction()("Kari"); }, "Send SMS to Kari"},
        // purchase orders: the Finnish form leaves the count out; a list shows in brackets
        {"en", [](const auto& l) { return l.availableToReserve(1500); }, "Available to reserve (1500)"},
        {"fi", [](const auto& l) { return l.availableToReserve(1500); }, "Varattavissa"},
        {"en",
         [](const auto& l) { return l.purchaseOrderMagicPasteInvalidOrEmptyValuesInRowError(3, QStringList{"Qty"}); },
         "Invalid or empty values in row 3: [Qty]"},
        {"en",
         [](const auto& l) {
             return l.purchaseOrderMagicPasteInvalidOrEmptyValuesInRowError(4, QStringList{"Qty", "Price"});
         },
         "Invalid or empty values in row 4: [Qty, Price]"},
        // receiving
        {"en", [](const auto& l) { return l.hideReceivedItemsCount(0); }, "Hide 0 received items"},
        {"en", [](const auto& l) { return l.notifyCustomersCount(1); }, "Notify 1 customer"},
        {"en", [](const auto& l) { return l.purchaseOrderAddItemsFailedMessage(1500); },
         "Failed to add 1500 items to purchase order"},
        // service order list: the export limit is grouped, other integers are not
        {"en", [](const auto& l) { return l.serviceOrdersExportTooLargeBody(100000); },
         "One file can hold up to 100,000 service orders. Use the filters to find fewer, and download again."},
        {"de", [](const auto& l) { return l.serviceOrdersExportTooLargeBody(100000); },
         "Eine Datei kann bis zu 100.000 Serviceaufträge enthalten. Grenzen Sie mit den Filtern ein und laden Sie "
         "erneut herunter."},
        {"en", [](const auto& l) { return l.serviceInboxSelectedCount(1200); }, "1200 selected"},
        {"en", [](const auto& l) { return l.serviceOrdersFilterStoreCount(1); }, "1 store"},
        {"en", [](const auto& l) { return l.serviceOrdersFilterStoreCount(0); }, "0 stores"},
        {"en", [](const auto& l) { return l.serviceOrdersWeekTitle(7, "9 Feb", "15 Feb"); },
         QString::fromUtf8("Week 7 · 9 Feb – 15 Feb")},
        // service case status: both selects, a plural inside a sentence, a plural that hides its count
        {"en", [](const auto& l) { return l.serviceOrderReadyOfferCardMessage("sms"); },
         "The customer gets a message by SMS."},
        {"en", [](const auto& l) { return l.serviceOrderReadyOfferCardMessage("NotificationChannel.email"); },
         "The customer gets a message by e-mail."},
        {"en", [](const auto& l) { return l.serviceOrderReadyOfferCardMessage("both"); },
         "The customer gets a message by SMS and e-mail."},
        {"en", [](const auto& l) { return l.serviceOrderReadyOfferMessage("Ready", "email"); },
         "The customer gets the message that goes with Ready, by e-mail."},
        {"en", [](const auto& l) { return l.serviceOrderReadyOfferMessage("Ready", "fax"); },
         "The customer gets the message that goes with Ready, by SMS and e-mail."},
        {"en", [](const auto& l) { return l.serviceOrderStatusSaleFirstBody(1, "Done", "250.00"); },
         "Before the case can be set to Done, it goes on a new sales order (250.00)."},
        {"en", [](const auto& l) { return l.serviceOrderStatusSaleFirstBody(0, "Done", "0.00"); },
         "Before the case can be set to Done, they go on a new sales order (0.00)."},
        {"en", [](const auto& l) { return l.serviceOrderFinishMoneySalesTitle(1); }, "Sales order"},
        {"en", [](const auto& l) { return l.serviceOrderFinishMoneySalesTitle(2); }, "Sales orders"},
        {"en", [](const auto& l) { return l.serviceOrderChecklistCardFailedCount(1); }, "1 failed"},
        {"en", [](const auto& l) { return l.serviceOrderChecklistCardCount(3, 1200); }, "3 of 1200"},
        // service case core: the filtered log count follows the total; a move names the place reached first
        {"en", [](const auto& l) { return l.serviceOrderCaseLogCountFiltered(1, 0); }, "0 of 1 entry, newest first"},
        {"en", [](const auto& l) { return l.serviceOrderCaseLogCountFiltered(5, 1); }, "1 of 5 entries, newest first"},
        {"en", [](const auto& l) { return l.serviceOrderCaseLogCount(0); }, "0 entries, newest first"},
        {"en", [](const auto& l) { return l.serviceOrderCaseLogMovedLocationFromTo("Oslo", "Bergen"); },
         "The case is now at Bergen (was at Oslo)"},
        {"en", [](const auto& l) { return l.serviceOrderCaseLogMovedLocationFromToFunction()("Oslo", "Bergen"); },
         "The case is now at Bergen (was at Oslo)"},
        {"en", [](const auto& l) { return l.serviceOrderCaseTermsAcceptAgain(""); },
         " must accept the terms. The earlier acceptance no longer applies."},
        // service case parts and papers
        {"en", [](const auto& l) { return l.serviceOrderCaseImageRemoveTitle(""); }, "Remove ?"},
        {"en", [](const auto& l) { return l.serviceOrderFinishMoneyUnbilled(0); }, "0 lines are not on a sales order"},
        {"en", [](const auto& l) { return l.serviceOrderCasePartsSerialForUnit(1200); }, "Serial number, unit 1200"},
        // service intake: the one zero form, languages without a one form
        {"en", [](const auto& l) { return l.serviceSaleLookupUseUnits(0); }, "Select the units ticked"},
        {"en", [](const auto& l) { return l.serviceSaleLookupUseUnits(1); }, "Select 1 unit"},
        {"en", [](const auto& l) { return l.serviceSaleLookupUseUnits(2); }, "Select 2 units"},
        {"en", [](const auto& l) { return l.serviceSaleLookupUseUnits(-1); }, "Select -1 units"},
        {"en", [](const auto& l) { return l.serviceIntakeResultTitle(0); }, "0 service orders registered"},
        {"en", [](const auto& l) { return l.serviceIntakePurchaseAgeYears(1); }, "1 year ago"},
        {"nb", [](const auto& l) { return l.serviceIntakePurchaseAgeYears(1); }, QString::fromUtf8("for 1 år siden")},
        {"nb", [](const auto& l) { return l.serviceIntakePurchaseAgeYears(2); }, QString::fromUtf8("for 2 år siden")},
        {"nn", [](const auto& l) { return l.serviceIntakePurchaseAgeYears(1); }, QString::fromUtf8("for 1 år sidan")},
        {"sv", [](const auto& l) { return l.serviceIntakePurchaseAgeYears(1); }, QString::fromUtf8("för 1 år sedan")},
        {"en", [](const auto& l) { return l.serviceIntakeValidationPresetDigitsLength(10); }, "Exactly 10 digits"},
        {"en", [](const auto& l) { return l.serviceIntakeBusyDayOfServiceType(2, QStringLiteral("Repair")); },
         "2 Repair orders already have this estimated ready date."},
        {"en", [](const auto& l) { return l.serviceIntakeSaleCustomerSeveral(1); },
         "1 customers have this phone number or email. Choose the right one."},
        // service shipments: English has no plural; three languages follow the ticked count alone
        {"en", [](const auto& l) { return l.serviceShipmentsScanTickedCount(1, 3); }, "1 of 3 ticked"},
        {"da", [](const auto& l) { return l.serviceShipmentsScanTickedCount(1, 3); }, "1 af 3 markeret"},
        {"da", [](const auto& l) { return l.serviceShipmentsScanTickedCount(2, 1); }, "2 af 1 markerede"},
        {"nn", [](const auto& l) { return l.serviceShipmentsScanTickedCount(1, 5); }, "1 av 5 merkt"},
        {"nn", [](const auto& l) { return l.serviceShipmentsScanTickedCount(0, 1); }, "0 av 1 merkte"},
        {"sv", [](const auto& l) { return l.serviceShipmentsScanTickedCount(1, 2); }, "1 av 2 avbockat"},
        {"sv", [](const auto& l) { return l.serviceShipmentsScanTickedCount(3, 3); }, "3 av 3 avbockade"},
        {"en", [](const auto& l) { return l.serviceShipmentsBoxCaseCount(0); }, "0 cases"},
        {"en", [](const auto& l) { return l.serviceShipmentsPlaceAndOthers("Oslo", 1); }, "Oslo and 1 others"},
        {"en", [](const auto& l) { return l.serviceShipmentActSendDescription(1, QStringLiteral("Bergen")); },
         "1 case to Bergen"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.render(catalogue(c.language)), c.text) << c.language << ": " << c.text.toStdString();
    EXPECT_EQ(en.reorderOrderLineHelperTextArrowDown(), QStringLiteral("Move down"));
}

TEST(AreaMessages, ExportLimitIsGroupedInEveryLanguage)
{
    struct Case {
        const char* language;
        QString number;
    };
    for (const Case& c :
         {Case{"en", "100,000"}, Case{"de", "100.000"}, Case{"da", "100.000"}, Case{"fi", "100" + nbsp + "000"},
          Case{"nb", "100" + nbsp + "000"}, Case{"nn", "100" + nbsp + "000"}, Case{"sv", "100" + nbsp + "000"}}) {
        const QString text = catalogue(c.language).serviceOrdersExportTooLargeBody(100000);
        EXPECT_TRUE(text.contains(c.number)) << c.language << ": " << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("100000"))) << c.language;
    }
}

TEST(AreaMessages, TextsThatHoldOtherTextsOfTheSameLanguage)
{
    for (const char* language : kLanguages) {
        const AppLocalizations& l = catalogue(language);
        // the helper text names the check box by its label, between double quotes
        EXPECT_TRUE(l.selectWarehouseDialogNoWarehousesWithStockHelperText().contains(
            u'"' + l.selectWarehouseWithAccessDialogDeliverNowCheckboxLabel() + u'"'))
            << language << ": " << l.selectWarehouseDialogNoWarehousesWithStockHelperText().toStdString();
        EXPECT_EQ(l.twoInvoiceShort(), QStringLiteral("TWO")) << language;
        EXPECT_TRUE(l.noTimeslotsAvailable().endsWith(u' ')) << language;
        EXPECT_TRUE(l.purchaseOrderInterStoreReservationConfirmDialogText("2", "Oslo").contains(QStringLiteral("\n\n")))
            << language;
        EXPECT_TRUE(l.serviceOrderCasePartsFromSupplierInfo("X").contains(QStringLiteral("\n\n"))) << language;
        EXPECT_TRUE(l.tillDialogsErrorTillNotFoundSubtitleExtraOpenDialog().startsWith(u'(')) << language;
        EXPECT_TRUE(l.tillDialogsErrorTillNotFoundSubtitleExtraOpenDialog().endsWith(u')')) << language;
        // function values give the message's own text
        EXPECT_EQ(l.serviceOrderCaseLogMovedStoreFromToFunction()("A", "B"),
                  l.serviceOrderCaseLogMovedStoreFromTo("A", "B"))
            << language;
    }
}

TEST(AreaMessages, NynorskTextsUseNoBokmalOnlyForms)
{
    // Words that are Bokmål and never Nynorsk; a text copied over from the Bokmål file shows them.
    // "Mottatt" is the one the catalogue's shared keys prescribe.
    const QStringList bokmal = {"ikke",      "hva",          "hvis",      "hvor",     "jeg",        "noen",
                                "fra",       "bare",         "slettet",   "lagret",   "valgt",      "lastet",
                                "feilet",    "lukket",       "åpne",      "åpen",     "allerede",   "velge",
                                "søke",      "helt",         "nåværende", "detaljer", "betalinger", "kvitteringer",
                                "endringer", "oppdateringer"};
    const AppLocalizations& nn = catalogue("nn");
    const AppLocalizations& en = catalogue("en");
    int key = 0;
    for (const l10n::KeyInfo* k = AppLocalizations::keys(); k->name; ++k, ++key) {
        QList<MessageArg> args;
        for (const char* kind = k->argumentKinds; *kind; ++kind)
            args << (*kind == 'i' ? MessageArg::fromInteger(2) : MessageArg::fromText(QStringLiteral("X")));
        const QString text = nn.render(key, args);
        if (text == en.render(key, args))
            continue;
        const QStringList words =
            text.toLower().split(QRegularExpression(QStringLiteral("[^\\p{L}]+")), Qt::SkipEmptyParts);
        for (const QString& word : bokmal)
            EXPECT_FALSE(words.contains(word)) << k->name << ": " << text.toStdString();
    }
}

TEST(AreaMessages, WordsThatNameWhatTheViewShows)
{
    using Text = std::function<QString(const AppLocalizations&)>;
    const Text banknotes = [](const AppLocalizations& l) { return l.notes(); };
    const Text oneProduct = [](const AppLocalizations& l) { return l.productSearchFoundItemsLabel(1); };
    const Text manyProducts = [](const AppLocalizations& l) { return l.productSearchFoundItemsLabel(48); };
    const Text noProducts = [](const AppLocalizations& l) { return l.productSearchFoundItemsLabel(0); };
    const struct {
        const char* language;
        Text text;
        const char* expected;
    } cases[] = {
        // the counting help's banknotes, not written notes
        {"en", banknotes, "Notes"},
        {"da", banknotes, "Sedler"},
        {"de", banknotes, "Scheine"},
        {"fi", banknotes, "Setelit"},
        {"nb", banknotes, "Sedler"},
        {"nn", banknotes, "Setlar"},
        {"sv", banknotes, "Sedlar"},
        // the found line counts one product, or none, or many, and German keeps the noun's capital
        {"en", oneProduct, "product"},
        {"en", noProducts, "products"},
        {"en", manyProducts, "products"},
        {"nb", oneProduct, "produkt"},
        {"nb", manyProducts, "produkter"},
        {"de", oneProduct, "Produkt"},
        {"de", manyProducts, "Produkte"},
        {"fi", oneProduct, "tuote"},
        {"fi", manyProducts, "tuotetta"},
        {"sv", oneProduct, "produkt"},
        {"da", manyProducts, "produkter"},
        {"nn", manyProducts, "produkt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text(catalogue(c.language)), QString::fromUtf8(c.expected)) << c.language;
}
