#pragma once

// The quote of a case: when it shows, what the user's store may do with it, how a typed price is
// read, which channels can carry it, whether the tenant has its texts, and why a quote write failed.

#include <QList>
#include <QString>
#include <exception>
#include <optional>
#include <utility>

#include "core/state/async_data.h"

namespace tallyra {

struct ServiceOrder;
struct ServiceOrderCaseMessaging;
struct ServiceOrderCaseReach;
struct TransactionTemplateResponse;
enum class MessageTypeENUM;

// The channels that have a quote text in the tenant's language, SMS before e-mail.
using ServiceOrderQuoteTexts = AsyncData<QList<MessageTypeENUM>>;

inline const QString kServiceOrderSmsQuoteTemplate = QStringLiteral("SMS_SERVICE_QUOTE_SENT");
inline const QString kServiceOrderEmailQuoteTemplate = QStringLiteral("EMAIL_SERVICE_QUOTE_SENT");

// The amount in hundredths of 0 or more, else the error "Give a price of 0 or more.".
std::pair<std::optional<qint64>, std::optional<QString>> serviceOrderTypedPrice(const QString& text);

bool serviceOrderQuoteChipShows(const ServiceOrder& serviceOrder);
bool serviceOrderCaseShowsQuote(const ServiceOrder& serviceOrder, const ServiceOrderCaseReach& reach);
bool serviceOrderCaseOpensQuoteOffer(const ServiceOrder& serviceOrder, const ServiceOrderCaseReach& reach);
bool serviceOrderCaseCanWithdrawQuote(const ServiceOrder& serviceOrder, const ServiceOrderCaseReach& reach);
bool serviceOrderCaseCanRecordQuoteDecision(const ServiceOrder& serviceOrder, const ServiceOrderCaseReach& reach);

QList<MessageTypeENUM> serviceOrderQuoteOpenChannels(const ServiceOrderCaseMessaging& messaging,
                                                     const ServiceOrderQuoteTexts& quoteTexts);
std::optional<QString> serviceOrderQuoteChannelReason(MessageTypeENUM channel,
                                                      const ServiceOrderCaseMessaging& messaging,
                                                      const ServiceOrderQuoteTexts& quoteTexts);

// The key templates are stored under: the trimmed text before the first "-" or "_", lower case.
QString serviceOrderTemplateLanguage(const QString& language);
bool serviceOrderHasTextInTenantLanguage(const QList<TransactionTemplateResponse>& templates,
                                         const QString& templateType, const QString& tenantLanguage);

enum class ServiceOrderQuoteRefusalENUM { invalid, conflict, refused, unknown };

struct ServiceOrderQuoteRefusal {
    ServiceOrderQuoteRefusalENUM kind = ServiceOrderQuoteRefusalENUM::refused;
    QString message{};
    // The backend's own words, kept beside the message only for an unknown outcome.
    std::optional<QString> backendMessage{};
    // The failed write named at least one channel.
    bool withChannels = false;

    static ServiceOrderQuoteRefusal ofSend(const std::exception_ptr& failure, const QString& unknownOutcomeText,
                                           bool withChannels = false);

    // Conflict or unknown outcome: the dialog keeps only its cancel button.
    bool endsTheDialog() const;
    bool offersSaveWithoutSending() const;

    bool operator==(const ServiceOrderQuoteRefusal&) const = default;
};

// The failure was the backend's answer (not the transport's).
bool serviceOrderQuoteFailureIsApiAnswer(const std::exception_ptr& failure);

} // namespace tallyra
