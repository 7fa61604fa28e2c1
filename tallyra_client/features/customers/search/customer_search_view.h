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
class QSpacerItem;
class QVBoxLayout;

namespace tallyra {

class FocusNode;
class GlobalButton;
class GlobalShortcutHintTextWidget;
class GlobalTouchSwitchWidget;
class InfinitePaginationListFrame;
struct GlobalListItemAction;

// The body of a customer row: its text cells drawn by this one widget, each where and as a wrapped
// label would stand in a column of that flex share, at most two lines cut with an ellipsis, a glyph
// before the text where the cell has one. Columns that are widgets of their own sit between them.
class CustomerRowCellsWidget : public QWidget {
    Q_OBJECT
public:
    struct Cell {
        QString text;
        // A glyph of the symbols font before the text; 0 for none.
        char32_t glyph = 0;
    };

    explicit CustomerRowCellsWidget(QWidget* parent = nullptr);
    ~CustomerRowCellsWidget() override;

    // The next column: a drawn cell of this flex share.
    void addCell(Cell cell, int flex);
    // The next column: a widget, stretched by the share.
    void addColumn(QWidget* column, int flex);

    // The drawn cells' texts, left to right.
    QStringList texts() const;
    // Where the cell's text is drawn, and the text as drawn there; empty for an index out of range.
    QRect textRect(int index) const;
    QString shownText(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Drawn {
        Cell cell;
        QSpacerItem* room = nullptr;
    };
    struct Placed {
        QRect text;
        QRect glyph;
        QString shown;
    };
    // The text's and the glyph's boxes in the cell's room.
    Placed place(const Drawn& d) const;
    int cellHeight() const;

    QHBoxLayout* m_columns;
    QList<Drawn> m_cells;
    // The cells' height once known; -1 until then.
    mutable int m_cellHeight = -1;
};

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
    // Rows picked one at a time to add: Enter in the search field.
    bool picksToAdd() const;
    void onSearchSubmitted(const QString& text);
    void takeSubmittedHits(const QList<Customer>& hits);

    CustomerFeatureContext m_context;
    Options m_options;
    QString m_searchText;
    bool m_external = false;
    QVBoxLayout* m_column = nullptr;
    InfinitePaginationListFrame* m_list = nullptr;
    GlobalTouchSwitchWidget* m_switch = nullptr;
    GlobalButton* m_smsButton = nullptr;
    GlobalButton* m_createButton = nullptr;
    // The list actions made last, and for which list (internal or external).
    QList<QPointer<QWidget>> m_actions;
    bool m_actionsExternal = false;
    // The text sent by Enter, until its answer is shown.
    QString m_submitted;
    std::function<void(const QString&)> m_searchNow;
};

} // namespace tallyra
