#pragma once

#include <QString>
#include <memory>

#include <qcoro/qcorotask.h>

#include "backoffice/rma_orders/rma_order_open/add_product/add_product_form/rma_order_add_product_form_dialog.h"

class QWidget;

namespace tallyra {

class FocusNode;
class RMAOrderOpenCubit;
struct StoreProduct;

// "Add products" of a new return: a product found by search or scan is asked about when the order
// holds it already, then goes to the line form.
QWidget* RMAOrderAddProductButton(QWidget* context, std::shared_ptr<RMAOrderOpenCubit> cubit, FocusNode* focusNode,
                                  RMAOrderAddProductRepositories repositories);

// The steps after a product was found: the variant choice of a configurable product, the
// edit-or-add question when the order holds it already, and the line form.
QCoro::Task<void> onRMAOrderAddProduct(QWidget* context, std::shared_ptr<RMAOrderOpenCubit> cubit,
                                       RMAOrderAddProductRepositories repositories, StoreProduct product);

// The chip's number of a row: the whole units the order requests of the product; 0: no chip.
qint64 rmaOrderAddProductUnitsOnOrder(const RMAOrder& order, const QString& productUid);

} // namespace tallyra
