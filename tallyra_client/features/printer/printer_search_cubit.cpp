/*
 * Holds the printer list behind the selection dialog and reports its loading as state. create()
 * builds the state and starts onInit, which either completes at once for the given printers or
 * asks the repository for the store's and emits progress followed by data or an error.
 * allPrinters() then picks the source according to useStorePrinters.
 */
#include "features/printer/printer_search_cubit.h"

#include "core/diagnostics/exception_message.h"
#include "core/state/spawn.h"
#include "data/device/device_manager.h"
#include "data/models/device/printer.h"
#include "features/printer/printer_choice.h"

namespace tallyra {

QList<BasicPrinter> PrinterSearchState::allPrinters() const
{
    if (useStorePrinters)
        return printersSortedByName(storePrinters.data.value_or(QList<BasicPrinter>{}));
    return printersSortedByName(printers);
}

PrinterSearchCubit::PrinterSearchCubit(PrinterSearchState initial, PrinterRepository repository)
    : Cubit(std::move(initial)), m_repository(std::move(repository))
{}

std::shared_ptr<PrinterSearchCubit> PrinterSearchCubit::create(AvailablePrintActionENUM action,
                                                               QList<BasicPrinter> printers,
                                                               PrinterRepository repository, bool useStorePrinters)
{
    PrinterSearchState s;
    s.action = action;
    s.printers = std::move(printers);
    s.useStorePrinters = useStorePrinters;
    auto cubit = std::shared_ptr<PrinterSearchCubit>(new PrinterSearchCubit(std::move(s), std::move(repository)));
    // Started after the shared_ptr owns the cubit, because onInit obtains its own owning pointer
    // through selfPtr.
    spawn(cubit->onInit(), QStringLiteral("PrinterSearchCubit"));
    return cubit;
}

QCoro::Task<void> PrinterSearchCubit::onInit()
{
    // Keeps the cubit alive across the await, even if the dialog lets go of it meanwhile.
    auto self = selfPtr(this);
    PrinterSearchState next = state();
    if (!next.useStorePrinters) {
        // An empty completed value is enough here: the dialog chooses its body by this status, and
        // allPrinters() reads the given printers instead.
        next.storePrinters = AsyncData<QList<BasicPrinter>>::complete({});
        emit(std::move(next));
        co_return;
    }
    next.storePrinters = AsyncData<QList<BasicPrinter>>::inProgress();
    emit(next);
    const DeviceManager& device = DeviceManager::instance();
    const QString storeUid = device.hasDeviceInfo() ? device.deviceInfo().storeInfo.storeUid : QString();
    const QString tenantUid = device.hasDeviceInfo() ? device.deviceInfo().tenantInfo.tenantUid : QString();
    try {
        auto read = m_repository.searchPrintersForStore(storeUid, tenantUid);
        const QList<Printer> printers = co_await std::move(read);
        QList<BasicPrinter> kept;
        for (const Printer& p : printers)
            if (p.supports(state().action))
                kept.append(p.toBasicPrinter());
        // Read again after the await, since the copy taken before it may be out of date.
        next = state();
        next.storePrinters = AsyncData<QList<BasicPrinter>>::complete(std::move(kept));
    } catch (...) {
        next = state();
        next.storePrinters = AsyncData<QList<BasicPrinter>>::failed(exceptionMessage(std::current_exception()));
    }
    emit(std::move(next));
}

} // namespace tallyra
