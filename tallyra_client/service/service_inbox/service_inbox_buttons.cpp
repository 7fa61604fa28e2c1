/*
 * Shows the unread count in two widgets, a button and a menu bell, that follow the same kind of
 * count cubit. Each takes the cubit it was given or the app's, connects to its changes and redraws
 * through its own render(), which compares the new count with m_shown and stops when they are
 * equal. The button is rebuilt whole and swapped into its row, while the bell keeps its icon and
 * replaces just the bubble beside it. Without a cubit both show a count of 0.
 */
#include "service/service_inbox/service_inbox_buttons.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPointer>

#include "core/extensions/focus_extensions.h"
#include "core/keyboard/shortcuts.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/ui/accessible.h"
#include "core/ui/layout_swap.h"
#include "l10n/app_localizations.h"
#include "service/service_inbox/service_inbox_count_cubit.h"
#include "service/service_inbox/service_inbox_dialog.h"
#include "widgets/buttons.h"
#include "widgets/list_tiles.h"
#include "widgets/symbol_icon_view.h"

namespace tallyra {

namespace {

constexpr char32_t kInboxBellGlyph = 0xE7F4;

// A given cubit wins. The result is null when no count source is registered, so callers check it
// before connecting or reading.
std::shared_ptr<ServiceInboxCountCubit> appInboxCount(std::shared_ptr<ServiceInboxCountCubit> given)
{
    if (given)
        return given;
    const auto& source = openerSet<ServiceInboxOpeners>().count;
    return source ? source() : nullptr;
}

} // namespace

ServiceInboxButtonWidget::ServiceInboxButtonWidget(std::function<void()> afterChange, QWidget* parent,
                                                   std::shared_ptr<ServiceInboxCountCubit> count)
    : QWidget(parent), m_count(appInboxCount(std::move(count))), m_afterChange(std::move(afterChange))
{
    setObjectName(QStringLiteral("ServiceInboxButton"));
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    if (m_count)
        connect(m_count.get(), &CubitBase::changed, this, [this] { render(); });
    // The connection reports later changes alone, so the first button has to be built here.
    render();
}

void ServiceInboxButtonWidget::open()
{
    spawn(ServiceInboxDialog::open(this, m_afterChange), QStringLiteral("ServiceInboxButton.open"));
}

void ServiceInboxButtonWidget::render()
{
    const qint64 count = m_count ? m_count->state().unreadCount : 0;
    // The cubit also emits when a read returns the same number; stopping here spares the button a
    // rebuild.
    if (count == m_shown && m_button)
        return;
    m_shown = count;
    // Read before the swap, because the focus belongs to the button about to be replaced.
    const bool hadFocus = m_button && m_button->hasFocus();
    ButtonOptions options;
    options.symbol = kInboxBellGlyph;
    options.shortcut = ShortcutConfig(Qt::Key_I, true);
    // Clamped while still 64-bit, since a count such as 3000000000 doesn't fit an int; it becomes
    // 100000.
    m_bubble = count >= 1 ? new GlobalCountBubbleWidget(int(std::min<qint64>(count, 100000))) : nullptr;
    if (m_bubble)
        m_bubble->setObjectName(QStringLiteral("ServiceInboxButtonCount"));
    options.suffixWidget = m_bubble;
    // Turns null when this widget is destroyed, so a press arriving after that does nothing.
    QPointer<ServiceInboxButtonWidget> self(this);
    auto* next = new GlobalButton(
        GlobalButtonKind::secondary, AppLocalizations::current().serviceInbox(),
        [self] {
            if (self)
                self->open();
        },
        options, this);
    next->setObjectName(QStringLiteral("ServiceInboxButtonPress"));
    if (m_button) {
        swapLayoutWidget(m_row, m_button, next);
    } else {
        m_row->addWidget(next);
    }
    m_button = next;
    if (hadFocus)
        FocusNodeX::requestFocus(m_button);
}

ServiceInboxMenuBellWidget::ServiceInboxMenuBellWidget(QWidget* parent, std::shared_ptr<ServiceInboxCountCubit> count)
    : QWidget(parent), m_count(appInboxCount(std::move(count)))
{
    setObjectName(QStringLiteral("ServiceInboxMenuBell"));
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 8, 0);
    m_row->setSpacing(4);
    auto* bell = new SymbolIconView(kInboxBellGlyph, 20, ThemeManager::instance().palette().primary, this);
    nameByCatalogue(bell, &AppLocalizations::serviceInbox);
    m_bell = bell;
    m_row->addWidget(m_bell, 0, Qt::AlignVCenter);
    if (m_count)
        connect(m_count.get(), &CubitBase::changed, this, [this] { render(); });
    render();
}

// Zero size below 1, so the hidden bell claims no room in the menu.
QSize ServiceInboxMenuBellWidget::sizeHint() const { return m_shown >= 1 ? QWidget::sizeHint() : QSize(0, 0); }

void ServiceInboxMenuBellWidget::render()
{
    const qint64 count = m_count ? m_count->state().unreadCount : 0;
    // m_shown starts at -1, so a first count of 0 still gets through and hides the bell.
    if (count == m_shown)
        return;
    m_shown = count;
    if (m_bubble) {
        m_row->removeWidget(m_bubble);
        delete m_bubble;
        m_bubble = nullptr;
    }
    if (count >= 1) {
        m_bubble = new GlobalCountBubbleWidget(int(std::min<qint64>(count, 100000)), std::nullopt, std::nullopt, this);
        m_bubble->setObjectName(QStringLiteral("ServiceInboxMenuBellCount"));
        m_row->addWidget(m_bubble, 0, Qt::AlignVCenter);
    }
    // Set before the row is measured, because a Qt layout leaves hidden widgets out of its size
    // hint.
    m_bell->setVisible(count >= 1);
    setFixedSize(count >= 1 ? m_row->sizeHint() : QSize(0, 0));
    updateGeometry();
}

} // namespace tallyra
