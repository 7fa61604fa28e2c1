#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/enums/enums.h"

class QVBoxLayout;

namespace tallyra {

class FocusNode;
class GlobalCheckboxListTileWidget;
class GlobalExpansionPanelList;
class GlobalFilterDialog;
class GlobalFilterListItem;
class OrderInfinitePaginationSearchCubit;
class StoreRepository;
class TenantRepository;

struct OrderDeviationsFilterListItemOptions {
    int activeCount = 0;
    bool offerSwitch = false;
    bool switchValue = false;
    std::function<void()> onSwitchPressed;
    bool offerTypes = false;
    QList<OrderDeviationTypeENUM> chosenTypes;
    std::function<void(OrderDeviationTypeENUM)> onTypePressed;
};

// The deviations section: an expandable entry with the only-with-deviations switch and the
// deviation types, which stay disabled while the switch is off. It starts open exactly when the
// switch is on.
class OrderDeviationsFilterListItem : public QWidget {
    Q_OBJECT
public:
    explicit OrderDeviationsFilterListItem(OrderDeviationsFilterListItemOptions options, QWidget* parent = nullptr);

    // The filter's values after a change.
    void setValues(int activeCount, bool switchValue, const QList<OrderDeviationTypeENUM>& chosenTypes);

    bool isExpanded() const { return m_isExpanded; }
    GlobalFilterListItem* header() const { return m_header; }
    GlobalCheckboxListTileWidget* switchBox() const { return m_switch; }
    // In the order of the types offered.
    const QList<GlobalCheckboxListTileWidget*>& typeBoxes() const { return m_types; }
    static const QList<OrderDeviationTypeENUM>& offeredTypes();

private:
    void buildTypeBoxes();
    OrderDeviationsFilterListItemOptions m_options;
    bool m_isExpanded;
    GlobalExpansionPanelList* m_panels = nullptr;
    GlobalFilterListItem* m_header = nullptr;
    GlobalCheckboxListTileWidget* m_switch = nullptr;
    QVBoxLayout* m_typesColumn = nullptr;
    QList<GlobalCheckboxListTileWidget*> m_types;
};

struct OrderSearchFilterDialogOptions {
    // The list's controller; the dialog neither keeps nor closes it.
    std::shared_ptr<OrderInfinitePaginationSearchCubit> cubit;
    const StoreRepository* storeRepository = nullptr;
    const TenantRepository* tenantRepository = nullptr;
    // The order states offered; none offers all valid ones.
    std::optional<QList<OrderOrderStateENUM>> visibleOrderStates;
};

// The filter side sheet of an order list. It holds no filter: every tap is one change of the
// list's controller, and it shows the controller's filter after every change.
class OrderSearchFilterDialog : public QWidget {
    Q_OBJECT
public:
    // Completes when the sheet closes; with no controller it shows nothing.
    static QCoro::Task<void> open(QWidget* context, OrderSearchFilterDialogOptions options);

    explicit OrderSearchFilterDialog(OrderSearchFilterDialogOptions options, QWidget* parent = nullptr);
    ~OrderSearchFilterDialog() override;

    // The frame around it, made by open.
    GlobalFilterDialog* frame() const { return m_frame; }
    void setFrame(GlobalFilterDialog* frame);
    FocusNode* createdAtFocusNode() const { return m_createdAtFocusNode; }
    FocusNode* settledAtFocusNode() const { return m_settledAtFocusNode; }
    // The field that takes the focus when the sheet shows, none with a custom range set.
    QWidget* initialFocus() const;

private:
    void build();
    void render();
    void onResetFilter();
    void addSection(QWidget* section, std::function<void()> refresh = {});
    QWidget* checkboxColumn(const QString& title, const QString& name, QList<GlobalCheckboxListTileWidget*> boxes);
    template <class E>
    QWidget* enumColumn(const QString& title, const QString& name, const QList<E>& values,
                        std::function<const QList<E>&()> chosen, std::function<void(E)> onPressed,
                        std::function<QString(E)> labelOf);
    QWidget* productGroupSection();

    OrderSearchFilterDialogOptions m_options;
    GlobalFilterDialog* m_frame = nullptr;
    QVBoxLayout* m_column = nullptr;
    FocusNode* m_createdAtFocusNode;
    FocusNode* m_settledAtFocusNode;
    QList<std::function<void()>> m_refreshers;
};

} // namespace tallyra
