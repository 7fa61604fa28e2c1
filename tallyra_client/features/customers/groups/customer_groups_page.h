#pragma once

#include <QList>
#include <QMargins>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/keyboard/shortcuts.h"
#include "data/models/customer_group/customer_group.h"
#include "features/customers/customer_feature_context.h"
#include "features/infinite_pagination_search/models/infinite_pagination_list_data.h"
#include "features/list_search_page/back_office_list_page.h"
#include "widgets/buttons.h"

namespace tallyra {

class CustomerGroupInfinitePaginationCubit;
class InfinitePaginationListFrame;

// All groups of the tenant in a paged list: name and date created, then the caller's columns.
class CustomerGroupSearchView : public QWidget {
    Q_OBJECT
public:
    using Column = InfinitePaginationSearchColumn<CustomerGroup>;

    struct Options {
        std::function<QList<Column>(QWidget* context)> extraColumnsBuilder;
        std::function<ShortcutBindings(QWidget* context)> shortcutsBuilder;
        // Controls to the right of the list's top row.
        std::function<QList<QWidget*>(QWidget* context)> actions;
        std::function<void(QWidget* context, const CustomerGroup&)> onItemPressed;
        // 20 on every side when none.
        std::optional<QMargins> padding;
    };

    CustomerGroupSearchView(CustomerGroupBackend backend, Options options, QWidget* parent = nullptr);
    ~CustomerGroupSearchView() override;

    InfinitePaginationListFrame* list() const { return m_list; }
    const std::shared_ptr<CustomerGroupInfinitePaginationCubit>& cubit() const { return m_cubit; }
    // The current first page is fetched again.
    void refresh();

private:
    QWidget* makeRow(QWidget* context, const InfinitePaginationItemBuilderData<CustomerGroup>& data);
    QWidget* makeHeader();
    QList<Column> columns(QWidget* context) const;

    Options m_options;
    std::shared_ptr<CustomerGroupInfinitePaginationCubit> m_cubit;
    InfinitePaginationListFrame* m_list = nullptr;
};

// The informational chip "Already added" of the pick dialogs.
QWidget* customerGroupAlreadyAddedChip();

// The groups in a pick dialog: completes with the group onItemPressed closed it with (through
// the given close function), or none when dismissed.
using CustomerGroupPickPressed =
    std::function<void(QWidget* context, const CustomerGroup& group, std::function<void(CustomerGroup)> close)>;
QCoro::Task<std::optional<CustomerGroup>>
openCustomerGroupSearchDialog(QWidget* context, CustomerGroupBackend backend,
                              std::function<QList<CustomerGroupSearchView::Column>(QWidget*)> extraColumnsBuilder,
                              QString title, CustomerGroupPickPressed onItemPressed);

// Creates a group from a name; completes with the created group, or none when dismissed.
class CustomerGroupCreateDialog {
public:
    static QCoro::Task<std::optional<CustomerGroup>> open(QWidget* context, CustomerGroupBackend backend);
};

// The customer groups page of the main menu: the groups, creating one, opening one.
class CustomerGroupsPage : public BackOfficeListPage {
    Q_OBJECT
public:
    explicit CustomerGroupsPage(CustomerFeatureContext feature, QWidget* parent = nullptr);
    CustomerGroupSearchView* searchView() const { return m_view; }

    void onOpenGroup(const QString& customerGroupUid) { onOpen(customerGroupUid); }

private:
    static BackOfficeListPage::Options pageOptions(CustomerGroupsPage* self);

    CustomerFeatureContext m_feature;
    CustomerGroupSearchView* m_view = nullptr;
};

} // namespace tallyra
