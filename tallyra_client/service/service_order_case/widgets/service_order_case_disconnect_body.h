#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include "service/service_order_intake/rules/service_intake_sale_disconnect_reason.h"

class QLabel;

namespace tallyra {

class ServiceOrderIntakeCautionLineWidget;

// The body of the question asked before a product change cuts the case loose from its sale: what
// happens, one muted line per reason in the given order, and a caution line when a returned item
// must be cleared from the case first.
class ServiceOrderCaseDisconnectBodyWidget : public QWidget {
    Q_OBJECT
public:
    // saleNumber is empty when the sale's number is not known.
    ServiceOrderCaseDisconnectBodyWidget(const QString& saleNumber,
                                         const QList<ServiceIntakeSaleDisconnectReasonENUM>& reasons, bool returnFirst,
                                         QWidget* parent = nullptr);

    QLabel* bodyLabel() const { return m_body; }
    const QList<QLabel*>& reasonLabels() const { return m_reasons; }
    // Null when no returned item holds the change.
    ServiceOrderIntakeCautionLineWidget* returnFirstLine() const { return m_returnFirst; }

private:
    QLabel* m_body;
    QList<QLabel*> m_reasons;
    ServiceOrderIntakeCautionLineWidget* m_returnFirst = nullptr;
};

} // namespace tallyra
