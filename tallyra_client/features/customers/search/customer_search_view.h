#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/keyboard/shortcuts.h"
#include "data/models/customer/customer.h"
#include "features/customers/customer_feature_context.h"
#include "features/infinite_pagination_search/models/infinite_pagination_list_data.h"

class QHBoxLayout;
class QVBoxLayout;

namespace tallyra {

class FocusNode;
class GlobalButton;
class GlobalShortcutHintTextWidget;
class GlobalTouchSwitchWidget;
class InfinitePaginationListFrame;
struct GlobalListItemAction;

// The one view through which staff find customers of the tenant, optionally in the external
// register: a search field over a paged list with row actions (add, view, send SMS) and list
// actions (external switch, send SMS, create new).
class CustomerSearchView : public QWidget {
    Q_OBJECT
public:
    using Column = InfinitePaginationSearchColumn<Customer>;
    // What the selection toolbar shows and does: (context, selected uids, selected count).
    using SelectionActions = std::function<QList<QWidget*>(QWidget* context, QStringList selectedUids)>;

    struct Options {
        std::optional<QString> initialSearchText;
        std::optional<QList<CustomerTypeENUM>> customerTypes;
        QStringList excludedCustomerUids;
        std::optional<Customer> parentCustomer;
        bool updatesOpenSale = true;
        std::function<void(const Customer&)> onAddActionPressed;
        std::function<void(QWidget* context, const Customer&)> onCustomerCreated;
        // The hints under the list while a row has the focus; made anew for every list the view
        // builds (the external switch builds another).
        std::function<QList<GlobalShortcutHintTextWidget*>()> itemShortcutHints;
        bool selectable = false;
        QStringList unselectableCustomerUids;
        // The toolbar while customers are selected; none: no toolbar.
        SelectionActions selectionActions;
        // Keys while customers are selected.
        std::function<ShortcutBindings(QWidget* context, QStringList selectedUids)> selectionShortcuts;
        std::function<QList<Column>(QWidget* context)> extraColumnsBuilder;
        std::function<QList<GlobalListItemAction>(QWidget* context, const Customer&, std::function<void()> refresh)>
            itemActionsBuilder;
        bool allowExternalSearch = false;
        std::optional<bool> searchOnOpen;
        FocusNode* searchFocusNode = nullptr;
        bool searchAutofocus = false;
        std::function<void()> onSearchArrowLeft;
        bool showActions = false;
        bool hideSendSmsButton = false;
        std::optional<QString> emptyResultsText;
    };

    CustomerSearchView(CustomerFeatureContext context, Options options, QWidget* parent = nullptr);
    ~CustomerSearchView() override;

    bool isExternalSearch() const { return m_external; }
    void setExternalSearch(bool external);
    const QString& searchText() const { return m_searchText; }
    InfinitePaginationListFrame* list() const { return m_list; }
    // Null when the switch is not offered.
    GlobalTouchSwitchWidget* externalSwitch() const { return m_switch; }
    GlobalButton* sendSmsButton() const { return m_smsButton; }
    GlobalButton* createNewButton() const { return m_createButton; }
    // Reloads the list shown, keeping the selection.
    void refresh();

    // Name, type, telephone and e-mail.
    static QList<Column> defaultColumns();
    bool offersExternalSwitch() const;

    // Opens the form for a new customer with what was typed.
    void onCreateNewCustomer();

private:
    void buildList();
    QList<QWidget*> actionsRow();
    QWidget* makeRow(QWidget* context, const InfinitePaginationItemBuilderData<Customer>& data,
                     std::function<void()> toggle, bool selected);
    QWidget* makeHeader(QWidget* context);
    QList<GlobalListItemAction> defaultActions(QWidget* context, const Customer& customer);
    // The row's actions; the row is known once it is made.
    QList<GlobalListItemAction> defaultActions(std::shared_ptr<QPointer<QWidget>> row, const Customer& customer);
    void openSms(QWidget* anchor, const Customer* customer, Qt::Edge popoverEdge);
    static QCoro::Task<void> createNew(QPointer<CustomerSearchView> self);
    static QCoro::Task<void> addCustomer(QPointer<CustomerSearchView> self, QPointer<QWidget> row, Customer customer);
    static QCoro::Task<void> showCustomer(QPointer<CustomerSearchView> self, Customer customer);

    CustomerFeatureContext m_context;
    Options m_options;
    QString m_searchText;
    bool m_external = false;
    QVBoxLayout* m_column = nullptr;
    InfinitePaginationListFrame* m_list = nullptr;
    GlobalTouchSwitchWidget* m_switch = nullptr;
    GlobalButton* m_smsButton = nullptr;
    GlobalButton* m_createButton = nullptr;
};

} // namespace tallyra
