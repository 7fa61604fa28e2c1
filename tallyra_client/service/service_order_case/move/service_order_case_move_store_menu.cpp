/*
 * Shows stores under group headings, with a search field for longer lists, and hands the picked
 * store to a callback. The constructor sets up the fixed parts once; rebuild() empties and refills
 * the list from shownGroups(), at the start and again when the search calls it. m_query carries
 * the search text between the two, and m_rows holds the current rows so that showEvent() can
 * choose where the focus goes.
 */
#include "service/service_order_case/move/service_order_case_move_store_menu.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/theme/app_sizes.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/control_styles.h"
#include "core/ui/keyboard_traversal.h"
#include "data/device/device_context_helpers.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/widgets/service_order_case_menu_search.h"
#include "widgets/list_tiles.h"
#include "widgets/text_field.h"

namespace tallyra {

namespace {

constexpr int kMoveStoreMenuWidth = 360;
constexpr int kMoveStoreMenuSearchAbove = 7;

QLabel* moveMenuText(const QString& text, int weight, const QColor& color)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    ControlStyles::textStyle(label,
                             ThemeManager::instance().theme().textTheme.bodyMedium.withWeight(weight).withColor(color));
    return label;
}

} // namespace

ServiceOrderCaseMoveStoreMenuWidget::ServiceOrderCaseMoveStoreMenuWidget(
    QList<ServiceOrderMoveStoreGroup> groups, std::optional<QString> currentUid,
    std::function<void(const ServiceStore&)> onPicked, QWidget* parent)
    : QWidget(parent), m_groups(std::move(groups)), m_currentUid(std::move(currentUid)), m_onPicked(std::move(onPicked))
{
    setObjectName(QStringLiteral("ServiceOrderCaseMoveStoreMenu"));
    setFixedWidth(kMoveStoreMenuWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(4);
    // Decided once, from the unfiltered groups, so the field does not vanish when a search leaves
    // few stores. shownGroups() reads the text from m_query, whose address the field is given.
    if (isSearchable()) {
        m_search = serviceOrderCaseMenuSearch(
            &m_query, [this] { rebuild(); }, QStringLiteral("ServiceOrderCaseMoveStoreSearch"));
        column->addWidget(m_search);
    }
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus);
    auto* list = new QWidget;
    m_listLayout = new QVBoxLayout(list);
    m_listLayout->setContentsMargins(4, 0, 4, 0);
    m_listLayout->setSpacing(0);
    scroll->setWidget(list);
    const QScreen* screen = QApplication::primaryScreen();
    const int halfScreen = screen ? screen->availableGeometry().height() / 2 : 360;
    // The list scrolls beyond this height. With 1000 available, half is 500: a factor of 1 gives
    // 280, while a factor of 2 gives 560 and is capped at 500. Without a screen the cap is 360.
    scroll->setMaximumHeight(std::min(int(280 * AppSizesScaler::instance().factor()), halfScreen));
    column->addWidget(scroll);
    // Last, because it fills m_listLayout and looks at m_search to decide on autofocus.
    rebuild();
}

bool ServiceOrderCaseMoveStoreMenuWidget::isSearchable() const
{
    qsizetype count = 0;
    for (const ServiceOrderMoveStoreGroup& group : m_groups)
        count += group.stores.size();
    // Counts across all groups: 7 stores show no search field, 8 do.
    return count > kMoveStoreMenuSearchAbove;
}

void ServiceOrderCaseMoveStoreMenuWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first show places the focus; a later one leaves it where it is.
    if (m_focusDone)
        return;
    m_focusDone = true;
    // After the popover has placed its own focus: the search field, else the current row, else the first.
    QPointer<ServiceOrderCaseMoveStoreMenuWidget> self(this);
    FocusNodeX::requestFocusNextTurn(this, [self]() -> QWidget* {
        if (!self)
            return nullptr;
        if (self->m_search)
            return self->m_search->lineEdit();
        GlobalListTileWidget* target = self->m_rows.isEmpty() ? nullptr : self->m_rows.first();
        // The current row is recognised by the object name rebuild() gives it, so the prefix must
        // be the same in both places. If no row matches, the first stays the target, and with no
        // rows there is none.
        for (GlobalListTileWidget* row : self->m_rows)
            if (self->m_currentUid
                && row->objectName() == QStringLiteral("ServiceOrderCaseMoveStore-") + *self->m_currentUid)
                target = row;
        return target;
    });
}

QStringList ServiceOrderCaseMoveStoreMenuWidget::shownHeadings() const { return m_headings; }

