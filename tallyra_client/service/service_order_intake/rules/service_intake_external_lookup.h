#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

#include "data/models/customer/customer.h"
#include "data/models/order/external_order.h"
#include "data/models/service/service_form.h"
#include "service/service_order_intake/rules/sale_lookup/service_intake_sale_lookup.h"

namespace tallyra {

// How the customer of an external order is found: use a known one, search by the order's
// contact, let the clerk choose among several, or create one from the order's address.
enum class ServiceIntakeExternalCustomerStepENUM { use, search, several, create };

struct ServiceIntakeExternalCustomerStep {
    ServiceIntakeExternalCustomerStepENUM kind = ServiceIntakeExternalCustomerStepENUM::create;
    QString customerUid;
    std::optional<Customer> customer;
    QString mobile;
    QString email;
    int count = 0;

    bool operator==(const ServiceIntakeExternalCustomerStep&) const = default;
};

struct ServiceIntakePrefilledAnswer {
    QString fieldUid;
    QString value;
    // Empty for none.
    QString display;

    bool operator==(const ServiceIntakePrefilledAnswer&) const = default;
};

// What a picked external line writes into the form.
struct ServiceIntakeExternalPrefill {
    QList<ServiceIntakePrefilledAnswer> answers;
    QSet<QString> clearedFieldUids;

    // The cleared fields and those the answers fill.
    QSet<QString> replacedFieldUids() const;
    bool operator==(const ServiceIntakeExternalPrefill&) const = default;
};

enum class ServiceIntakeExternalProductTextKindENUM { nameAndSku, name, sku };

struct ServiceIntakeExternalProductText {
    ServiceIntakeExternalProductTextKindENUM kind = ServiceIntakeExternalProductTextKindENUM::name;
    QString name;
    QString sku;

    bool operator==(const ServiceIntakeExternalProductText&) const = default;
};

// The name of a store by its uid; "" when unknown.
using ServiceIntakeStoreNaming = std::function<QString(const QString& storeUid)>;

// One answer of match external: the lines of every order in order, cut short as page 1 of the
// backend's paging.
ServiceIntakeSaleLookupAnswer serviceIntakeExternalLookupAnswer(const ExternalOrderListResponse& response,
                                                                const ServiceIntakeStoreNaming& storeName);
// One line per item, with the order's facts, its trimmed customer address and the item's marks.
QList<ServiceIntakeSaleLine> serviceIntakeExternalSaleLines(const ExternalOrder& order,
                                                            const ServiceIntakeStoreNaming& storeName);

ServiceIntakeExternalCustomerStep serviceIntakeExternalCustomerStart(const ServiceIntakeSaleLine& line);
ServiceIntakeExternalCustomerStep serviceIntakeExternalContactStep(const QString& email, const QString& mobile);
ServiceIntakeExternalCustomerStep serviceIntakeExternalCustomerMatch(const QList<Customer>& customers);

ServiceIntakeExternalPrefill serviceIntakeExternalPrefill(const ServiceIntakeSaleLine& line,
                                                          const QList<ServiceFormPlacement>& placements,
                                                          bool takesBatch);

// Both trimmed; none when both are empty.
std::optional<ServiceIntakeExternalProductText> serviceIntakeExternalProductText(const QString& name,
                                                                                 const QString& sku);
// "Product from external order: …" for an external line without product; empty otherwise.
QString serviceIntakeExternalDescriptionLine(const ServiceIntakeSaleLine& line);
// The description with the product line below a blank line; a blank description stays blank
// while the form demands one, so that the clerk still writes it.
QString serviceIntakeDescriptionWithLine(const QString& description, const QString& line, bool demandsDescription);

// The country code trimmed and upper-cased when the phone-number parser knows it; else none.
std::optional<QString> serviceIntakeKnownCountry(const QString& code);
// An order's mobile number in international form: a leading "00" becomes "+"; a number with "+"
// stays; a national number of a known country becomes "+", its calling code and the national
// number; anything else (unknown country, empty, unreadable) stays exactly as it came.
QString serviceIntakeInternationalMobile(const QString& mobile, const QString& countryCode);
// The address with its mobile number made international.
OrderAddress serviceIntakeNewCustomerAddress(const OrderAddress& address);

} // namespace tallyra
