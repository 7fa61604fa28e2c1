#include <algorithm>

#include <nlohmann/json.hpp>

#include "standin/areas/areas.h"
#include "standin/areas/service_cases.h"
#include "standin/call.h"
#include "standin/server.h"
#include "standin/store.h"
#include "tallyra_api/wire/date_time.h"

// One checklist answer of a case, given on its checklists card: set or cleared item by item while
// the case is in work, stamped with who answered and when.
namespace tallyra::standin {

namespace {

using service_case_figures::caseToWrite;
using service_case_figures::touchCase;

std::string checklistAnswerText(const Json& row, const char* key)
{
    const auto it = row.find(key);
    return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The states in which a case takes answers.
bool checklistAnswerCaseInWork(const Json& serviceOrder)
{
    const std::string state = checklistAnswerText(serviceOrder, "serviceState");
    return state == "IN_PROGRESS" || state == "WAITING_CUSTOMER" || state == "WAITING_SUPPLIER";
}

// Sets the answer to the job type's item (the empty job type uid is the intake checklist), or
// clears it for a null "checked"; answers the case.
Answer updateServiceOrderChecklistAnswer(Call& call)
{
    Json& serviceOrder = caseToWrite(call);
    if (!checklistAnswerCaseInWork(serviceOrder))
        throw Refusal::conflict(QStringLiteral("ErrServiceOrderNotInWork"),
                                refusalText("Checklist answers are given while the service order is in work"));
    const std::string jobType = checklistAnswerText(call.body, "serviceJobTypeUid");
    const std::string item = checklistAnswerText(call.body, "item");
    if (item.empty())
        throw Refusal::unprocessable(QStringLiteral("ErrInvalidChecklistItem"),
                                     refusalText("The checklist item is missing"));
    const auto checked = call.body.find("checked");
    Json& answers = serviceOrder["checklistAnswers"];
    if (!answers.is_array())
        answers = Json::array();
    const auto same = std::find_if(answers.begin(), answers.end(), [&](const Json& a) {
        return checklistAnswerText(a, "serviceJobTypeUid") == jobType && checklistAnswerText(a, "item") == item;
    });
    if (checked == call.body.end() || !checked->is_boolean()) {
        if (same != answers.end())
            answers.erase(same);
    } else {
        Json answer{{"serviceJobTypeUid", jobType},
                    {"item", item},
                    {"checked", checked->get<bool>()},
                    {"tenantUserUid", call.user ? call.user->tenantUserUid.toStdString() : std::string()},
                    {"tenantUserDisplayName", call.user ? call.user->displayName().toStdString() : std::string()},
                    {"screenAccountTenantUserUid", ""},
                    {"answeredAt", api::DateTime::fromQDateTime(call.now()).toIsoString()}};
        if (same != answers.end())
            *same = answer;
        else
            answers.push_back(answer);
    }
    touchCase(call, serviceOrder);
    return jsonAnswer(serviceOrder);
}

} // namespace

void registerServiceChecklistAnswersArea(Operations& operations)
{
    operations.add(QStringLiteral("updateServiceOrderChecklistAnswer"), updateServiceOrderChecklistAnswer);
}

} // namespace tallyra::standin
