/*
 * Predicts which status the cases of an act will get and which template types their customers will
 * be sent. The input is first split into groups by leg, return from an external workshop and kept
 * status; groups that all share one status are then merged into a single part, and parts with
 * nothing to show are filtered out at the end. A box going to an external workshop skips the
 * grouping and gives at most one part. Separately, the own text of a store is put into the update
 * templates in place of the service note variable.
 */
#include "service/shipments/rules/service_shipment_message_preview.h"

#include <QRegularExpression>

namespace tallyra {

namespace {

struct PreviewGroup {
    // Set only when receiving; a group of a box being sent has no count.
    std::optional<int> caseCount;
    bool isReturn = false;
    bool keepsStatus = false;
    ServiceShipmentLegENUM leg = ServiceShipmentLegENUM::toStore;
    std::optional<QString> serviceStatusUid;
};

struct KeptStatus {
    QString serviceStatusUid;
    int caseCount = 0;
    ServiceShipmentLegENUM leg = ServiceShipmentLegENUM::toStore;
};

QList<KeptStatus> keptStatuses(const QList<ServiceShipmentItem>& finishedCases)
{
    QList<KeptStatus> out;
    for (const ServiceShipmentItem& item : finishedCases) {
        auto it = std::find_if(out.begin(), out.end(),
                               [&](const KeptStatus& k) { return k.serviceStatusUid == item.serviceStatusUid; });
        if (it == out.end()) {
            // The first case with a status decides the leg of its group, and a leg other than
            // toWorkshop is treated as toStore.
            out.append({item.serviceStatusUid, 1,
                        item.leg == ServiceShipmentLegENUM::toWorkshop ? ServiceShipmentLegENUM::toWorkshop
                                                                       : ServiceShipmentLegENUM::toStore});
        } else {
            ++it->caseCount;
        }
    }
    return out;
}

// The backend sends by the status's active rules alone, with or without a text of the store's
// own: a status with a rule is shown as sending, its missing text as missing.
bool sendsByRules(const QList<QString>& types) { return !types.isEmpty(); }

QString escapedHtml(QString text)
{
    // The ampersand has to go first, or the ones brought in by the later replacements would be
    // escaped a second time.
    text.replace(u'&', QStringLiteral("&amp;"));
    text.replace(u'<', QStringLiteral("&lt;"));
    text.replace(u'>', QStringLiteral("&gt;"));
    text.replace(u'"', QStringLiteral("&#34;"));
    text.replace(u'\'', QStringLiteral("&#39;"));
    return text;
}

const QRegularExpression& variableActionPattern()
{
    // Matches a variable in double braces with a leading dot, allowing spaces and trim dashes, as
    // in {{ .serviceNote }} or {{- .serviceNote -}}. The first capture is the bare name. The
    // pattern is built once and shared by later calls.
    static const QRegularExpression pattern(QStringLiteral("\\{\\{-?\\s*\\.([A-Za-z_][A-Za-z0-9_]*)\\s*-?\\}\\}"));
    return pattern;
}

QString withServiceNote(const QString& text, const QString& note)
{
    QString out;
    // End of the part already copied. Matches are found in the original text only, so a note that
    // itself contains a variable is inserted as it stands and not expanded.
    qsizetype at = 0;
    auto matches = variableActionPattern().globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch m = matches.next();
        // For another variable the position stays put, so it is copied unchanged with the next
        // stretch of text.
        if (m.captured(1) != u"serviceNote")
            continue;
        out += text.mid(at, m.capturedStart() - at);
        out += note;
        at = m.capturedEnd();
    }
    out += text.mid(at);
    return out;
}

} // namespace

