#pragma once

// The link of a case's unit to the sale it came from: an internal link names one order line of
// this platform (orderProductLineUid, with orderUid its order), an external link an order number
// of the external order system (externalSalesOrderNumber). These rules decide which line the case
// points at, whether the sale is someone else's, which update connects or removes a sale, whether
// a product change breaks the link and why, and which serial opens the unit's history.

#include <QList>
#include <QString>
#include <optional>

#include "data/models/order/order.h"
#include "data/models/service/service_form.h"
#include "data/models/service/service_order.h"
#include "data/models/service/service_order_requests.h"
#include "data/models/service/service_settings.h"
#include "service/service_order_case/rules/service_order_case_records.h"
#include "service/service_order_intake/rules/sale_lookup/service_intake_sale_lookup.h"

namespace tallyra {

// An internal or an external link, or both.
bool serviceOrderCaseIsSaleConnected(const ServiceOrder& serviceOrder);
// The line of the linked sale the case points at. The sale is given only while its order uid is the
// case's; its store is named from the stores.
std::optional<ServiceIntakeSaleLine> serviceOrderCaseLinkedLine(const ServiceOrder& serviceOrder,
                                                                const std::optional<Order>& sale,
                                                                const QList<ServiceStore>& stores);
// The line names a customer who is not the case's.
bool serviceOrderCaseSaleIsSomeoneElses(const ServiceOrder& serviceOrder, const ServiceIntakeSaleLine& line);
// The buyer of the linked internal sale, or the customer found for the external sale, when that is
// not the case's customer.
std::optional<ServiceOrderCaseSaleCustomer>
serviceOrderCaseOtherSaleCustomer(const ServiceOrder& serviceOrder,
                                  const std::optional<ServiceOrderCaseSaleCustomer>& external,
                                  const std::optional<ServiceIntakeSaleLine>& line);
// Points the case at the chosen line and drops the other kind of link. An external line's serial
// is written to the case's serial or IMEI answer unless the case holds it already.
ServiceOrderUpdate serviceOrderCaseSaleConnectUpdate(const ServiceOrder& serviceOrder,
                                                     const ServiceIntakeSaleLine& line,
                                                     const std::optional<ServiceForm>& intakeForm);
// The chosen line is the one the case already points at (nothing to write).
bool serviceOrderCaseLineIsCurrent(const ServiceOrder& serviceOrder, const ServiceIntakeSaleLine& line);
// Clears the links the case has, and nothing else.
ServiceOrderUpdate serviceOrderCaseSaleRemoveUpdate(const ServiceOrder& serviceOrder);
// A returned item holds the internal sale line: the platform refuses to move the link until the
// return is cleared.
bool serviceOrderCaseReturnHoldsSale(const ServiceOrder& serviceOrder);
// The product the sale search opens with; none when the case has no product.
std::optional<ServiceIntakeSaleLookupModel> serviceOrderCaseLookupModel(const ServiceOrder& serviceOrder,
                                                                        const QString& productName);
// The update that gives the unit another product, with why the internal link goes with it.
ServiceOrderCaseProductChange serviceOrderCaseProductChange(const ServiceOrder& serviceOrder,
                                                            const std::optional<ServiceIntakeSaleLine>& line,
                                                            const QString& newProductUid);
// The serial that opens the unit's history: the first unit answer with a value, "" for none.
QString serviceOrderUnitHistorySerial(const ServiceOrder& serviceOrder);

} // namespace tallyra
