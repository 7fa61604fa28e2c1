#pragma once

// The papers of one open case: per paper type (the intake slip, the service label) the store's
// printers that can print it, the printer the last print went to, and whether a print runs.

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/enums/service_enums.h"
#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "core/state/wrapped.h"
#include "data/models/device/printer.h"
#include "data/models/device_info.h"
#include "data/models/tallyra_user.h"
#include "data/repository/printer_repository.h"
#include "data/repository/service_repository.h"
#include "service/service_order_intake/rules/service_intake_print.h"

class QWidget;

namespace tallyra {

// A printer read in flight; later callers wait for its end and take its result.
class ServiceOrderCasePrinterRead : public QObject {
    Q_OBJECT
public:
    bool done = false;
    AsyncData<QList<Printer>> result{};

    void finish(AsyncData<QList<Printer>> value)
    {
        result = std::move(value);
        done = true;
        Q_EMIT finished();
    }

Q_SIGNALS:
    void finished();
};

// The print state of one paper type.
struct ServiceOrderCasePrint {
    AsyncData<QList<Printer>> printers{};
    Wrapped<QString> printerUid{};
    bool isPrinting = false;
    // The last print's answer was lost: it may have printed.
    bool mayHaveGone = false;

    ServiceOrderCasePrint copyWith(std::optional<bool> isPrinting = std::nullopt,
                                   std::optional<Wrapped<QString>> printerUid = std::nullopt,
                                   std::optional<AsyncData<QList<Printer>>> printers = std::nullopt) const;
    // The remembered printer while it is among the read printers.
    std::optional<Printer> printer() const;

    bool operator==(const ServiceOrderCasePrint&) const = default;
};

struct ServiceOrderCasePapersState {
    QHash<ServiceOrderPrintTypeENUM, ServiceOrderCasePrint> prints;

    ServiceOrderCasePrint printOf(ServiceOrderPrintTypeENUM type) const { return prints.value(type); }
    ServiceOrderCasePapersState copyWithPrint(ServiceOrderPrintTypeENUM type,
                                              std::optional<bool> isPrinting = std::nullopt,
                                              std::optional<Wrapped<QString>> printerUid = std::nullopt,
                                              std::optional<AsyncData<QList<Printer>>> printers = std::nullopt) const;

    bool operator==(const ServiceOrderCasePapersState&) const = default;
};

class ServiceOrderCasePapersCubit : public Cubit<ServiceOrderCasePapersState> {
    Q_OBJECT
public:
    // This PC's own printers for a print action.
    using DevicePrinters = std::function<QList<BasicPrinter>(AvailablePrintActionENUM)>;

    ServiceOrderCasePapersCubit(ServiceRepository service, PrinterRepository printers, QString serviceOrderUid,
                                TallyraUser user, DevicePrinters devicePrinters = {});
    ~ServiceOrderCasePapersCubit() override;

    // Reads the printers of both paper types at once.
    QCoro::Task<void> onInit();
    // One read per type at a time: a call while one runs shares it.
    QCoro::Task<AsyncData<QList<Printer>>> onPrintersRead(ServiceOrderPrintTypeENUM type);
    QCoro::Task<ServiceIntakePrint> onPrinted(ServiceOrderPrintTypeENUM type, QString printerUid);

    const PrinterRepository& printerRepository() const { return m_printers; }

private:
    QCoro::Task<void> readPrinters(ServiceOrderPrintTypeENUM type, std::shared_ptr<ServiceOrderCasePrinterRead> read);

    ServiceRepository m_service;
    PrinterRepository m_printers;
    QString m_serviceOrderUid;
    TallyraUser m_user;
    DevicePrinters m_devicePrinters;
    QHash<ServiceOrderPrintTypeENUM, std::shared_ptr<ServiceOrderCasePrinterRead>> m_reads;
};

// Prints one paper of the case: reads the printers when they are not read, takes the remembered
// printer or asks for one (always with choosesPrinter), prints and reports the outcome in a banner.
QCoro::Task<void> onPrintServiceOrderCasePrint(QWidget* context, ServiceOrderPrintTypeENUM type,
                                               std::shared_ptr<ServiceOrderCasePapersCubit> papers,
                                               bool choosesPrinter = false);

} // namespace tallyra
