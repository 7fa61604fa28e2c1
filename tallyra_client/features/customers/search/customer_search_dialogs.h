#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "features/customers/search/customer_search_view.h"

namespace tallyra {

struct CustomerSearchDialogArgs {
    QString title;
    std::optional<QList<CustomerTypeENUM>> customerTypes{};
    QStringList excludedCustomerUids{};
    std::optional<QString> initialSearchText{};
    // The hints under the list (for example add and show more), made for each list shown.
    std::function<QList<GlobalShortcutHintTextWidget*>()> itemShortcutHints{};
    std::function<void(const Customer&)> onAddActionPressed;
    std::function<void(QWidget* context, const Customer&)> onCustomerCreated{};
    bool updatesOpenSale = true;
};

// The customer search in a dialog that fills the window; callers get the customer through the
// callbacks. Completes when the dialog has closed.
QCoro::Task<void> openCustomerSearchDialog(QWidget* context, CustomerFeatureContext feature,
                                           CustomerSearchDialogArgs args);

struct SelectCustomerArgs {
    std::optional<QList<CustomerTypeENUM>> customerTypes;
    std::optional<QString> dialogTitle;
    QStringList excludedCustomerUids;
    std::optional<QString> initialSearchText;
    bool updatesOpenSale = true;
};

// The customer added or created in the search dialog, or none when it was closed without one.
QCoro::Task<std::optional<Customer>> onOpenSelectCustomerDialog(QWidget* context, CustomerFeatureContext feature,
                                                                SelectCustomerArgs args);

struct CustomerSelectToAddArgs {
    QString title;
    std::function<QList<CustomerSearchView::Column>(QWidget* context)> extraColumnsBuilder{};
    QStringList unselectableCustomerUids;
};

// Several customers ticked and added at once: their uids, or none when the dialog was closed.
QCoro::Task<std::optional<QStringList>>
openCustomerSearchSelectToAddDialog(QWidget* context, CustomerFeatureContext feature, CustomerSelectToAddArgs args);

// The customers page of the main menu.
class CustomersPage : public QWidget {
    Q_OBJECT
public:
    explicit CustomersPage(CustomerFeatureContext feature, QWidget* parent = nullptr);
    CustomerSearchView* searchView() const { return m_view; }

private:
    CustomerSearchView* m_view;
};

} // namespace tallyra
