/*
 * Decides what can be done with a case's quote and turns the failure of a quote write into
 * something the dialog can act on. The case rules combine the quote state with the reach of the
 * user's store and are independent of each other. For sending, the channels reachable for the case
 * are narrowed to those with a text, and a second function gives the reason for a channel that is
 * missing. Nothing is stored here; each answer follows from the arguments alone.
 */
#include "service/service_order_case/rules/service_order_quote.h"

#include "core/enums/customer_enums.h"
#include "data/models/service/service_order.h"
#include "data/models/template/transaction_template_response.h"
#include "data/repository/exceptions.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/rules/service_order_case_messaging.h"
#include "service/service_order_case/rules/service_order_case_reach.h"
#include "service/service_order_intake/rules/service_intake_idempotency_keys.h"
#include "tallyra_api/api_helper.h"

namespace tallyra {

namespace {

// Every relation to the case except other counts, so a newly added kind of store would take part
// by default.
bool takesPart(const ServiceOrderCaseReach& reach) { return reach.caseStore != ServiceOrderCaseStoreENUM::other; }

} // namespace

// Exactly one half of the pair is set.
std::pair<std::optional<qint64>, std::optional<QString>> serviceOrderTypedPrice(const QString& text)
{
    const std::optional<qint64> amount = api::parseStringToApiDecimalValueOrNull(text.trimmed());
    // The blank check does not rely on how the parser reads an empty text. Zero is a valid price;
    // a negative one gets the same error as unreadable text.
    if (!text.trimmed().isEmpty() && amount && *amount >= 0)
        return {amount, std::nullopt};
    return {std::nullopt, AppLocalizations::current().serviceOrderQuoteAmountRequired()};
}

bool serviceOrderQuoteChipShows(const ServiceOrder& serviceOrder)
{
    const ServiceOrderQuoteStateENUM s = serviceOrder.quoteState;
    return s == ServiceOrderQuoteStateENUM::sent || s == ServiceOrderQuoteStateENUM::approved
        || s == ServiceOrderQuoteStateENUM::declined;
}

// An open case shows the quote even before there is one, so that it can be offered. A closed case,
// or one of another store, shows it only when a quote exists.
bool serviceOrderCaseShowsQuote(const ServiceOrder& serviceOrder, const ServiceOrderCaseReach& reach)
{
    if (takesPart(reach) && !reach.isClosed)
        return true;
    return serviceOrder.quoteState != ServiceOrderQuoteStateENUM::none;
}

bool serviceOrderCaseOpensQuoteOffer(const ServiceOrder& serviceOrder, const ServiceOrderCaseReach& reach)
{
    return takesPart(reach) && !reach.isClosed && serviceOrder.quoteState == ServiceOrderQuoteStateENUM::none;
}

// Needs a quoted price as well as the sent state. Without the price the customer's decision can
// still be recorded, but there is nothing to withdraw.
bool serviceOrderCaseCanWithdrawQuote(const ServiceOrder& serviceOrder, const ServiceOrderCaseReach& reach)
{
    return takesPart(reach) && serviceOrder.quoteState == ServiceOrderQuoteStateENUM::sent
        && serviceOrder.quotedPrice.has_value();
}

bool serviceOrderCaseCanRecordQuoteDecision(const ServiceOrder& serviceOrder, const ServiceOrderCaseReach& reach)
{
    return takesPart(reach) && serviceOrder.quoteState == ServiceOrderQuoteStateENUM::sent;
}

QList<MessageTypeENUM> serviceOrderQuoteOpenChannels(const ServiceOrderCaseMessaging& messaging,
                                                     const ServiceOrderQuoteTexts& quoteTexts)
{
    // Until the texts have been read no channel is open, so none is offered and then taken away
    // again.
    if (quoteTexts.isIdle() || quoteTexts.isInProgress())
        return {};
    QList<MessageTypeENUM> open;
    for (MessageTypeENUM channel : messaging.reachableChannels())
        if (!quoteTexts.data || quoteTexts.data->contains(channel))
            open.append(channel);
    return open;
}

// The missing address comes first, as the more basic obstacle. The missing text is named only when
// messaging is ready and not closed and the texts are really known.
std::optional<QString> serviceOrderQuoteChannelReason(MessageTypeENUM channel,
                                                      const ServiceOrderCaseMessaging& messaging,
                                                      const ServiceOrderQuoteTexts& quoteTexts)
{
    if (std::optional<QString> reason = messaging.noAddressReason(channel))
        return reason;
    if (messaging.isReady && !messaging.closedReason && quoteTexts.data && !quoteTexts.data->contains(channel))
        return AppLocalizations::current().serviceOrderQuoteNoText(label(channel));
    return std::nullopt;
}

QString serviceOrderTemplateLanguage(const QString& language)
{
    const QString trimmed = language.trimmed();
    qsizetype end = trimmed.size();
    // Takes whichever mark comes first: "de-AT" gives "de" and "pt_BR" gives "pt". The second trim
    // covers a space before the mark, as in "en -US".
    for (const QChar mark : {QChar(u'-'), QChar(u'_')}) {
        const qsizetype at = trimmed.indexOf(mark);
        if (at >= 0 && at < end)
            end = at;
    }
    return trimmed.left(end).trimmed().toLower();
}

bool serviceOrderHasTextInTenantLanguage(const QList<TransactionTemplateResponse>& templates,
                                         const QString& templateType, const QString& tenantLanguage)
{
    const QString key = serviceOrderTemplateLanguage(tenantLanguage);
    // Without this, a template stored with an empty language would match a tenant whose language
    // is not set.
    if (key.isEmpty())
        return false;
    // The template's language is compared as stored, so it must already be in key form. A template
    // with only blanks counts as no text, and the search goes on.
    for (const TransactionTemplateResponse& t : templates)
        if (t.type == templateType && t.language == key && !t.template_.trimmed().isEmpty())
            return true;
    return false;
}

bool serviceOrderQuoteFailureIsApiAnswer(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const TallyraCoreApiException&) {
        return true;
    } catch (...) {
        return false;
    }
}

