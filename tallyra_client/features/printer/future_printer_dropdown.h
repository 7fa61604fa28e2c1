#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/enums/product_enums.h"
#include "data/models/device_info.h"
#include "data/repository/printer_repository.h"
#include "widgets/dropdown_button.h"

namespace tallyra {

struct FuturePrinterDropdownOptions {
    AvailablePrintActionENUM printAction = AvailablePrintActionENUM::unknown;
    std::function<void(const std::optional<BasicPrinter>&)> onChanged;
    std::optional<PrinterTypeENUM> printerType;
    std::optional<BasicPrinter> selectedPrinter;
    QString label;
    PrinterRepository repository{nullptr};
    FocusNode* focusNode = nullptr;
};

// The printers for an action: the device's own first, in device order, then the store's other
// ones by name. Loads once. When the store's list cannot be read, the device's printers alone are
// offered. The only device printer is reported by itself while nothing is chosen.
class FuturePrinterDropdownWidget : public DropdownLoaderBase {
    Q_OBJECT
public:
    explicit FuturePrinterDropdownWidget(FuturePrinterDropdownOptions options, QWidget* parent = nullptr);
    GlobalDropDownButtonWidget<BasicPrinter>* field() const { return m_field; }
    // The field starts afresh when the uid changes.
    void setSelectedPrinter(std::optional<BasicPrinter> printer);

    // The list from the device's printers and the store's (none: not readable).
    static QList<BasicPrinter> printerChoices(const QList<BasicPrinter>& devicePrinters,
                                              const std::optional<QList<BasicPrinter>>& storePrinters,
                                              AvailablePrintActionENUM action, std::optional<PrinterTypeENUM> type);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The only device printer, once the list is there and the dropdown is shown.
    void reportSinglePrinterSoon();
    static QCoro::Task<void> load(QPointer<FuturePrinterDropdownWidget> self, PrinterRepository repository,
                                  AvailablePrintActionENUM action);
    void showPrinters(QList<BasicPrinter> printers);
    void buildField();
    FuturePrinterDropdownOptions m_options;
    QList<BasicPrinter> m_devicePrinters;
    QList<BasicPrinter> m_printers;
    GlobalDropDownButtonWidget<BasicPrinter>* m_field = nullptr;
    bool m_reportPending = false;
};

} // namespace tallyra
