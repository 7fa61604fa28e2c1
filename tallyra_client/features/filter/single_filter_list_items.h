#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/models/customer/customer.h"
#include "data/models/product/product.h"

class QLabel;
class QHBoxLayout;

namespace tallyra {

class FocusNode;
class GlobalButton;
class GlobalExpansionPanelList;
class GlobalFilterListItem;

// An expandable filter entry for one chosen value: a select button that opens the feature's
// search, or the chosen value (a tap opens its information) with a clear button. It holds no
// filter: the dialog passes the value back through setSelected after each change it reports.
class SingleValueFilterListItemBase : public QWidget {
    Q_OBJECT
public:
    ~SingleValueFilterListItemBase() override;

    GlobalFilterListItem* header() const { return m_header; }
    GlobalExpansionPanelList* panels() const { return m_panels; }
    bool isExpanded() const;
    // The select button while nothing is chosen, else null.
    GlobalButton* selectButton() const { return m_selectButton; }
    // The chosen value's tap area and clear button, null while nothing is chosen.
    QWidget* chosenArea() const { return m_chosenArea; }
    QWidget* clearButton() const { return m_clearButton; }
    QLabel* chosenNameLabel() const { return m_chosenName; }
    bool clearIconHasFocus() const { return m_clearIconHasFocus; }

protected:
    SingleValueFilterListItemBase(QString title, int activeCount, bool startExpanded, QWidget* parent);
    void setUp();
    void rebuildBody();
    void setActiveCount(int activeCount);

    virtual bool hasSelection() const = 0;
    virtual QString chosenName() const = 0;
    virtual QWidget* chosenLeading() const = 0;
    virtual void openChosenInfo() = 0;
    virtual void clearChosen() = 0;
    virtual void runSelect() = 0;
    void afterChosen();

private:
    friend class SingleFilterClearButton;
    QString m_title;
    int m_activeCount;
    bool m_startExpanded;
    GlobalExpansionPanelList* m_panels = nullptr;
    GlobalFilterListItem* m_header = nullptr;
    QWidget* m_body = nullptr;
    QHBoxLayout* m_bodyRow = nullptr;
    GlobalButton* m_selectButton = nullptr;
    QWidget* m_chosenArea = nullptr;
    QWidget* m_clearButton = nullptr;
    QLabel* m_chosenName = nullptr;
    FocusNode* m_clearIconFocusNode = nullptr;
    bool m_clearIconHasFocus = false;
};

// What a filter entry for one value of type Value is given: the value chosen, what to call on a
// change, and the feature's search that picks a new one.
template <typename Value>
struct SingleFilterListItemOptions {
    int activeCount = 0;
    QString title;
    std::optional<Value> selected;
    std::function<void(const std::optional<Value>&)> onChanged;
    std::function<QCoro::Task<std::optional<Value>>(QWidget* context)> onSelect;
};

using SingleCustomerFilterListItemOptions = SingleFilterListItemOptions<Customer>;
using SingleProductFilterListItemOptions = SingleFilterListItemOptions<Product>;

// The entry of one value type: it keeps the chosen value, runs the search and clears; what it shows
// of the value is each type's own (defined beside it).
template <typename Value>
class SingleValueFilterListItem : public SingleValueFilterListItemBase {
public:
    // The dialog's new value and count after a change.
    void setSelected(std::optional<Value> selected, int activeCount);

protected:
    // `searchName` names the search in the log when it fails.
    SingleValueFilterListItem(SingleFilterListItemOptions<Value> options, QString searchName, QWidget* parent);
    bool hasSelection() const override { return m_options.selected.has_value(); }
    QString chosenName() const override;
    QWidget* chosenLeading() const override;
    void openChosenInfo() override;
    void clearChosen() override;
    void runSelect() override;

private:
    const Value& chosen() const { return *m_options.selected; }
    static QCoro::Task<void> select(QPointer<SingleValueFilterListItem> self);
    SingleFilterListItemOptions<Value> m_options;
    QString m_searchName;
};

// A customer shows a person icon and the customer's name, a product its cover thumbnail and name;
// a tap opens the value's information.
template <>
QString SingleValueFilterListItem<Customer>::chosenName() const;
template <>
QString SingleValueFilterListItem<Product>::chosenName() const;
template <>
QWidget* SingleValueFilterListItem<Customer>::chosenLeading() const;
template <>
QWidget* SingleValueFilterListItem<Product>::chosenLeading() const;
template <>
void SingleValueFilterListItem<Customer>::openChosenInfo();
template <>
void SingleValueFilterListItem<Product>::openChosenInfo();

extern template class SingleValueFilterListItem<Customer>;
extern template class SingleValueFilterListItem<Product>;

// Restricts a search to one customer.
class SingleCustomerFilterListItem : public SingleValueFilterListItem<Customer> {
    Q_OBJECT
public:
    explicit SingleCustomerFilterListItem(SingleCustomerFilterListItemOptions options, QWidget* parent = nullptr);
};

// Restricts a search to one product.
class SingleProductFilterListItem : public SingleValueFilterListItem<Product> {
    Q_OBJECT
public:
    explicit SingleProductFilterListItem(SingleProductFilterListItemOptions options, QWidget* parent = nullptr);
};

} // namespace tallyra
