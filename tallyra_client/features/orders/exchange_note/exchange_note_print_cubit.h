#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"

namespace tallyra {

class OrderRepository;
class ReceiptRepository;
struct OrderPrintRequest;

// The two print calls: of the order, or of one receipt of it.
struct ExchangeNotePrintBackend {
    std::function<QCoro::Task<void>(OrderPrintRequest print, QString orderUid, QString storeUid, QString tenantUid)>
        printOrder;
    std::function<QCoro::Task<void>(OrderPrintRequest print, QString receiptUid, QString storeUid, QString tenantUid)>
        printReceipt;

    // Holds copies of the repositories (each a handle on the API), so it outlives what it was made from.
    static ExchangeNotePrintBackend of(const OrderRepository& orders, const ReceiptRepository& receipts);
};

struct ExchangeNotePrintState {
    // Its subject is the uid of the line being printed.
    AsyncState<> printExchangeNoteState;
    std::optional<QDateTime> exchangeNoteValidUntil;
    // The lines whose print answer was lost: each may have printed, so its next print asks first.
    QList<QString> printMayHaveGone;

    bool operator==(const ExchangeNotePrintState&) const = default;
};

// Prints exchange notes, one line at a time, with a valid-until date the seller may change.
class ExchangeNotePrintCubit : public Cubit<ExchangeNotePrintState> {
public:
    // Publishes the default date at once.
    static std::shared_ptr<ExchangeNotePrintCubit> create(ExchangeNotePrintBackend backend, QString tenantUid,
                                                          QString orderUid, QString storeUid,
                                                          std::optional<QString> receiptUid, QDateTime defaultDate);
    // Now plus the store's valid days.
    static QDateTime defaultValidUntil(const QDateTime& now, qint64 validDays) { return now.addDays(validDays); }

    void onInit();
    void onDateChanged(const QDateTime& date);
    QCoro::Task<void> onPrintExchangeNote(QString orderItemUid, QString printerUid);

private:
    ExchangeNotePrintCubit(ExchangeNotePrintBackend backend, QString tenantUid, QString orderUid, QString storeUid,
                           std::optional<QString> receiptUid, QDateTime defaultDate);

    ExchangeNotePrintBackend m_backend;
    QString m_tenantUid;
    QString m_orderUid;
    QString m_storeUid;
    std::optional<QString> m_receiptUid;
    QDateTime m_defaultDate;
};

} // namespace tallyra
