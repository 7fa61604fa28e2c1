/*
 * Checks how the intake decides what to print and where, from the choice of a printer to the
 * finished job list. A printer is preselected from the device's and the store's printers, a ticked
 * choice is then checked against the printers still offered, and the plan turns the choices for
 * both papers into one job per order and paper. The last test ties each paper type to its print
 * action and its localized texts. The helpers build printers that differ only in uid and action,
 * so a failing row points at the rule and not at the data.
 */
#include <gtest/gtest.h>

#include "core/enums/product_enums.h"
#include "core/enums/service_enums.h"
#include "l10n/app_localizations.h"
#include "service/service_order_intake/rules/service_intake_print.h"
#include "support/qstring_printer.h"

using namespace tallyra;
using Paper = ServiceOrderPrintTypeENUM;

namespace {

// The printer has exactly one action, and its name follows from the uid, as in "Printer r-1".
Printer printTestStorePrinter(const char* uid, AvailablePrintActionENUM action)
{
    Printer p;
    p.printerUid = QString::fromLatin1(uid);
    p.name = QStringLiteral("Printer ") + p.printerUid;
    p.availablePrintActions = {action};
    return p;
}

// Built through the store printer, so a device entry and an offered one with the same uid stand
// for the same printer.
BasicPrinter printTestDevicePrinter(const char* uid, AvailablePrintActionENUM action)
{
    return printTestStorePrinter(uid, action).toBasicPrinter();
}

QList<Printer> printTestSlipPrinters(std::initializer_list<const char*> uids)
{
    QList<Printer> out;
    for (const char* uid : uids)
        out.append(printTestStorePrinter(uid, AvailablePrintActionENUM::serviceIntakeSlip));
    return out;
}

// Gives a choice whose printer list has finished loading. The optional is wrapped as a whole, so a
// missing uid reaches copyWith as a value of its own.
ServiceIntakePrintChoice printTestChoice(QList<Printer> printers, bool ticked, std::optional<QString> printerUid)
{
    ServiceIntakePrintChoice choice;
    choice.printers = AsyncData<QList<Printer>>::complete(std::move(printers));
    return choice.copyWith(ticked, Wrapped<QString>{std::move(printerUid)});
}

} // namespace

