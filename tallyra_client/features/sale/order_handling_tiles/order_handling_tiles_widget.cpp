/*
 * Draws the order handling state as a title and a set of tiles, each with a label and a coloured
 * count. render() throws away the previous content and builds everything anew, so a tile never
 * changes its count after construction. The state struct answers the count lookups that the tiles
 * are built from.
 */
#include "features/sale/order_handling_tiles/order_handling_tiles_widget.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "core/diagnostics/failure_text.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/view_text_sizes.h"
#include "core/ui/focus_node.h"
#include "core/ui/keyboard_traversal.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"
#include "widgets/flow_layout.h"
#include "widgets/scrolling.h"
#include "widgets/styled_text.h"
#include "widgets/wrap/wrap_item.h"

namespace tallyra {

std::optional<qint64> OrderHandlingTilesState::getHandlingOrderCount(const QString& handlingUid) const
{
    // No data gives no count, which a tile shows as a dash; that differs from the 0 returned
    // below.
    if (!ordersCounts.data)
        return std::nullopt;
    for (const OrderCount& c : ordersCounts.data->results)
        if (c.queryKey == handlingUid)
            return c.count;
    // Counts were read but hold no entry under this key, so the tile shows zero in green instead
    // of a dash.
    return 0;
}

OrderHandlingTileWidget::OrderHandlingTileWidget(const QString& label, std::optional<qint64> count,
                                                 std::function<void()> onTap, FocusNode* focusNode, bool isHandlingTile,
                                                 QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("orderHandlingTile"));
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(4);
    auto* title = new QLabel(label);
    // Plain text keeps a handling name that contains markup from being interpreted as rich text,
    // which QLabel would otherwise detect.
    title->setTextFormat(Qt::PlainText);
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    column->addWidget(title);
    // Three cases: no count gives the dash, a handling tile with 3 passes both the number and its
    // text to newCount(), and the deviation tile shows a bare "3".
    const QString text = !count ? QStringLiteral("–")
        : isHandlingTile        ? AppLocalizations::current().newCount(int(*count), QString::number(*count))
                                : QString::number(*count);
    m_count = new QLabel(text);
    m_count->setObjectName(QStringLiteral("orderHandlingTileCount"));
    m_count->setTextFormat(Qt::PlainText);
    m_count->setAlignment(Qt::AlignCenter);
    m_count->setMaximumHeight(40);
    const QColor color = !count ? ThemeManager::instance().palette().textHigh
        : *count > 0            ? statusWarningColor()
                                : orderPaidGreen();
    // The palette carries the colour as well, because countColor() reads it back from there.
    QPalette p = m_count->palette();
    p.setColor(QPalette::WindowText, color);
    m_count->setPalette(p);
    // The count's colour is in its own style, so no colour of the views around it covers it.
    followTextStyle(m_count, [color](const TextTheme& t, const ColorTheme&) {
        return t.bodyMedium.withSize(viewTextSizes().tileFigure).withWeight(700).withColor(color);
    });
    column->addWidget(m_count);
    GlobalWrapItemOptions o;
    o.type = WrapItemTypeENUM::orderHandling;
    o.body = body;
    o.onPressed = std::move(onTap);
    o.focusNode = focusNode;
    m_tile = new GlobalWrapItem(o);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_tile);
}

QString OrderHandlingTileWidget::countText() const { return m_count->text(); }
QColor OrderHandlingTileWidget::countColor() const { return m_count->palette().color(QPalette::WindowText); }

OrderHandlingTilesWidget::OrderHandlingTilesWidget(OrderHandlingTilesOptions options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options))
{
    setObjectName(QStringLiteral("orderHandlingTiles"));
    // The layout starts empty; each render() puts one content widget into it.
    new QVBoxLayout(this);
    layout()->setContentsMargins(0, 0, 0, 0);
}

