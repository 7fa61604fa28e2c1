#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <functional>
#include <optional>

#include "core/enums/product_enums.h"
#include "core/enums/service_enums.h"
#include "data/models/device/printer.h"
#include "data/models/device_info.h"
#include "service/service_order_intake/rules/service_intake_print_choice.h"

namespace tallyra {

// One paper to print.
struct ServiceIntakePrintJob {
    QString serviceOrderUid;
    ServiceOrderPrintTypeENUM type = ServiceOrderPrintTypeENUM::unknown;
    QString printerUid;

    bool operator==(const ServiceIntakePrintJob&) const = default;
};

enum class ServiceIntakePrintStateENUM {
    printing,
    printed,
    // The request may or may not have reached the printer.
    unknown,
    failed,
};

// How printing one paper went.
struct ServiceIntakePrint {
    ServiceIntakePrintStateENUM state = ServiceIntakePrintStateENUM::printing;
    QString printerUid;
    // The user's text of the failure; empty when printed.
    QString errorText;

    bool operator==(const ServiceIntakePrint&) const = default;
};

// The papers in the order they are handled: the slip, then the label.
const QList<ServiceOrderPrintTypeENUM>& serviceIntakePrintTypes();

// The print action a printer offers for the paper.
AvailablePrintActionENUM serviceIntakePrintAction(ServiceOrderPrintTypeENUM type);

// The texts of each paper; every one is empty for a type not known.
namespace ServiceIntakePrintTypeX {
QString printLabel(ServiceOrderPrintTypeENUM type);
QString printOnLabel(ServiceOrderPrintTypeENUM type, const QString& printerName);
QString printedText(ServiceOrderPrintTypeENUM type);
QString unknownText(ServiceOrderPrintTypeENUM type);
QString noPrinterText(ServiceOrderPrintTypeENUM type);
QString failedText(ServiceOrderPrintTypeENUM type);
QString choosePrinterText(ServiceOrderPrintTypeENUM type);
} // namespace ServiceIntakePrintTypeX

// A ticked paper with printers listed whose chosen printer is not among them.
bool serviceIntakePrintNeedsPrinter(const std::optional<QString>& printerUid, bool isTicked,
                                    const QList<Printer>& printers);

// The failed text with ": " and the error when there is one; the unknown text; else empty.
QString serviceIntakePrintOutcomeText(const ServiceIntakePrint& print, const QString& failedText,
                                      const QString& unknownText);

// What the dialog reports after printing one service order's papers.
struct ServiceIntakePrintBanner {
    bool isError = false;
    QString text;

    bool operator==(const ServiceIntakePrintBanner&) const = default;
};

// The papers that failed or may have printed, slip first, one line each; an error when any
// failed; none when every paper printed or is printing.
std::optional<ServiceIntakePrintBanner>
serviceIntakePrintBanner(const QMap<ServiceOrderPrintTypeENUM, ServiceIntakePrint>& prints,
                         const std::function<QString(ServiceOrderPrintTypeENUM)>& failedText,
                         const std::function<QString(ServiceOrderPrintTypeENUM)>& unknownText);

// The printer chosen in advance for a paper: the only one offered, else the only one of the
// device's own printers for the paper that is offered; never a guess among several.
std::optional<QString> serviceIntakePrinterPreselection(const QList<BasicPrinter>& devicePrinters,
                                                        const QList<Printer>& offeredPrinters);

// The printer a paper goes to: the chosen one while the paper is ticked and the printer still
// offered; none otherwise.
std::optional<QString> serviceIntakePrintPrinterUid(const std::optional<QString>& chosenPrinterUid, bool isTicked,
                                                    const QList<Printer>& offeredPrinters);

// The papers to print, one after the other: per service order in the given order, its slip, then
// its label, each only when its choice gives a printer to print on.
QList<ServiceIntakePrintJob>
serviceIntakePrintPlan(const QList<QString>& serviceOrderUids,
                       const QHash<ServiceOrderPrintTypeENUM, ServiceIntakePrintChoice>& choices);

} // namespace tallyra
