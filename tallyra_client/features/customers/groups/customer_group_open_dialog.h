#pragma once

#include <QList>
#include <QMargins>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/keyboard/shortcuts.h"
#include "features/customers/customer_feature_context.h"
#include "features/customers/groups/customer_group_cubits.h"

class QLabel;
class QVBoxLayout;

namespace tallyra {

class GlobalButton;
class InfinitePaginationListFrame;
struct GlobalListItemAction;

// The members of one group in a paged list with the customer search's columns; rows can be
// ticked, and the toolbar for ticked rows is the caller's.
class CustomerGroupCustomersSearchView : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString customerGroupUid;
        // None: the view makes its own (and closes it).
        std::shared_ptr<CustomerGroupCustomersInfinitePaginationCubit> cubit;
        std::function<QList<QWidget*>(QWidget* context, QStringList selectedUids)> selectionActions;
        std::function<ShortcutBindings(QWidget* context, QStringList selectedUids)> selectionShortcuts;
        std::function<void(QWidget* context, const Customer&)> onItemPressed;
        std::function<QList<GlobalListItemAction>(QWidget* context, const Customer&)> itemActionsBuilder;
        std::optional<QString> emptyResultsText;
        std::optional<QMargins> padding;
    };

    CustomerGroupCustomersSearchView(CustomerGroupBackend backend, Options options, QWidget* parent = nullptr);
    ~CustomerGroupCustomersSearchView() override;

    InfinitePaginationListFrame* list() const { return m_list; }
    const std::shared_ptr<CustomerGroupCustomersInfinitePaginationCubit>& cubit() const { return m_cubit; }

private:
    QWidget* makeRow(QWidget* context, const Customer& customer, bool selected);
    QWidget* makeHeader();

    Options m_options;
    std::shared_ptr<CustomerGroupCustomersInfinitePaginationCubit> m_cubit;
    bool m_ownsCubit = false;
    InfinitePaginationListFrame* m_list = nullptr;
};

// One group with its members: rename, delete, add and remove customers, each written at once.
class CustomerGroupOpenDialog : public QWidget {
    Q_OBJECT
public:
    // Completes when the dialog has closed.
    static QCoro::Task<void> open(QWidget* context, CustomerFeatureContext feature, QString customerGroupUid);

    CustomerGroupOpenDialog(CustomerFeatureContext feature, std::shared_ptr<CustomerGroupOpenCubit> cubit,
                            std::shared_ptr<CustomerGroupCustomersInfinitePaginationCubit> customers,
                            std::function<void()> close, QWidget* parent = nullptr);
    ~CustomerGroupOpenDialog() override;

    // Null until the group has loaded.
    GlobalButton* addCustomersButton() const { return m_add; }
    GlobalButton* optionsButton() const { return m_options; }
    GlobalButton* saveAndCloseButton() const { return m_saveAndClose; }
    CustomerGroupCustomersSearchView* customersView() const { return m_customers; }

    void onAddCustomers();
    void onChangeName();
    void onDeleteGroup();
    void onRemoveCustomers(const QStringList& customerUids);

private:
    void render();
    void rebuild();
    QWidget* loadedContent();
    static QCoro::Task<void> addSequence(QPointer<CustomerGroupOpenDialog> self);
    static QCoro::Task<void> renameSequence(QPointer<CustomerGroupOpenDialog> self);
    static QCoro::Task<void> deleteSequence(QPointer<CustomerGroupOpenDialog> self);
    static QCoro::Task<void> showCustomer(QPointer<CustomerGroupOpenDialog> self, QString customerUid);

    CustomerFeatureContext m_feature;
    std::shared_ptr<CustomerGroupOpenCubit> m_cubit;
    std::shared_ptr<CustomerGroupCustomersInfinitePaginationCubit> m_customersCubit;
    std::function<void()> m_close;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_body = nullptr;
    GlobalButton* m_add = nullptr;
    GlobalButton* m_options = nullptr;
    GlobalButton* m_saveAndClose = nullptr;
    CustomerGroupCustomersSearchView* m_customers = nullptr;
    CustomerGroupOpenState m_shown;
    bool m_busy = false;
};

// The header of the group dialog: "Customer group" and the group's current name.
class CustomerGroupOpenDialogHeader : public QWidget {
    Q_OBJECT
public:
    explicit CustomerGroupOpenDialogHeader(std::shared_ptr<CustomerGroupOpenCubit> cubit, QWidget* parent = nullptr);
    QLabel* nameLabel() const { return m_name; }

private:
    std::shared_ptr<CustomerGroupOpenCubit> m_cubit;
    QLabel* m_name = nullptr;
};

// Renames the group of the group dialog, using that dialog's controller.
class CustomerGroupOpenEditNameDialog {
public:
    // Completes when the rename dialog has closed.
    static QCoro::Task<void> open(QWidget* context, std::shared_ptr<CustomerGroupOpenCubit> cubit);
};

} // namespace tallyra
