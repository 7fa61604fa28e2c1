#pragma once

#include <QList>
#include <QWidget>
#include <functional>

#include "core/state/async_data.h"
#include "data/models/ehf/ehf_invoice_response.h"
#include "widgets/rich_text.h"

class QLabel;
class QPixmap;
class QToolButton;

namespace tallyra {

class ClockTween;

class GlobalButton;
struct Order;
struct Settlement;

// Order type, copyable number, state chip and, for an order of another store, the store's chip.
class OrderDialogHeaderWidget : public QWidget {
    Q_OBJECT
public:
    // serviceCases: the list of the service cases linked to the sale, shown after the chips (taken
    // over); null shows none.
    explicit OrderDialogHeaderWidget(const Order& order, QWidget* serviceCases = nullptr, QWidget* parent = nullptr);
    QWidget* storeChip() const { return m_storeChip; }
    QWidget* serviceCases() const { return m_serviceCases; }

private:
    QWidget* m_storeChip = nullptr;
    QWidget* m_serviceCases = nullptr;
};

// "Guest customer" on its orange chip.
QWidget* orderGuestCustomerChip(bool dense);

struct EhfInvoiceSectionArgs {
    AsyncData<EhfInvoiceResponse> status;
    std::function<void()> onRefresh;
    // None: no resend button.
    std::function<void()> onResend;
    bool sending = false;
};

// The EHF invoice's status of a receipt: working, the error, or the status with resend.
class EhfInvoiceSection : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCrossFadeMs = 200;

    explicit EhfInvoiceSection(EhfInvoiceSectionArgs args, QWidget* parent = nullptr);
    GlobalButton* resendButton() const { return m_resend; }
    QToolButton* refreshButton() const { return m_refresh; }
    // What the read shows: working, its error or the status. A new kind cross-fades in.
    int readKind() const { return m_kind; }
    // The part under the title, which changes with the read.
    QWidget* content() const { return m_content; }
    // Fades the content in over the picture of what it replaces, which fades out.
    void crossFadeFrom(const QPixmap& previous);
    bool isCrossFading() const;

private:
    int m_kind = 0;
    QWidget* m_content = nullptr;
    QLabel* m_fadingOut = nullptr;
    ClockTween* m_fade = nullptr;
    GlobalButton* m_resend = nullptr;
    QToolButton* m_refresh = nullptr;
};

struct OrderInvoiceActionsArgs {
    bool showManualPaymentButton = false;
    bool showPaymentsButton = false;
    EhfInvoiceSectionArgs ehf;
    // Absent callbacks leave their buttons out.
    std::function<void()> onPay;
    std::function<void()> onManualPayment;
    std::function<void()> onShowPayments;
};

// The buttons of a completed invoice settlement and, once read, its EHF section.
class OrderInvoiceActionsWidget : public QWidget {
    Q_OBJECT
public:
    OrderInvoiceActionsWidget(const Settlement& invoice, OrderInvoiceActionsArgs args, QWidget* parent = nullptr);
    GlobalButton* payButton() const { return m_pay; }
    GlobalButton* manualPaymentButton() const { return m_manual; }
    GlobalButton* paymentsButton() const { return m_payments; }
    EhfInvoiceSection* ehfSection() const { return m_ehf; }

private:
    GlobalButton* m_pay = nullptr;
    GlobalButton* m_manual = nullptr;
    GlobalButton* m_payments = nullptr;
    EhfInvoiceSection* m_ehf = nullptr;
};

// Where a line's goods come from, as one rich text that is not selectable.
QWidget* orderItemReservationInfo(const QList<SimpleTextSpanItem>& parts, const TextStyle& style, bool spacing = true);

// The text of a line's payment note: "Invoice created", "Refunded" or "Paid", then the settle time.
QString orderItemSettlementText(const Settlement& settlement);
// The note in green with a check mark.
QWidget* orderItemSettlementInfo(const Settlement& settlement);

} // namespace tallyra
