// The workspace inside a list opened from the overview: a broken saved list's notice in place of
// the table, and leaving the overview list for the ordinary list view.

#include <QPointer>
#include <QVBoxLayout>

#include "features/navigation/app_menu_items.h"
#include "features/navigation/app_navigation.h"
#include "features/navigation/app_page_cubit.h"
#include "service/service_orders/service_orders_page.h"
#include "service/service_orders/widgets/service_orders_overview_list_bar.h"

namespace tallyra {

void ServiceOrdersView::setBrokenSavedListNotice(std::optional<QString> message)
{
    if (m_broken == message && (!message || m_brokenNotice))
        return;
    m_broken = std::move(message);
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
    m_brokenNotice = serviceOrdersSavedListBrokenNotice(*m_broken);
    column->addWidget(m_brokenNotice, 1);
}

void ServiceOrdersPage::onOverviewListLeft()
{
    m_requestInForce.reset();
    Q_EMIT overviewListChanged();
    m_list->onListLayoutReplaced();
    // Made the active page only when it is not: setting it again builds a new page, which would
    // drop the saved list kept selected here.
    if (AppNavigation* navigation = AppNavigation::of(this);
        navigation && navigation->menu().hasPage(AppPageENUM::service)
        && navigation->pages().activePageValue() != AppPageENUM::service)
        navigation->pages().onSetActivePage(AppPageENUM::service);
    m_view->focusSearchLater();
}

} // namespace tallyra
