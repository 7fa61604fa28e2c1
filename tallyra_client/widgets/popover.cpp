/*
 * Shows built content in a rounded frame anchored to a widget, and hands its result back to the
 * awaiting caller. show() builds the popover, puts it on an undimmed DialogLayer and waits in
 * openLayer. close() finds that layer again through the parent chain and finishes it, which is how
 * a value travels from the content to the caller.
 */
#include "widgets/popover.h"

#include <QPainter>
#include <QVBoxLayout>

#include "core/keyboard/callback_shortcuts.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "widgets/dialog_host.h"

namespace tallyra {

GlobalPopover::GlobalPopover(QPalette palette)
{
    setObjectName(QStringLiteral("globalPopover"));
    // The look of the place it was opened from.
    setPalette(palette);
    setMinimumWidth(220);
    setFocusPolicy(Qt::NoFocus);
}

QCoro::Task<std::optional<QVariant>> GlobalPopover::show(QWidget* context, Builder builder, Qt::Edge direction)
{
    // With no context there is nothing to anchor to, so the caller gets none at once and the
    // builder is not run.
    if (!context)
        co_return std::nullopt;
    QPalette palette = context->palette();
    // paintEvent fills the frame with this colour; the rest of the palette stays that of the
    // context.
    palette.setColor(QPalette::Window, ThemeManager::instance().palette().surface);
    auto* popover = new GlobalPopover(palette);
    ControlStyles::takeSurroundingStyle(popover, context);
    auto* column = new QVBoxLayout(popover);
    column->setContentsMargins(16, 16, 16, 16);
    column->setAlignment(Qt::AlignCenter);
    popover->m_content = builder ? builder(popover) : nullptr;
    if (popover->m_content)
        column->addWidget(popover->m_content);
    GlobalCallbackShortcuts::attach(popover,
                                    {ShortcutConfig(Qt::Key_Escape, false).bind([popover] { popover->close(); })});

    auto* layer = new DialogLayer;
    layer->dimmed = false;
    layer->setDialog(popover);
    layer->setAnchor(context, direction);
    co_return co_await openLayer(context, layer);
}

void GlobalPopover::close(std::optional<QVariant> value)
{
    // Without a DialogLayer among the parents the call does nothing and the value is dropped.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* layer = qobject_cast<DialogLayer*>(w)) {
            layer->finish(std::move(value));
            return;
        }
}

void GlobalPopover::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(popoverOutline(), 1));
    p.setBrush(palette().color(QPalette::Window));
    // The half-pixel inset centres the one-pixel outline on the pixels, so its outer half is not
    // clipped at the widget's edge.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}

} // namespace tallyra
