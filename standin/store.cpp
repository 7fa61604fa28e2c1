#include "standin/store.h"

#include <QCryptographicHash>
#include <QFile>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QSet>
#include <stdexcept>
#include <string>

#include "standin/answer.h"
#include "standin/areas/orders.h"
#include "standin/areas/prices.h"
#include "standin/demo_catalogue.h"
#include "standin/demo_deliveries.h"
#include "tallyra_api/gen/ConsentSchema.h"
#include "tallyra_api/gen/CustomerExternalResponseSchema.h"
#include "tallyra_api/gen/CustomerLoyaltyPointResponseSchema.h"
#include "tallyra_api/gen/CustomerResponseSchema.h"
#include "tallyra_api/gen/DeliveryProviderMethodResponseSchema.h"
#include "tallyra_api/gen/DeliveryProviderMethodTimeslotResponseSchema.h"
#include "tallyra_api/gen/DeliveryProviderResponseSchema.h"
#include "tallyra_api/gen/HandlingResponseSchema.h"
#include "tallyra_api/gen/OrderItemAddonResponseSchema.h"
#include "tallyra_api/gen/OrderResponseSchema.h"
#include "tallyra_api/gen/PurchaseOrderResponseSchema.h"
#include "tallyra_api/gen/ReceivementResponseSchema.h"
#include "tallyra_api/gen/TransactionTemplateResponseSchema.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::standin {

namespace {

[[noreturn]] void unfit(const std::string& where, const std::string& what)
{
    throw std::runtime_error(where + ": " + what);
}

const Json& member(const Json& object, const char* key, const std::string& where)
{
    if (!object.is_object())
        unfit(where, "expected an object");
    const auto it = object.find(key);
    if (it == object.end())
        unfit(where + "." + key, "missing");
    return *it;
}

const Json& list(const Json& object, const char* key, const std::string& where)
{
    const Json& v = member(object, key, where);
    if (!v.is_array())
        unfit(where + "." + key, "expected a list");
    return v;
}

QString text(const Json& object, const char* key, const std::string& where)
{
    const Json& v = member(object, key, where);
    if (!v.is_string())
        unfit(where + "." + key, "expected a text");
    return QString::fromStdString(v.get<std::string>());
}

// An optional text: absent or null gives the fallback.
QString text(const Json& object, const char* key, const std::string& where, const QString& fallback)
{
    if (!object.is_object() || !object.contains(key) || object.at(key).is_null())
        return fallback;
    return text(object, key, where);
}

// A generated record of the wire; its decoder's fault is named with the place in the store.
template <class Record>
Record record(const Json& value, const std::string& where)
{
    try {
        return Record::fromJson(value);
    } catch (const std::exception& e) {
        unfit(where, e.what());
    }
}

// An optional moment in ISO form: absent, null or "" gives none.
std::optional<QDateTime> moment(const Json& object, const char* key, const std::string& where)
{
    const QString t = text(object, key, where, QString());
    if (t.isEmpty())
        return std::nullopt;
    QDateTime when = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!when.isValid())
        unfit(where + "." + key, "expected an ISO date and time");
    return when.toUTC();
}

Json momentJson(const std::optional<QDateTime>& when)
{
    return when ? Json(when->toUTC().toString(Qt::ISODateWithMs).toStdString()) : Json(nullptr);
}

// Settings of a device as [{"key", "value"}].
QList<std::pair<QString, QString>> settingList(const Json& object, const std::string& where)
{
    QList<std::pair<QString, QString>> out;
    if (!object.is_object() || !object.contains("settings"))
        return out;
    std::size_t i = 0;
    for (const Json& e : list(object, "settings", where)) {
        const std::string w = where + ".settings[" + std::to_string(i++) + "]";
        out.append({text(e, "key", w), text(e, "value", w)});
    }
    return out;
}

Json settingsJson(const QList<std::pair<QString, QString>>& settings)
{
    Json out = Json::array();
    for (const auto& [key, value] : settings)
        out.push_back(Json{{"key", key.toStdString()}, {"value", value.toStdString()}});
    return out;
}

Json permissionsJson(const QStringList& codes)
{
    Json out = Json::array();
    for (const QString& code : codes)
        out.push_back(code.toStdString());
    return out;
}

