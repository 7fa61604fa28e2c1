#pragma once

#include <qcoro/qcorotask.h>

#include "data/models/order/order.h"
#include "features/products/product_info_dialog/tabs/product_info_tabs.h"

namespace tallyra {

class FocusNode;
class OrderSearchView;

// The own store's orders that reserve the product, searchable; a chosen order opens its details,
// and a change reported there searches again and recounts the tab.
class ProductInfoReservationsTabView : public ProductInfoEnteredPage {
    Q_OBJECT
public:
    explicit ProductInfoReservationsTabView(ProductInfoPageArgs args, QWidget* parent = nullptr);
    ~ProductInfoReservationsTabView() override;

    // Null without the product or the order repository.
    OrderSearchView* searchView() const { return m_view; }
    FocusNode* searchFocusNode() const { return m_searchFocusNode; }
    // The dialog's focus flag of the page; turning true puts the focus in the search field.
    void setHasFocus(bool hasFocus) override;
    bool fieldHasFocus() const override;

private:
    void onArrowLeft();
    QCoro::Task<void> openOrder(QWidget* context, Order order);
    ProductInfoPageArgs m_args;
    FocusNode* m_searchFocusNode;
    OrderSearchView* m_view = nullptr;
};

} // namespace tallyra
