/*
 * Decides from the typed text which searches make sense, and combines that with a chosen road, the
 * product and the date window into one question to ask.
 */
#include "service/service_order_intake/rules/sale_lookup/service_intake_lookup_roads.h"

#include <QRegularExpression>

namespace tallyra {

namespace {

const QRegularExpression& lookupRoadsIdentifierShape()
{
    // Anchored at both ends, so one other character, such as an inner space, is enough to fail:
    // "AB-12/3" matches and "AB 12" does not. Static, so the pattern is built once.
    static const QRegularExpression shape(QStringLiteral("^[\\p{L}\\p{N}\\-_./]+$"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    return shape;
}

} // namespace

QList<ServiceIntakeLookupRoadENUM> serviceIntakeLookupRoads(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    if (lookupRoadsIdentifierShape().match(trimmed).hasMatch())
        return {ServiceIntakeLookupRoadENUM::serial, ServiceIntakeLookupRoadENUM::text,
                ServiceIntakeLookupRoadENUM::voucher};
    return {ServiceIntakeLookupRoadENUM::text};
}

ServiceIntakeSaleLookupQuestion serviceIntakeSaleLookupQuestion(const QString& productUid,
                                                                std::optional<ServiceIntakeLookupRoadENUM> chosenRoad,
                                                                const QString& askedText,
                                                                const ServiceIntakeSaleLookupWindow& window)
{
    const QList<ServiceIntakeLookupRoadENUM> all = serviceIntakeLookupRoads(askedText);
    QList<ServiceIntakeLookupRoadENUM> roads = all;
    // A chosen road that does not fit leaves the list empty: voucher chosen for "blue shoes",
    // which has only the text road, gives none.
    if (chosenRoad)
        roads = all.contains(*chosenRoad) ? QList<ServiceIntakeLookupRoadENUM>{*chosenRoad}
                                          : QList<ServiceIntakeLookupRoadENUM>{};
    if (!roads.isEmpty())
        return {ServiceIntakeSaleLookupAskENUM::roads, roads};
    // Tested before the product search, so a typed text is never silently replaced by one. The
    // answer carries the roads that would fit.
    if (!all.isEmpty())
        return {ServiceIntakeSaleLookupAskENUM::unanswerable, all};
    if (!productUid.isEmpty() && window.isReady())
        return {ServiceIntakeSaleLookupAskENUM::model, {}};
    return {ServiceIntakeSaleLookupAskENUM::nothing, {}};
}

} // namespace tallyra
