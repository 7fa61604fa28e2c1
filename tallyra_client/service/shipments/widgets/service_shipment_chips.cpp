/*
 * Builds small row widgets that show a shipment's status, its wait for sale, or a failed read with
 * a retry button. The two chips work out their text and colours once, in the constructor. The two
 * failure widgets share a ServiceShipmentsOptionsCubit with their creator: a press starts its
 * onRetried(), and its changed signal runs render(), which brings the button back in line with the
 * cubit's state. The rows are laid out by the same helper, and adding a child to such a row hands
 * it to the widget that owns the row.
 */
#include "service/shipments/widgets/service_shipment_chips.h"

#include <QHBoxLayout>
#include <QLabel>

#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/readable_colors.h"
#include "core/theme/symbol_icon.h"
#include "features/orders/sections/order_section_parts.h"
#include "l10n/app_localizations.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "service/shipments/cubit/service_shipments_options_cubit.h"
#include "service/shipments/rules/service_shipment_status.h"
#include "widgets/buttons.h"
#include "widgets/small_views.h"
#include "widgets/symbol_icon_view.h"

namespace tallyra {

namespace {

// Border and fill take the same colour, so the chip shows no outline of its own. It is returned
// without a parent and the caller has to put it in a layout.
GlobalChipWidget* denseChip(const QColor& fill, const QColor& text, const QString& label)
{
    GlobalChipOptions options;
    options.dense = true;
    options.backgroundColor = fill;
    options.borderColor = fill;
    options.textColor = text;
    return new GlobalChipWidget(options, label);
}

// Passing the owner to the constructor installs the layout on it, so the owner must not have a
// layout yet.
QHBoxLayout* tightRow(QWidget* owner)
{
    auto* row = new QHBoxLayout(owner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    return row;
}

} // namespace

ServiceShipmentStatusChipWidget::ServiceShipmentStatusChipWidget(ServiceShipmentStatusENUM status,
                                                                 bool toExternalWorkshop, QWidget* parent)
    : QWidget(parent)
{
    const QString text = serviceShipmentStatusLabel(status, toExternalWorkshop);
    // Neutral colours are the starting point, and a status without a branch below keeps them. The
    // workshop flag affects the label alone, not the colours.
    QColor fill = orderSectionChipBackground(OrderSectionChipTone::neutral);
    QColor ink = orderSectionChipText(OrderSectionChipTone::neutral);
    if (status == ServiceShipmentStatusENUM::inTransit) {
        fill = QColor::fromRgba(0xFFE5E9FC);
        ink = QColor::fromRgba(0xFF001B9F);
    } else if (status == ServiceShipmentStatusENUM::received) {
        // The palette is read here once, so a chip made before a theme change keeps the colours it
        // was made with.
        const TextOnFill done = ReadableColors::done(ThemeManager::instance().palette());
        ink = done.text;
        fill = done.fill;
    }
    m_chip = denseChip(fill, ink, text);
    m_chip->setObjectName(QStringLiteral("ServiceShipmentStatusChip"));
    auto* row = tightRow(this);
    row->addWidget(m_chip);
    // The stretch takes up the spare width, so the chip keeps to the left instead of growing
    // across the row.
    row->addStretch();
}

ServiceShipmentWaitingChipWidget::ServiceShipmentWaitingChipWidget(std::optional<qint64> count, QWidget* parent)
    : QWidget(parent)
{
    const AppLocalizations& l = AppLocalizations::current();
    const QString text =
        count ? l.serviceShipmentsWaitingForSaleCount(int(*count)) : l.serviceShipmentsWaitingForSale();
    m_chip = denseChip(QColor::fromRgba(0xFFF7E8D3), QColor::fromRgba(0xFF8F6600), text);
    m_chip->setObjectName(QStringLiteral("ServiceShipmentWaitingChip"));
    // Clears a fixed minimum width on the chip's inner labels, so that the layout goes by their
    // own size hints in a narrow place.
    for (auto* label : m_chip->findChildren<QLabel*>())
        label->setMinimumWidth(0);
    auto* row = tightRow(this);
    row->addWidget(m_chip);
    row->addStretch();
}

ServiceShipmentReadProblemWidget::ServiceShipmentReadProblemWidget(
    std::optional<QString> problem, std::shared_ptr<ServiceShipmentsOptionsCubit> options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options))
{
    const AppLocalizations& l = AppLocalizations::current();
    // The general text stands in for a missing problem only; an empty string that is present is
    // passed on as it is.
    auto* line = new ServiceOrderIntakeCautionLineWidget(problem.value_or(l.somethingWentWrong()), destructiveRed(),
                                                         ViewGlyph::warning);
    line->setObjectName(QStringLiteral("ServiceShipmentReadProblem"));
    // The callback keeps a weak pointer, so the button does not prolong the cubit's life;
    // m_options does that while the widget exists. With no cubit the lock fails and a press does
    // nothing.
    auto weak = std::weak_ptr<ServiceShipmentsOptionsCubit>(m_options);
    m_retry = new GlobalButton(GlobalButtonKind::text, l.retry(), [weak] {
        if (auto options = weak.lock())
            spawn(options->onRetried(), QStringLiteral("ServiceShipmentReadProblem.retry"));
    });
    m_retry->setObjectName(QStringLiteral("ServiceShipmentReadProblemRetry"));
    auto* row = tightRow(this);
    row->addWidget(line, 1);
    row->addWidget(m_retry, 0, Qt::AlignVCenter);
    if (m_options)
        connect(m_options.get(), &CubitBase::changed, this, &ServiceShipmentReadProblemWidget::render);
    // The signal reports later changes only, so the state the cubit is in already has to be drawn
    // once here.
    render();
}

// The button also shows as working while receivers are being read, not just during a retry.
// Without a cubit it is never working.
void ServiceShipmentReadProblemWidget::render()
{
    m_retry->setWorking(m_options && (m_options->state().isRetrying() || m_options->state().isReadingReceivers()));
}

// Unlike the read problem line, this widget needs a cubit: the connection and render() both
// dereference it without a check.
ServiceShipmentsOptionsFailureWidget::ServiceShipmentsOptionsFailureWidget(
    std::shared_ptr<ServiceShipmentsOptionsCubit> options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options))
{
    const AppLocalizations& l = AppLocalizations::current();
    auto* icon = new SymbolIconView(ViewGlyph::error, 20, destructiveRed());
    m_message = new QLabel;
    // Plain text keeps markup characters in a failure message from being read as formatting.
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setObjectName(QStringLiteral("ServiceShipmentsOptionsFailureMessage"));
    m_message->setStyleSheet(QStringLiteral("color: %1;").arg(destructiveRed().name()));
    auto weak = std::weak_ptr<ServiceShipmentsOptionsCubit>(m_options);
    m_retry = new GlobalButton(GlobalButtonKind::text, l.retry(), [weak] {
        if (auto options = weak.lock())
            spawn(options->onRetried(), QStringLiteral("ServiceShipmentsOptionsFailure.retry"));
    });
    m_retry->setObjectName(QStringLiteral("ServiceShipmentsOptionsFailureRetry"));
    auto* row = tightRow(this);
    // Replaces the zero margins that tightRow() has just set.
    row->setContentsMargins(16, 8, 16, 8);
    row->addWidget(icon, 0, Qt::AlignVCenter);
    row->addWidget(m_message, 1);
    row->addWidget(m_retry, 0, Qt::AlignVCenter);
    connect(m_options.get(), &CubitBase::changed, this, &ServiceShipmentsOptionsFailureWidget::render);
    render();
}