QList<ServiceOrderMoveStoreGroup> ServiceOrderCaseMoveStoreMenuWidget::shownGroups() const
{
    if (m_query.trimmed().isEmpty())
        return m_groups;
    QList<ServiceOrderMoveStoreGroup> shown;
    for (const ServiceOrderMoveStoreGroup& group : m_groups) {
        ServiceOrderMoveStoreGroup kept{group.name, {}};
        for (const ServiceStore& store : group.stores)
            if (serviceOrderMoveStoreMatches(store, group.name, m_query))
                kept.stores.append(store);
        // A group without a match is dropped whole, so no heading stands above an empty list.
        if (!kept.stores.isEmpty())
            shown.append(kept);
    }
    return shown;
}

void ServiceOrderCaseMoveStoreMenuWidget::rebuild()
{
    // Deleting a layout item does not delete its widget, so both are deleted; for the stretch at
    // the end widget() is null. m_rows is emptied along with them, as it would point to deleted
    // rows.
    while (QLayoutItem* item = m_listLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_rows.clear();
    m_headings.clear();
    const AppLocalizations& l = AppLocalizations::current();
    const ColorTheme& palette = ThemeManager::instance().palette();
    const QList<ServiceOrderMoveStoreGroup> groups = shownGroups();
    // Worked out before any row is made, because the first row's autofocus depends on whether a
    // later one is current. If the current store is in the second group, the first row must not
    // claim the focus.
    bool anyCurrent = false;
    for (const ServiceOrderMoveStoreGroup& group : groups)
        for (const ServiceStore& store : group.stores)
            anyCurrent = anyCurrent || (m_currentUid && store.storeUid == *m_currentUid);
    // Headings and rows in one column; the rows alone move with the arrow keys.
    QList<QWidget*> children;
    QList<QWidget*> rows;
    for (const ServiceOrderMoveStoreGroup& group : groups) {
        // Stores of no named organisation get a heading of their own under the named ones, so they
        // do not read as the last organisation's.
        const std::optional<QString> title = group.name
            ? group.name
            : (m_groups.size() > 1 ? std::optional<QString>(l.serviceOrderMoveStoresOtherStores()) : std::nullopt);
        if (title) {
            QLabel* heading = moveMenuText(*title, 600, palette.onSurface);
            heading->setObjectName(QStringLiteral("ServiceOrderCaseMoveStoreHeading"));
            heading->setContentsMargins(12, 8, 12, 4);
            heading->setFocusPolicy(Qt::NoFocus);
            children.append(heading);
            m_headings.append(*title);
        }
        for (const ServiceStore& store : group.stores) {
            GlobalListTileOptions tile;
            tile.title = formatStoreName(store.name);
            tile.dense = true;
            tile.selected = m_currentUid && store.storeUid == *m_currentUid;
            tile.autofocus = !m_search && (tile.selected || (!anyCurrent && rows.isEmpty()));
            if (!store.isActive) {
                QLabel* inactive = moveMenuText(l.serviceStoreInactive(), 400, palette.textMedium);
                inactive->setWordWrap(false);
                tile.trailing = inactive;
            }
            // The callbacks hold their own copy, since store refers into the local groups, which
            // end with this function.
            const ServiceStore picked = store;
            tile.onTap = [this, picked] {
                if (m_onPicked)
                    m_onPicked(picked);
            };
            auto* row = new GlobalListTileWidget(tile);
            row->setObjectName(QStringLiteral("ServiceOrderCaseMoveStore-") + store.storeUid);
            // Space picks the focused row as Enter does.
            GlobalCallbackShortcuts::attach(row, {ShortcutConfig(Qt::Key_Space, false).bind([this, picked] {
                                                if (m_onPicked)
                                                    m_onPicked(picked);
                                            })});
            m_rows.append(row);
            rows.append(row);
            children.append(row);
        }
    }
    if (rows.isEmpty()) {
        QLabel* none = moveMenuText(l.serviceOrdersFilterNoMatch(), 400, palette.textMedium);
        none->setObjectName(QStringLiteral("ServiceOrderCaseMoveStoreNoMatch"));
        none->setContentsMargins(12, 8, 12, 8);
        m_listLayout->addWidget(none);
    } else {
        m_listLayout->addWidget(new GlobalKeyboardTraversalListWidget(children));
    }
    // Takes up spare height, so that a short list stays at the top.
    m_listLayout->addStretch(1);
}

} // namespace tallyra
