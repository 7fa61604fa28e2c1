/*
 * Works out which papers an intake prints, on which printer, and what is said about the outcome.
 * The fixed list of paper types drives both the plan and the banner, so they agree on the order
 * however the choices and results are stored. Whether a choice is usable is decided in one place,
 * serviceIntakePrintPrinterUid, which the plan and the check for a missing printer both ask.
 * Nothing here prints; the jobs are returned and the results are passed in.
 */
#include "service/service_order_intake/rules/service_intake_print.h"

#include <QSet>
#include <QStringList>
#include <algorithm>

#include "l10n/app_localizations.h"

namespace tallyra {

namespace {

// Compares the uid alone, so a printer whose other details have changed still counts as offered.
bool printOffers(const QList<Printer>& offered, const QString& uid)
{
    return std::any_of(offered.begin(), offered.end(), [&](const Printer& p) { return p.printerUid == uid; });
}

} // namespace

// Built once on first use, so the reference stays valid for callers to hold. The unknown type is
// left out, which keeps it from being planned or reported.
const QList<ServiceOrderPrintTypeENUM>& serviceIntakePrintTypes()
{
    static const QList<ServiceOrderPrintTypeENUM> types{ServiceOrderPrintTypeENUM::intakeSlip,
                                                        ServiceOrderPrintTypeENUM::label};
    return types;
}

// The switch names every type and has no default, so a compiler can warn when a new one is added
// without a case. The return after it also covers values outside the enum. The text functions
// below follow the same pattern.
AvailablePrintActionENUM serviceIntakePrintAction(ServiceOrderPrintTypeENUM type)
{
    switch (type) {
    case ServiceOrderPrintTypeENUM::intakeSlip:
        return AvailablePrintActionENUM::serviceIntakeSlip;
    case ServiceOrderPrintTypeENUM::label:
        return AvailablePrintActionENUM::serviceLabel;
    case ServiceOrderPrintTypeENUM::unknown:
        break;
    }
    return AvailablePrintActionENUM::unknown;
}

namespace ServiceIntakePrintTypeX {

QString printLabel(ServiceOrderPrintTypeENUM type)
{
    const AppLocalizations& l = AppLocalizations::current();
    switch (type) {
    case ServiceOrderPrintTypeENUM::intakeSlip:
        return l.serviceIntakePrintSlip();
    case ServiceOrderPrintTypeENUM::label:
        return l.serviceIntakePrintLabel();
    case ServiceOrderPrintTypeENUM::unknown:
        break;
    }
    return {};
}

// The printer name is handed on as given; for the unknown type it is ignored.
QString printOnLabel(ServiceOrderPrintTypeENUM type, const QString& printerName)
{
    const AppLocalizations& l = AppLocalizations::current();
    switch (type) {
    case ServiceOrderPrintTypeENUM::intakeSlip:
        return l.serviceOrderPaperSlipOn(printerName);
    case ServiceOrderPrintTypeENUM::label:
        return l.serviceOrderPaperLabelOn(printerName);
    case ServiceOrderPrintTypeENUM::unknown:
        break;
    }
    return {};
}

QString printedText(ServiceOrderPrintTypeENUM type)
{
    const AppLocalizations& l = AppLocalizations::current();
    switch (type) {
    case ServiceOrderPrintTypeENUM::intakeSlip:
        return l.serviceOrderPaperSlipPrinted();
    case ServiceOrderPrintTypeENUM::label:
        return l.serviceOrderPaperLabelPrinted();
    case ServiceOrderPrintTypeENUM::unknown:
        break;
    }
    return {};
}

// Unknown here is the outcome of printing, not the type of paper. The signature fits the
// unknownText callback of serviceIntakePrintBanner.
QString unknownText(ServiceOrderPrintTypeENUM type)
{
    const AppLocalizations& l = AppLocalizations::current();
    switch (type) {
    case ServiceOrderPrintTypeENUM::intakeSlip:
        return l.serviceIntakeSlipUnknown();
    case ServiceOrderPrintTypeENUM::label:
        return l.serviceIntakeLabelUnknown();
    case ServiceOrderPrintTypeENUM::unknown:
        break;
    }
    return {};
}

QString noPrinterText(ServiceOrderPrintTypeENUM type)
{
    const AppLocalizations& l = AppLocalizations::current();
    switch (type) {
    case ServiceOrderPrintTypeENUM::intakeSlip:
        return l.serviceIntakeSlipNoPrinter();
    case ServiceOrderPrintTypeENUM::label:
        return l.serviceIntakeLabelNoPrinter();
    case ServiceOrderPrintTypeENUM::unknown:
        break;
    }
    return {};
}

// Fits the failedText callback of serviceIntakePrintBanner. The text may be shown alone or
// followed by a colon and the error, so it has to read well both ways.
QString failedText(ServiceOrderPrintTypeENUM type)
{
    const AppLocalizations& l = AppLocalizations::current();
    switch (type) {
    case ServiceOrderPrintTypeENUM::intakeSlip:
        return l.serviceIntakeSlipFailed();
    case ServiceOrderPrintTypeENUM::label:
        return l.serviceIntakeLabelFailed();
    case ServiceOrderPrintTypeENUM::unknown:
        break;
    }
    return {};
}

QString choosePrinterText(ServiceOrderPrintTypeENUM type)
{
    const AppLocalizations& l = AppLocalizations::current();
    switch (type) {
    case ServiceOrderPrintTypeENUM::intakeSlip:
        return l.serviceIntakeSlipChoosePrinter();
    case ServiceOrderPrintTypeENUM::label:
        return l.serviceIntakeLabelChoosePrinter();
    case ServiceOrderPrintTypeENUM::unknown:
        break;
    }
    return {};
}

} // namespace ServiceIntakePrintTypeX

// With printers A and C listed, a ticked paper whose choice is B, or that has no choice, needs a
// printer. With an empty list the answer is false because there is nothing to choose from, yet
// serviceIntakePrintPlan still leaves the paper out.
bool serviceIntakePrintNeedsPrinter(const std::optional<QString>& printerUid, bool isTicked,
                                    const QList<Printer>& printers)
{
    return isTicked && !printers.isEmpty() && !serviceIntakePrintPrinterUid(printerUid, isTicked, printers);
}

QString serviceIntakePrintOutcomeText(const ServiceIntakePrint& print, const QString& failedText,
                                      const QString& unknownText)
{
    switch (print.state) {
    case ServiceIntakePrintStateENUM::failed:
        // "Not printed" with the error "Out of paper" becomes "Not printed: Out of paper"; without
        // an error the colon is left out too.
        return print.errorText.isEmpty() ? failedText : failedText + QStringLiteral(": ") + print.errorText;
    case ServiceIntakePrintStateENUM::unknown:
        return unknownText;
    case ServiceIntakePrintStateENUM::printing:
    case ServiceIntakePrintStateENUM::printed:
        break;
    }
    return {};
}

// For each paper reported, both callbacks are called whichever state it is in, so neither may be
// an empty function. A slip with unknown outcome and a failed label give two lines and an error;
// the slip alone gives one line and no error.
std::optional<ServiceIntakePrintBanner>
serviceIntakePrintBanner(const QMap<ServiceOrderPrintTypeENUM, ServiceIntakePrint>& prints,
                         const std::function<QString(ServiceOrderPrintTypeENUM)>& failedText,
                         const std::function<QString(ServiceOrderPrintTypeENUM)>& unknownText)
{
    QStringList lines;
    bool isError = false;
    for (ServiceOrderPrintTypeENUM type : serviceIntakePrintTypes()) {
        // Walks the type list and not the map, so the slip comes first whatever the enum's values
        // are. A paper without an entry was not handled and adds no line.
        const auto print = prints.constFind(type);
        if (print == prints.constEnd())
            continue;
        if (print->state != ServiceIntakePrintStateENUM::failed && print->state != ServiceIntakePrintStateENUM::unknown)
            continue;
        isError = isError || print->state == ServiceIntakePrintStateENUM::failed;
        lines.append(serviceIntakePrintOutcomeText(*print, failedText(type), unknownText(type)));
    }
    if (lines.isEmpty())
        return std::nullopt;
    return ServiceIntakePrintBanner{isError, lines.join(u'\n')};
}

std::optional<QString> serviceIntakePrinterPreselection(const QList<BasicPrinter>& devicePrinters,
                                                        const QList<Printer>& offeredPrinters)
{
    // A single offered printer is taken even when it is not among the device's own.
    if (offeredPrinters.size() == 1)
        return offeredPrinters.first().printerUid;
    // A set, so a printer the device lists twice counts once. With A, B and C offered, device
    // printers B, B and X leave only B, which is chosen; B and C leave two, and nothing is chosen.
    QSet<QString> own;
    for (const BasicPrinter& p : devicePrinters)
        if (printOffers(offeredPrinters, p.printerUid))
            own.insert(p.printerUid);
    if (own.size() == 1)
        return *own.begin();
    return std::nullopt;
}

std::optional<QString> serviceIntakePrintPrinterUid(const std::optional<QString>& chosenPrinterUid, bool isTicked,
                                                    const QList<Printer>& offeredPrinters)
{
    // The choice is tested for presence before it is read. It is checked against the current offer
    // on each call, so a printer that has dropped out of the list is not used, while the stored
    // choice itself stays untouched.
    if (!isTicked || !chosenPrinterUid || !printOffers(offeredPrinters, *chosenPrinterUid))
        return std::nullopt;
    return chosenPrinterUid;
}

// Two orders with both papers usable give slip 1, label 1, slip 2, label 2, so the papers of one
// order stay together. An order uid listed twice is planned twice.
QList<ServiceIntakePrintJob>
serviceIntakePrintPlan(const QList<QString>& serviceOrderUids,
                       const QHash<ServiceOrderPrintTypeENUM, ServiceIntakePrintChoice>& choices)
{
    QList<ServiceIntakePrintJob> jobs;
    for (const QString& orderUid : serviceOrderUids)
        for (ServiceOrderPrintTypeENUM type : serviceIntakePrintTypes()) {
            const auto choice = choices.constFind(type);
            if (choice == choices.constEnd())
                continue;
            // While no printer list is available it counts as empty, so even a ticked paper with a
            // chosen printer yields no job.
            const QList<Printer> offered = choice->printers.data.value_or(QList<Printer>{});
            if (const auto printer = serviceIntakePrintPrinterUid(choice->printerUid, choice->isTicked, offered))
                jobs.append({orderUid, type, *printer});
        }
    return jobs;
}

} // namespace tallyra
