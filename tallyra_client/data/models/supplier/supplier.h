#pragma once

#include <QString>
#include <cstddef>
#include <optional>

#include "data/base_list_response.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct SupplierCreateRequestSchema;
struct SupplierListResponse;
struct SupplierNameResponseSchema;
struct SupplierProductListResponse;
struct SupplierProductResponseSchema;
struct SupplierProductUpdateRequestSchema;
struct SupplierResponseSchema;
struct SupplierUpdateRequestSchema;
} // namespace tallyra::api

namespace tallyra {

// A company the tenant buys goods from and returns goods to.
struct Supplier {
    QString address{};
    QString city{};
    QString contactEmail{};
    QString contactName{};
    QString countryCode{};
    api::DateTime createdAt{};
    QString email{};
    QString externalId{};
    api::DateTime lastModifiedAt{};
    QString name{};
    QString phone{};
    QString postalCode{};
    QString supplierUid{};
    QString vatNumber{};
    // Hundredths of a percent.
    qint64 fixedDiscountRate = 0;
    QString currency{};
    // Hundredths of a percent.
    qint64 freightPercentage = 0;
    std::optional<QString> representedStoreUid{};
    std::optional<QString> rmaEmail{};

    static Supplier fromTallyraCore(const api::SupplierResponseSchema& wire);

    // Where returns to this supplier go: the return address, else the supplier's e-mail.
    std::optional<QString> rmaRecipientEmail() const;

    bool operator==(const Supplier&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const Supplier& v, std::size_t seed = 0) { return v.hash() ^ seed; }

struct SupplierListResponse : BaseListResponse<Supplier> {
    static SupplierListResponse fromTallyraCore(const api::SupplierListResponse& wire);
};

// The fields a new supplier and a change of one send.
#define TALLYRA_SUPPLIER_CHANGE_FIELDS                                                                                 \
    std::optional<QString> address;                                                                                    \
    std::optional<QString> city;                                                                                       \
    std::optional<QString> countryCode;                                                                                \
    std::optional<QString> email;                                                                                      \
    std::optional<QString> externalId;                                                                                 \
    std::optional<QString> name;                                                                                       \
    std::optional<QString> phone;                                                                                      \
    std::optional<QString> postalCode;                                                                                 \
    std::optional<QString> vatNumber;                                                                                  \
    std::optional<qint64> fixedDiscountRate;                                                                           \
    std::optional<QString> currency;                                                                                   \
    std::optional<qint64> freightPercentage;                                                                           \
    std::optional<QString> rmaEmail;

// The data of a new supplier; absent fields are not sent.
struct SupplierCreate {
    // Made by the client, so a create sent again after a lost answer makes no second supplier.
    std::optional<QString> supplierUid;
    TALLYRA_SUPPLIER_CHANGE_FIELDS

    api::SupplierCreateRequestSchema toTallyraCore() const;
    bool operator==(const SupplierCreate&) const = default;
};

// A change of a supplier; absent fields are not sent.
struct SupplierUpdate {
    TALLYRA_SUPPLIER_CHANGE_FIELDS

    api::SupplierUpdateRequestSchema toTallyraCore() const;
    bool operator==(const SupplierUpdate&) const = default;
};

// One supplier's entry for a product: its own product number and the purchase price.
struct SupplierProduct {
    api::DateTime createdAt;
    api::DateTime lastModifiedAt;
    QString productUid;
    QString supplierUid;
    // Minor units of the supplier's currency.
    qint64 purchasePrice = 0;
    QString supplierProductUid;
    QString supplierSku;

    static SupplierProduct fromTallyraCore(const api::SupplierProductResponseSchema& wire);
    bool operator==(const SupplierProduct&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const SupplierProduct& v, std::size_t seed = 0) { return v.hash() ^ seed; }

struct SupplierProductListResponse : BaseListResponse<SupplierProduct> {
    static SupplierProductListResponse fromTallyraCore(const api::SupplierProductListResponse& wire);
};

struct SupplierProductUpdate {
    // Minor units.
    qint64 purchasePrice = 0;
    // Left out when none.
    std::optional<QString> supplierSku;

    api::SupplierProductUpdateRequestSchema toTallyraCore() const;
    bool operator==(const SupplierProductUpdate&) const = default;
};

// The supplier as purchase and receiving records name it.
struct SupplierRef {
    QString supplierUid;
    QString name;

    static SupplierRef fromTallyraCore(const api::SupplierNameResponseSchema& wire);
    bool operator==(const SupplierRef&) const = default;
};

} // namespace tallyra
