#pragma once

#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace tallyra {

struct PurchaseOrder;
struct Supplier;

// Asks whether the supplier's product entry takes the new price for future purchases; true only
// when confirmed.
QCoro::Task<bool> openUpdateSupplierProductPurchasePriceDialog(QWidget* context, QString currencyCode, qint64 newPrice,
                                                               qint64 currentPrice, Supplier supplier);

struct SendToSupplierDialogResult {
    bool confirmed = false;
    bool sendByEmail = false;
    QString email;

    bool operator==(const SendToSupplierDialogResult&) const = default;
};

// The last step before a new order is marked as sent: what is sent, and whether and where it also
// goes by e-mail. Changes nothing itself; none when closed without an answer.
class SendToSupplierDialog {
public:
    static QCoro::Task<std::optional<SendToSupplierDialogResult>> open(QWidget* context, PurchaseOrder purchaseOrder,
                                                                       Supplier supplier);
};

// The address rule of the purchase order e-mails: blank or malformed is refused.
std::optional<QString> purchaseOrderEmailRule(const QString& text);

// "currency amount": grouped by three with spaces, "," and two decimals unless whole.
QString purchasePriceText(const QString& currencyCode, qint64 minorUnits);

} // namespace tallyra
