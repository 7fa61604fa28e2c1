/*
 * Answers what the lookup view asks by deriving it from the stored fields on each call. The fields
 * text and window hold the present input, while askedText and askedWindow hold what was last
 * asked: canSearch and isWindowShown read the first pair, question() the second. The road and the
 * product filter have no asked copy, so question() takes their present values. Results, ticks and
 * the cut-short notice all pass through question() first, so fetched pages count only while
 * something is asked.
 */
#include "service/service_order_intake/state/service_order_intake_sale_lookup_state.h"

#include "core/state/take_given.h"
#include "service/service_order_intake/rules/sale_lookup/service_intake_lookup_roads.h"
#include "service/service_order_intake/rules/sale_lookup/service_intake_sale_ticks.h"

namespace tallyra {

namespace {

// Only these two kinds count as a search; under any other kind the stored pages and search status
// yield no results.
bool saleLookupAsksSomething(const ServiceIntakeSaleLookupQuestion& question)
{
    return question.ask == ServiceIntakeSaleLookupAskENUM::roads
        || question.ask == ServiceIntakeSaleLookupAskENUM::model;
}

} // namespace

ServiceOrderIntakeSaleLookupState ServiceOrderIntakeSaleLookupState::copyWith(const Changes& c) const
{
    ServiceOrderIntakeSaleLookupState out = *this;
    TALLYRA_TAKE_GIVEN(text, road, isModelApplied, window, askedText, askedWindow, pages, search, loadMore,
                       failedOnServer, tickedLineUids);
    return out;
}

QString ServiceOrderIntakeSaleLookupState::productUid() const
{
    return isModelApplied && model ? model->productUid : QString();
}

bool ServiceOrderIntakeSaleLookupState::isWindowShown() const
{
    return !productUid().isEmpty() && text.trimmed().isEmpty();
}

std::optional<QString> ServiceOrderIntakeSaleLookupState::failure() const
{
    if (search.error)
        return search.error;
    return loadMore.error;
}

ServiceIntakeSaleLookupQuestion ServiceOrderIntakeSaleLookupState::question() const
{
    // Presence is tested, not content: a blank asked text still reaches the rules, as a search by
    // product alone needs.
    if (!askedText)
        return {};
    return serviceIntakeSaleLookupQuestion(productUid(), road, *askedText, askedWindow);
}

bool ServiceOrderIntakeSaleLookupState::canSearch() const
{
    if (!text.trimmed().isEmpty())
        return true;
    return !productUid().isEmpty() && window.isReady();
}

bool ServiceOrderIntakeSaleLookupState::isAnswered() const
{
    return saleLookupAsksSomething(question()) && search.isComplete();
}

bool ServiceOrderIntakeSaleLookupState::hasMore() const
{
    // Pages run oldest first, so the last one tells whether more remain. The emptiness test must
    // come before last(), which needs a non-empty list.
    return saleLookupAsksSomething(question()) && !pages.isEmpty()
        && !serviceIntakeSaleLookupMatchesWithMore(pages.last()).isEmpty();
}

QList<ServiceIntakeSaleLookupGroup> ServiceOrderIntakeSaleLookupState::groups() const
{
    if (!saleLookupAsksSomething(question()))
        return {};
    return serviceIntakeSaleLookupGroups(pages);
}

QList<ServiceIntakeSaleLine> ServiceOrderIntakeSaleLookupState::drawnLines() const
{
    return serviceIntakeSaleLookupDrawnLines(groups());
}

bool ServiceOrderIntakeSaleLookupState::hasNoMatch() const
{
    if (!isAnswered() || hasMore())
        return false;
    // A group can be there without lines, so the lines are tested and not the list of groups.
    for (const auto& group : groups())
        if (!group.lines.isEmpty())
            return false;
    return true;
}

std::optional<ServiceIntakeSaleLookupTruncation> ServiceOrderIntakeSaleLookupState::showing() const
{
    if (!saleLookupAsksSomething(question()) || pages.isEmpty())
        return std::nullopt;
    return serviceIntakeSaleLookupShowing(pages.last());
}

QList<QString> ServiceOrderIntakeSaleLookupState::liveTicks(const QSet<QString>& registeredLineUids) const
{
    return serviceIntakeLiveTicks(tickedLineUids, drawnLines(), registeredLineUids);
}

} // namespace tallyra
