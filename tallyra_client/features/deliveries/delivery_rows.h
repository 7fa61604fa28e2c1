#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "core/enums/order_enums.h"
#include "data/models/order_delivery/delivery_provider.h"
#include "data/models/order_delivery/order_delivery.h"
#include "data/models/order_delivery/order_delivery_requests.h"

namespace tallyra {

// Text and chip colour of a delivery state's chip.
struct DeliveryStateChipStyle {
    QString label;
    QColor text;
    QColor chip;
};
DeliveryStateChipStyle deliveryStateChipStyle(DeliveryStateENUM state);

// The order number, with " (voucher)" when the order has a voucher number.
QString deliveryRowOrderText(const AssociatedOrder& order);
// Street, postal code and town of the address, the empty ones left out, joined with ", ".
QString deliveryRowAddressLine(const OrderDeliveryAddress& address);

// One delivery row's cells: order, state, paid, ships from, then the pickup's three dates or the
// shipment's address, method, expected and agreed date. Rows are many: the body draws its texts,
// chips and icons itself, laid out once per width, with no widget of their own.
class DeliveryListItemBodyWidget : public QWidget {
    Q_OBJECT
public:
    DeliveryListItemBodyWidget(const OrderDeliverySearchResponse& row, std::optional<DeliveryProviderWithMethod> pair,
                               QWidget* parent = nullptr);
    ~DeliveryListItemBodyWidget() override;

    // The text of a named part ("deliveryRowOrder", "deliveryRowStateChip", "deliveryRowPaid", ...):
    // empty for an icon, none when the row has no such part.
    std::optional<QString> partText(const QString& name) const;
    // Where the part is drawn at the body's size; empty when the row has none.
    QRect partRect(const QString& name) const;
    // The lines a text part is drawn in at the body's size, the cut last one ending in "…".
    QStringList partLines(const QString& name) const;
    // Each column's box at the body's size.
    QList<QRect> columnBoxes() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Part;
    struct Cell;
    struct Arrangement;
    const Arrangement& arrangementFor(int width) const;
    const Part* part(const QString& name) const;
    void forget() const;
    void forgetIfRestyled() const;

    std::vector<Part> m_parts;
    std::vector<Cell> m_cells;
    mutable std::unique_ptr<Arrangement> m_arrangements[3];
    mutable int m_nextArrangement = 0;
    mutable quint64 m_inkGeneration = 0;
    // The font the plain chips were laid out in: the body's own, as a label in it would have.
    mutable QFont m_chipFont;
};

// The header above the rows, the same columns as the rows of the kind.
QWidget* deliveryListHeaderColumns(OrderDeliveryTypeENUM type);

} // namespace tallyra
