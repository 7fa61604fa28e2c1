/*
 * Checks the logic behind the JSON tree without showing a widget: paths, flattening into rows,
 * search, expansion, highlights and copied text. Most tree tests parse one fixture and run it
 * through flattenJson or collectJsonMatches. A path string is the link between the parts, since
 * matches, recorded expansion and rows all name a node by it. The controller holds the expansion
 * state and the current match, and flattenJson reads it anew on each call, so the order of
 * controller calls within a test matters.
 */
#include <gtest/gtest.h>

#include "app/devtools/http_log_item_open/json_tree_model.h"
#include "app/devtools/http_log_item_open/json_tree_view.h"

using namespace tallyra;

namespace {

// A response body written by hand: nested maps and lists, a key with "." and "%".
const char* kTreeFixture = R"({
  "status": 200,
  "body": {
    "items": [{"name": "Bike", "price": 100}, {"name": "Helmet", "price": null}],
    "a.b%c": {"deep": "Needle"},
    "empty": {},
    "none": [],
    "flag": true,
    "blank": ""
  }
})";

HttpLogValue treeFixture() { return HttpLogValue::parse(kTreeFixture); }

// Keeps the row order, so a comparison checks both which rows are shown and their sequence.
QStringList treePaths(const QList<JsonFlatRow>& rows)
{
    QStringList out;
    for (const auto& r : rows)
        out << r.path;
    return out;
}

