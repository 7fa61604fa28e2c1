/*
 * Draws one summary tile and decides what pressing it does. The widget keeps its own copy of the
 * tile data, and both the constructor and setTile end in rebuild, which makes the whole box anew
 * from that copy instead of patching it. The press action is worked out during the rebuild as
 * well, so changed options take effect only through setTile. Focus is carried over from the old
 * box to the new one.
 */
#include "service/service_order_case/widgets/service_order_case_tile.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "core/extensions/focus_extensions.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/readable_colors.h"
#include "core/ui/focus_node.h"
#include "service/service_orders/service_order_cells.h"
#include "widgets/elided_label.h"
#include "widgets/key_values.h"
#include "widgets/symbol_icon_view.h"

namespace tallyra {

namespace {

// A line that runs its action on a click, without taking the focus.
class CaseTileLinkLine : public GlobalElidedLabel {
public:
    CaseTileLinkLine(const QString& text, const TextStyle& style, std::function<void()> onPressed)
        : GlobalElidedLabel(text, style), m_onPressed(std::move(onPressed))
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    // Accepting the press keeps it from propagating to the parent widgets, such as the pressable
    // box around the line, and makes this line receive the matching release.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        event->accept();
        // A press that is dragged off the line and let go outside its rectangle runs nothing.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onPressed)
            m_onPressed();
    }

private:
    std::function<void()> m_onPressed;
};

} // namespace

std::function<void()> serviceOrderCaseTilePressAction(const ServiceOrderCaseTile& tile, QWidget* anchor)
{
    QList<GlobalButtonOptionsItem> enabled;
    for (const auto& action : tile.actions)
        if (!action.disabled)
            enabled.append(action);
    // onOpen may be empty here; the empty function returned then means that the tile has no press
    // action.
    if (enabled.isEmpty())
        return tile.onOpen;
    // A single enabled option runs directly only if onOpen is empty; with onOpen set, even one
    // option goes through the menu below.
    if (enabled.size() == 1 && !tile.onOpen)
        return enabled.first().onPressed;
    // The returned function can outlive the anchor, so it holds a guarded pointer. It also owns
    // its copy of the enabled options, independent of the tile passed in.
    QPointer<QWidget> at(anchor);
    return [at, enabled] {
        if (!at)
            return;
        spawn(GlobalButtonOptions::showOptions(at, Qt::RightEdge, enabled), QStringLiteral("case tile options"));
    };
}

ServiceOrderCaseTileWidget::ServiceOrderCaseTileWidget(ServiceOrderCaseTile tile, FocusNode* focusNode, QWidget* parent)
    : QWidget(parent), m_tile(std::move(tile)), m_focusNode(focusNode)
{
    setObjectName(QStringLiteral("ServiceOrderCaseTile"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

void ServiceOrderCaseTileWidget::setTile(ServiceOrderCaseTile tile)
{
    m_tile = std::move(tile);
    rebuild();
}

QWidget* ServiceOrderCaseTileWidget::box() const
{
    // During the first rebuild m_box is still null; the cast then gives null, and so does this
    // method.
    auto* info = qobject_cast<GlobalInfoBoxWidget*>(m_box);
    return info ? info->box() : nullptr;
}

void ServiceOrderCaseTileWidget::rebuild()
{
    // Read before the old box is deleted below, as the focus is lost with it. Focus on a widget
    // inside the box counts too.
    const bool hadFocus = box() && (box()->hasFocus() || box()->isAncestorOf(QApplication::focusWidget()));
    const ColorTheme& palette = ThemeManager::instance().palette();
    const TextTheme& text = ThemeManager::instance().theme().textTheme;

    QList<QWidget*> children;
    auto* heading = new QWidget;
    auto* headingRow = new QHBoxLayout(heading);
    headingRow->setContentsMargins(0, 0, 0, 0);
    headingRow->setSpacing(6);
    // Every colour of the tile a shade that reads on its fill.
    const auto onTile = [&palette](const QColor& color) { return readableShade(color, {palette.surface}); };
    if (m_tile.icon)
        headingRow->addWidget(new SymbolIconView(m_tile.icon, 16, onTile(palette.textMedium)), 0, Qt::AlignVCenter);
    headingRow->addWidget(new GlobalElidedLabel(m_tile.title, text.bodyMedium.withWeight(600)), 1);
    children.append(heading);
    if (m_tile.lines.isEmpty() && !m_tile.content) {
        children.append(new ServiceOrderEmptyValueWidget);
    } else {
        for (qsizetype i = 0; i < m_tile.lines.size(); ++i) {
            const ServiceOrderCaseTileLine& line = m_tile.lines.at(i);
            // The first line is the prominent one, the rest are smaller and muted. A link takes
            // the primary colour and passes over line.color.
            TextStyle style =
                i == 0 ? text.bodyMedium.withWeight(500) : text.bodySmall.withColor(onTile(palette.textMedium));
            if (line.onPressed)
                children.append(new CaseTileLinkLine(line.text, style.withColor(onTile(palette.colorScheme().primary)),
                                                     line.onPressed));
            else
                children.append(
                    new GlobalElidedLabel(line.text, line.color ? style.withColor(onTile(*line.color)) : style));
        }
    }
    if (m_tile.content)
        if (QWidget* content = m_tile.content())
            children.append(content);

    auto* fresh = new GlobalInfoBoxWidget({.focusable = true,
                                           .focusNode = m_focusNode.data(),
                                           .onPressed = serviceOrderCaseTilePressAction(m_tile, this)},
                                          children);
    delete m_box;
    m_box = fresh;
    m_column->addWidget(fresh);
    if (hadFocus && box())
        FocusNodeX::requestFocus(box());
}

} // namespace tallyra
