#pragma once

// The case dialog's ways into writing to the customer and quoting: the quote chip, the options
// entry "Quote" and the message key.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

namespace tallyra {

class ServiceOrderCaseCubit;
struct ServiceOrder;
struct ServiceOrderCaseReach;
struct ServiceOrderCaseShortcutActions;
struct ServiceOrderCaseViewPieces;

class ServiceOrderCaseWritingEntries {
public:
    // Adds the quote chip and entry where the case shows its quote, and the message action when
    // the keys have none yet.
    void place(QWidget* dialog, const std::shared_ptr<ServiceOrderCaseCubit>& cubit, const ServiceOrder& serviceOrder,
               const ServiceOrderCaseReach& reach, bool readOnly, ServiceOrderCaseViewPieces& pieces,
               ServiceOrderCaseShortcutActions& actions);

private:
    QPointer<QWidget> m_quoteChip;
    QString m_quoteShape;
};

} // namespace tallyra