void OrderHandlingTilesWidget::render(const OrderHandlingTilesState& state)
{
    // The banner appears only on the step into the error state. Repeated failures while refreshes
    // retry the list stay quiet, and so does a first render, which has no earlier state to compare
    // with.
    if (m_shown && m_shown->handlingList.status != AsyncStatus::error && state.handlingList.isError()) {
        GlobalBanner::showErrorBanner(failureText(state.handlingList.error));
    }
    m_shown = state;
    if (m_content) {
        // The old content is hidden at once but deleted from the event loop, so an event handler
        // of an old tile that is still running can finish first.
        m_content->hide();
        m_content->deleteLater();
    }
    // These pointers belong to the content being deleted and must not be handed out by tiles() any
    // more.
    m_tiles.clear();
    m_content = new QWidget;
    layout()->addWidget(m_content);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const QList<Handling> handlings = state.handlingList.data.value_or(QList<Handling>{});
    // Nothing to show leaves an empty content widget without a title.
    if (handlings.isEmpty() && !m_options.hasDeviationExtension)
        return;
    const AppLocalizations& l = AppLocalizations::current();
    auto* title = new QLabel(l.orderHandling());
    title->setObjectName(QStringLiteral("orderHandlingTitle"));
    QFont f = title->font();
    f.setWeight(QFont::DemiBold);
    f.setPixelSize(viewTextSizes().tileGlyphPixels);
    title->setFont(f);
    column->addWidget(title);
    if (m_options.hasDeviationExtension) {
        // The callback is copied into the tile's lambda, so the tile does not reach back into this
        // widget's options; an empty one makes the tap do nothing.
        auto open = m_options.onOpenDeviations;
        m_tiles << new OrderHandlingTileWidget(
            l.orderDeviationLabel(), state.deviationOrderCount(),
            [open] {
                if (open)
                    open();
            },
            m_options.focusNode, false);
    }
    // Only the first tile receives the focus node: the deviation tile when there is one, otherwise
    // the first handling. With the deviation tile present, m_tiles is no longer empty here and
    // every handling gets null.
    for (const Handling& h : handlings) {
        auto open = m_options.onOpenHandling;
        m_tiles << new OrderHandlingTileWidget(
            h.name, state.getHandlingOrderCount(h.handlingUid),
            [open, h] {
                if (open)
                    open(h);
            },
            m_tiles.isEmpty() ? m_options.focusNode : nullptr, true);
    }
    auto* holder = new QWidget;
    if (m_options.horizontal) {
        auto* row = new QHBoxLayout(holder);
        row->setContentsMargins(GlobalWrapItem::kOutside, GlobalWrapItem::kOutside, GlobalWrapItem::kOutside,
                                GlobalWrapItem::kOutside);
        row->setSpacing(14);
        for (OrderHandlingTileWidget* t : m_tiles)
            row->addWidget(t);
        // The stretch takes the spare width, so a few tiles stay together at the start of the row.
        row->addStretch(1);
        // Left and right walk the tiles; down leaves the row only when the caller says where to.
        KeyboardTraversalOptions keys;
        keys.mode = KeyboardTraversalModeENUM::direction;
        keys.handleArrowUp = false;
        keys.handleArrowLeft = true;
        keys.handleArrowRight = true;
        keys.handleArrowDown = bool(m_options.onLeaveDownwards);
        // An empty onLeaveDownwards also switches off the down arrow above, so onNext is needed
        // only when it is set.
        keys.onNext = m_options.onLeaveDownwards;
        auto* traversal =
            new GlobalKeyboardTraversalWidget(keys, new GlobalSingleChildScrollViewWidget(holder, Qt::Horizontal));
        traversal->setObjectName(QStringLiteral("orderHandlingTilesRow"));
        column->addWidget(traversal);
    } else {
        column->addSpacing(12);
        auto* flow = new FlowLayout(holder, 14, 14);
        for (OrderHandlingTileWidget* t : m_tiles)
            flow->addWidget(t);
        auto* centred = new QHBoxLayout;
        // Equal stretches on both sides keep the wrapped tiles in the middle.
        centred->addStretch(1);
        centred->addWidget(holder);
        centred->addStretch(1);
        column->addLayout(centred);
    }
}

} // namespace tallyra
