#include "standin/paging.h"

#include "standin/answer.h"
#include "standin/request.h"

namespace tallyra::standin {

namespace {

qint64 positive(const Query& query, const QString& key, qint64 fallback)
{
    const auto text = query.value(key);
    if (!text)
        return fallback;
    bool ok = false;
    const qint64 value = text->toLongLong(&ok);
    if (!ok || value < 1)
        throw Refusal::badRequest(refusalText("%1: \"%2\" is no positive whole number", key, *text));
    return value;
}

} // namespace

PageRequest PageRequest::read(const Query& query, const QStringList& sortKeys, qint64 defaultSize)
{
    PageRequest r;
    r.number = positive(query, QStringLiteral("pageNumber"), 1);
    r.size = positive(query, QStringLiteral("pageSize"), defaultSize);
    // No page starts beyond what a 64-bit offset holds.
    if (r.number > (std::numeric_limits<qint64>::max() / r.size))
        throw Refusal::badRequest(refusalText("pageNumber: the page lies beyond any list"));
    if (const auto sortBy = query.value(QStringLiteral("sortBy")); sortBy && !sortBy->isEmpty()) {
        if (!sortKeys.contains(*sortBy)) {
            throw Refusal::badRequest(refusalText("sortBy: \"%1\" is not one of %2", *sortBy,
                                                  sortKeys.isEmpty()
                                                      ? refusalText("(none)")
                                                      : RefusalText::asGiven(sortKeys.join(QStringLiteral(", ")))));
        }
        r.sortBy = *sortBy;
    }
    if (const auto direction = query.value(QStringLiteral("sortDirection"))) {
        if (*direction == u"DESC")
            r.descending = true;
        else if (*direction != u"ASC")
            throw Refusal::badRequest(refusalText("sortDirection: \"%1\" is neither ASC nor DESC", *direction));
    }
    return r;
}

} // namespace tallyra::standin
