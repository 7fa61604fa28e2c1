// A broken saved list's notice in place of the table, and leaving a list opened from the overview
// for the ordinary list view.

#include <QPointer>
#include <QVBoxLayout>

#include "core/state/spawn.h"
#include "features/navigation/app_menu_items.h"
#include "features/navigation/app_navigation.h"
#include "features/navigation/app_page_cubit.h"
#include "l10n/app_localizations.h"
#include "service/service_orders/saved_lists/service_orders_saved_list_views.h"
#include "service/service_orders/service_orders_page.h"
#include "service/service_orders/widgets/service_orders_overview_list_bar.h"
#include "widgets/list_tiles.h"

namespace tallyra {

// The view keeps the message and the saved list it refers to; applyBrokenNotice() builds the
// widget from them. An empty message takes the notice away.
void ServiceOrdersView::setBrokenSavedListNotice(std::optional<QString> message,
                                                 std::optional<ServiceSavedList> offered)
{
    // Equal input rebuilds nothing, so a focused button in the notice stays. A message whose
    // widget does not exist is the exception and is tried again.
    if (m_broken == message && m_brokenOffered == offered && (!message || m_brokenNotice))
        return;
    m_broken = std::move(message);
    // The offered list is dropped when there is no message, so it never outlives the notice it
    // belongs to.
    m_brokenOffered = m_broken ? std::move(offered) : std::nullopt;
    applyBrokenNotice();
}

void ServiceOrdersView::applyBrokenNotice()
{
    delete m_brokenNotice;
    if (m_table)
        m_table->setVisible(!m_broken && !m_notOffered && !m_weekShown);
    if (!m_broken || !m_table || !m_table->parentWidget())
        return;
    auto* column = qobject_cast<QVBoxLayout*>(m_table->parentWidget()->layout());
    if (!column)
        return;
    QList<DataEmptyAction> actions;
    // Without an offered list or the saved lists cubit, the notice appears with no buttons.
    if (m_brokenOffered && m_filterScope.savedLists) {
        const AppLocalizations& l = AppLocalizations::current();
        QPointer<ServiceOrdersView> self = this;
        DataEmptyAction change;
        change.autofocus = true;
        change.label = l.serviceOrdersSavedListChangeFilters();
        change.onPressed = [self] {
            if (self && self->m_brokenNotice)
                self->openFilterDialog(self->m_brokenNotice);
        };
        DataEmptyAction remove;
        remove.label = l.delete_();
        // The press may come after m_brokenOffered has changed, so the button keeps its own copy
        // of the list and holds the cubit only weakly.
        const ServiceSavedList list = *m_brokenOffered;
        std::weak_ptr<ServiceOrdersSavedListsCubit> lists = m_filterScope.savedLists;
        remove.onPressed = [self, list, lists] {
            auto held = lists.lock();
            if (self && held)
                spawn(onDeleteServiceOrdersList(self.data(), held, list),
                      QStringLiteral("ServiceOrdersPage.deleteList"));
        };
        actions << change << remove;
    }
    m_brokenNotice = serviceOrdersSavedListBrokenNotice(*m_broken, std::move(actions));
    column->addWidget(m_brokenNotice, 1);
}

// Unlike onChosenInMenu(), this selects no initial list. Clearing m_requestInForce also means that
// a later empty request does nothing in onOpenRequested(), which would otherwise reset the list
// the user has just carried over.
void ServiceOrdersPage::onOverviewListLeft()
{
    m_requestInForce.reset();
    Q_EMIT overviewListChanged();
    m_list->onListLayoutReplaced();
    // Made the active page only when it is not: setting it again builds a new page, which would
    // drop the saved list kept selected here.
    if (AppNavigation* navigation = AppNavigation::of(this); navigation
        && navigation->menu().hasPage(AppPageENUM::service)
        && navigation->pages().activePageValue() != AppPageENUM::service)
        navigation->pages().onSetActivePage(AppPageENUM::service);
    m_view->focusSearchLater();
}

} // namespace tallyra
