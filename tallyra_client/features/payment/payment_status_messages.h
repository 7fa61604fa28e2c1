#pragma once

// Views the payment steps share: the minimum amounts box, the status messages of a settlement
// being processed and its QR code.

#include <QImage>
#include <QList>
#include <QString>
#include <QWidget>
#include <optional>

#include "data/models/payment/minimum_payment_amount_list.h"
#include "data/models/payment/settlement.h"
#include "data/models/payment/settlement_records.h"

namespace tallyra {

class ClockTween;

// One text per minimum: the method's name in bold, "is required with minimum" and the amount.
class MinimumPaymentAmountsWidget : public QWidget {
    Q_OBJECT
public:
    explicit MinimumPaymentAmountsWidget(const MinimumPaymentAmountList& minimums, QWidget* parent = nullptr);
    QStringList lines() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// "- " and the message; slides up from half its height and fades in over 300 ms when first shown.
class PaymentStatusMessageWidget : public QWidget {
    Q_OBJECT
public:
    explicit PaymentStatusMessageWidget(const QString& message, QWidget* parent = nullptr);
    QString text() const;
    double progress() const;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    QString m_text;
    ClockTween* m_tween;
    bool m_started = false;
};

// The QR code of data, 176 wide with a margin of 8, under an optional description.
class PaymentQrCodeWidget : public QWidget {
    Q_OBJECT
public:
    PaymentQrCodeWidget(const QString& data, std::optional<QString> description, QWidget* parent = nullptr);
    // The code's modules, one pixel each (black on white); null when the data cannot be encoded.
    const QImage& modules() const { return m_modules; }
    static QImage encode(const QString& data);

private:
    QImage m_modules;
};

// The processing details (given by the processing step), the message lines and, with QR code
// data, the code under the lines.
class PaymentStatusMessagesWidget : public QWidget {
    Q_OBJECT
public:
    PaymentStatusMessagesWidget(const Settlement& settlement, const QList<PaymentMessage>& messages,
                                std::optional<QString> qrCodeData, std::optional<QString> qrCodeDescription,
                                QWidget* processingDetails = nullptr, QWidget* parent = nullptr);
    QList<PaymentStatusMessageWidget*> lines() const { return m_lines; }
    PaymentQrCodeWidget* qrCode() const { return m_qr; }

private:
    QList<PaymentStatusMessageWidget*> m_lines;
    PaymentQrCodeWidget* m_qr = nullptr;
};

} // namespace tallyra