std::string at(const std::string& where, std::size_t i) { return where + "[" + std::to_string(i) + "]"; }
std::string s(const QString& t) { return t.toStdString(); }

Json demoFile(const char* name)
{
    QFile file(QStringLiteral(":/standin/demo/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(std::string("the demo file ") + name + " is missing");
    const QByteArray bytes = file.readAll();
    Json parsed = Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    if (parsed.is_discarded())
        throw std::runtime_error(std::string("the demo file ") + name + " is not JSON");
    return parsed;
}

// The records of a demo list as table rows under their uid; each must decode as its record.
template <class Record>
Json demoRows(const Json& file, const char* fileName, const char* key, const char* uidKey)
{
    Json rows = Json::array();
    std::size_t i = 0;
    for (const Json& r : list(file, key, fileName)) {
        const std::string where = at(std::string(fileName) + "." + key, i++);
        (void)record<Record>(r, where);
        rows.push_back(Json{{"uid", s(text(r, uidKey, where))}, {"record", r}});
    }
    return rows;
}

} // namespace

bool StandinUser::hasStore(const QString& storeUid) const
{
    return std::any_of(stores.begin(), stores.end(), [&](const StoreAccess& a) { return a.storeUid == storeUid; });
}

bool StandinUser::holdsPermission(const QString& code, const std::optional<QString>& storeUid) const
{
    if (permissions.contains(code) || permissions.contains(QStringLiteral("TENANT_ADMIN")))
        return true;
    return std::any_of(stores.begin(), stores.end(), [&](const StoreAccess& a) {
        return (!storeUid || a.storeUid == *storeUid) && a.permissions.contains(code);
    });
}

QString hashSecret(const QString& secret)
{
    QByteArray salt(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), salt.size() / 4);
    return hashSecret(secret, salt);
}

QString hashSecret(const QString& secret, const QByteArray& salt)
{
    constexpr int rounds = 4096;
    const QByteArray digest =
        QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, secret.toUtf8(), salt, rounds, 32);
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(rounds)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(digest.toBase64()));
}

bool secretMatches(const QString& secret, const QString& hash)
{
    const QStringList parts = hash.split(u'$');
    if (secret.isEmpty() || parts.size() != 4 || parts[0] != u"pbkdf2-sha256")
        return false;
    bool ok = false;
    const int rounds = parts[1].toInt(&ok);
    if (!ok || rounds <= 0 || rounds > 1000000)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
    const QByteArray digest = QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, secret.toUtf8(), salt,
                                                                 rounds, quint64(expected.size()));
    if (expected.isEmpty() || digest.size() != expected.size())
        return false;
    // The same time for every wrong guess.
    unsigned char differs = 0;
    for (qsizetype i = 0; i < digest.size(); ++i)
        differs |= static_cast<unsigned char>(digest[i] ^ expected[i]);
    return differs == 0;
}

