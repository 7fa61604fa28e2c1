#pragma once

// The filter panel of the service workspace: slides in from the left, writes every change to the
// list's controller at once, counts what the filter finds, and the button that opens it.

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "core/time/clock.h"
#include "service/service_orders/filter/service_orders_filter_panels.h"
#include "service/service_orders/saved_lists/service_orders_saved_list_views.h"
#include "service/service_orders/service_orders_cubit.h"
#include "service/service_orders/service_orders_options_cubit.h"

class QVBoxLayout;

namespace tallyra {

class ExpansionListFilterItemBase;
class FocusNode;
class GlobalButton;
class GlobalCheckboxListTileWidget;
class GlobalCountBubbleWidget;
class GlobalFilterDialog;
class GlobalTextFieldWidget;
class ServiceOrdersAssigneeSearchCubit;
class ServiceOrdersSavedListsCubit;

// What the page hands to its filter panel; the panel owns none of it.
struct ServiceOrdersFilterScope {
    std::shared_ptr<ServiceOrdersCubit> list;
    std::shared_ptr<ServiceOrdersOptionsCubit> options;
    std::shared_ptr<ServiceOrdersAssigneeSearchCubit> assignees;
    std::shared_ptr<ServiceOrdersSavedListsCubit> savedLists;
    ServiceOrdersSavedListsHost savedListsHost;
};

class ServiceOrdersFilterDialog : public QWidget {
    Q_OBJECT
public:
    // Completes once the panel has closed, the pending change is read and the focus is back.
    static QCoro::Task<void> open(QWidget* context, ServiceOrdersFilterScope scope);

    explicit ServiceOrdersFilterDialog(ServiceOrdersFilterScope scope, QWidget* parent = nullptr);
    ~ServiceOrdersFilterDialog() override;

    GlobalFilterDialog* frame() const { return m_frame; }
    void setFrame(GlobalFilterDialog* frame);
    int resultCount() const { return m_resultCount; }
    GlobalButton* saveListButton() const { return m_saveList; }
    GlobalCheckboxListTileWidget* onlyOpenBox() const { return m_onlyOpen; }
    GlobalTextFieldWidget* serialField() const { return m_texts[0]; }
    GlobalTextFieldWidget* externalServiceNumberField() const { return m_texts[1]; }
    GlobalTextFieldWidget* claimNumberField() const { return m_texts[2]; }
    GlobalTextFieldWidget* externalSalesOrderNumberField() const { return m_texts[3]; }
    // The section with this object name, or null while it is not shown.
    QWidget* section(const QString& name) const;
    ServiceOrdersAssigneeFilterWidget* assigneePanel() const { return m_assignee; }
    ServiceOrdersProductFilterWidget* productPanel() const { return m_product; }
    ServiceOrdersAnswerFilterWidget* answerPanel() const { return m_answers; }

    // The four texts, trimmed, into the filter.
    void onTextFiltersSubmitted();
    void onResetFilter();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    struct Section;
    void build();
    void addSection(const QString& name, std::function<QWidget*()> build,
                    std::function<bool(const ServiceOrdersOptionsState&, const ServiceOrdersOptionsState&)> rebuildOn,
                    std::function<void()> refresh = {}, std::function<bool()> shown = {});
    void renderOptions();
    void renderList();
    void rebuildSection(Section& section);
    // The sections below the first screen, made once the panel has shown.
    void buildDeferred();
    QWidget* storeSection();
    QWidget* optionsError(const QString& heading, const QString& error);
    void onSaveList();

    ServiceOrdersFilterScope m_scope;
    GlobalFilterDialog* m_frame = nullptr;
    QVBoxLayout* m_column = nullptr;
    QList<std::shared_ptr<Section>> m_sections;
    GlobalCheckboxListTileWidget* m_onlyOpen = nullptr;
    GlobalTextFieldWidget* m_texts[4] = {};
    FocusNode* m_onlyOpenFocusNode = nullptr;
    FocusNode* m_createdAtFocusNode = nullptr;
    FocusNode* m_readyAtEstimateFocusNode = nullptr;
    FocusNode* m_finishedAtFocusNode = nullptr;
    GlobalButton* m_saveList = nullptr;
    QPointer<ServiceOrdersAssigneeFilterWidget> m_assignee;
    QPointer<ServiceOrdersProductFilterWidget> m_product;
    QPointer<ServiceOrdersAnswerFilterWidget> m_answers;
    ServiceOrdersOptionsState m_optionsShown;
    TimerHandle m_deferredBuild;
    int m_resultCount = 0;
    bool m_priorityFilterInForceAtOpen = false;
};

// The secondary "Filter" button with the Ctrl+F hint and the number of criteria in force.
class ServiceOrdersFilterButtonWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrdersFilterButtonWidget(std::shared_ptr<ServiceOrdersCubit> list, std::function<void(QWidget*)> onPressed,
                                    QWidget* parent = nullptr);
    GlobalButton* button() const { return m_button; }
    int shownCount() const { return m_count; }

private:
    void render();
    std::shared_ptr<ServiceOrdersCubit> m_list;
    std::function<void(QWidget*)> m_onPressed;
    QVBoxLayout* m_slot = nullptr;
    GlobalButton* m_button = nullptr;
    int m_count = -1;
};

} // namespace tallyra
