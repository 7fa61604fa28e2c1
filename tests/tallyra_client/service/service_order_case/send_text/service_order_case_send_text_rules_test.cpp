/*
 * Checks the rules behind sending a service text and offering a portal link, using plain values
 * with no client or cubit. Stored templates are grouped by type, and the groups then decide which
 * texts a channel may send and what blocks them. Template bodies are split into text, variable and
 * action parts, and reduced to one-line snippets or marked up as preview HTML. The last test
 * covers when a failed message can be sent again and when a portal link is offered.
 */
#include <gtest/gtest.h>

#include "core/enums/customer_enums.h"
#include "data/models/notification/notification.h"
#include "data/models/service/service_order.h"
#include "data/models/service/service_settings.h"
#include "data/models/template/transaction_template_response.h"
#include "service/service_order_case/rules/service_order_case_portal_link.h"
#include "service/service_order_case/rules/service_order_case_reach.h"
#include "service/service_order_case/rules/service_order_case_send_text.h"
#include "service/service_order_case/timeline/service_order_case_log_rules.h"
#include "support/qstring_printer.h"

using namespace tallyra;

namespace service_order_case_send_text_rules_tests {

// Strings are decoded as UTF-8 because some bodies hold letters outside ASCII. An empty subject or
// name stands for a template that has none.
TransactionTemplateResponse sendTextTemplate(const char* type, const char* language, const char* body,
                                             const char* subject = "", const char* name = "")
{
    TransactionTemplateResponse t;
    t.type = QString::fromUtf8(type);
    t.language = QString::fromUtf8(language);
    t.template_ = QString::fromUtf8(body);
    t.subject = QString::fromUtf8(subject);
    t.name = QString::fromUtf8(name);
    return t;
}

// Wraps the name in angle brackets, so a replaced variable is easy to tell from a token left as it
// was.
QString sendTextLabelAsName(const QString& name) { return QStringLiteral("<") + name + QStringLiteral(">"); }

TEST(ServiceOrderCaseSendTextRules, GroupsKeepTheKnownOrderThenNamesAndRecordNonBlankLanguagesOnce)
{
    // The rows are out of order on purpose, and the blank SMS_SERVICE_ORDER_CREATED row precedes
    // the filled one, so neither sorting nor blank handling can pass by luck of position.
    const QList<TransactionTemplateResponse> templates{
        sendTextTemplate("SMS_CUSTOM_B", "nb", "b"),
        sendTextTemplate("SMS_CUSTOM_A", "nb", "a", "", "  Custom A  "),
        sendTextTemplate("EMAIL_SERVICE_QUOTE_SENT", "nb", "<p>q</p>"),
        sendTextTemplate("SMS_SERVICE_ORDER_CREATED", "nb", "   "),
        sendTextTemplate("SMS_SERVICE_ORDER_CREATED", "nb", "Hi", "", "Reg"),
        sendTextTemplate("SMS_SERVICE_ORDER_CREATED", "sv", "Hej"),
        sendTextTemplate("CUSTOM_NO_CHANNEL", "nb", "x"),
        sendTextTemplate("SMS_SERVICE_PORTAL_LINK_CHANGED", "nb", "  \n "),
    };
    const QList<ServiceTemplateTypeGroup> groups = serviceTemplateTypeGroups(templates, QStringLiteral("nb"));
    QStringList types;
    for (const auto& g : groups)
        types << g.type;
    // Known types come first in their fixed order, wherever they stood in the input. The others
    // follow by name, so SMS_CUSTOM_A precedes SMS_CUSTOM_B although it was listed after it.
    EXPECT_EQ(types,
              (QStringList{"SMS_SERVICE_ORDER_CREATED", "SMS_SERVICE_PORTAL_LINK_CHANGED", "EMAIL_SERVICE_QUOTE_SENT",
                           "CUSTOM_NO_CHANNEL", "SMS_CUSTOM_A", "SMS_CUSTOM_B"}));
    // Three rows feed this group: a blank nb, a filled nb and a filled sv. The blank one adds
    // nothing and nb is recorded once.
    EXPECT_EQ(groups.at(0).languages, (QSet<QString>{"nb", "sv"}));
    // The first row of the type has no name, so the label comes from the later row that has one.
    EXPECT_EQ(groups.at(0).label, "Reg");
    EXPECT_TRUE(groups.at(0).hasLanguage);
    // A type whose bodies are all blank is grouped with no language.
    EXPECT_TRUE(groups.at(1).languages.isEmpty());
    EXPECT_FALSE(groups.at(1).hasLanguage);
    // The type starts with neither SMS_ nor EMAIL_, so no channel can be derived from it.
    EXPECT_FALSE(groups.at(3).channel.has_value());
    // A stored name is trimmed before it becomes the label; a type without a name falls back to
    // the type string, as the next check shows.
    EXPECT_EQ(groups.at(4).label, "Custom A");
    EXPECT_EQ(groups.at(5).label, "SMS_CUSTOM_B");
    // A type without a channel is never sendable and holds no text.
    EXPECT_FALSE(serviceTemplateTextsIn(templates, QStringLiteral("nb")).of("CUSTOM_NO_CHANNEL"));
    for (const auto& t : serviceOrderSendableTexts(groups, MessageTypeENUM::sms, false))
        EXPECT_NE(t.group.type, "CUSTOM_NO_CHANNEL");
}

TEST(ServiceOrderCaseSendTextRules, TextsTakeTheExactStoredLanguageAndTheCustomersTextWinsOnlyForTenantTypes)
{
    // The first nb row is blank, so the second must supply the text. The nb-NO row must not be
    // taken for nb, and the subject on the SMS row must be dropped.
    const QList<TransactionTemplateResponse> templates{
        sendTextTemplate("SMS_SERVICE_ORDER_CREATED", "nb", " "),
        sendTextTemplate("SMS_SERVICE_ORDER_CREATED", "nb", "Hei", "ignored"),
        sendTextTemplate("EMAIL_SERVICE_ORDER_CREATED", "nb-NO", "<p>never</p>"),
        sendTextTemplate("EMAIL_SERVICE_QUOTE_SENT", "nb", "<p>Tilbud</p>", "Emne"),
        sendTextTemplate("SMS_SERVICE_ORDER_CREATED", "sv", "Hej"),
        sendTextTemplate("SMS_SERVICE_PORTAL_LINK_CHANGED", "sv", "Ny länk"),
    };
    const ServiceTemplateTexts nb = serviceTemplateTextsIn(templates, QStringLiteral("nb"));
    EXPECT_EQ(nb.types(), (QList<QString>{"SMS_SERVICE_ORDER_CREATED", "EMAIL_SERVICE_QUOTE_SENT"}));
    EXPECT_EQ(nb.of("SMS_SERVICE_ORDER_CREATED")->text, "Hei");
    EXPECT_EQ(nb.of("SMS_SERVICE_ORDER_CREATED")->subject, "");
    EXPECT_EQ(nb.of("EMAIL_SERVICE_QUOTE_SENT")->subject, "Emne");
    // An empty language yields no texts at all, not the texts of some default language.
    EXPECT_TRUE(serviceTemplateTextsIn(templates, QString()).isEmpty());

    // The customer's sv-SE finds the texts stored under sv. The choice is made per type: the
    // created text exists in sv and gives "Hej", while the quote exists only in nb and stays in
    // the tenant's language.
    const ServiceTemplateTexts swede =
        serviceTemplateTextsSentTo(templates, QStringLiteral("sv-SE"), QStringLiteral("nb"));
    EXPECT_EQ(swede.types(), (QList<QString>{"SMS_SERVICE_ORDER_CREATED", "EMAIL_SERVICE_QUOTE_SENT"}));
    EXPECT_EQ(swede.of("SMS_SERVICE_ORDER_CREATED")->text, "Hej");
    EXPECT_EQ(swede.of("SMS_SERVICE_ORDER_CREATED")->language, "sv");
    EXPECT_EQ(swede.of("EMAIL_SERVICE_QUOTE_SENT")->language, "nb");
    // No tenant text of the type: absent although the customer's language has one.
    EXPECT_FALSE(swede.of("SMS_SERVICE_PORTAL_LINK_CHANGED"));
    // Without a customer language the result equals the tenant's own texts.
    EXPECT_EQ(serviceTemplateTextsSentTo(templates, QString(), QStringLiteral("nb")), nb);
}

TEST(ServiceOrderCaseSendTextRules, SendableTextsLeaveOutUpdatesAndDocumentsAndBlockNeedsLanguageFirst)
{
    // The channel is derived from the type, as in real groups, so a row cannot claim a channel
    // that its type contradicts.
    auto group = [](const char* type, QSet<QString> languages, bool has) {
        ServiceTemplateTypeGroup g;
        g.type = QString::fromLatin1(type);
        g.label = g.type;
        g.channel = serviceTemplateChannel(g.type);
        g.languages = languages;
        g.hasLanguage = has;
        return g;
    };
    // The updated and document types have usable text yet must not be listed. The email quote has
    // text only in en, so it is listed but blocked, whereas the portal-link type with no language
    // is absent from the result.
    const QList<ServiceTemplateTypeGroup> groups{
        group("SMS_SERVICE_ORDER_CREATED", {"nb"}, true),    group("SMS_SERVICE_ORDER_UPDATED", {"nb"}, true),
        group("EMAIL_SERVICE_DOCUMENT_SENT", {"nb"}, true),  group("EMAIL_SERVICE_ORDER_UPDATED", {"nb"}, true),
        group("SMS_SERVICE_QUOTE_SENT", {"nb"}, true),       group("EMAIL_SERVICE_QUOTE_SENT", {"en"}, false),
        group("SMS_SERVICE_PORTAL_LINK_CHANGED", {}, false), group("EMAIL_SERVICE_ORDER_CREATED", {"nb"}, true),
    };
    struct Case {
        const char* name;
        MessageTypeENUM channel;
        bool closed;
        // An empty block means the text can be sent. The list is compared as a whole, so order
        // counts as well.
        QList<std::pair<QString, std::optional<ServiceOrderSendTextBlockENUM>>> expected;
    };
    // Closing the case blocks only the quote. In the closed email case the quote both lacks the
    // language and is finished, and needsLanguage is the one reported.
    const Case cases[] = {
        {"sms open", MessageTypeENUM::sms, false, {{"SMS_SERVICE_ORDER_CREATED", {}}, {"SMS_SERVICE_QUOTE_SENT", {}}}},
        {"sms closed",
         MessageTypeENUM::sms,
         true,
         {{"SMS_SERVICE_ORDER_CREATED", {}}, {"SMS_SERVICE_QUOTE_SENT", ServiceOrderSendTextBlockENUM::quoteFinished}}},
        {"email closed",
         MessageTypeENUM::email,
         true,
         {{"EMAIL_SERVICE_QUOTE_SENT", ServiceOrderSendTextBlockENUM::needsLanguage},
          {"EMAIL_SERVICE_ORDER_CREATED", {}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<std::pair<QString, std::optional<ServiceOrderSendTextBlockENUM>>> got;
        for (const auto& t : serviceOrderSendableTexts(groups, c.channel, c.closed))
            got.append({t.group.type, t.block});
        EXPECT_EQ(got, c.expected);
    }
    ServiceOrderSendableText text;
    text.group = group("SMS_SERVICE_PICKUP", {"nb"}, true);
    // A blank search matches everything.
    EXPECT_TRUE(serviceOrderSendTextMatches(text, QStringLiteral("Påminnelse"), QStringLiteral("  ")));
    // The search is trimmed and ignores case and accents, so " PAMIN " finds "Påminnelse".
    EXPECT_TRUE(serviceOrderSendTextMatches(text, QStringLiteral("Påminnelse"), QStringLiteral(" PAMIN ")));
    // The type string is searched besides the label, so part of a type finds the text too.
    EXPECT_TRUE(serviceOrderSendTextMatches(text, QStringLiteral("Påminnelse"), QStringLiteral("sms_service")));
    EXPECT_FALSE(serviceOrderSendTextMatches(text, QStringLiteral("Påminnelse"), QStringLiteral("quote")));
    // A built-in label wins over the stored name. Only types without one use the name, trimmed,
    // and a blank name falls back to the type, as the checks below show.
    EXPECT_EQ(serviceTemplateTypeLabel("SMS_SERVICE_ORDER_CREATED", QStringLiteral("X")), "Registration");
    EXPECT_EQ(serviceTemplateTypeLabel("EMAIL_SERVICE_PORTAL_LINK_CHANGED", std::nullopt), "New portal link");
    EXPECT_EQ(serviceTemplateTypeLabel("SMS_SERVICE_QUOTE_SENT", std::nullopt), "Quote");
    EXPECT_EQ(serviceTemplateTypeLabel("SMS_SERVICE_ORDER_UPDATED", QStringLiteral("  ")), "SMS_SERVICE_ORDER_UPDATED");
    EXPECT_EQ(serviceTemplateTypeLabel("SMS_X", QStringLiteral(" Mine ")), "Mine");
}

TEST(ServiceOrderCaseSendTextRules, VariablesFollowTheGrammarAndTheirLabelsFallBackToTheToken)
{
    // One name carries a leading dot and the other does not, since both spellings must lead to the
    // same lookup.
    ServiceTemplateVariable documented{QStringLiteral(".pickupCode"), QStringLiteral(" Pickup code "),
                                       QStringLiteral("1")};
    ServiceTemplateVariable blank{QStringLiteral("orderRef"), QStringLiteral("  "), QString()};
    const QList<ServiceTemplateVariable> variables{documented, blank};
    EXPECT_EQ(serviceTemplateVariableName(".a"), "a");
    // Only one leading dot is removed.
    EXPECT_EQ(serviceTemplateVariableName("..a"), ".a");
    EXPECT_EQ(serviceTemplateVariableToken(".a"), "{{.a}}");
    // Built-in labels need no entry in the variable list.
    EXPECT_EQ(serviceTemplateVariableChipLabel("serviceNumber", variables), "Service number");
    EXPECT_EQ(serviceTemplateVariableChipLabel("serviceNote", variables), "Store’s message");
    // The name without a dot finds the entry ".pickupCode", and its description is trimmed.
    EXPECT_EQ(serviceTemplateVariableChipLabel("pickupCode", variables), "Pickup code");
    // A blank description is no label, so the token itself is shown.
    EXPECT_EQ(serviceTemplateVariableChipLabel("orderRef", variables), "{{.orderRef}}");
    // Names are case-sensitive: the capital S misses the built-in label for serviceNumber.
    EXPECT_EQ(serviceTemplateVariableChipLabel("ServiceNumber", variables), "{{.ServiceNumber}}");

    using K = ServiceTemplateTextPartKindENUM;
    // Only a bare {{.name}} is a variable. Anything else in double braces is an action, even when
    // it mentions a variable, as the if does.
    const QList<ServiceTemplateTextPart> parts =
        serviceTemplateTextParts(QStringLiteral("{{if .quotedAmount}}Price: {{.quotedAmount}}{{end}}"));
    EXPECT_EQ(parts,
              (QList<ServiceTemplateTextPart>{{K::action, "{{if .quotedAmount}}"},
                                              {K::text, "Price: "},
                                              {K::variable, "quotedAmount"},
                                              {K::action, "{{end}}"}}));
    // Spaces inside the braces or a name that starts with a digit make the token an action, while
    // a_1 is a valid name. A line break outside braces stays text, and one inside does not end the
    // action.
    EXPECT_EQ(serviceTemplateTextParts("{{ .storeName }} {{.9x}}{{.a_1}}\n{{x\ny}}"),
              (QList<ServiceTemplateTextPart>{{K::action, "{{ .storeName }}"},
                                              {K::text, " "},
                                              {K::action, "{{.9x}}"},
                                              {K::variable, "a_1"},
                                              {K::text, "\n"},
                                              {K::action, "{{x\ny}}"}}));
    EXPECT_TRUE(serviceTemplateTextParts(QString()).isEmpty());
}

TEST(ServiceOrderCaseSendTextRules, HtmlWordsDropHiddenBlocksAndDecodeOnlyWhatTheTableNames)
{
    struct Case {
        const char* html;
        const char* words;
    };
    // Comments and closed style, script and head blocks turn into one space, contents included. An
    // unclosed style loses only its tag. Each block tag gives its own space, hence two between
    // "Hi" and "there", while an inline b gives none. A < not followed by a letter is plain text.
    // Hex 4A and decimal 74 both decode to J, but 0 and 1114112, one past the last Unicode code
    // point, stay as written, as do an overflowing number and names outside the table.
    const Case cases[] = {
        {"a<!-- x\n y -->b", "a b"},
        {"<style>p{color:red}</style>Hello", " Hello"},
        {"<STYLE type=x>p{}</style >Hi", " Hi"},
        {"<style>p{}Hello", "p{}Hello"},
        {"<script>alert(1)</SCRIPT>ok", " ok"},
        {"<head><title>T</title></head>x", " x"},
        {"<p>Hi</p><p>there</p>", " Hi  there "},
        {"a<br/>b<td>c", "a b c"},
        {"a<b>b</b>c", "abc"},
        {"1 < 2 <3", "1 < 2 <3"},
        {"&nbsp;|&AMP;|&amp;|&#x4A;|&#X4a;|&#74;|&#0;|&#1114112;|&#99999999999999999999;|&bogus;",
         " |&AMP;|&|J|J|J|&#0;|&#1114112;|&#99999999999999999999;|&bogus;"},
        {"&Aring;&oslash;&hellip;&rsquo;", "Åø…’"},
    };
    // The source is streamed into the message so that a failure names its row.
    for (const Case& c : cases)
        EXPECT_EQ(serviceTemplateHtmlWords(QString::fromUtf8(c.html)), QString::fromUtf8(c.words)) << c.html;
}

TEST(ServiceOrderCaseSendTextRules, SnippetsAreOneLineOfAtMost120CodePoints)
{
    const ServiceTemplateLabelOf label = sendTextLabelAsName;
    // The two spaces left between the paragraphs shrink to one, and the outer ones are trimmed.
    EXPECT_EQ(serviceTemplateSnippet(MessageTypeENUM::email, "<p>Hi</p><p>there</p>", label), "Hi there");
    EXPECT_EQ(serviceTemplateSnippet(MessageTypeENUM::email, "<b>H</b>i", label), "Hi");
    EXPECT_EQ(serviceTemplateSnippet(MessageTypeENUM::email, "<style>p{color:red}</style>Hello", label), "Hello");
    // SMS is plain text, so its tags are content and must survive.
    EXPECT_EQ(serviceTemplateSnippet(MessageTypeENUM::sms, "<b>x</b>", label), "<b>x</b>");
    // The variable becomes its label while the action stays as written. The line break with its
    // tab and the no-break space each become one space, and the trailing em space is dropped.
    EXPECT_EQ(serviceTemplateSnippet(MessageTypeENUM::sms, "Hi {{.name}},\n\t{{if .x}}\u00A0ok\u2003 ", label),
              "Hi <name>, {{if .x}} ok");
    // One code point but two UTF-16 units, so a limit counted with QString::size() would give
    // different results here.
    const QString emoji = QStringLiteral("\U0001F6B2");
    // One emoji and 119 letters make exactly 120 code points, so nothing is cut, although the
    // string has 121 units.
    const QString exact = emoji + QString(119, u'a');
    EXPECT_EQ(serviceTemplateSnippet(MessageTypeENUM::sms, exact, label), exact);
    // 1 + 118 + 2 is 121 code points. The cut after 120 would end in a space, which is removed
    // before the ellipsis.
    const QString longer = emoji + QString(118, u'a') + QStringLiteral(" b");
    EXPECT_EQ(serviceTemplateSnippet(MessageTypeENUM::sms, longer, label), emoji + QString(118, u'a') + QChar(0x2026));
    // 121 code points without a space: the first 120 are kept, even within a word, and the
    // ellipsis is added after them.
    const QString cutInWord = emoji + QString(120, u'a');
    EXPECT_EQ(serviceTemplateSnippet(MessageTypeENUM::sms, cutInWord, label),
              emoji + QString(119, u'a') + QChar(0x2026));

    // Each run of whitespace, CRLF included, becomes one space. Unlike a snippet, the line keeps
    // its trailing space.
    EXPECT_EQ(serviceTemplateLineText("A\r\nB\rC \t\n  D\n"), "A B C D ");
    EXPECT_EQ(serviceTemplateLineText("A\u00A0\nB"), "A B");
}

TEST(ServiceOrderCaseSendTextRules, PreviewHtmlMarksTokensBetweenTagsAndImagesLoadOnlyFromDataAndTheWeb)
{
    // The label holds characters that are special in HTML, which shows whether it is escaped
    // before it goes into the markup.
    const ServiceTemplateLabelOf chip = [](const QString& name) { return QStringLiteral("<%1 & co>").arg(name); };
    // The head becomes a space, and the token inside the class attribute is left alone because
    // wrapping it would break the tag. In the text, the variable becomes a span with its label and
    // the action a code element with its source.
    EXPECT_EQ(
        serviceTemplatePreviewHtml("<head><title>x</title></head><p class=\"{{.a}}\">Hi {{.name}} {{if .b}}</p>", chip),
        " <p class=\"{{.a}}\">Hi <span class=\"tallyra-template-variable\">&lt;name &amp; co&gt;</span> "
        "<code class=\"tallyra-template-action\">{{if .b}}</code></p>");
    // A token cut by a tag is not one token.
    EXPECT_EQ(serviceTemplatePreviewHtml("{{.na<b>me}}</b>", chip), "{{.na<b>me}}</b>");
    struct Case {
        const char* source;
        bool loads;
    };
    // Only image data and http or https addresses load, with the scheme read regardless of case. A
    // relative name has no scheme and is refused, and so is an address that does not parse.
    const Case cases[] = {
        {"data:image/png;base64,AAAA", true}, {"data:text/html,x", false},   {"https://a.example/x.png", true},
        {"HTTP://a.example/x.png", true},     {"cid:logo", false},           {"logo.png", false},
        {"file:///etc/passwd", false},        {"http://exa mple/%zz", false}};
    for (const Case& c : cases)
        EXPECT_EQ(serviceTemplatePreviewLoadsImage(QString::fromUtf8(c.source)), c.loads) << c.source;
}

TEST(ServiceOrderCaseSendTextRules, SendAgainAndPortalStartTicks)
{
    struct Case {
        MessageTypeENUM type;
        NotificationStateENUM state;
        bool offers;
    };
    // Sending again takes both a failed state and a known channel; the last two rows each break
    // one of these.
    const Case cases[] = {{MessageTypeENUM::sms, NotificationStateENUM::failed, true},
                          {MessageTypeENUM::email, NotificationStateENUM::failed, true},
                          {MessageTypeENUM::unknown, NotificationStateENUM::failed, false},
                          {MessageTypeENUM::sms, NotificationStateENUM::complete, false}};
    for (const Case& c : cases) {
        Notification n;
        n.messageType = c.type;
        n.state = c.state;
        EXPECT_EQ(serviceOrderCaseOffersSendAgain(n), c.offers);
    }
    const QList<MessageTypeENUM> both{MessageTypeENUM::sms, MessageTypeENUM::email};
    // An offer starts with every reachable channel ticked, a replacement with none, even when both
    // are reachable.
    EXPECT_EQ(serviceOrderPortalLinkStartTicks(ServiceOrderPortalLinkModeENUM::offer, both), both);
    EXPECT_TRUE(serviceOrderPortalLinkStartTicks(ServiceOrderPortalLinkModeENUM::replace, both).isEmpty());

    // The case belongs to store-a and is worked on in store-b, so the checks can tell a store with
    // a part in the case from store-c, which has none.
    ServiceOrder c;
    c.storeUid = QStringLiteral("store-a");
    c.workshopStoreUid = QStringLiteral("store-b");
    c.customerUid = QStringLiteral("cust-1");
    EXPECT_TRUE(serviceOrderCaseOffersPortalLink(c, ServiceOrderCaseReach::of(c, QStringLiteral("store-b"))));
    EXPECT_FALSE(serviceOrderCaseOffersPortalLink(c, ServiceOrderCaseReach::of(c, QStringLiteral("store-c"))));
    // Without a customer no link is offered, even from the case's own store.
    c.customerUid.clear();
    EXPECT_FALSE(serviceOrderCaseOffersPortalLink(c, ServiceOrderCaseReach::of(c, QStringLiteral("store-a"))));
    ServiceSettings paused;
    paused.serviceMessagesPaused = true;
    // The settings must have loaded and not be paused. A read still running or failed counts as
    // no, so no offer is made on settings that are not known.
    EXPECT_TRUE(serviceOrderCaseOffersPortalLinkAfterCustomerChange(AsyncData<ServiceSettings>::complete({})));
    EXPECT_FALSE(serviceOrderCaseOffersPortalLinkAfterCustomerChange(AsyncData<ServiceSettings>::complete(paused)));
    EXPECT_FALSE(serviceOrderCaseOffersPortalLinkAfterCustomerChange(AsyncData<ServiceSettings>::inProgress()));
    EXPECT_FALSE(serviceOrderCaseOffersPortalLinkAfterCustomerChange(AsyncData<ServiceSettings>::failed("x")));
}

} // namespace service_order_case_send_text_rules_tests
