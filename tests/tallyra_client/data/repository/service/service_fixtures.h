/*
 * Builds the JSON bodies that repository tests hand out as the backend's responses. fixture()
 * loads a stored document, the record helpers pick single entries out of it, and dumped() turns
 * the result into response bytes. The same record can go out bare, as the answer to a single read
 * or write, or wrapped by onePage() or numberedPage() as a list, so both forms stay in step with
 * one stored document. The empty page, the PDF and the empty body are written out here instead.
 */
#pragma once

// The answers of the workshop's repository tests, from the hand-written fixtures.

#include <QByteArray>
#include <string>

#include "support/repository_cases.h"
#include "support/wire_fixtures.h"

namespace tallyra::test::service {

inline api::Json fixture(const std::string& area, const std::string& name) { return loadWireFixture(area, name); }

inline QByteArray dumped(const api::Json& json) { return QByteArray::fromStdString(json.dump()); }

// One page of a paged list: count copies of item, numbered from first (its uid key gets the
// number appended), with the total the backend claims.
inline api::Json numberedPage(const api::Json& item, const std::string& uidKey, int first, int count, qint64 totalCount,
                              qint64 pageNumber, qint64 pageSize)
{
    api::Json items = api::Json::array();
    for (int i = 0; i < count; ++i) {
        api::Json copy = item;
        // uidKey must name a text value that item already has, because the number is appended to
        // it: "so-1" with first 50 and count 2 gives "so-1-50" and "so-1-51". Passing the record
        // count of the earlier pages as first keeps the uids running on across pages.
        copy[uidKey] = item[uidKey].get<std::string>() + "-" + std::to_string(first + i);
        items.push_back(std::move(copy));
    }
    // The paging values are not checked against count, so a page can hold 0 items and still claim
    // a total of 400.
    return {{"items", std::move(items)},
            {"paging", {{"pageNumber", pageNumber}, {"pageSize", pageSize}, {"totalCount", totalCount}}}};
}

inline api::Json caseRecord() { return fixture("service", "service_order.json"); }
inline api::Json eventRecord() { return fixture("service", "event_page.json")["items"][0]; }
inline api::Json shipmentRecord() { return fixture("service", "shipment.json"); }
// Entries differ in shape by key: "jobType" is one record, while "assignees" already has its own
// "items" list, so only the single records need onePage() around them.
inline api::Json configuration(const char* key) { return fixture("service_models", "configuration.json")[key]; }
inline api::Json records(const char* key) { return fixture("service_models", "records.json")[key]; }

inline QByteArray caseAnswer() { return dumped(caseRecord()); }
inline QByteArray casePage() { return dumped(onePage(api::Json::array({caseRecord()}))); }
inline QByteArray eventAnswer() { return dumped(eventRecord()); }
inline QByteArray eventPage() { return dumped(fixture("service", "event_page.json")); }
inline QByteArray notificationPage() { return dumped(fixture("notifications", "notifications_page.json")); }
inline QByteArray notificationAnswer()
{
    return dumped(fixture("notifications", "notifications_page.json")["items"][0]);
}
inline QByteArray orderPage() { return dumped(onePage(api::Json::array({fixture("orders", "order.json")}))); }
inline QByteArray salesOrderAnswer() { return dumped(api::Json{{"salesOrder", fixture("orders", "order.json")}}); }
inline QByteArray linkPage() { return dumped(records("links")); }
inline QByteArray secretPage() { return dumped(records("secrets")); }
inline QByteArray secretAnswer() { return dumped(records("secrets")["items"][0]); }
inline QByteArray revealAnswer() { return dumped(records("secretReveal")); }
inline QByteArray termsPage() { return dumped(records("termsAcceptances")); }
inline QByteArray termsAnswer() { return dumped(records("termsAcceptances")["items"][0]); }
inline QByteArray signingAnswer() { return dumped(records("signingSession")); }
inline QByteArray shipmentAnswer() { return dumped(shipmentRecord()); }
inline QByteArray shipmentPage() { return dumped(onePage(api::Json::array({shipmentRecord()}))); }
inline QByteArray receiveAnswer() { return dumped(fixture("service", "shipment_receive_result.json")); }
inline QByteArray orderShipmentPage() { return dumped(fixture("service", "order_shipment_page.json")); }
inline QByteArray inboxPage() { return dumped(fixture("service_models", "inbox.json")); }
inline QByteArray inboxAnswer() { return dumped(fixture("service_models", "inbox.json")["items"][0]); }
inline QByteArray savedListAnswer() { return dumped(fixture("service", "saved_list.json")); }
inline QByteArray savedListPage() { return dumped(onePage(api::Json::array({fixture("service", "saved_list.json")}))); }
inline QByteArray intakeFormAnswer() { return dumped(fixture("service", "intake_form.json")); }
inline QByteArray configPage(const char* key) { return dumped(onePage(api::Json::array({configuration(key)}))); }
inline QByteArray configAnswer(const char* key) { return dumped(configuration(key)); }
inline QByteArray emptyPage() { return R"({"items":[],"paging":{"pageNumber":1,"pageSize":100,"totalCount":0}})"; }
inline QByteArray pdfAnswer()
{
    // The content stays Base64 text inside the JSON, and the test compares it in that form.
    return R"({"content":"JVBERi0xLjQK","contentType":"application/pdf","filename":"SO-1001.pdf"})";
}
inline QByteArray noAnswer() { return {}; }

} // namespace tallyra::test::service
