/*
 * Answers five operations: four keep a user's own lists as rows of a JSON table, and the fifth
 * turns a case search into an xlsx download. A write first settles who is asking, then checks the
 * whole body, and only then touches the table, so a refused request leaves the rows as they were.
 * Refusals leave as thrown Refusal objects, which carry the status and text in place of an answer.
 * The export shares the sort keys with the lists but stores nothing in their table; its workbook
 * passes through a temporary directory.
 */
#include "standin/areas/areas.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>

#include <nlohmann/json.hpp>
#include <xlsxwriter.h>

#include "standin/areas/service_case_criteria.h"
#include "standin/call.h"
#include "standin/paging.h"
#include "standin/server.h"
#include "standin/store.h"

// The signed-in user's saved service lists (table serviceSavedLists) and the spreadsheet export of
// the tenant-wide service order search.
namespace tallyra::standin {

namespace {

const QString kSavedLists = QStringLiteral("serviceSavedLists");

// Gives an empty string for a missing key as well as for a value that is not a string, so callers
// test for emptiness and need no type check of their own.
std::string savedListText(const Json& row, const char* key)
{
    const auto it = row.find(key);
    return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The reference points into the call, so it must not outlive it. Each list operation comes through
// here, directly or by ownSavedList, which makes a missing user a 403 before any row is read.
const StandinUser& savedListUser(const Call& call)
{
    if (!call.user)
        throw Refusal::forbidden(refusalText("Saved lists belong to a signed-in user"));
    return *call.user;
}

// The sort key of a list: only the four the search sorts by.
void refuseSavedListSortKey(const Json& body)
{
    const auto it = body.find("sortBy");
    if (it == body.end())
        return;
    // A value that is not a string, null included, becomes an empty key and is looked up like any
    // other. Only a missing sortBy skips the check.
    const QString key = it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
    if (!serviceCaseSortKeys().contains(key))
        throw Refusal::badRequest(refusalText("sortBy: expected one of %1", serviceCaseSortKeys().join(u", ")));
}

// The flag matters for the name alone: creating needs one, while an update may leave it out. Every
// other field is optional in both cases but must have the right type when given.
void refuseSavedListFields(const Json& body, bool creating)
{
    refuseSavedListSortKey(body);
    if (const auto it = body.find("name"); it != body.end()) {
        // Trimmed before the test, so a name of blanks is refused like an empty one. A null name
        // is refused too, on an update as well.
        if (!it->is_string() || QString::fromStdString(it->get<std::string>()).trimmed().isEmpty())
            throw Refusal::badRequest(refusalText("name: a saved list needs a name"));
    } else if (creating) {
        throw Refusal::badRequest(refusalText("name: a saved list needs a name"));
    }
    if (const auto it = body.find("filters"); it != body.end() && !it->is_object())
        throw Refusal::badRequest(refusalText("filters: expected an object"));
    // Null passes here, unlike for the filters, position and showAsCard. Creating turns it into
    // DESC, and an update leaves the stored direction alone.
    if (const auto it = body.find("sortDirection"); it != body.end() && !it->is_null()) {
        if (!it->is_string() || (*it != "ASC" && *it != "DESC"))
            throw Refusal::badRequest(refusalText("sortDirection: expected ASC or DESC"));
    }
    // Negative integers pass, but a number written with a fraction does not: 3 is accepted and 3.0
    // is refused, since the parser keeps it as a floating-point value.
    if (const auto it = body.find("position"); it != body.end() && !it->is_number_integer())
        throw Refusal::badRequest(refusalText("position: expected an integer"));
    if (const auto it = body.find("showAsCard"); it != body.end() && !it->is_boolean())
        throw Refusal::badRequest(refusalText("showAsCard: expected true or false"));
}

// The user's own list, else 404.
Json& ownSavedList(Call& call)
{
    const StandinUser& user = savedListUser(call);
    // Another user's list gets the same 404 as an unknown uid, so the answer does not tell that
    // the uid is taken. The returned reference is the stored row itself, so writes through it take
    // effect at once.
    Json* row = call.store.table(kSavedLists).find(call.path(QStringLiteral("savedListUid")));
    if (!row || savedListText(*row, "tenantUserUid") != user.tenantUserUid.toStdString())
        throw Refusal::notFound(refusalText("No such saved list"));
    return *row;
}

Answer listServiceSavedLists(Call& call)
{
    const StandinUser& user = savedListUser(call);
    const PageRequest page = PageRequest::read(call.query(), {}, 100);
    QList<Json> lists;
    for (const auto& [uid, row] : call.store.table(kSavedLists).rows())
        if (savedListText(row, "tenantUserUid") == user.tenantUserUid.toStdString())
            lists.append(row);
    // Lower positions come first and equal ones go by creation time, compared as text, which works
    // because createdAt is written in one ISO format. Positions 2, 0, 0 come out as the older 0,
    // the newer 0, then 2. The order is made here because pageOf gets no sort keys.
    std::stable_sort(lists.begin(), lists.end(), [](const Json& a, const Json& b) {
        const qint64 pa = a.value("position", qint64(0));
        const qint64 pb = b.value("position", qint64(0));
        return pa != pb ? pa < pb : savedListText(a, "createdAt") < savedListText(b, "createdAt");
    });
    auto [items, paging] = pageOf(lists, page, SortKeys<Json>{});
    Json answer = {{"items", Json::array()}, {"paging", paging.toJson()}};
    for (const Json& item : items)
        answer["items"].push_back(item);
    return jsonAnswer(answer);
}

Answer createServiceSavedList(Call& call)
{
    const StandinUser& user = savedListUser(call);
    refuseSavedListFields(call.body, true);
    // The uid comes from the body, so a client that repeats a create request meets the duplicate
    // refusal below instead of making a second list.
    const QString uid = QString::fromStdString(savedListText(call.body, "savedListUid"));
    if (uid.isEmpty())
        throw Refusal::badRequest(refusalText("savedListUid: the client makes the uid"));
    Table& table = call.store.table(kSavedLists);
    if (table.contains(uid))
        throw Refusal::duplicateUid(uid);
    // Read once, so that createdAt and lastModifiedAt of a new list are exactly equal.
    const std::string now = call.now().toString(Qt::ISODateWithMs).toStdString();
    Json row = {
        {"savedListUid", uid.toStdString()},
        {"tenantUid", call.store.tenantUid().toStdString()},
        {"tenantUserUid", user.tenantUserUid.toStdString()},
        {"name", QString::fromStdString(savedListText(call.body, "name")).trimmed().toStdString()},
        {"filters", call.body.value("filters", Json::object())},
        {"sortBy", call.body.value("sortBy", std::string("createdAt"))},
        {"sortDirection", call.body.value("sortDirection", Json("DESC"))},
        {"position", call.body.value("position", qint64(0))},
        {"showAsCard", call.body.value("showAsCard", false)},
        {"createdAt", now},
        {"createdBy", user.tenantUserUid.toStdString()},
        {"lastModifiedAt", now},
        {"lastModifiedBy", user.tenantUserUid.toStdString()},
    };
    // The default given to value() above covers only a missing key; a null sent by the client is
    // returned as null and has to be replaced here.
    if (row["sortDirection"].is_null())
        row["sortDirection"] = "DESC";
    return jsonAnswer(table.insertNew(uid, row), 201);
}

Answer updateServiceSavedList(Call& call)
{
    // This is the stored row, not a copy, so the body check must stay ahead of the loop: a refusal
    // after the first assignment would leave the list half changed.
    Json& row = ownSavedList(call);
    refuseSavedListFields(call.body, false);
    // Only these six keys are taken from the body. A uid, owner or creation time sent along is
    // ignored, so an update cannot move a list to another user.
    for (const char* key : {"name", "filters", "sortBy", "sortDirection", "position", "showAsCard"}) {
        const auto it = call.body.find(key);
        if (it == call.body.end() || it->is_null())
            continue;
        row[key] = *it;
    }
    // The loop copies the name as sent, so it is trimmed afterwards: "  Open cases " is stored as
    // "Open cases". Without a name in the body this trims the stored one again, which changes
    // nothing.
    row["name"] = QString::fromStdString(savedListText(row, "name")).trimmed().toStdString();
    row["lastModifiedAt"] = call.now().toString(Qt::ISODateWithMs).toStdString();
    row["lastModifiedBy"] = savedListUser(call).tenantUserUid.toStdString();
    return jsonAnswer(row);
}

Answer deleteServiceSavedList(Call& call)
{
    const Json& row = ownSavedList(call);
    call.store.table(kSavedLists).remove(QString::fromStdString(savedListText(row, "savedListUid")));
    return emptyAnswer(200);
}

// ---- The spreadsheet of a search

std::string exportCellText(const Json& row, const char* key)
{
    // Missing and null values give an empty text, which the sheet leaves as a blank cell. Other
    // values that are not strings are written as JSON, so the number 12 becomes "12" and true
    // becomes "true".
    const auto it = row.find(key);
    if (it == row.end() || it->is_null())
        return std::string();
    if (it->is_string())
        return it->get<std::string>();
    return it->dump();
}

// One sheet: a heading row, then a row per case.
QByteArray serviceOrdersWorkbook(const QList<Json>& cases)
{
    // The directory and the file in it are removed when this object goes out of scope, on a throw
    // as well. The bytes must therefore be read before returning, and the QFile declared later is
    // closed first.
    QTemporaryDir dir;
    if (!dir.isValid())
        throw std::runtime_error("no room for the spreadsheet");
    const QByteArray path = QDir(dir.path()).filePath(QStringLiteral("export.xlsx")).toLocal8Bit();
    lxw_workbook* workbook = workbook_new(path.constData());
    if (!workbook)
        throw std::runtime_error("the spreadsheet could not be made");
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Service orders");
    lxw_format* bold = workbook_add_format(workbook);
    format_set_bold(bold);
    // Heading and row key side by side; both loops below walk this array, so its order is the
    // column order and a new column needs only a new pair.
    const std::pair<const char*, const char*> columns[] = {
        {"Service number", "serviceNumber"},
        {"Title", "title"},
        {"Customer", "customerName"},
        {"Status", "serviceStatusName"},
        {"State", "serviceState"},
        {"Store", "storeUid"},
        {"Created", "createdAt"},
        {"Ready estimate", "readyAtEstimate"},
    };
    lxw_col_t c = 0;
    for (const auto& [heading, key] : columns)
        worksheet_write_string(sheet, 0, c++, heading, bold);
    lxw_row_t r = 1;
    for (const Json& serviceCase : cases) {
        c = 0;
        for (const auto& [heading, key] : columns) {
            const std::string text = exportCellText(serviceCase, key);
            if (!text.empty())
                worksheet_write_string(sheet, r, c, text.c_str(), nullptr);
            // Advances for an empty text too, or the rest of the row would slide left: a case
            // without a customer name keeps column 2 blank and its status in column 3.
            ++c;
        }
        ++r;
    }
    // Closing is what writes the file and frees the workbook with its sheet and format, so it must
    // come before the file is opened for reading, and none of the three pointers may be used
    // afterwards.
    if (workbook_close(workbook) != LXW_NO_ERROR)
        throw std::runtime_error("the spreadsheet could not be written");
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("the spreadsheet could not be read back");
    return file.readAll();
}

Answer searchForServiceOrdersInAllStoresAsExcel(Call& call)
{
    refuseWithoutServiceSearchPermission(call);
    const std::optional<QString> sortBy = call.query().value(QStringLiteral("sortBy"));
    const std::optional<QString> direction = call.query().value(QStringLiteral("sortDirection"));
    if (sortBy && !serviceCaseSortKeys().contains(*sortBy))
        throw Refusal::badRequest(refusalText("sortBy: expected one of %1", serviceCaseSortKeys().join(u", ")));
    if (direction && *direction != QLatin1String("ASC") && *direction != QLatin1String("DESC"))
        throw Refusal::badRequest(refusalText("sortDirection: expected ASC or DESC"));
    // Descending unless ASC is asked for, so a missing direction means newest or highest first,
    // matching the DESC default of a saved list.
    const QList<Json> cases = searchServiceCases(call, call.body, sortBy, direction != QStringLiteral("ASC"));
    const qint64 limit = call.server.options().serviceExportLimit;
    // Checked before the workbook is built. The limit itself is allowed: with a limit of 500, 500
    // cases give a file and 501 give the refusal.
    if (cases.size() > limit)
        throw Refusal::unprocessable(QStringLiteral("ErrServiceOrderExportTooLarge"),
                                     refusalText("One file holds at most %1 service orders", limit));
    Answer answer;
    answer.body = serviceOrdersWorkbook(cases);
    answer.contentType = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
    const QByteArray day = call.now().toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
    // The name is given twice: quoted for clients that read the plain form, and as filename*,
    // where the value is percent-encoded and the space has to be %20.
    answer.headers.append(
        {"Content-Disposition",
         "attachment; filename=\"Serviceordrer " + day + ".xlsx\"; filename*=UTF-8''Serviceordrer%20" + day + ".xlsx"});
    return answer;
}

} // namespace

// The handlers are in the unnamed namespace, so other files reach them only through the names
// registered here.
void registerServiceSavedListsArea(Operations& operations)
{
    operations.add(QStringLiteral("listServiceSavedLists"), listServiceSavedLists);
    operations.add(QStringLiteral("createServiceSavedList"), createServiceSavedList);
    operations.add(QStringLiteral("updateServiceSavedList"), updateServiceSavedList);
    operations.add(QStringLiteral("deleteServiceSavedList"), deleteServiceSavedList);
    operations.addReading(QStringLiteral("searchForServiceOrdersInAllStoresAsExcel"),
                          searchForServiceOrdersInAllStoresAsExcel);
}

} // namespace tallyra::standin
