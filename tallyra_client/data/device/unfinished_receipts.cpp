#include "data/device/unfinished_receipts.h"

#include <nlohmann/json.hpp>

#include "core/storage/key_value_store.h"

namespace tallyra {

namespace {

using Json = nlohmann::ordered_json;

QString unfinishedText(const Json& entry, const char* key)
{
    const auto it = entry.find(key);
    return it != entry.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

std::optional<UnfinishedReceipt> unfinishedFromText(const QString& text)
{
    const Json entry = Json::parse(text.toStdString(), nullptr, false);
    if (!entry.is_object())
        return std::nullopt;
    UnfinishedReceipt r;
    r.onboardingUid = unfinishedText(entry, "onboardingUid");
    r.receiptUid = unfinishedText(entry, "receiptUid");
    r.storeUid = unfinishedText(entry, "storeUid");
    r.orderUid = unfinishedText(entry, "orderUid");
    r.orderNumber = unfinishedText(entry, "orderNumber");
    if (r.receiptUid.isEmpty() || r.storeUid.isEmpty())
        return std::nullopt;
    return r;
}

QString unfinishedToText(const UnfinishedReceipt& r)
{
    const Json entry{{"onboardingUid", r.onboardingUid.toStdString()},
                     {"receiptUid", r.receiptUid.toStdString()},
                     {"storeUid", r.storeUid.toStdString()},
                     {"orderUid", r.orderUid.toStdString()},
                     {"orderNumber", r.orderNumber.toStdString()}};
    return QString::fromStdString(entry.dump());
}

} // namespace

QString unfinishedReceiptsKey() { return QStringLiteral("unfinishedReceipts"); }

QList<UnfinishedReceipt> unfinishedReceiptsOf(const KeyValueStore& store, const QString& onboardingUid)
{
    QList<UnfinishedReceipt> out;
    std::optional<QStringList> texts;
    try {
        texts = store.getStringList(unfinishedReceiptsKey());
    } catch (const PreferencesException&) {
        return out;
    }
    for (const QString& text : texts.value_or(QStringList{}))
        if (const auto r = unfinishedFromText(text); r && r->onboardingUid == onboardingUid)
            out.append(*r);
    return out;
}

QCoro::Task<void> noteUnfinishedReceipt(KeyValueStore& store, UnfinishedReceipt receipt)
{
    if (!unfinishedReceiptsOf(store, receipt.onboardingUid).contains(receipt)) {
        QStringList texts;
        try {
            texts = store.getStringList(unfinishedReceiptsKey()).value_or(QStringList{});
        } catch (const PreferencesException&) {
            // A value of another kind is written over.
        }
        texts.append(unfinishedToText(receipt));
        auto writing = store.setStringList(unfinishedReceiptsKey(), texts);
        co_await std::move(writing);
    }
}

QCoro::Task<void> dropUnfinishedReceipt(KeyValueStore& store, QString onboardingUid, QString receiptUid)
{
    QStringList texts;
    try {
        texts = store.getStringList(unfinishedReceiptsKey()).value_or(QStringList{});
    } catch (const PreferencesException&) {
        co_return;
    }
    QStringList kept;
    for (const QString& text : texts) {
        const auto r = unfinishedFromText(text);
        if (r && r->onboardingUid == onboardingUid && r->receiptUid == receiptUid)
            continue;
        kept.append(text);
    }
    if (kept.size() == texts.size())
        co_return;
    auto writing =
        kept.isEmpty() ? store.remove(unfinishedReceiptsKey()) : store.setStringList(unfinishedReceiptsKey(), kept);
    co_await std::move(writing);
}

} // namespace tallyra