// failure must not be null, since it is rethrown to read its type.
ServiceOrderQuoteRefusal ServiceOrderQuoteRefusal::ofSend(const std::exception_ptr& failure,
                                                          const QString& unknownOutcomeText, bool withChannels)
{
    ServiceOrderQuoteRefusal r;
    r.withChannels = withChannels;
    // Stays empty for a failure that is no API answer; it then equals neither 400 nor 409 below.
    std::optional<int> status;
    try {
        std::rethrow_exception(failure);
    } catch (const TallyraCoreApiException& e) {
        status = e.statusCode();
    } catch (...) {}
    // Checked before the status codes, because a write that may have gone through must not be
    // shown as a plain refusal, which would invite a second send.
    if (serviceSendWithoutUidOutcomeIsUnknown(failure)) {
        r.kind = ServiceOrderQuoteRefusalENUM::unknown;
        r.message = unknownOutcomeText;
        // Only an API answer has words of the backend to keep.
        if (status)
            r.backendMessage = exceptionMessage(failure);
        return r;
    }
    r.kind = status == 400 ? ServiceOrderQuoteRefusalENUM::invalid
        : status == 409    ? ServiceOrderQuoteRefusalENUM::conflict
                           : ServiceOrderQuoteRefusalENUM::refused;
    r.message = exceptionMessage(failure);
    return r;
}

bool ServiceOrderQuoteRefusal::endsTheDialog() const
{
    return kind == ServiceOrderQuoteRefusalENUM::conflict || kind == ServiceOrderQuoteRefusalENUM::unknown;
}

// Only a 400 to a write that named channels qualifies: the same quote can then be tried without
// them.
bool ServiceOrderQuoteRefusal::offersSaveWithoutSending() const
{
    return kind == ServiceOrderQuoteRefusalENUM::invalid && withChannels;
}

} // namespace tallyra