QString ServiceShipmentPreviewPart::keyEnding() const
{
    // Kept and return parts carry a leg too, so they must be tested before the plain leg or their
    // keys would clash with it. Kept parts add the status uid because there can be several of them
    // in one preview.
    if (keepsStatus && leg)
        return QStringLiteral("kept-") + serviceStatusUid.value_or(QString());
    if (onReturnStatus && leg)
        return QStringLiteral("return");
    if (leg)
        return *leg == ServiceShipmentLegENUM::toWorkshop ? QStringLiteral("toWorkshop") : QStringLiteral("toStore");
    if (toExternalWorkshop)
        return QStringLiteral("external");
    return QStringLiteral("one");
}

QList<QString> serviceShipmentStatusTypes(const QList<ServiceStatusRule>& statusRules, const QString& serviceStatusUid)
{
    QList<QString> out;
    // The outer loop over channels gives the SMS first order whatever the order of the rules. The
    // break keeps the first matching rule of a channel and ignores further ones.
    for (MessageTypeENUM channel : {MessageTypeENUM::sms, MessageTypeENUM::email})
        for (const ServiceStatusRule& rule : statusRules)
            if (rule.active && rule.serviceStatusUid == serviceStatusUid && rule.messageType == channel) {
                out.append(rule.templateType);
                break;
            }
    return out;
}

QList<ServiceShipmentPreviewPart> serviceShipmentPreviewParts(const ServiceShipmentPreviewInput& in)
{
    const bool receiving = in.act == ServiceShipmentActENUM::receive;
    auto typesOf = [&](const std::optional<QString>& status) {
        return status ? serviceShipmentStatusTypes(in.statusRules, *status) : QList<QString>{};
    };
    if (in.toExternalWorkshop) {
        ServiceShipmentPreviewPart part;
        part.toExternalWorkshop = true;
        part.serviceStatusUid = in.actStatuses.sentToExternalWorkshop;
        part.statusTypes = typesOf(part.serviceStatusUid);
        // A status without active rules sends nothing, so there is no part to show. With no status
        // set the part stays, with an empty type list.
        if (part.serviceStatusUid && !sendsByRules(part.statusTypes))
            return {};
        return {part};
    }

    QList<PreviewGroup> groups;
    // When receiving, a leg without arriving cases gets no group. When sending with no known legs,
    // both legs get one.
    for (ServiceShipmentLegENUM leg : {ServiceShipmentLegENUM::toWorkshop, ServiceShipmentLegENUM::toStore}) {
        // A box being sent shows the legs its cases go, when they are known.
        if ((receiving || !in.legs.isEmpty()) && !in.legs.contains(leg))
            continue;
        PreviewGroup g;
        g.leg = leg;
        if (receiving)
            g.caseCount = int(in.legs.count(leg));
        g.serviceStatusUid = in.actStatuses.statusFor(in.act, leg);
        groups.append(g);
    }
    // Returned cases take toStore only to fill the leg; isReturn is what sets them apart from
    // cases arriving at the store.
    if (receiving && in.returnCaseCount > 0)
        groups.append({in.returnCaseCount, true, false, ServiceShipmentLegENUM::toStore,
                       in.actStatuses.receivedFromExternalWorkshop});
    // Finished cases form one group per status they already have, instead of taking the status of
    // the act.
    if (receiving)
        for (const KeptStatus& k : keptStatuses(in.finishedCases))
            groups.append({k.caseCount, false, true, k.leg, k.serviceStatusUid});
    if (groups.isEmpty())
        return {};

    // Holds for ordinary cases arriving at the store while no sales are created; returned cases
    // and those keeping their status are left out.
    auto heldForSale = [&](const PreviewGroup& g) {
        return receiving && !in.createSales && g.leg == ServiceShipmentLegENUM::toStore && !g.isReturn
            && !g.keepsStatus;
    };
    // A kept status is not newly set, so its types stay empty even if it has active rules.
    auto statusTypesOf = [&](bool keeps, const std::optional<QString>& status) {
        return keeps || !status ? QList<QString>{} : typesOf(status);
    };

    QList<ServiceShipmentPreviewPart> parts;
    // Groups that all lack a status count as equal too. Receiving two cases toWorkshop and one
    // toStore, both with status "s1", gives one part with a count of 3 and no leg.
    const bool oneStatus = std::all_of(groups.cbegin(), groups.cend(), [&](const PreviewGroup& g) {
        return g.serviceStatusUid == groups.first().serviceStatusUid;
    });
    if (oneStatus) {
        ServiceShipmentPreviewPart part;
        if (receiving) {
            int sum = 0;
            for (const PreviewGroup& g : groups)
                sum += g.caseCount.value_or(0);
            part.caseCount = sum;
        }
        part.serviceStatusUid = groups.first().serviceStatusUid;
        // One held group is enough to mark the merged part as waiting, while the return and kept
        // flags below need every group to agree. A kept group merged with an ordinary one of the
        // same status therefore still shows the types of that status.
        part.waitingForSale = std::any_of(groups.cbegin(), groups.cend(), heldForSale);
        part.onReturnStatus =
            std::all_of(groups.cbegin(), groups.cend(), [](const PreviewGroup& g) { return g.isReturn; });
        part.keepsStatus =
            std::all_of(groups.cbegin(), groups.cend(), [](const PreviewGroup& g) { return g.keepsStatus; });
        part.statusTypes = statusTypesOf(part.keepsStatus, part.serviceStatusUid);
        parts.append(part);
    } else {
        for (const PreviewGroup& g : groups) {
            ServiceShipmentPreviewPart part;
            part.leg = g.leg;
            part.caseCount = g.caseCount;
            part.serviceStatusUid = g.serviceStatusUid;
            part.waitingForSale = heldForSale(g);
            part.onReturnStatus = g.isReturn;
            part.keepsStatus = g.keepsStatus;
            part.statusTypes = statusTypesOf(g.keepsStatus, g.serviceStatusUid);
            parts.append(part);
        }
    }
    QList<ServiceShipmentPreviewPart> shown;
    // A part whose status has no active rule is dropped, so the result can be empty even though
    // there were groups. Kept parts and parts without a status stay although they have no types.
    for (const ServiceShipmentPreviewPart& part : parts)
        if (part.keepsStatus || !part.serviceStatusUid || sendsByRules(part.statusTypes))
            shown.append(part);
    return shown;
}