void ServiceShipmentsOptionsFailureWidget::render()
{
    const std::optional<QString> message = m_options->state().failureMessage();
    // Showing is tied to having a parent, because show() on a widget without one would open it as
    // a window of its own.
    if (!message)
        hide();
    else if (parentWidget())
        show();
    // At most two lines, the rest cut with an ellipsis.
    const QFontMetrics metrics(m_message->font());
    // The label can be very narrow before it is laid out, so the text is measured against at least
    // 80 pixels.
    const int width = qMax(80, m_message->width());
    const QString text = message.value_or(QString());
    QString shown = text;
    if (metrics.boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap, text).height() > 2 * metrics.lineSpacing())
        shown = metrics.elidedText(text, Qt::ElideRight, width * 2 - metrics.averageCharWidth() * 4);
    m_message->setText(shown);
    // Caps the label at two lines plus 2 pixels: a line spacing of 16 gives 34.
    m_message->setMaximumHeight(2 * metrics.lineSpacing() + 2);
    m_retry->setWorking(m_options->state().isRetrying());
}

// How much text fits depends on the width, so each resize measures again. render() starts from the
// cubit's full message, not from the label's cut text, which lets words come back when the widget
// grows.
void ServiceShipmentsOptionsFailureWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    render();
}

} // namespace tallyra
