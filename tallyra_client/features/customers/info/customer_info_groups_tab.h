#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "features/customers/customer_feature_context.h"
#include "features/customers/info/customer_info_cubit.h"

class QVBoxLayout;

namespace tallyra {

class CustomerInfoTabHeader;
class FocusNode;
class GlobalButton;

// The groups the customer is in: put the customer into a further group, take it out of one, or
// open a group in the group dialog.
class CustomerInfoCustomerGroupsTabWidget : public QWidget {
    Q_OBJECT
public:
    CustomerInfoCustomerGroupsTabWidget(CustomerFeatureContext feature, std::shared_ptr<CustomerInfoCubit> cubit,
                                        std::shared_ptr<CustomerShortcutsCubit> shortcuts,
                                        std::function<void()> onBackToTabBar, QWidget* parent = nullptr);
    ~CustomerInfoCustomerGroupsTabWidget() override;

    GlobalButton* addButton() const { return m_add; }
    // The rows shown, from the top.
    QList<QWidget*> rowWidgets() const { return m_rows; }

    void onAddToGroup();
    void onRemoveFromGroup(const CustomerGroup& group);
    void onShowGroup(const CustomerGroup& group);

private:
    void rebuildRows();
    void follow();
    static QCoro::Task<void> addSequence(QPointer<CustomerInfoCustomerGroupsTabWidget> self);
    static QCoro::Task<void> removeSequence(QPointer<CustomerInfoCustomerGroupsTabWidget> self, CustomerGroup group);

    CustomerFeatureContext m_feature;
    std::shared_ptr<CustomerInfoCubit> m_cubit;
    std::shared_ptr<CustomerShortcutsCubit> m_shortcuts;
    std::function<void()> m_onBackToTabBar;
    FocusNode* m_firstCustomerGroupShowFocusNode = nullptr;
    // Where Arrow Down on the header goes: the first group's row, none while the list is empty.
    FocusNode* m_headerDownTarget = nullptr;
    CustomerInfoTabHeader* m_header = nullptr;
    GlobalButton* m_add = nullptr;
    QVBoxLayout* m_rowsColumn = nullptr;
    QWidget* m_rowsBox = nullptr;
    QList<QWidget*> m_rows;
    CustomerInfoState m_shown;
    bool m_busy = false;
};

} // namespace tallyra
