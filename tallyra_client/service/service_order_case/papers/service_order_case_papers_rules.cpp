/*
 * Decides which photos a paper may carry and whether and to whom it can be e-mailed. The functions
 * keep no state of their own; those that return a text return none when there is nothing to object
 * to or to note.
 */
#include "service/service_order_case/papers/service_order_case_papers_rules.h"

#include "data/models/template/transaction_template_response.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/images/service_order_case_images_rules.h"
#include "service/service_order_case/rules/service_order_quote.h"
#include "service/service_order_intake/rules/service_intake_form_rules.h"

namespace tallyra {

QList<ServiceOrderAsset> serviceOrderPaperPhotoChoices(const QList<ServiceOrderAsset>& assets)
{
    QList<ServiceOrderAsset> out;
    for (const ServiceOrderAsset& a : assets)
        if (serviceOrderAssetIsImage(a) && a.customerVisible && !a.isPublic)
            out.append(a);
    return out;
}

QList<QString> serviceOrderPaperPhotosToggled(const QList<QString>& chosen, const QString& uid)
{
    // From a, b a toggle of a gives b, and a second one gives b, a: a photo chosen again moves to
    // the end.
    QList<QString> out = chosen;
    if (out.contains(uid))
        out.removeAll(uid);
    else
        out.append(uid);
    return out;
}

bool serviceOrderPaperPhotosOverLimit(const QList<QString>& chosen)
{
    // Twelve photos still pass, thirteen do not. The toggle does not cap the choice, so it can go
    // over.
    return chosen.size() > kServiceOrderPaperPhotoLimit;
}

std::optional<QString> serviceOrderPaperEmailClosedReason(std::optional<bool> hasText, bool paused,
                                                          std::optional<bool> storeHasEmail)
{
    const AppLocalizations& l = AppLocalizations::current();
    // The first reason wins: a paused case whose store has no e-mail address shows just the pause.
    if (paused)
        return l.serviceOrderCaseMessagesPaused();
    if (storeHasEmail && !*storeHasEmail)
        return l.serviceOrderPaperStoreNoEmail();
    if (hasText && !*hasText)
        return l.serviceOrderPaperNoText(l.serviceOrderPaperDocumentSentText());
    return std::nullopt;
}

bool serviceOrderPaperEmailReachesCustomer(const QString& typed, const QString& customerEmail)
{
    // Blanks at the ends and case do not count. Without the check for empty, a blank field would
    // match a customer who has no address.
    const QString customer = customerEmail.trimmed().toLower();
    return !customer.isEmpty() && typed.trimmed().toLower() == customer;
}

std::optional<QString> serviceOrderPaperEmailNote(const QString& typed, const QString& customerEmail)
{
    const AppLocalizations& l = AppLocalizations::current();
    // Tested first, since without a customer address any typed one would be noted as a different
    // address.
    if (customerEmail.trimmed().isEmpty())
        return l.serviceIntakeNoCustomerEmail();
    if (serviceOrderPaperEmailReachesCustomer(typed, customerEmail))
        return std::nullopt;
    return l.serviceOrderPaperOtherAddress();
}

std::optional<QString> serviceOrderPaperEmailRefusal(const QString& typed)
{
    // Trimmed first, so a field of blanks counts as empty and not as invalid.
    const QString trimmed = typed.trimmed();
    const AppLocalizations& l = AppLocalizations::current();
    if (trimmed.isEmpty())
        return l.serviceOrderPaperEmailRequired();
    if (!serviceIntakeLooksLikeEmail(trimmed))
        return l.serviceOrderPaperEmailInvalid();
    return std::nullopt;
}

bool serviceOrderHasPaperEmailText(const QList<TransactionTemplateResponse>& templates, const QString& languageCode)
{
    return serviceOrderHasTextInTenantLanguage(templates, QString::fromLatin1(kServiceOrderPaperEmailTemplate),
                                               languageCode);
}

} // namespace tallyra
