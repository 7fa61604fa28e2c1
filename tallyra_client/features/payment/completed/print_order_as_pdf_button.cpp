/*
 * Wraps one button that starts the A4 print on the receipt copy cubit and mirrors that print's
 * progress. A press spawns the cubit's coroutine; the cubit's change signal then leads back to
 * render, which sets the button and the overlay from the state alone.
 */
#include "features/payment/completed/print_order_as_pdf_button.h"

#include <QHBoxLayout>

#include "core/state/spawn.h"
#include "features/orders/receipt_copy/order_receipt_copy_cubit.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/loading_overlay.h"

namespace tallyra {

PrintOrderAsPdfButton::PrintOrderAsPdfButton(std::shared_ptr<OrderReceiptCopyCubit> cubit, std::optional<QString> label,
                                             bool ignoreReceiptScope, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_ignoreReceiptScope(ignoreReceiptScope)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    ButtonOptions options;
    options.fixedWidth = 260;
    options.leftAligned = true;
    const QString text = label.value_or(AppLocalizations::current().print() + QStringLiteral(" (A4)"));
    // The callback captures a weak pointer and a copy of the flag, not the widget, so it adds no
    // owner to the cubit.
    std::weak_ptr<OrderReceiptCopyCubit> weak = m_cubit;
    const bool ignore = m_ignoreReceiptScope;
    m_button = new GlobalButton(
        GlobalButtonKind::secondary, text,
        [weak, ignore] {
            if (auto c = weak.lock())
                spawn(c->onPrintOrderAsPdf(ignore), QStringLiteral("PrintOrderAsPdf"));
        },
        options, this);
    m_button->setObjectName(QStringLiteral("printOrderAsPdfButton"));
    row->addWidget(m_button, 0, Qt::AlignLeft);
    row->addStretch(1);
    connect(m_cubit.get(), &CubitBase::changed, this, [this] { render(); });
    render();
}

// Defined here because the header only forward-declares LoadingOverlayHold, and unique_ptr needs
// the complete type to delete it.
PrintOrderAsPdfButton::~PrintOrderAsPdfButton() = default;

void PrintOrderAsPdfButton::render()
{
    const bool busy = m_cubit->state().printAsPdfState.isInProgress();
    m_button->setButtonDisabled(busy);
    // The hold exists exactly while the print runs: repeated changes during one print take no
    // second hold, and the first idle state releases it.
    if (busy && !m_overlay)
        m_overlay = std::make_unique<LoadingOverlayHold>(GlobalLoadingOverlayWidget::of(this)->hold());
    else if (!busy && m_overlay)
        m_overlay.reset();
}

} // namespace tallyra
