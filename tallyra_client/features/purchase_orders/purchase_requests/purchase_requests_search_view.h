#pragma once

#include <QColor>
#include <QWidget>
#include <memory>
#include <optional>
#include <utility>

#include "data/repository/purchase_repository.h"
#include "features/infinite_pagination_search/models/infinite_pagination_list_data.h"
#include "features/purchase_orders/purchase_requests/purchase_requests_cubit.h"
#include "features/purchase_orders/purchase_requests/purchase_requests_filter_dialog.h"

class QVBoxLayout;

namespace tallyra {

class FocusNode;
class GlobalContentBoxWidget;
class InfinitePaginationListFrame;
template <class T>
class GlobalSegmentedRadioButtonsWidget;

enum class PurchaseRequestsListMode { order, product };

using PurchaseRequestsProductSelection =
    InfinitePaginationItemSelectionData<PurchaseRequestProductExtended, PurchaseRequestsFilter,
                                        PurchaseRequestProductExtendedListResponse,
                                        PurchaseRequestsInfinitePaginationCubit>;
using PurchaseRequestsOrderSelection =
    InfinitePaginationItemSelectionData<PurchaseRequestOrderLine, PurchaseRequestsFilter,
                                        PurchaseRequestOrderLineListResponse,
                                        PurchaseRequestsByOrderInfinitePaginationCubit>;

struct PurchaseRequestsSearchViewOptions {
    PurchaseRepository purchases;
    PurchaseRequestsFilterRepositories filterRepositories;
    // The creator's selection settings of each list (its actions while rows are ticked).
    PurchaseRequestsProductSelection productSelection{};
    PurchaseRequestsOrderSelection orderSelection{};
};

// The customer order lines still to be bought, grouped by order or by product; one list and its
// controller at a time, made anew when the mode changes (the filter and the ticks start over).
class PurchaseRequestsSearchView : public QWidget {
    Q_OBJECT
public:
    explicit PurchaseRequestsSearchView(PurchaseRequestsSearchViewOptions options, QWidget* parent = nullptr);
    ~PurchaseRequestsSearchView() override;

    PurchaseRequestsListMode mode() const { return m_mode; }
    void setMode(PurchaseRequestsListMode mode);
    // The controller of the current mode; the other one is null.
    const std::shared_ptr<PurchaseRequestsByOrderInfinitePaginationCubit>& orderCubit() const { return m_orderCubit; }
    const std::shared_ptr<PurchaseRequestsInfinitePaginationCubit>& productCubit() const { return m_productCubit; }
    InfinitePaginationListFrame* list() const { return m_list; }
    GlobalSegmentedRadioButtonsWidget<PurchaseRequestsListMode>* modeToggle() const { return m_toggle; }
    FocusNode* listFocusNode() const { return m_listFocusNode; }
    FocusNode* segmentFocusNode(PurchaseRequestsListMode mode) const;

private:
    void buildList();
    void updateDescription();
    bool focusToolbarFromToggle();
    bool focusToolbarAbove();
    QList<QWidget*> toolbarControls() const;
    QWidget* makeOrderLineRow(QWidget* context, const PurchaseRequestOrderLine& line, int index, bool selected);
    QWidget* makeProductRow(const PurchaseRequestProductExtended& item, bool selected);

    PurchaseRequestsSearchViewOptions m_options;
    PurchaseRequestsListMode m_mode = PurchaseRequestsListMode::order;
    FocusNode* m_orderSegment;
    FocusNode* m_productSegment;
    FocusNode* m_listFocusNode;
    GlobalSegmentedRadioButtonsWidget<PurchaseRequestsListMode>* m_toggle = nullptr;
    QWidget* m_description = nullptr;
    QVBoxLayout* m_descriptionSlot = nullptr;
    QWidget* m_listHolder = nullptr;
    QVBoxLayout* m_listSlot = nullptr;
    InfinitePaginationListFrame* m_list = nullptr;
    std::shared_ptr<PurchaseRequestsByOrderInfinitePaginationCubit> m_orderCubit;
    std::shared_ptr<PurchaseRequestsInfinitePaginationCubit> m_productCubit;
};

// The chip colours of an existing purchase order of a requested product: green when what is still
// free on it covers the requested total, red otherwise; (background, text).
std::pair<QColor, QColor> purchaseRequestAvailabilityColors(qint64 available, qint64 requested, bool classicTheme);

} // namespace tallyra