std::pair<ServiceTemplateTexts, QList<QString>> serviceShipmentOwnTextTexts(const ServiceTemplateTexts& texts,
                                                                            const QList<MessageTypeENUM>& channels,
                                                                            const QString& ownText)
{
    const QString note = ownText.trimmed();
    ServiceTemplateTexts made;
    QList<QString> types;
    for (MessageTypeENUM channel : {MessageTypeENUM::sms, MessageTypeENUM::email}) {
        if (!channels.contains(channel))
            continue;
        const QString type =
            channel == MessageTypeENUM::sms ? kServiceShipmentSmsUpdatedType : kServiceShipmentEmailUpdatedType;
        // The type is added before its text is looked up, so a chosen channel without a template
        // still appears in the types but has no entry in the texts.
        types.append(type);
        const std::optional<ServiceTemplateText> text = texts.of(type);
        if (!text)
            continue;
        QString bodyNote = note;
        // Only the e-mail body is treated as HTML. Escaping must come before the line breaks are
        // turned into tags, or those tags would be escaped as well. The subject and the SMS text
        // get the plain note.
        if (channel == MessageTypeENUM::email) {
            bodyNote = escapedHtml(note);
            bodyNote.replace(QRegularExpression(QStringLiteral("\\r?\\n")), QStringLiteral("<br>"));
        }
        ServiceTemplateText next;
        next.subject = withServiceNote(text->subject, note);
        next.text = withServiceNote(text->text, bodyNote);
        next.language = text->language;
        made.entries.append({type, next});
    }
    return {made, types};
}

} // namespace tallyra
