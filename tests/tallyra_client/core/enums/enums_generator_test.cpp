/*
 * Runs the real generator program on small fixture tables and checks what it writes and how it
 * ends. One helper starts the process, waits, and brings exit code, error output and both
 * generated files back as strings, so the tests need no files of their own. One test looks for
 * exact pieces of generated code, the other for the refusal of faulty tables.
 */
#include <gtest/gtest.h>

#include "support/test_paths.h"
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// The exit code starts at -1, which neither test accepts, so a run that did not end normally
// cannot pass for a success or a refusal.
struct GeneratorRun {
    int exitCode = -1;
    QString err;
    QString header;
    QString source;
};

GeneratorRun generate(const char* table)
{
    const QString dir = (QString::fromUtf8(tallyra::test::fixturesDir()) + QStringLiteral("/enums/generator/"));
    // The directory is deleted when this object goes out of scope, so both files must be read into
    // the result before the function returns.
    QTemporaryDir out;
    QProcess p;
    // The arguments go by position: API description, output directory, table. The table's base
    // name also names the output, so "ok" gives ok.h and ok.cpp.
    p.start(
        (QString::fromUtf8(tallyra::test::binaryDir()) + QStringLiteral("/tallyra_client/tallyra_enums_gen")),
        {dir + QStringLiteral("api.yaml"), out.path(), dir + QString::fromLatin1(table) + QStringLiteral(".table")});
    p.waitForFinished(30000);
    GeneratorRun r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.err = QString::fromUtf8(p.readAllStandardError());
    // A file that was not written reads as an empty string, which lets a refused table return
    // normally and leaves the verdict to the exit code and the error text.
    auto read = [&](const char* ext) {
        QFile f(out.path() + u'/' + QString::fromLatin1(table) + QString::fromLatin1(ext));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    r.header = read(".h");
    r.source = read(".cpp");
    return r;
}

} // namespace

TEST(EnumsGenerator, WritesEnumerationsAndConversionsByName)
{
    const GeneratorRun r = generate("ok");
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Compared as exact text, with line breaks and indentation, so a change of the generator's
    // layout has to be followed here. One client enumeration can be read from two wire
    // enumerations, which gives two overloads of toClientEnum.
    const QString expectedInHeader[] = {
        QStringLiteral(
            "enum class StateENUM {\n    unknown,\n    open,\n    new_,\n    none,\n    shut,\n    local,\n};"),
        QStringLiteral("api::StateENUM toTallyraCoreEnum(StateENUM member);"),
        QStringLiteral("StateENUM toClientEnum(api::StateENUM member);"),
        QStringLiteral("StateENUM toClientEnum(api::OtherStateENUM member);"),
        QStringLiteral("bool isOpen(StateENUM member);"),
        QStringLiteral("const QList<StateENUM>& picked();"),
        QStringLiteral("enum class ViewENUM {\n    list,\n    week,\n};"),
    };
    for (const QString& s : expectedInHeader)
        EXPECT_TRUE(r.header.contains(s)) << s.toStdString() << "\n" << r.header.toStdString();
    // The member shut shows both directions: api::StateENUM has no such member, so it is sent as
    // swaggerGeneratedUnknown, but it is read from api::OtherStateENUM::shut. The wire member gone
    // has no client member and becomes unknown.
    const QString expectedInSource[] = {
        // by name, "$new" and "new" being one name, the client's none being the wire's $null
        QStringLiteral("case StateENUM::new_: return api::StateENUM::new_;"),
        QStringLiteral("case StateENUM::none: return api::StateENUM::null_;"),
        QStringLiteral("case StateENUM::shut: return api::StateENUM::swaggerGeneratedUnknown;"),
        QStringLiteral("case StateENUM::local: return api::StateENUM::swaggerGeneratedUnknown;"),
        QStringLiteral("case api::StateENUM::gone: return StateENUM::unknown;"),
        QStringLiteral("case api::OtherStateENUM::shut: return StateENUM::shut;"),
        QStringLiteral("case StateENUM::open: return l.orderStateOpen();"),
        QStringLiteral("case StateENUM::new_: return QStringLiteral(\"Fresh\");"),
        QStringLiteral("case StateENUM::none: return QStringLiteral(\"none\");"),
        QStringLiteral("case StateENUM::shut: return l.unknown();"),
        QStringLiteral("case StateENUM::new_: return QStringLiteral(\"$new\");"),
        QStringLiteral("members{StateENUM::open, StateENUM::new_, StateENUM::none, StateENUM::shut, StateENUM::local}"),
        QStringLiteral("members{StateENUM::shut, StateENUM::open}"),
    };
    for (const QString& s : expectedInSource)
        EXPECT_TRUE(r.source.contains(s)) << s.toStdString();
    // A twin not yet in the API description gives no conversions, and says so.
    EXPECT_TRUE(r.err.contains(QStringLiteral("LaterENUM has no wire twin NotYetThereENUM"))) << r.err.toStdString();
    // Even a declaration that only mentions the absent type would keep the header from compiling.
    EXPECT_FALSE(r.header.contains(QStringLiteral("NotYetThereENUM")));
}

TEST(EnumsGenerator, RefusesFaultyTables)
{
    struct Case {
        const char* table;
        const char* error;
    } cases[] = {
        {"missing_member", "member closed of StateENUM has no wire member \"closed\""},
        {"unknown_list_member", "validValues of StateENUM names no member shut"},
        {"bad_label", "label \"not-a-key\" is neither"},
        {"twice", "StateENUM has open twice"},
    };
    for (const Case& c : cases) {
        const GeneratorRun r = generate(c.table);
        // Exactly 1, not just any failure: a crash is turned into -1 by the helper and must not
        // count as a refusal.
        EXPECT_EQ(r.exitCode, 1) << c.table;
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(c.error))) << c.table << ": " << r.err.toStdString();
    }
}
