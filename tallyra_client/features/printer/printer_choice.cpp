/*
 * Narrows the device's printers to those that fit a print action and comes down to one printer
 * uid, at once or by asking the user. The two coroutines pass the filtered list to
 * PrinterSelectionDialog::open, whose last argument decides between showing that list and showing
 * the store's printers. Nothing is cached here: the candidates are read again from DeviceManager
 * on every call, so a changed device context counts from the next call on.
 */
#include "features/printer/printer_choice.h"

#include <algorithm>

#include "data/device/device_manager.h"
#include "features/printer/printer_selection_dialog.h"

namespace tallyra {

QList<BasicPrinter> printersForAction(AvailablePrintActionENUM action, std::optional<PrinterTypeENUM> type)
{
    QList<BasicPrinter> out;
    const DeviceManager& device = DeviceManager::instance();
    // Without device info the result is empty, so callers handle that like a device with no
    // fitting printer.
    if (!device.hasDeviceInfo())
        return out;
    for (const BasicPrinter& p : device.deviceInfo().printers)
        if (p.supports(action) && (!type || p.type == *type))
            out.append(p);
    return out;
}

std::optional<QString> pickAutoPrinterForAction(AvailablePrintActionENUM action)
{
    const QList<BasicPrinter> printers = printersForAction(action);
    if (printers.isEmpty())
        return std::nullopt;
    return printers.first().printerUid;
}

QCoro::Task<std::optional<QString>> onSelectPrinterForAction(QWidget* context, PrinterRepository repository,
                                                             AvailablePrintActionENUM action,
                                                             std::optional<PrinterTypeENUM> type)
{
    const QList<BasicPrinter> printers = printersForAction(action, type);
    if (printers.isEmpty())
        co_return std::nullopt;
    if (printers.size() == 1)
        co_return printers.first().printerUid;
    auto dialog = PrinterSelectionDialog::open(context, std::move(repository), action, printers, false);
    co_return co_await std::move(dialog);
}

QCoro::Task<std::optional<QString>> onOpenMorePrintersDialog(QWidget* context, PrinterRepository repository,
                                                             AvailablePrintActionENUM action,
                                                             std::optional<PrinterTypeENUM> type)
{
    auto dialog =
        PrinterSelectionDialog::open(context, std::move(repository), action, printersForAction(action, type), true);
    co_return co_await std::move(dialog);
}

QList<BasicPrinter> printersSortedByName(QList<BasicPrinter> printers)
{
    // The sort is stable, so names that differ only in case, such as "Bar" and "bar", keep the
    // order they came in.
    std::stable_sort(printers.begin(), printers.end(),
                     [](const BasicPrinter& a, const BasicPrinter& b) { return a.name.toLower() < b.name.toLower(); });
    return printers;
}

} // namespace tallyra
