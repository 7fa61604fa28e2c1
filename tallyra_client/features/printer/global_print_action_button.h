#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/enums/product_enums.h"
#include "data/models/device_info.h"
#include "data/repository/printer_repository.h"

namespace tallyra {

class GlobalButton;

enum class GlobalPrintActionButtonStyle { primary, secondary, outline };

struct GlobalPrintActionButtonOptions {
    AvailablePrintActionENUM printAction = AvailablePrintActionENUM::unknown;
    QString label;
    // Gets the uid of the printer chosen for the print.
    std::function<QCoro::Task<void>(QString printerUid)> onPrinterSelected;
    std::optional<PrinterTypeENUM> printerType;
    // A glyph of the symbols font; 0 for none.
    char32_t icon = 0;
    bool working = false;
    bool expandWidth = false;
    GlobalPrintActionButtonStyle style = GlobalPrintActionButtonStyle::secondary;
    // "Choose another printer" among all the store's printers.
    bool showMoreOptions = false;
    bool disabled = false;
    std::optional<QString> shortcutLabel;
    std::optional<int> fixedWidth;
    bool leftAligned = false;
    PrinterRepository repository{nullptr};
};

// The button of every print: disabled while the device has no printer for the action; a press
// prints on the only printer or asks which one.
class GlobalPrintActionButton : public QWidget {
    Q_OBJECT
public:
    explicit GlobalPrintActionButton(GlobalPrintActionButtonOptions options, QWidget* parent = nullptr);
    GlobalButton* button() const { return m_button; }
    // The main press and the more-options entry.
    void press();
    void pressMorePrinters();

private:
    static QCoro::Task<void> printOn(QPointer<GlobalPrintActionButton> self, bool morePrinters);
    GlobalPrintActionButtonOptions m_options;
    GlobalButton* m_button = nullptr;
};

} // namespace tallyra