TEST(JsonTreePaths, EscapingKeepsComponentsSplittable)
{
    struct PathCase {
        const char* key;
        const char* path;
    };
    // The dot separates components, so a dot in a key is escaped. The percent sign must be escaped
    // too, or the key "%2E" would get the same path as the key ".". A plain "0" stays as it is and
    // looks like a list index.
    const PathCase cases[] = {
        {"plain", "$.plain"}, {"a.b", "$.a%2Eb"}, {"50%", "$.50%25"}, {"%2E", "$.%252E"}, {"0", "$.0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(appendJsonPath(QStringLiteral("$"), QString::fromUtf8(c.key)), QString::fromUtf8(c.path)) << c.key;
}

TEST(JsonTreeFlatten, RowsSummariesAndExpansion)
{
    const HttpLogValue doc = treeFixture();
    JsonViewController controller;
    const QList<JsonFlatRow> rows = flattenJson(doc, controller);
    // The root has no row of its own. The 15 are status and body, then items with 2 elements of 2
    // fields (7), the escaped key with its child (2), and empty, none, flag and blank (4).
    EXPECT_EQ(rows.size(), 15);
    EXPECT_EQ(rows.at(0).path, QStringLiteral("$.status"));
    EXPECT_EQ(rows.at(0).depth, 0);
    EXPECT_EQ(jsonRowText(rows.at(0)), QStringLiteral("status: 200"));
    // The iterator is dereferenced unchecked, so the path given must be one of the rows.
    const auto at = [&](const char* path) {
        return *std::find_if(rows.begin(), rows.end(),
                             [&](const JsonFlatRow& r) { return r.path == QLatin1String(path); });
    };
    EXPECT_EQ(jsonRowText(at("$.body.items")), QStringLiteral("items: [2]"));
    EXPECT_EQ(jsonRowText(at("$.body.none")), QStringLiteral("none: [0]"));
    EXPECT_FALSE(at("$.body.none").expandable);
    EXPECT_EQ(jsonRowText(at("$.body.empty")), QStringLiteral("empty:"));
    EXPECT_EQ(jsonRowText(at("$.body.blank")), QStringLiteral("blank:"));
    EXPECT_EQ(jsonRowText(at("$.body.items.1.price")), QStringLiteral("price: null"));
    EXPECT_EQ(jsonRowText(at("$.body.items.0.name")), QStringLiteral("name: Bike")) << "texts without quotes";
    // Depth counts from 0 at the top-level keys: body 0, items 1, the element 2, name 3.
    EXPECT_EQ(at("$.body.items.0.name").depth, 3);

    // Nodes start out open, so the first toggle closes this one and hides all rows below it.
    controller.togglePath(QStringLiteral("$.body"));
    EXPECT_EQ(treePaths(flattenJson(doc, controller)), (QStringList{"$.status", "$.body"}));
    EXPECT_TRUE(flattenJson(HttpLogValue::object(), controller).isEmpty());
}

TEST(JsonTreeMatches, ScopesCaseAndDocumentOrder)
{
    const HttpLogValue doc = treeFixture();
    struct MatchCase {
        const char* query;
        JsonSearchScope scope;
        bool caseSensitive;
        QStringList paths;
    };
    // Values are searched as shown, so null and true can be found by name. "items" finds nothing
    // among the values because it is a key. With keysOnly, "1" finds the list index 1 but not the
    // price 100.
    const MatchCase cases[] = {
        {"null", JsonSearchScope::valuesOnly, false, {"$.body.items.1.price"}},
        {"true", JsonSearchScope::valuesOnly, false, {"$.body.flag"}},
        {"items", JsonSearchScope::valuesOnly, false, {}},
        {"needle", JsonSearchScope::both, false, {"$.body.a%2Eb%25c.deep"}},
        {"needle", JsonSearchScope::both, true, {}},
        {"1", JsonSearchScope::keysOnly, false, {"$.body.items.1"}},
        {"name", JsonSearchScope::both, false, {"$.body.items.0.name", "$.body.items.1.name"}},
        {"", JsonSearchScope::both, false, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(collectJsonMatches(doc, QString::fromLatin1(c.query), c.scope, c.caseSensitive), c.paths) << c.query;
}

TEST(JsonTreeMatches, ForcedAncestorsWrapAndCollapseDuringASearch)
{
    const HttpLogValue doc = treeFixture();
    JsonViewController controller;
    int scrolls = 0;
    controller.setScrollCallback([&] { ++scrolls; });
    // New matches make the first one current and ask for one scroll.
    controller.setMatches(collectJsonMatches(doc, QStringLiteral("name"), JsonSearchScope::both, false));
    EXPECT_EQ(scrolls, 1);
    // The nodes above a match are forced open, from the root down. The match itself is not, since
    // it is visible once its parent is open.
    EXPECT_TRUE(controller.isForcedOpen(QStringLiteral("$")));
    EXPECT_TRUE(controller.isForcedOpen(QStringLiteral("$.body.items.1")));
    EXPECT_FALSE(controller.isForcedOpen(QStringLiteral("$.body.items.1.name")));
    EXPECT_EQ(controller.currentMatchPath(), QStringLiteral("$.body.items.0.name"));
    controller.prev();
    EXPECT_EQ(controller.currentMatchPath(), QStringLiteral("$.body.items.1.name")) << "from the first to the last";
    controller.next();
    EXPECT_EQ(controller.currentIndex(), 0) << "from the last to the first";
    // Moves to items.1.name, the second match, so that the next step can offer the same path at
    // another index.
    controller.next();

    // The same current match among new matches stays current and does not scroll.
    const int before = scrolls;
    // The current match is carried over by path, not by number: it was index 1 and is index 0 in
    // the new list.
    controller.setMatches({QStringLiteral("$.body.items.1.name")});
    EXPECT_EQ(controller.currentIndex(), 0);
    EXPECT_EQ(scrolls, before);

    // The one match left forces the root, body, items and items.1 open. items.0 and the escaped
    // key are closed, which removes 2 + 1 of the 15 rows and leaves 12.
    controller.collapseAll();
    EXPECT_EQ(treePaths(flattenJson(doc, controller)),
              (QStringList{"$.status", "$.body", "$.body.items", "$.body.items.0", "$.body.items.1",
                           "$.body.items.1.name", "$.body.items.1.price", "$.body.a%2Eb%25c", "$.body.empty",
                           "$.body.none", "$.body.flag", "$.body.blank"}))
        << "only the ways to the matches stay open";

    // A toggle of a forced row shows once the search no longer forces it.
    controller.togglePath(QStringLiteral("$.body"));
    EXPECT_TRUE(controller.isExpanded(QStringLiteral("$.body")));
    // collapseAll had already left body closed. The toggle of the row shown as open also ends in
    // closed, rather than flipping the hidden value to open.
    controller.setMatches({});
    EXPECT_FALSE(controller.isExpanded(QStringLiteral("$.body"))) << "the recorded choice once nothing forces it";
    controller.expandAll();
    EXPECT_TRUE(controller.isExpanded(QStringLiteral("$.body.items.0")));
}

TEST(JsonTreeHighlights, PositionsOfTheShownText)
{
    struct HighlightCase {
        const char* text;
        const char* query;
        bool caseSensitive;
        QList<std::pair<int, int>> ranges;
    };
    // Ranges are start and length, and matches do not overlap: "aa" is found in "aaaa" at 0 and 2,
    // not at 1. Lower-casing "İ" can give two characters, so positions taken from a lowered copy
    // would be shifted; in the text as shown "ist" starts at 9.
    const HighlightCase cases[] = {
        {"Bike bike BIKE", "bike", false, {{0, 4}, {5, 4}, {10, 4}}},
        {"Bike bike BIKE", "bike", true, {{5, 4}}},
        {"aaaa", "aa", false, {{0, 2}, {2, 2}}},
        {"İstanbul ist", "ist", false, {{9, 3}}},
        {"abc", "", false, {}},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const auto ranges = jsonHighlightRanges(text, QString::fromUtf8(c.query), c.caseSensitive);
        EXPECT_EQ(ranges, c.ranges) << c.text;
        for (const auto& [at, len] : ranges)
            EXPECT_LE(at + len, text.size()) << "inside the shown text";
    }
}

TEST(JsonTreeCopy, ValuesAsJsonIndentedByTwo)
{
    // Copied text is valid JSON, so the string keeps the quotes that the row text leaves out.
    EXPECT_EQ(jsonCopyText(HttpLogValue("abc")), QStringLiteral("\"abc\""));
    EXPECT_EQ(jsonCopyText(HttpLogValue()), QStringLiteral("null"));
    EXPECT_EQ(jsonCopyText(HttpLogValue::parse(R"({"a":[1]})")), QStringLiteral("{\n  \"a\": [\n    1\n  ]\n}"));
}

TEST(JsonTreeOptions, EffectiveQueryFollowsTheTarget)
{
    JsonSearchOptionsController options;
    int changes = 0;
    QObject::connect(&options, &JsonSearchOptionsController::changed, [&] { ++changes; });
    options.setQuery(QStringLiteral("x"));
    options.setQuery(QStringLiteral("x"));
    EXPECT_EQ(changes, 1) << "an unchanged value notifies nothing";
    // A search aimed at one panel gives the other an empty query, which by the match rules above
    // finds nothing.
    options.setTarget(JsonSearchTarget::request);
    EXPECT_EQ(options.effectiveQuery(JsonPanel::request), QStringLiteral("x"));
    EXPECT_EQ(options.effectiveQuery(JsonPanel::response), QString());
}

} // namespace
