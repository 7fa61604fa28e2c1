/*
 * Fills a dropdown with the printers that suit one print action, showing a loading frame until the
 * store's list has been read or has failed. The constructor takes the device's printers and starts
 * load, which merges both lists and passes them on to build the field. A pick in the field only
 * goes out through onChanged; the stored choice changes through setSelectedPrinter. Loading and
 * first showing may come in either order, so both try to report a single device printer.
 */
#include "features/printer/future_printer_dropdown.h"

#include <QTimer>

#include "core/state/spawn.h"
#include "data/device/device_manager.h"
#include "data/models/device/printer.h"
#include "features/printer/printer_choice.h"
#include "l10n/app_localizations.h"

namespace tallyra {

FuturePrinterDropdownWidget::FuturePrinterDropdownWidget(FuturePrinterDropdownOptions options, QWidget* parent)
    : DropdownLoaderBase(parent), m_options(std::move(options))
{
    setObjectName(QStringLiteral("futurePrinterDropdown"));
    m_devicePrinters = printersForAction(m_options.printAction, m_options.printerType);
    // The device printers and this frame must be in place before load is called: a QCoro task runs
    // at once up to its first real wait, so a finished read would reach showPrinters from here.
    setContent(new DropdownLoadingFrame);
    spawn(load(this, m_options.repository, m_options.printAction), QStringLiteral("printer dropdown"));
}

QList<BasicPrinter> FuturePrinterDropdownWidget::printerChoices(const QList<BasicPrinter>& devicePrinters,
                                                                const std::optional<QList<BasicPrinter>>& storePrinters,
                                                                AvailablePrintActionENUM action,
                                                                std::optional<PrinterTypeENUM> type)
{
    QList<BasicPrinter> others;
    for (const BasicPrinter& p : storePrinters.value_or(QList<BasicPrinter>{})) {
        if (!p.supports(action) || (type && p.type != *type))
            continue;
        const bool onDevice = std::any_of(devicePrinters.begin(), devicePrinters.end(),
                                          [&](const BasicPrinter& d) { return d.printerUid == p.printerUid; });
        if (!onDevice)
            others.append(p);
    }
    // Device printers are taken as they come, so the caller filters them. With B on the device and
    // C, A, B from the store, all fitting, the result is B, A, C.
    return devicePrinters + printersSortedByName(others);
}

QCoro::Task<void> FuturePrinterDropdownWidget::load(QPointer<FuturePrinterDropdownWidget> self,
                                                    PrinterRepository repository, AvailablePrintActionENUM action)
{
    const DeviceManager& device = DeviceManager::instance();
    const QString storeUid = device.hasDeviceInfo() ? device.deviceInfo().storeInfo.storeUid : QString();
    const QString tenantUid = device.hasDeviceInfo() ? device.deviceInfo().tenantInfo.tenantUid : QString();
    std::optional<QList<BasicPrinter>> store;
    try {
        auto read = repository.searchPrintersForStore(storeUid, tenantUid);
        const QList<Printer> printers = co_await std::move(read);
        store.emplace();
        for (const Printer& p : printers)
            store->append(p.toBasicPrinter());
    } catch (...) {
        // The device's own printers are known without the backend.
    }
    // The widget can be destroyed during the wait, so self is checked before its members are read.
    if (!self)
        co_return;
    self->showPrinters(printerChoices(self->m_devicePrinters, store, action, self->m_options.printerType));
}

void FuturePrinterDropdownWidget::showPrinters(QList<BasicPrinter> printers)
{
    m_printers = std::move(printers);
    buildField();
    // Counts the device's printers, not the merged list: one on the device and three more from the
    // store still leads to a report.
    m_reportPending = m_devicePrinters.size() == 1 && !m_options.selectedPrinter;
    reportSinglePrinterSoon();
}

void FuturePrinterDropdownWidget::reportSinglePrinterSoon()
{
    if (!m_reportPending)
        return;
    // After the current frame, and only while shown; a list that came before the first showing
    // waits for it.
    QPointer<FuturePrinterDropdownWidget> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self || !self->m_reportPending || !self->isVisible())
            return;
        // Cleared before the callback because showPrinters and showEvent may each have queued a
        // timer. The return for a hidden widget keeps the flag, so showEvent can try again.
        self->m_reportPending = false;
        if (self->m_options.selectedPrinter || !self->m_options.onChanged)
            return;
        self->m_options.onChanged(self->m_devicePrinters.first());
    });
}

void FuturePrinterDropdownWidget::showEvent(QShowEvent* event)
{
    DropdownLoaderBase::showEvent(event);
    reportSinglePrinterSoon();
}

void FuturePrinterDropdownWidget::buildField()
{
    GlobalDropDownButtonOptions<BasicPrinter> o;
    o.items = m_printers;
    o.itemLabel = [](const BasicPrinter& p) { return p.name; };
    o.label = m_options.label;
    o.searchHintText = AppLocalizations::current().search();
    o.checkmarkAtEnd = true;
    o.focusNode = m_options.focusNode;
    // Matched by uid against the loaded list; a chosen printer that is not in it leaves the field
    // without a value.
    if (m_options.selectedPrinter) {
        for (const BasicPrinter& p : m_printers)
            if (p.printerUid == m_options.selectedPrinter->printerUid)
                o.value = p;
    }
    QPointer<FuturePrinterDropdownWidget> self(this);
    o.onChanged = [self](const std::optional<BasicPrinter>& printer) {
        if (self && self->m_options.onChanged)
            self->m_options.onChanged(printer);
    };
    m_field = new GlobalDropDownButtonWidget<BasicPrinter>(std::move(o));
    m_loaded = true;
    setContent(m_field);
}

void FuturePrinterDropdownWidget::setSelectedPrinter(std::optional<BasicPrinter> printer)
{
    const auto uidOf = [](const std::optional<BasicPrinter>& p) { return p ? p->printerUid : QString(); };
    // Presence is compared too, since no printer and a printer with an empty uid give equal
    // strings.
    const bool changed =
        uidOf(printer) != uidOf(m_options.selectedPrinter) || bool(printer) != bool(m_options.selectedPrinter);
    m_options.selectedPrinter = std::move(printer);
    if (m_options.selectedPrinter)
        m_reportPending = false;
    // Before loading ends the choice is only stored; showPrinters builds the field with it later.
    if (changed && m_loaded)
        buildField();
}

} // namespace tallyra
