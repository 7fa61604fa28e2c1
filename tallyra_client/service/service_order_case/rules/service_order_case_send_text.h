#pragma once

// The tenant's pre-written message texts: grouped by type in a fixed order, the text a customer
// gets (their language, else the tenant's), which types a case may send on a channel and why not,
// the variable grammar ("{{.serviceNumber}}"), and e-mail HTML reduced to words, split into parts
// or marked up for the preview. Pure functions; only the labels read the catalogue.

#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

namespace tallyra {

struct Notification;
struct ServiceTemplateVariable;
struct TransactionTemplateResponse;
enum class MessageTypeENUM;

struct ServiceTemplateTypeGroup {
    QString type{};
    // The first non-blank template name of the type, trimmed, else the type itself.
    QString label{};
    std::optional<MessageTypeENUM> channel{};
    // The stored languages of the type's templates whose body is not blank.
    QSet<QString> languages{};
    // The language asked about has a non-blank text of this type.
    bool hasLanguage = false;

    bool operator==(const ServiceTemplateTypeGroup&) const = default;
};

struct ServiceTemplateText {
    // The template's subject for e-mail types, "" for SMS types.
    QString subject{};
    // The body exactly as stored.
    QString text{};
    // The language key the text was picked for.
    QString language{};

    bool operator==(const ServiceTemplateText&) const = default;
};

struct ServiceTemplateTypedText {
    QString type{};
    ServiceTemplateText text{};

    bool operator==(const ServiceTemplateTypedText&) const = default;
};

// Texts by template type, in template order.
struct ServiceTemplateTexts {
    QList<ServiceTemplateTypedText> entries{};

    std::optional<ServiceTemplateText> of(const QString& type) const;
    QList<QString> types() const;
    bool isEmpty() const { return entries.isEmpty(); }

    bool operator==(const ServiceTemplateTexts&) const = default;
};

enum class ServiceOrderSendTextBlockENUM {
    // No text in the tenant's language.
    needsLanguage,
    // The quote message of a closed case.
    quoteFinished,
};

struct ServiceOrderSendableText {
    ServiceTemplateTypeGroup group{};
    // None: it may be sent.
    std::optional<ServiceOrderSendTextBlockENUM> block{};

    bool operator==(const ServiceOrderSendableText&) const = default;
};

enum class ServiceTemplateTextPartKindENUM { text, variable, action };

struct ServiceTemplateTextPart {
    ServiceTemplateTextPartKindENUM kind = ServiceTemplateTextPartKindENUM::text;
    // The literal text, the variable name (no braces, no dot), or the whole action token.
    QString text{};

    bool operator==(const ServiceTemplateTextPart&) const = default;
};

using ServiceTemplateLabelOf = std::function<QString(const QString& name)>;

// The 9 known types, in their fixed order.
const QList<QString>& serviceTemplateKnownTypes();

std::optional<MessageTypeENUM> serviceTemplateChannel(const QString& templateType);
bool serviceTemplateIsKnownType(const QString& templateType);
QList<ServiceTemplateTypeGroup> serviceTemplateTypeGroups(const QList<TransactionTemplateResponse>& templates,
                                                          const QString& languageKey);
// The stored language must equal the key exactly; per type the first non-blank body wins.
ServiceTemplateTexts serviceTemplateTextsIn(const QList<TransactionTemplateResponse>& templates,
                                            const QString& languageKey);
// Exactly the types of the tenant's texts, each in the customer's language when there is one.
ServiceTemplateTexts serviceTemplateTextsSentTo(const QList<TransactionTemplateResponse>& templates,
                                                const QString& customerLanguageCode, const QString& tenantLanguageKey);
QString serviceTemplateTypeLabel(const QString& templateType, const std::optional<QString>& name);
QList<ServiceOrderSendableText> serviceOrderSendableTexts(const QList<ServiceTemplateTypeGroup>& groups,
                                                          MessageTypeENUM channel, bool caseIsClosed);
bool serviceOrderSendTextMatches(const ServiceOrderSendableText& text, const QString& label, const QString& search);

QString serviceTemplateVariableName(const QString& key);
QString serviceTemplateVariableToken(const QString& key);
QString serviceTemplateVariableChipLabel(const QString& name, const QList<ServiceTemplateVariable>& variables);

// One line of at most 120 code points, with "…" when cut.
QString serviceTemplateSnippet(MessageTypeENUM channel, const QString& text, const ServiceTemplateLabelOf& labelOf);
QString serviceTemplateHtmlWords(const QString& html);
QString serviceTemplateLineText(const QString& text);
QList<ServiceTemplateTextPart> serviceTemplateTextParts(const QString& text);
QString serviceTemplatePreviewHtml(const QString& html, const ServiceTemplateLabelOf& chipText);
bool serviceTemplatePreviewLoadsImage(const QString& source);

} // namespace tallyra