// A single offered printer wins even if the device names another. With several offered, the device
// has to point to one distinct offered uid: r-1 named twice still counts as one, r-1 and r-3
// together give no choice, and r-9, which is not on offer, gives none either.
TEST(ServiceIntakePrint, APrinterIsChosenInAdvanceOnlyWhenThereIsNoDoubt)
{
    const auto slip = AvailablePrintActionENUM::serviceIntakeSlip;
    struct Case {
        const char* name;
        QList<BasicPrinter> device;
        QList<Printer> offered;
        // Empty means that nothing is preselected and the choice is left open.
        std::optional<QString> chosen;
    } const cases[] = {
        {"the store's one label printer, the device naming none",
         {},
         {printTestStorePrinter("label-1", AvailablePrintActionENUM::serviceLabel)},
         "label-1"},
        {"the only one offered, whatever the device names",
         {printTestDevicePrinter("other", slip)},
         printTestSlipPrinters({"r-1"}),
         "r-1"},
        {"three receipt printers, the device names one",
         {printTestDevicePrinter("r-2", slip)},
         printTestSlipPrinters({"r-1", "r-2", "r-3"}),
         "r-2"},
        {"the device names two of them",
         {printTestDevicePrinter("r-1", slip), printTestDevicePrinter("r-3", slip)},
         printTestSlipPrinters({"r-1", "r-2", "r-3"}),
         std::nullopt},
        {"the device names one twice",
         {printTestDevicePrinter("r-1", slip), printTestDevicePrinter("r-1", slip)},
         printTestSlipPrinters({"r-1", "r-2"}),
         "r-1"},
        {"the device's default is not offered",
         {printTestDevicePrinter("r-9", slip)},
         printTestSlipPrinters({"r-1", "r-2"}),
         std::nullopt},
        {"nothing offered", {printTestDevicePrinter("r-1", slip)}, {}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(serviceIntakePrinterPreselection(c.device, c.offered), c.chosen) << c.name;
}

// Three conditions must hold together: the paper is ticked, a printer is chosen, and its uid is in
// the offered list. The r-9 row shows a stale choice yielding no printer instead of falling back
// to r-1 or r-2.
TEST(ServiceIntakePrint, APaperPrintsOnlyTickedOnAPrinterStillOffered)
{
    const QList<Printer> offered = printTestSlipPrinters({"r-1", "r-2"});
    struct Case {
        const char* name;
        std::optional<QString> chosen;
        bool ticked;
        std::optional<QString> printer;
    } const cases[] = {
        {"ticked and offered", "r-2", true, "r-2"},
        {"unticked with a choice", "r-2", false, std::nullopt},
        {"ticked without a choice", std::nullopt, true, std::nullopt},
        {"ticked, the printer gone", "r-9", true, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(serviceIntakePrintPrinterUid(c.chosen, c.ticked, offered), c.printer) << c.name;
}

TEST(ServiceIntakePrint, ThePlanPrintsEachOrdersSlipThenItsLabel)
{
    const QList<Printer> labels{printTestStorePrinter("label-1", AvailablePrintActionENUM::serviceLabel)};
    // The label is put in first on purpose of the check below: a QHash has no defined order, so
    // slip before label must not depend on how the map was filled.
    const QHash<Paper, ServiceIntakePrintChoice> both{
        {Paper::label, printTestChoice(labels, true, "label-1")},
        {Paper::intakeSlip, printTestChoice(printTestSlipPrinters({"r-1"}), true, "r-1")},
    };
    using Job = ServiceIntakePrintJob;
    // Jobs are grouped by order and not by paper, so the papers of so-1 come out together before
    // those of so-2.
    EXPECT_EQ(serviceIntakePrintPlan({"so-1", "so-2"}, both),
              (QList<Job>{{"so-1", Paper::intakeSlip, "r-1"},
                          {"so-1", Paper::label, "label-1"},
                          {"so-2", Paper::intakeSlip, "r-1"},
                          {"so-2", Paper::label, "label-1"}}));
    // Ticked choices alone print nothing; without an order there is no job.
    EXPECT_TRUE(serviceIntakePrintPlan({}, both).isEmpty());

    struct Case {
        const char* name;
        QHash<Paper, ServiceIntakePrintChoice> choices;
        // Each row is planned for two orders, so a paper that prints adds two jobs and one that
        // drops out removes both without touching the other paper.
        QList<Job> jobs;
    } const cases[] = {
        {"no choice for the label",
         {{Paper::intakeSlip, printTestChoice(printTestSlipPrinters({"r-1"}), true, "r-1")}},
         {{"so-1", Paper::intakeSlip, "r-1"}, {"so-2", Paper::intakeSlip, "r-1"}}},
        {"the slip unticked",
         {{Paper::intakeSlip, printTestChoice(printTestSlipPrinters({"r-1"}), false, "r-1")},
          {Paper::label, printTestChoice(labels, true, "label-1")}},
         {{"so-1", Paper::label, "label-1"}, {"so-2", Paper::label, "label-1"}}},
        {"the label's printer gone from the list",
         {{Paper::intakeSlip, printTestChoice(printTestSlipPrinters({"r-1"}), true, "r-1")},
          {Paper::label, printTestChoice(labels, true, "label-2")}},
         {{"so-1", Paper::intakeSlip, "r-1"}, {"so-2", Paper::intakeSlip, "r-1"}}},
        {"the printers still loading",
         {{Paper::intakeSlip,
           [] {
               // The choice is ticked and names r-1, yet the list it must be found in has not
               // arrived, so no job may come from it.
               ServiceIntakePrintChoice c;
               c.printers = AsyncData<QList<Printer>>::inProgress();
               return c.copyWith(true, Wrapped<QString>{QStringLiteral("r-1")});
           }()}},
         {}},
        {"a choice for the unknown type prints nothing",
         {{Paper::unknown, printTestChoice(printTestSlipPrinters({"r-1"}), true, "r-1")}},
         {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(serviceIntakePrintPlan({"so-1", "so-2"}, c.choices), c.jobs) << c.name;
}

TEST(ServiceIntakePrint, EachPaperHasItsActionAndTextsAndTheUnknownTypeNone)
{
    const AppLocalizations& l = AppLocalizations::current();
    // The unknown type is left out of the list of papers, and slip comes before label, the same
    // order the plan prints in.
    EXPECT_EQ(serviceIntakePrintTypes(), (QList<Paper>{Paper::intakeSlip, Paper::label}));
    struct Case {
        Paper paper;
        AvailablePrintActionENUM action;
        // The order has to match the list built in the loop: print label, label with printer name,
        // printed, unknown outcome, no printer.
        QStringList texts;
    } const cases[] = {
        {Paper::intakeSlip,
         AvailablePrintActionENUM::serviceIntakeSlip,
         {l.serviceIntakePrintSlip(), l.serviceOrderPaperSlipOn(QStringLiteral("Kasse 1")),
          l.serviceOrderPaperSlipPrinted(), l.serviceIntakeSlipUnknown(), l.serviceIntakeSlipNoPrinter()}},
        {Paper::label,
         AvailablePrintActionENUM::serviceLabel,
         {l.serviceIntakePrintLabel(), l.serviceOrderPaperLabelOn(QStringLiteral("Kasse 1")),
          l.serviceOrderPaperLabelPrinted(), l.serviceIntakeLabelUnknown(), l.serviceIntakeLabelNoPrinter()}},
        {Paper::unknown, AvailablePrintActionENUM::unknown, {"", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.paper));
        EXPECT_EQ(serviceIntakePrintAction(c.paper), c.action);
        using namespace ServiceIntakePrintTypeX;
        // Both sides are compared as whole lists, so a text swapped between two functions fails
        // just like a wrong one. For the unknown type all five are empty, even though a printer
        // name is passed in.
        EXPECT_EQ((QStringList{printLabel(c.paper), printOnLabel(c.paper, QStringLiteral("Kasse 1")),
                               printedText(c.paper), unknownText(c.paper), noPrinterText(c.paper)}),
                  c.texts);
    }
    // These two compare with literal English, unlike the table, so they also check the wording and
    // the place of the printer name, and they need English as the current language.
    EXPECT_EQ(ServiceIntakePrintTypeX::printOnLabel(Paper::label, QStringLiteral("Zebra bak")),
              "Print service label on Zebra bak");
    EXPECT_EQ(ServiceIntakePrintTypeX::noPrinterText(Paper::intakeSlip), "This store has no receipt printer.");
}
