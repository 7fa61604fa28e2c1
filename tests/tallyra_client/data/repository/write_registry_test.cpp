// The registry of writes against the API description and the calls of the client: every operation
// the client calls that changes state has one row, every POST that only reads is listed as such,
// and docs/writes.md shows the registry as it stands.

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <yaml-cpp/yaml.h>

#include "data/repository/write_registry.h"
#include "support/test_paths.h"

using namespace tallyra;

namespace {

// What the checks need of an operation in the API description. It is looked up by operation id, so
// the id itself is not held here.
struct DescribedOperation {
    QString method;
    // The request body's keys, the schema's own and those of its allOf parts.
    QSet<QString> bodyKeys;
};

// Gathers the keys of a schema by recursion through references, array items and allOf parts. The
// schemas of the properties themselves are not entered, so nested keys are left out and a type
// that refers to itself in a property causes no endless recursion.
void addSchemaKeys(const YAML::Node& schemas, const YAML::Node& schema, QSet<QString>& keys)
{
    if (!schema || !schema.IsMap())
        return;
    if (schema["$ref"]) {
        // The name is what follows the last slash: "#/components/schemas/Till" looks up "Till". A
        // schema that is a reference is taken as that alone, and keys beside it are not read.
        const std::string ref = schema["$ref"].as<std::string>();
        addSchemaKeys(schemas, schemas[ref.substr(ref.rfind('/') + 1)], keys);
        return;
    }
    if (schema["items"])
        addSchemaKeys(schemas, schema["items"], keys);
    // A schema without allOf or properties gives an empty loop, so neither needs a check first.
    for (const auto& part : schema["allOf"])
        addSchemaKeys(schemas, part, keys);
    for (const auto& p : schema["properties"])
        keys.insert(QString::fromStdString(p.first.as<std::string>()));
}

QHash<QString, DescribedOperation> describedOperations()
{
    const YAML::Node root = YAML::LoadFile(std::string(test::sourceDir()) + "/tallyra_api/apispec/tallyra-core.yaml");
    const YAML::Node schemas = root["components"]["schemas"];
    QHash<QString, DescribedOperation> out;
    for (const auto& path : root["paths"]) {
        for (const auto& entry : path.second) {
            // The description writes methods in lower case, while the checks below compare with
            // "GET" and "POST".
            const QString method = QString::fromStdString(entry.first.as<std::string>()).toUpper();
            // A path can also hold entries that are no operations, such as shared parameters.
            // Those have no operationId and are passed over.
            if (!entry.second.IsMap() || !entry.second["operationId"])
                continue;
            DescribedOperation op{method, {}};
            // Keys of all content types of the body end up in one set.
            if (const YAML::Node body = entry.second["requestBody"]; body && body["content"])
                for (const auto& content : body["content"])
                    addSchemaKeys(schemas, content.second["schema"], op.bodyKeys);
            out.insert(QString::fromStdString(entry.second["operationId"].as<std::string>()), op);
        }
    }
    return out;
}

// A file that can't be opened reads as empty text. A scan then finds nothing in it, and the check
// of the docs page fails on its missing markers.
QString readText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// The operations of the description that the client's sources call on an API class: as a member
// pointer (Api::name) or through a pointer to one (api->name(, coreApi->name().
QSet<QString> calledOperations(const QHash<QString, DescribedOperation>& described)
{
    // The pattern looks at the text alone, not at types. Both "coreApi->getTill(" and
    // "&api::CoreApi::getTill" give "getTill".
    static const QRegularExpression call(QStringLiteral(R"((?:Api::|[aA]pi(?:\(\))?->)(\w+))"));
    QSet<QString> out;
    QDirIterator it(QString::fromUtf8(test::sourceDir()) + QStringLiteral("/tallyra_client"),
                    {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString text = readText(it.next());
        for (auto m = call.globalMatch(text); m.hasNext();) {
            const QString name = m.next().captured(1);
            // The pattern also catches members that are no operations, so only names known to the
            // description are kept.
            if (described.contains(name))
                out.insert(name);
        }
    }
    return out;
}

// An id that is not described has an empty method here, so it counts as a read only if it is
// listed as a POST that reads.
bool isRead(const QHash<QString, DescribedOperation>& described, const QString& operationId)
{
    return described.value(operationId).method == u"GET" || isPostRead(operationId);
}

// The order of the members matters: the scan for calls filters by the described operations, which
// must be loaded first. Both are built anew for each test of the fixture.
class WriteRegistry : public ::testing::Test {
protected:
    QHash<QString, DescribedOperation> described = describedOperations();
    QSet<QString> called = calledOperations(described);
};

TEST_F(WriteRegistry, HasARowForEveryStateChangingOperationTheClientCalls)
{
    // Without this lower bound, a scan that found nothing would let the loop below pass without
    // checking a single operation.
    ASSERT_GT(called.size(), 200) << "the scan of the client's sources found the calls";
    QStringList missing;
    QStringList twice;
    for (const QString& id : called) {
        if (described.value(id).method == u"GET")
            continue;
        // A called operation that is no GET must be in exactly one of the two lists. In neither it
        // is missing, and in both its meaning is contradictory.
        const bool written = writeRowOf(id) != nullptr;
        const bool read = isPostRead(id);
        if (!written && !read)
            missing << described.value(id).method + u' ' + id;
        if (written && read)
            twice << id;
    }
    // A set has no fixed order, so the names are sorted to keep the message the same from run to
    // run.
    missing.sort();
    EXPECT_TRUE(missing.isEmpty()) << "writes without a row: " << missing.join(u", ").toStdString();
    EXPECT_TRUE(twice.isEmpty()) << "both a write and a read: " << twice.join(u", ").toStdString();
}

// The opposite direction of the test above: it starts from the registry's rows and looks for each
// in the description and in the client's calls, so a row left behind by a removed call is found.
TEST_F(WriteRegistry, NamesOnlyOperationsTheClientCallsWithTheirKeys)
{
    QSet<QString> seen;
    for (const WriteRow& row : writeRows()) {
        const QString id = QString::fromLatin1(row.operationId);
        SCOPED_TRACE(id.toStdString());
        EXPECT_FALSE(seen.contains(id)) << "one row per write";
        seen.insert(id);
        // The checks after this rely on the described operation, so an undescribed id ends the
        // whole test rather than only this row.
        ASSERT_TRUE(described.contains(id)) << "not in the API description";
        EXPECT_NE(described.value(id).method, u"GET");
        EXPECT_TRUE(called.contains(id)) << "the client never calls it";
        EXPECT_FALSE(QString::fromLatin1(row.area).isEmpty());
        EXPECT_FALSE(QString::fromLatin1(row.told).isEmpty());
        const QString uidKey = QString::fromLatin1(row.uidKey);
        // For the uid way the key has to be one that the request body really has. The other ways
        // must leave it empty.
        if (row.way == WriteWay::uid)
            EXPECT_TRUE(described.value(id).bodyKeys.contains(uidKey))
                << "the body has no key " << uidKey.toStdString();
        else
            EXPECT_TRUE(uidKey.isEmpty()) << "a uid key only for the uid way";
        // The read that tells whether a write landed is required for the uid way and optional for
        // the others. Where it is named, it has to be a read in the description and also be called
        // by the client.
        const QString landedBy = QString::fromLatin1(row.landedBy);
        if (row.way == WriteWay::uid)
            EXPECT_FALSE(landedBy.isEmpty()) << "a uid is read back";
        if (!landedBy.isEmpty()) {
            EXPECT_TRUE(described.contains(landedBy) && isRead(described, landedBy))
                << landedBy.toStdString() << " is no read of the description";
            EXPECT_TRUE(called.contains(landedBy)) << landedBy.toStdString() << " is never called";
        }
    }
    for (const PostRead& read : postReads()) {
        const QString id = QString::fromLatin1(read.operationId);
        SCOPED_TRACE(id.toStdString());
        EXPECT_EQ(described.value(id).method, u"POST");
        EXPECT_TRUE(called.contains(id)) << "the client never calls it";
    }
}

// Every write of the signed-in user's API that a repository calls goes through a write wrapper
// named by its own operation id, so its unknown outcome is told as a lost answer.
TEST_F(WriteRegistry, RepositoriesSendEveryWriteThroughTheWriteWrapper)
{
    // The two ways in which a repository can reach an operation: as a member pointer handed to a
    // helper, or as a direct call through a pointer.
    static const QRegularExpression memberCall(QStringLiteral(R"(&api::CoreApi::(\w+))"));
    static const QRegularExpression pointerCall(QStringLiteral(R"((?:coreApi|m_api|api)->(\w+)\()"));
    // Finds the operation id given as the wrapper's first argument. Template arguments and a line
    // break may stand in between, so asWrite<void>("openCashdrawer" gives "openCashdrawer".
    static const QRegularExpression wrapped(
        QStringLiteral(R"re(\b(?:writeApi|sendWrite|guardedWrite|asWrite)\b[^"(;]*\(\s*"(\w+)")re"));
    // Finds an id followed directly by a member pointer. The two names are captured apart so that
    // they can be compared below.
    static const QRegularExpression named(QStringLiteral(R"re("(\w+)",\s*&api::CoreApi::(\w+))re"));
    QStringList unwrapped;
    QStringList misnamed;
    // Takes the .cpp files of this directory itself and does not go into subdirectories.
    QDirIterator it(QString::fromUtf8(test::sourceDir()) + QStringLiteral("/tallyra_client/data/repository"),
                    {QStringLiteral("*.cpp")}, QDir::Files);
    int files = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        const QString text = readText(path);
        ++files;
        QSet<QString> wrappedHere;
        // The wrapped names of the whole file are gathered before its calls are looked at, so it
        // doesn't matter which of the two stands first in the text.
        for (auto m = wrapped.globalMatch(text); m.hasNext();)
            wrappedHere.insert(m.next().captured(1));
        for (const QRegularExpression* call : {&memberCall, &pointerCall})
            for (auto m = call->globalMatch(text); m.hasNext();) {
                const QString id = m.next().captured(1);
                // An operation without a row in the registry is not treated as a write here and
                // needs no wrapper.
                if (writeRowOf(id) && !wrappedHere.contains(id))
                    unwrapped << QFileInfo(path).fileName() + u':' + id;
            }
        for (auto m = named.globalMatch(text); m.hasNext();) {
            const auto found = m.next();
            if (found.captured(1) != found.captured(2))
                misnamed << found.captured(1) + u'/' + found.captured(2);
        }
    }
    // Guards against a wrong directory, where empty lists would otherwise look like success.
    ASSERT_GT(files, 40);
    EXPECT_TRUE(unwrapped.isEmpty()) << "writes sent without the write wrapper: "
                                     << unwrapped.join(u", ").toStdString();
    EXPECT_TRUE(misnamed.isEmpty()) << "a wrapper named for another operation: " << misnamed.join(u", ").toStdString();
}

// Being in the registry and being safe to send again are separate answers. A guarded write has a
// row but is not safe, a POST that reads has no row but is safe, and an unknown id is neither.
TEST(WriteRegistryLookup, TellsWhatMaySafelyBeSentAgain)
{
    struct Case {
        const char* operationId;
        bool known;
        bool safe;
    };
    const Case cases[] = {
        {"createOrderSettlement", true, true}, // uid
        {"updateCustomer", true, true},        // read-back
        {"printOrderReceipt", true, false},    // guard
        {"searchCustomers", false, true},      // a POST that reads
        {"noSuchOperation", false, false},     // unknown
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operationId);
        EXPECT_EQ(writeRowOf(QString::fromLatin1(c.operationId)) != nullptr, c.known);
        EXPECT_EQ(sendsAgainSafely(QString::fromLatin1(c.operationId)), c.safe);
    }
}

// The table of docs/writes.md as the registry gives it.
QString expectedDocsTable()
{
    // This text is compared character by character with the docs page, so a change of a heading, a
    // space or a line break here means changing the page too.
    QString out = QStringLiteral("| Area | Write | Way | Read that tells | After an unknown outcome |\n"
                                 "|---|---|---|---|---|\n");
    for (const WriteRow& row : writeRows()) {
        QString way = QString::fromLatin1(writeWayName(row.way));
        // The uid way also shows the body key that carries the uid, in backticks after the name of
        // the way.
        if (row.way == WriteWay::uid)
            way += QStringLiteral(" `%1`").arg(QString::fromLatin1(row.uidKey));
        const QString landedBy = QString::fromLatin1(row.landedBy);
        // All five values go into one arg() call, which fills them in together. In a chain of
        // calls, a "%2" inside an earlier value would be replaced by a later one.
        out +=
            QStringLiteral("| %1 | `%2` | %3 | %4 | %5 |\n")
                .arg(QString::fromLatin1(row.area), QString::fromLatin1(row.operationId), way,
                     landedBy.isEmpty() ? QStringLiteral("none") : u'`' + landedBy + u'`', QString::fromUtf8(row.told));
    }
    out += QStringLiteral("\nPOST operations that only read (they book nothing):\n\n");
    for (const PostRead& read : postReads())
        out +=
            QStringLiteral("- `%1` (%2)\n").arg(QString::fromLatin1(read.operationId), QString::fromLatin1(read.reads));
    return out;
}

TEST(WriteRegistryDocs, WritesPageShowsTheRegistry)
{
    const QString page = readText(QString::fromUtf8(test::sourceDir()) + QStringLiteral("/docs/writes.md"));
    const QString begin = QStringLiteral("<!-- registry -->\n");
    const QString end = QStringLiteral("<!-- end of registry -->");
    const qsizetype from = page.indexOf(begin);
    const qsizetype to = page.indexOf(end);
    // The end marker has to come after the begin marker, or the length taken below would be
    // negative.
    ASSERT_TRUE(from >= 0 && to > from) << "docs/writes.md marks the registry's table";
    // Takes what lies between the markers without the markers themselves. The line break after the
    // first marker belongs to that marker, so it is not part of the table.
    const QString shown = page.mid(from + begin.size(), to - from - begin.size());
    const QString expected = expectedDocsTable();
    // On a difference the expected text is written to the build directory, ready to be put between
    // the markers. The docs page itself is left as it is, and the test fails whether or not the
    // file could be written.
    if (shown != expected) {
        const QString written = QString::fromUtf8(test::binaryDir()) + QStringLiteral("/writes-table.md");
        QFile f(written);
        if (f.open(QIODevice::WriteOnly))
            f.write(expected.toUtf8());
        ADD_FAILURE() << "docs/writes.md differs from the registry; the table as it stands is in "
                      << written.toStdString();
    }
}

} // namespace
