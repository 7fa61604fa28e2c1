/*
 * Declares a search view that owns the cubit behind its list, and a page that embeds this view and
 * adds creating and opening. The view knows nothing of dialogs: it reports a pressed row through
 * its options, and the page supplies that callback.
 */
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "backoffice/pricelists/open/pricelist_open_dialog.h"
#include "core/keyboard/shortcuts.h"
#include "data/models/price/pricelist.h"
#include "features/list_search_page/back_office_list_page.h"
#include "widgets/buttons.h"

namespace tallyra {

class InfinitePaginationListFrame;
class PricelistInfinitePaginationCubit;

// The tenant's pricelists in a paged list searched by name: name and date created.
class PricelistSearchView : public QWidget {
    Q_OBJECT
public:
    struct Options {
        std::function<QList<QWidget*>(QWidget* context)> actions;
        std::function<ShortcutBindings(QWidget* context)> shortcutsBuilder;
        // The context is the pressed row's widget, or the view if that widget no longer exists.
        // May be left empty, in which case a press does nothing.
        std::function<void(QWidget* context, const Pricelist&)> onItemPressed;
    };

    PricelistSearchView(const PriceRepository& prices, Options options, QWidget* parent = nullptr);
    ~PricelistSearchView() override;

    InfinitePaginationListFrame* list() const { return m_list; }
    // Refers to the view's own pointer; copy it to keep the cubit beyond the view.
    const std::shared_ptr<PricelistInfinitePaginationCubit>& cubit() const { return m_cubit; }
    // The current search again from the first page.
    void refresh();

private:
    QWidget* makeRow(QWidget* context, const Pricelist& pricelist);
    QWidget* makeHeader();

    // Must stay for the whole life of the view, because row presses look up the callback here.
    Options m_options;
    std::shared_ptr<PricelistInfinitePaginationCubit> m_cubit;
    InfinitePaginationListFrame* m_list = nullptr;
};

// The pricelists page of the main menu: finding, creating and opening pricelists.
class PricelistsPage : public BackOfficeListPage {
    Q_OBJECT
public:
    explicit PricelistsPage(PricelistRepositories repositories, QWidget* parent = nullptr);

    PricelistSearchView* searchView() const { return m_view; }
    void onOpenPricelist(const QString& pricelistUid) { onOpen(pricelistUid); }

private:
    // Static because it runs while the base is being constructed, before the page's own members
    // exist.
    static BackOfficeListPage::Options pageOptions(PricelistsPage* self);

    PricelistRepositories m_repositories;
    // Null until the constructor's body has built the view.
    PricelistSearchView* m_view = nullptr;
};

} // namespace tallyra
