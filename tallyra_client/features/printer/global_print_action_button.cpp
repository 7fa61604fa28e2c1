/*
 * Wraps a button that finds a printer for an action and then hands its uid to the caller's print
 * callback. A plain press and the menu entry share printOn and differ only in how the printer is
 * chosen. The look and the disabled state are worked out once, in the constructor.
 */
#include "features/printer/global_print_action_button.h"

#include <QVBoxLayout>

#include "core/state/spawn.h"
#include "core/theme/symbol_icon.h"
#include "features/printer/printer_choice.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"

namespace tallyra {

namespace {

GlobalButtonKind printButtonKind(GlobalPrintActionButtonStyle style)
{
    switch (style) {
    case GlobalPrintActionButtonStyle::primary:
        return GlobalButtonKind::primary;
    case GlobalPrintActionButtonStyle::outline:
        return GlobalButtonKind::outline;
    case GlobalPrintActionButtonStyle::secondary:
        break;
    }
    return GlobalButtonKind::secondary;
}

} // namespace

GlobalPrintActionButton::GlobalPrintActionButton(GlobalPrintActionButtonOptions options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options))
{
    // The type filter does not count here: a press with it may still find nothing.
    const bool disabled = m_options.disabled || printersForAction(m_options.printAction).isEmpty();
    ButtonOptions b;
    b.working = m_options.working;
    b.expandWidth = m_options.expandWidth;
    b.fixedWidth = m_options.fixedWidth;
    b.leftAligned = m_options.leftAligned;
    b.symbol = m_options.icon;
    b.shortcutLabel = m_options.shortcutLabel;
    b.disabled = disabled;
    // A disabled button gets no menu either, so with no device printer for the action the dialog
    // for other printers cannot be opened from here.
    if (m_options.showMoreOptions && !disabled) {
        QPointer<GlobalPrintActionButton> self(this);
        b.menu = MoreOptions{{GlobalButtonOptionsItem{AppLocalizations::current().chooseAnotherPrinter(),
                                                      [self] {
                                                          if (self)
                                                              self->pressMorePrinters();
                                                      },
                                                      false, false, SymbolIcon{ViewGlyph::print}}},
                             Qt::TopEdge};
    }
    QPointer<GlobalPrintActionButton> self(this);
    m_button = new GlobalButton(
        printButtonKind(m_options.style), m_options.label,
        [self] {
            if (self)
                self->press();
        },
        b);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_button);
    // Focus given to the wrapper goes on to the inner button.
    setFocusProxy(m_button);
}

void GlobalPrintActionButton::press() { spawn(printOn(this, false), QStringLiteral("print button")); }

void GlobalPrintActionButton::pressMorePrinters() { spawn(printOn(this, true), QStringLiteral("print button")); }

QCoro::Task<void> GlobalPrintActionButton::printOn(QPointer<GlobalPrintActionButton> self, bool morePrinters)
{
    // self is read without a check because both callers pass this and the task starts running at
    // the call. The copy keeps the callback alive in the coroutine after that, even if the button
    // is destroyed while a printer is being chosen.
    const GlobalPrintActionButtonOptions o = self->m_options;
    auto choice = morePrinters ? onOpenMorePrintersDialog(self, o.repository, o.printAction, o.printerType)
                               : onSelectPrinterForAction(self, o.repository, o.printAction, o.printerType);
    const std::optional<QString> uid = co_await std::move(choice);
    // No uid means no printer was chosen, and nothing is printed. From here on only the copy is
    // used, so a chosen printer is still passed on when the button is gone.
    if (!uid || !o.onPrinterSelected)
        co_return;
    auto printing = o.onPrinterSelected(*uid);
    co_await std::move(printing);
}

} // namespace tallyra
