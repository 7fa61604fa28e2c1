#pragma once

// What the payment dialog sends: settlements on an order or a receipt, pre-payments and their
// refunds, parameter changes, manual payments on invoices, new receipts, captures and the receipt
// search. Money in minor units; none is left out of the body, an empty list is sent.

#include <QList>
#include <QString>
#include <optional>

#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct OrderSettlementCreateSchema;
struct OrderSettlementUpdateSchema;
struct PaymentCreateRequest;
struct ReceiptCaptureCreateRequestSchema;
struct ReceiptCreateRequestSchema;
struct SettlementCreateRequestSchema;
struct SettlementParameterRequestSchema;
struct SettlementRefundCreateRequestSchema;
struct TenantOrderReceiptSearchSchema;
} // namespace tallyra::api

namespace tallyra {

struct SettlementParameterRequest {
    QString key;
    QString value;

    api::SettlementParameterRequestSchema toTallyraCore() const;
    bool operator==(const SettlementParameterRequest&) const = default;
};

// A new settlement on an order, or a payment of one of its settlements. settlementUid, when the
// caller made one, is the same on every attempt of one payment, so that a repeated create is
// refused as a duplicate instead of taking the payment twice.
struct OrderSettlementCreate {
    qint64 amount = 0;
    std::optional<QList<SettlementParameterRequest>> parameters;
    std::optional<QString> storePaymentMethodUid;
    std::optional<QString> tenantPaymentMethodAgreementUid;
    std::optional<QString> settlementUid;

    api::OrderSettlementCreateSchema toTallyraCore() const;
    bool operator==(const OrderSettlementCreate&) const = default;
};

// A new settlement on a receipt, or a new pre-payment on an order.
struct SettlementCreate {
    qint64 amount = 0;
    std::optional<QString> settlementCode;
    std::optional<QList<SettlementParameterRequest>> parameters;
    std::optional<QString> tenantPaymentMethodAgreementUid;
    std::optional<QString> settlementUid;

    api::SettlementCreateRequestSchema toTallyraCore() const;
    bool operator==(const SettlementCreate&) const = default;
};

// Refunds a pre-payment; the amount goes as given, whatever its sign.
struct SettlementRefundCreate {
    qint64 amount = 0;
    std::optional<QString> settlementCode;
    std::optional<QList<SettlementParameterRequest>> parameters;
    // The pre-payment being refunded.
    std::optional<QString> referencingSettlementUid;
    std::optional<QString> settlementUid;

    api::SettlementRefundCreateRequestSchema toTallyraCore() const;
    bool operator==(const SettlementRefundCreate&) const = default;
};

// Always sends its parameters, an empty list too.
struct SettlementUpdate {
    QList<SettlementParameterRequest> parameters;

    api::OrderSettlementUpdateSchema toTallyraCore() const;
    bool operator==(const SettlementUpdate&) const = default;
};

// A manual payment on an invoice settlement.
// Unset values are not sent.
struct SettlementPaymentCreate {
    qint64 amount = 0;
    std::optional<api::DateTime> paidAt;
    std::optional<QString> externalReference;

    api::PaymentCreateRequest toTallyraCore() const;
    bool operator==(const SettlementPaymentCreate&) const = default;
};

// A new receipt for the chosen order lines.
struct ReceiptCreateRequest {
    QList<QString> orderItemUids;
    // The client-made uid of the new receipt, kept across every try of the same input.
    std::optional<QString> orderReceiptUid{};

    api::ReceiptCreateRequestSchema toTallyraCore() const;
    bool operator==(const ReceiptCreateRequest&) const = default;
};

// Takes an amount of a reserved gateway payment onto a receipt. captureUid is made once by the
// caller for one capture and sent unchanged on every attempt of it.
struct ReceiptCaptureCreateRequest {
    QString captureUid;
    QString settlementUid;
    qint64 amount = 0;

    api::ReceiptCaptureCreateRequestSchema toTallyraCore() const;
    bool operator==(const ReceiptCaptureCreateRequest&) const = default;
};

// Callers fill the store and order number (one order's receipts), the order number alone, or one
// voucher number with the product uids.
struct ReceiptTenantSearchRequest {
    std::optional<QList<QString>> storeUids;
    std::optional<QString> orderNumber;
    std::optional<QList<QString>> voucherNumbers;
    std::optional<QList<QString>> productUids;

    api::TenantOrderReceiptSearchSchema toTallyraCore() const;
    bool operator==(const ReceiptTenantSearchRequest&) const = default;
};

} // namespace tallyra