QString credentialDigest(const QString& token)
{
    return QString::fromLatin1(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
}

bool StandinUser::signsInWith(const QString& secret) const
{
    return !secret.isEmpty() && (secretMatches(secret, passwordHash) || secretMatches(secret, pinHash));
}

void StandinUser::setSecret(const QString& secret)
{
    passwordHash = hashSecret(secret);
    pinHash = isPadPin(secret) ? hashSecret(secret) : QString();
}

bool StandinUser::isPadPin(const QString& text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

const Table::Rows& Table::rows() const
{
    static const Rows none;
    return m_rows ? *m_rows : none;
}

Table::Rows& Table::rowsToChange()
{
    if (!m_rows)
        m_rows = std::make_shared<Rows>();
    else if (m_rows.use_count() > 1)
        m_rows = std::make_shared<Rows>(*m_rows);
    return *m_rows;
}

bool Table::operator==(const Table& other) const { return m_rows == other.m_rows || rows() == other.rows(); }

const Json* Table::find(const QString& uid) const
{
    for (const auto& row : rows()) {
        if (row.first == uid)
            return &row.second;
    }
    return nullptr;
}

Json* Table::find(const QString& uid)
{
    if (!contains(uid))
        return nullptr;
    for (auto& row : rowsToChange()) {
        if (row.first == uid)
            return &row.second;
    }
    return nullptr;
}

Json& Table::insertNew(const QString& uid, Json record)
{
    if (contains(uid))
        throw Refusal::duplicateUid(uid);
    Rows& rows = rowsToChange();
    rows.emplace_back(uid, std::move(record));
    return rows.back().second;
}

Json& Table::put(const QString& uid, Json record)
{
    if (Json* row = find(uid)) {
        *row = std::move(record);
        return *row;
    }
    Rows& rows = rowsToChange();
    rows.emplace_back(uid, std::move(record));
    return rows.back().second;
}

bool Table::remove(const QString& uid)
{
    if (!contains(uid))
        return false;
    Rows& rows = rowsToChange();
    rows.erase(std::find_if(rows.begin(), rows.end(), [&](const auto& row) { return row.first == uid; }));
    return true;
}

StandinStore StandinStore::demo()
{
    const Json tenant = demoFile("tenant.json");
    Json whole = Json::object();
    whole["tenant"] = member(tenant, "tenant", "tenant.json");
    whole["currencyDenominations"] = member(tenant, "currencyDenominations", "tenant.json");
    whole["stores"] = demoFile("stores.json");
    whole["tills"] = demoFile("tills.json");
    whole["users"] = demoFile("users.json");
    whole["deviceCodes"] = demoFile("device_codes.json");
    whole["devices"] = Json::array();
    whole["tables"] = Json::object();
    // Demo customers and the tenant's consents, as rows of their tables.
    const Json customers = demoFile("customers.json");
    whole["tables"]["customers"] =
        demoRows<api::CustomerResponseSchema>(customers, "customers.json", "customers", "customerUid");
    whole["tables"]["consents"] = demoRows<api::ConsentSchema>(customers, "customers.json", "consents", "consentUid");
    // The tenant's message templates, and the company register: by organisation number, the
    // companies registered under it.
    whole["tables"]["transactionTemplates"] = demoRows<api::TransactionTemplateResponseSchema>(
        customers, "customers.json", "transactionTemplates", "templateUid");
    Json registry = Json::array();
    std::size_t r = 0;
    for (const Json& e : list(customers, "companyRegistry", "customers.json")) {
        const std::string where = at("customers.json.companyRegistry", r++);
        std::size_t c = 0;
        for (const Json& company : list(e, "companies", where))
            (void)record<api::CustomerResponseSchema>(company, at(where + ".companies", c++));
        registry.push_back(Json{{"uid", s(text(e, "identifier", where))}, {"record", e}});
    }
    whole["tables"]["companyRegistry"] = registry;
    // The external customer register (hits without a customer uid).
    whole["tables"]["externalCustomers"] =
        demoRows<api::CustomerExternalResponseSchema>(customers, "customers.json", "externalCustomers", "externalId");
    // The tenant's handlings, delivery providers with their methods, and loyalty balances.
    const Json sale = demoFile("sale.json");
    whole["tables"]["handlings"] = demoRows<api::HandlingResponseSchema>(sale, "sale.json", "handlings", "handlingUid");
    whole["tables"]["loyaltyPoints"] =
        demoRows<api::CustomerLoyaltyPointResponseSchema>(sale, "sale.json", "loyaltyPoints", "customerUid");
    Json providers = Json::array();
    Json methods = Json::array();
    std::size_t p = 0;
    for (const Json& e : list(sale, "deliveryProviders", "sale.json")) {
        const std::string where = at("sale.json.deliveryProviders", p++);
        const auto provider =
            record<api::DeliveryProviderResponseSchema>(member(e, "provider", where), where + ".provider");
        providers.push_back(Json{{"uid", s(provider.deliveryProviderUid)}, {"record", provider.toJson()}});
        std::size_t m = 0;
        for (const Json& r : list(e, "methods", where)) {
            const auto method = record<api::DeliveryProviderMethodResponseSchema>(r, at(where + ".methods", m++));
            methods.push_back(
                Json{{"uid", s(method.deliveryProviderMethodUid)},
                     {"record",
                      Json{{"deliveryProviderUid", s(provider.deliveryProviderUid)}, {"method", method.toJson()}}}});
        }
    }
    whole["tables"]["deliveryProviders"] = providers;
    whole["tables"]["deliveryProviderMethods"] = methods;
    // The timeslots of the delivery methods that have them, by timeslot uid.
    Json timeslots = Json::array();
    std::size_t t = 0;
    for (const Json& e : list(sale, "deliveryTimeslots", "sale.json")) {
        const std::string where = at("sale.json.deliveryTimeslots", t++);
        (void)record<api::DeliveryProviderMethodTimeslotResponseSchema>(member(e, "timeslot", where),
                                                                        where + ".timeslot");
        timeslots.push_back(Json{{"uid", s(text(e, "deliveryProviderMethodTimeslotUid", where))}, {"record", e}});
    }
    whole["tables"]["deliveryTimeslots"] = timeslots;
    // Shipments and pickups in several states, with the orders they belong to.
    const Json storesJson = whole["stores"];
    const Json deliveriesFile = demoFile("deliveries.json");
    const DemoDeliveryTables deliveries = demoDeliveryTables(deliveriesFile, [&storesJson](const QString& storeUid) {
        for (const Json& e : storesJson)
            if (const auto store = e.find("store");
                store != e.end() && store->value("storeUid", std::string()) == storeUid.toStdString())
                return QString::fromStdString(store->value("name", std::string()));
        return QString();
    });
    whole["tables"]["deliveryDemoOrders"] = deliveries.orders;
    whole["tables"]["orderDeliveries"] = deliveries.deliveries;
    // The services a delivery of a product offers, by product uid.
    Json services = Json::array();
    std::size_t v = 0;
    for (const Json& row : list(deliveriesFile, "services", "deliveries.json")) {
        const std::string where = at("deliveries.json.services", v++);
        for (const char* key : {"serviceProducts", "freightServiceProducts"})
            for (const Json& uid : list(row, key, where))
                if (!uid.is_string())
                    unfit(where + "." + key, "expected product uids");
        services.push_back(Json{{"uid", text(row, "productUid", where).toStdString()}, {"record", row}});
    }
    whole["tables"]["deliveryServices"] = services;
    // The add-ons a line of a product offers (by product uid); the sale's demo products come
    // into the catalogue itself.
    const Json saleProducts = demoFile("sale_products.json");
    Json addons = Json::array();
    std::size_t a = 0;
    for (const Json& row : list(saleProducts, "orderItemAddons", "sale_products.json")) {
        const std::string where = at("sale_products.json.orderItemAddons", a++);
        std::size_t k = 0;
        for (const Json& addon : list(member(row, "record", where), "addons", where + ".record"))
            (void)record<api::OrderItemAddonResponseSchema>(addon, at(where + ".record.addons", k++));
        (void)text(row, "uid", where);
        addons.push_back(row);
    }
    whole["tables"]["orderItemAddons"] = addons;
    // Warehouses with their access and stock, suppliers, the tenant's countries, customer groups
    // and reasons, the product groups and products of the sales history, and the messages sent
    // before, as rows of their tables.
    for (
        const char* name : {
            "catalogue.json", "purchasing.json", "reference.json", "reports.json", "printers.json",
            "customer_groups.json", "notifications.json", "giftcards.json", "pricelists.json",
            // ---- Sale customer: the products that ask the customer's consent
            "sale_customer.json",
            // ---- Touch sale: the quick-sale categories
            "quick_sale.json",
            // ---- Purchase orders of the search and the customer orders waiting for purchase
            "purchase_orders.json",
            // ---- The tenant's campaigns with their selections
            "campaigns.json",
            // ---- The repair workshop's stores, statuses, types, forms and settings
            "service.json",
            // ---- The workshop's holidays
            "service_calendar.json",
            // ---- The workshop's cases, their log and the status rules
            "service_cases.json",
            // ---- The insurers an intake's claim names
            "service_intake.json",
            // ---- The phone repair type and its intake form with accounts, e-mail, IMEI and ten-digit questions
            "service_intake_form.json",
            // ---- Service shipments: the open cases and the boxes between stores and workshops
            "service_shipments.json",
            // ---- Open cases with every detail: each state, links, a claim, an intake form, a full log
            "service_case_details.json",
            // ---- A case with a long log: 120 entries over nine days, checklists, moves, quotes, deliveries
            "service_case_log.json",
            // ---- Cases for the status change and the checklists: one in work owing checklists, one not started
            "service_status_checklists.json",
            // ---- Sold sales with serial numbers and receipts, external orders and the customers they name
            "service_sales.json",
            // ---- The workspace's cases of all service stores, dated around today
            "service_workspace_cases.json",
            // ---- Saved lists of user 1001 (two cards, one naming a status gone) and two cases sharing a number
            "service_saved_lists.json",
            // ---- An insurance case to edit, its job types and a busy ready day of its type
            "service_case_edit.json",
            // ---- Parts of a case: Storgata's warehouse that the Bryggen workshop may deliver from
            "service_parts.json",
            // ---- Quotes: the quote texts, e-mail in the tenant's language and SMS in another
            "service_quotes.json",
            // ---- Pre-written messages: every known type, some in English, a blank one, a custom type, images
            "service_messages.json",
            // ---- Cases to set ready and to hand out: one in work at Storgata, one paid and ready, one ready to bill
            "service_ready_offer.json",
            // ---- The tenant's organisations, which head the store menu of a case's move
            "service_case_move.json",
            // ---- The service inbox: 45 notifications of user 1001 over every type, 14 unread, two of user 1002
            "service_inbox.json",
            // ---- Where the serial-numbered battery PP500-1001 has been: received, serviced, returned, counted
            "serial_history.json",
            // ---- Customers with 11 and 21 cases, an open case with accepted terms and a sold line of another product
            "service_customer_cases.json",
            // ---- Returns to the supplier Alpin Sport in every status, two cases with photos that lines come from
            "rma_orders.json",
            // ---- Sending and receiving boxes: a case owing a line, status rules, the update texts in English
            "service_shipment_acts.json",
            // ---- A case's trips in every state, with and without tracking numbers; a store whose organisation has no name
            "service_case_trips.json",
            // ---- Suppliers with freight, a fixed discount and a foreign currency
            "suppliers.json",
            // ---- A serial received twice, before and after its sale, from two suppliers at two costs
            "rma_serial_receipts.json"
            // ----
        }) {
        const Json rows = demoFile(name);
        // Two files may seed one table (the workshop's cases): their rows go side by side.
        for (auto it = rows.begin(); it != rows.end(); ++it) {
            Json& table = whole["tables"][it.key()];
            if (table.is_array() && it.value().is_array())
                table.insert(table.end(), it.value().begin(), it.value().end());
            else
                table = it.value();
        }
    }
    // The prices of the demo pricelists, made from the generated catalogue.
    whole["tables"][price_figures::kPrices.toStdString()] = price_figures::demoPriceRows();
    // The stock of the generated catalogue, beside the stock of the demo files.
    for (const Json& row : demoCatalogue().stock)
        whole["tables"]["stock"].push_back(row);
    // The cash reports of the demo store's other tills.
    const Json tillReports = demoFile("till_cash_reports.json");
    for (auto it = tillReports.begin(); it != tillReports.end(); ++it)
        whole["tables"][it.key()] = it.value();
    // Serial-numbered units in stock, supply forecasts and the tenant extensions' parameters.
    const Json serials = demoFile("serials.json");
    for (auto it = serials.begin(); it != serials.end(); ++it)
        whole["tables"][it.key()] = it.value();
    // The orders of the tenant-wide order search, beside those the sales make.
    const Json searchOrders = demoFile("order_search.json");
    for (auto it = searchOrders.begin(); it != searchOrders.end(); ++it)
        whole["tables"][it.key()] = it.value();
    // The purchase order being received at Storgata, with the customer orders reserved on it,
    // beside the rows of the files above.
    const Json receiving = demoFile("receiving.json");
    for (const Json& row : demoRows<api::OrderResponseSchema>(receiving, "receiving.json", "orders", "orderUid"))
        whole["tables"]["orders"].push_back(row);
    for (const Json& row :
         demoRows<api::PurchaseOrderResponseSchema>(receiving, "receiving.json", "purchaseOrders", "purchaseOrderUid"))
        whole["tables"]["purchaseOrders"].push_back(row);
    for (const Json& row :
         demoRows<api::ReceivementResponseSchema>(receiving, "receiving.json", "receivements", "receivementUid"))
        whole["tables"]["receivements"].push_back(row);
    for (const Json& row : list(receiving, "receivementBookings", "receiving.json"))
        whole["tables"]["receivementBookings"].push_back(row);
    StandinStore store = fromJson(whole);
    // The settled orders of the files were paid on receipts.
    order_figures::settleSeededOrders(store);
    return store;
}

StandinStore StandinStore::fromJson(const Json& json)
{
    StandinStore st;
    st.tenant = record<api::TenantResponseSchema>(member(json, "tenant", "store"), "tenant");
    std::size_t i = 0;
    for (const Json& d : list(json, "currencyDenominations", "store"))
        st.currencyDenominations.append(
            record<api::DeviceCurrencyDenominationSchema>(d, at("currencyDenominations", i++)));

    i = 0;
    for (const Json& e : list(json, "stores", "store")) {
        const std::string where = at("stores", i++);
        StandinShop shop;
        shop.store = record<api::StoreResponseSchema>(member(e, "store", where), where + ".store");
        std::size_t j = 0;
        for (const Json& m : list(e, "paymentMethods", where))
            shop.paymentMethods.append(
                record<api::DevicePaymentMethodResponseSchema>(m, at(where + ".paymentMethods", j++)));
        if (shop.paymentMethods.isEmpty())
            unfit(where + ".paymentMethods", "a store needs at least one payment method");
        st.stores.append(std::move(shop));
    }

    i = 0;
    for (const Json& e : list(json, "tills", "store")) {
        const std::string where = at("tills", i++);
        StandinTill till{text(e, "storeUid", where),
                         record<api::TillResponseSchema>(member(e, "till", where), where + ".till")};
        if (!st.shop(till.storeUid))
            unfit(where + ".storeUid", "no such store");
        st.tills.append(std::move(till));
    }

    i = 0;
    for (const Json& e : list(json, "users", "store")) {
        const std::string where = at("users", i++);
        StandinUser u;
        u.tenantUserUid = text(e, "tenantUserUid", where);
        u.userCode = text(e, "userCode", where);
        if (e.contains("passwordHash")) {
            // A data file keeps the hashes.
            u.passwordHash = text(e, "passwordHash", where);
            u.pinHash = text(e, "pinHash", where, QString());
        } else {
            // The demo seed (and a data file of the first format) gives them as typed.
            const QString password = text(e, "password", where);
            const QString pin = text(e, "pin", where);
            if (!pin.isEmpty() && !StandinUser::isPadPin(pin))
                unfit(where + ".pin", "a PIN is digits only");
            const auto seedSalt = [&](const char* kind) {
                return QCryptographicHash::hash((u.tenantUserUid + u'/' + QLatin1String(kind)).toUtf8(),
                                                QCryptographicHash::Sha256)
                    .left(16);
            };
            u.passwordHash = hashSecret(password, seedSalt("password"));
            u.pinHash = pin.isEmpty() ? QString() : hashSecret(pin, seedSalt("pin"));
        }
        u.firstname = text(e, "firstname", where);
        u.lastname = text(e, "lastname", where);
        u.email = text(e, "email", where, QString());
        u.mobile = text(e, "mobile", where, QString());
        u.languageCode = text(e, "languageCode", where, u.languageCode);
        u.accountType = text(e, "accountType", where, u.accountType);
        u.tenantRole = text(e, "tenantRole", where, u.tenantRole);
        std::size_t j = 0;
        for (const Json& a : list(e, "stores", where)) {
            const std::string w = at(where + ".stores", j++);
            StandinUser::StoreAccess access{
                text(a, "storeUid", w), text(a, "storeRole", w, QStringLiteral("REGULAR")), {}};
            if (const auto granted = a.find("permissions"); granted != a.end()) {
                if (!granted->is_array())
                    unfit(w + ".permissions", "expected a list of permission codes");
                for (const Json& code : *granted)
                    access.permissions.append(QString::fromStdString(code.get<std::string>()));
            }
            u.stores.append(std::move(access));
        }
        if (const auto granted = e.find("permissions"); granted != e.end()) {
            if (!granted->is_array())
                unfit(where + ".permissions", "expected a list of permission codes");
            for (const Json& code : *granted)
                u.permissions.append(QString::fromStdString(code.get<std::string>()));
        }
        u.lastSignedInAt = moment(e, "lastSignedInAt", where);
        if (e.contains("wrongPins")) {
            if (!e.at("wrongPins").is_number_integer())
                unfit(where + ".wrongPins", "expected an integer");
            u.wrongPins = e.at("wrongPins").get<int>();
        }
        if (e.contains("pinLocked")) {
            if (!e.at("pinLocked").is_boolean())
                unfit(where + ".pinLocked", "expected true or false");
            u.pinLocked = e.at("pinLocked").get<bool>();
        }
        u.pinLockedUntil = moment(e, "pinLockedUntil", where);
        st.users.append(std::move(u));
    }

    i = 0;
    for (const Json& e : list(json, "deviceCodes", "store")) {
        const std::string where = at("deviceCodes", i++);
        StandinDeviceCode c{text(e, "code", where), text(e, "storeUid", where), text(e, "tillUid", where),
                            settingList(e, where)};
        // Without a till the code links a back-office PC of the store.
        const StandinTill* till = st.till(c.tillUid);
        if (!st.shop(c.storeUid))
            unfit(where + ".storeUid", "no such store");
        if (!c.tillUid.isEmpty() && (!till || till->storeUid != c.storeUid))
            unfit(where + ".tillUid", "no such till in the store");
        st.deviceCodes.append(std::move(c));
    }

    i = 0;
    for (const Json& e : list(json, "devices", "store")) {
        const std::string where = at("devices", i++);
        StandinDevice d;
        d.deviceUid = text(e, "deviceUid", where);
        d.deviceIdentifier = text(e, "deviceIdentifier", where);
        d.name = text(e, "name", where);
        // A data file of the first format kept the token itself.
        d.refreshTokenDigest = e.contains("refreshTokenDigest") ? text(e, "refreshTokenDigest", where)
                                                                : credentialDigest(text(e, "refreshToken", where));
        d.systemInformation = text(e, "systemInformation", where);
        const Json& generation = member(e, "tokenGeneration", where);
        if (!generation.is_number_integer())
            unfit(where + ".tokenGeneration", "expected an integer");
        d.tokenGeneration = generation.get<int>();
        // A data file of an earlier format kept no link: its devices count as used.
        if (e.contains("linkDigest"))
            d.linkDigest = text(e, "linkDigest", where);
        if (e.contains("used")) {
            const Json& used = member(e, "used", where);
            if (!used.is_boolean())
                unfit(where + ".used", "expected true or false");
            d.used = used.get<bool>();
        }
        d.storeUid = text(e, "storeUid", where);
        d.tillUid = text(e, "tillUid", where);
        d.settings = settingList(e, where);
        st.devices.append(std::move(d));
    }

    const Json& tables = member(json, "tables", "store");
    if (!tables.is_object())
        unfit("tables", "expected an object");
    for (auto it = tables.begin(); it != tables.end(); ++it) {
        if (!it.value().is_array())
            unfit("tables." + it.key(), "expected a list");
        Table& t = st.tables[QString::fromStdString(it.key())];
        QSet<QString> seen;
        std::size_t j = 0;
        for (const Json& row : it.value()) {
            const std::string where = at("tables." + it.key(), j++);
            const QString uid = text(row, "uid", where);
            if (seen.contains(uid)) {
                t.put(uid, member(row, "record", where));
            } else {
                seen.insert(uid);
                t.appendNew(uid, member(row, "record", where));
            }
        }
    }
    return st;
}

Json StandinStore::toJson() const
{
    Json json = Json::object();
    json["tenant"] = tenant.toJson();
    json["currencyDenominations"] = Json::array();
    for (const auto& d : currencyDenominations)
        json["currencyDenominations"].push_back(d.toJson());
    json["stores"] = Json::array();
    for (const auto& shop : stores) {
        Json methods = Json::array();
        for (const auto& m : shop.paymentMethods)
            methods.push_back(m.toJson());
        json["stores"].push_back(Json{{"store", shop.store.toJson()}, {"paymentMethods", std::move(methods)}});
    }
    json["tills"] = Json::array();
    for (const auto& t : tills)
        json["tills"].push_back(Json{{"storeUid", s(t.storeUid)}, {"till", t.till.toJson()}});
    json["users"] = Json::array();
    for (const auto& u : users) {
        Json access = Json::array();
        for (const auto& a : u.stores)
            access.push_back(Json{{"storeUid", s(a.storeUid)},
                                  {"storeRole", s(a.storeRole)},
                                  {"permissions", permissionsJson(a.permissions)}});
        json["users"].push_back(Json{{"tenantUserUid", s(u.tenantUserUid)},
                                     {"userCode", s(u.userCode)},
                                     {"passwordHash", s(u.passwordHash)},
                                     {"pinHash", s(u.pinHash)},
                                     {"firstname", s(u.firstname)},
                                     {"lastname", s(u.lastname)},
                                     {"email", s(u.email)},
                                     {"mobile", s(u.mobile)},
                                     {"languageCode", s(u.languageCode)},
                                     {"accountType", s(u.accountType)},
                                     {"tenantRole", s(u.tenantRole)},
                                     {"stores", std::move(access)},
                                     {"permissions", permissionsJson(u.permissions)},
                                     {"lastSignedInAt", momentJson(u.lastSignedInAt)},
                                     {"wrongPins", u.wrongPins},
                                     {"pinLocked", u.pinLocked},
                                     {"pinLockedUntil", momentJson(u.pinLockedUntil)}});
    }
    json["deviceCodes"] = Json::array();
    for (const auto& c : deviceCodes)
        json["deviceCodes"].push_back(Json{{"code", s(c.code)},
                                           {"storeUid", s(c.storeUid)},
                                           {"tillUid", s(c.tillUid)},
                                           {"settings", settingsJson(c.settings)}});
    json["devices"] = Json::array();
    for (const auto& d : devices) {
        json["devices"].push_back(Json{{"deviceUid", s(d.deviceUid)},
                                       {"deviceIdentifier", s(d.deviceIdentifier)},
                                       {"name", s(d.name)},
                                       {"refreshTokenDigest", s(d.refreshTokenDigest)},
                                       {"systemInformation", s(d.systemInformation)},
                                       {"tokenGeneration", d.tokenGeneration},
                                       {"linkDigest", s(d.linkDigest)},
                                       {"used", d.used},
                                       {"storeUid", s(d.storeUid)},
                                       {"tillUid", s(d.tillUid)},
                                       {"settings", settingsJson(d.settings)}});
    }
    json["tables"] = Json::object();
    for (auto it = tables.begin(); it != tables.end(); ++it) {
        Json rows = Json::array();
        for (const auto& [uid, rec] : it.value().rows())
            rows.push_back(Json{{"uid", s(uid)}, {"record", rec}});
        json["tables"][s(it.key())] = std::move(rows);
    }
    return json;
}

const StandinUser* StandinStore::user(const QString& userCode, const QString& secret) const
{
    for (const auto& u : users) {
        if (u.userCode == userCode && u.signsInWith(secret))
            return &u;
    }
    return nullptr;
}

StandinUser* StandinStore::userByCode(const QString& userCode)
{
    for (auto& u : users)
        if (u.userCode == userCode)
            return &u;
    return nullptr;
}

const StandinUser* StandinStore::userByUid(const QString& tenantUserUid) const
{
    for (const auto& u : users) {
        if (u.tenantUserUid == tenantUserUid)
            return &u;
    }
    return nullptr;
}

const StandinShop* StandinStore::shop(const QString& storeUid) const
{
    for (const auto& s : stores) {
        if (s.store.storeUid == storeUid)
            return &s;
    }
    return nullptr;
}

const StandinTill* StandinStore::till(const QString& tillUid) const
{
    for (const auto& t : tills) {
        if (t.till.tillUid == tillUid)
            return &t;
    }
    return nullptr;
}

const StandinDeviceCode* StandinStore::deviceCode(const QString& code) const
{
    for (const auto& c : deviceCodes) {
        if (c.code == code)
            return &c;
    }
    return nullptr;
}

StandinDevice* StandinStore::deviceByUid(const QString& deviceUid)
{
    for (auto& d : devices) {
        if (d.deviceUid == deviceUid)
            return &d;
    }
    return nullptr;
}

StandinDevice* StandinStore::deviceByCredential(const QString& credential)
{
    if (credential.isEmpty())
        return nullptr;
    for (auto& d : devices) {
        if (d.refreshTokenDigest == credentialDigest(credential) || d.deviceIdentifier == credential)
            return &d;
    }
    return nullptr;
}

QDateTime wallClockReadingIn(const api::DateTime& written, const QTimeZone& zone)
{
    return QDateTime(QDate(written.year(), written.month(), written.day()),
                     QTime(written.hour(), written.minute(), written.second(), written.millisecond()), zone)
        .toUTC();
}

} // namespace tallyra::standin
