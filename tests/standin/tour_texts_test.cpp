#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include "standin/server.h"
#include "support/standin_sign_in.h"
#include "support/test_paths.h"

using tallyra::standin::StandinServer;

// The README and the tours under docs/ name device codes, users, PINs, barcodes and the screen's
// labels; each must be what the demo data and the Norwegian catalogue hold, so a tour cannot drift
// from the product.
namespace {

// EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value. A
// file that cannot be opened records a failure and yields an empty text, and the calling test goes
// on.
QString textOfFile(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(file.readAll());
}

QString sourcePath(const QString& relative)
{
    return QString::fromUtf8(tallyra::test::sourceDir()) + QLatin1Char('/') + relative;
}

// The README and every tour.
QList<QPair<QString, QString>> tourDocuments()
{
    // Each pair holds the name to show in failures and the text. Tours are found by file name and
    // sorted, so a new docs/tour-*.md is checked without a change here.
    QList<QPair<QString, QString>> docs{{QStringLiteral("README.md"), textOfFile(sourcePath("README.md"))}};
    const QDir dir(sourcePath("docs"));
    for (const QString& name : dir.entryList({QStringLiteral("tour-*.md")}, QDir::Files, QDir::Name))
        docs.append({QStringLiteral("docs/") + name, textOfFile(dir.filePath(name))});
    return docs;
}

QJsonDocument demoFile(const QString& name)
{
    QFile file(QStringLiteral(":/standin/demo/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return QJsonDocument::fromJson(file.readAll());
}

// Gathers string values at every depth. Object keys, numbers, booleans and null are passed over,
// so a value written as a JSON number is not found.
void collectStrings(const QJsonValue& v, QSet<QString>& out)
{
    if (v.isString())
        out.insert(v.toString());
    else if (v.isArray())
        for (const auto& e : v.toArray())
            collectStrings(e, out);
    else if (v.isObject())
        for (const auto& e : v.toObject())
            collectStrings(e, out);
}

// Every text of every demo file.
QSet<QString> demoStrings()
{
    QSet<QString> out;
    for (const QString& name : QDir(QStringLiteral(":/standin/demo")).entryList({QStringLiteral("*.json")}))
        collectStrings(
            demoFile(name).isArray() ? QJsonValue(demoFile(name).array()) : QJsonValue(demoFile(name).object()), out);
    return out;
}

// The Norwegian texts of the catalogue, with their arguments left as they are.
QSet<QString> norwegianTexts()
{
    QSet<QString> out;
    const QString text = textOfFile(sourcePath("tallyra_client/l10n/messages/nb.msg"));
    // Matches one "key = text" line, where the key may carry an argument list: both "total = Sum"
    // and "total(amount) = Sum" give "Sum". MultilineOption lets ^ and $ match at each line
    // instead of only at the ends of the file.
    static const QRegularExpression line(QStringLiteral("^[A-Za-z0-9_]+(?:\\([^)]*\\))? = (.*)$"),
                                         QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(text); it.hasNext();)
        out.insert(it.next().captured(1).trimmed());
    return out;
}

struct DemoUser {
    QString code;
    QString pin;
    QString name;
};

QList<DemoUser> demoUsers()
{
    QList<DemoUser> users;
    for (const auto& v : demoFile(QStringLiteral("users.json")).array()) {
        const QJsonObject u = v.toObject();
        // A missing or non-string field reads as an empty string, so codes and PINs must be JSON
        // strings to be matched.
        users.append({u.value("userCode").toString(), u.value("pin").toString(),
                      u.value("firstname").toString() + QLatin1Char(' ') + u.value("lastname").toString()});
    }
    return users;
}

class TourTexts : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so devices linked and users signed in by one
    // test are not there in the next.
    StandinServer server{StandinServer::Options{}};
};

} // namespace

TEST_F(TourTexts, EveryDeviceCodeOfATourLinksAPc)
{
    // Matches four or more capitals followed directly by two or more digits, in backticks:
    // `DEMO1234` is taken, `DEMO-1234` is not.
    static const QRegularExpression code(QStringLiteral("`([A-Z]{4,}[0-9]{2,})`"));
    int seen = 0;
    for (const auto& [name, text] : tourDocuments())
        for (auto it = code.globalMatch(text); it.hasNext();) {
            const QString c = it.next().captured(1);
            ++seen;
            // "Bearer " alone is seven characters long and would fail here.
            EXPECT_GT(tallyra::test::standinDeviceToken(server, c).size(), 7)
                << name.toStdString() << ": " << c.toStdString();
        }
    EXPECT_GE(seen, 3);
}

TEST_F(TourTexts, EveryUserAndPinOfATourSignsIn)
{
    const QList<DemoUser> users = demoUsers();
    // One linked device serves all the sign-ins below.
    const QByteArray device = tallyra::test::standinDeviceToken(server, QStringLiteral("DEMO1234"));
    // Both patterns are case-sensitive and need the word right before the backticked number: "user
    // `1001`" is checked, "User `1001`" is not.
    static const QRegularExpression userRef(QStringLiteral("user `([0-9]+)`"));
    static const QRegularExpression pinRef(QStringLiteral("PIN `([0-9]+)`"));
    int pins = 0;
    for (const auto& [name, text] : tourDocuments())
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            for (auto it = userRef.globalMatch(line); it.hasNext();) {
                const QString c = it.next().captured(1);
                EXPECT_TRUE(std::any_of(users.begin(), users.end(), [&](const DemoUser& u) { return u.code == c; }))
                    << name.toStdString() << ": no demo user " << c.toStdString();
            }
            // A PIN belongs to the user the same line names, by code or by name.
            for (auto it = pinRef.globalMatch(line); it.hasNext();) {
                const QString pin = it.next().captured(1);
                ++pins;
                // Matching on the line as well as the PIN tells users with equal PINs apart. The
                // backticks around the code keep 1001 from being found inside a longer number such
                // as `11001`.
                const auto owner = std::find_if(users.begin(), users.end(), [&](const DemoUser& u) {
                    return u.pin == pin
                        && (line.contains(QLatin1Char('`') + u.code + QLatin1Char('`')) || line.contains(u.name));
                });
                // Must be an ASSERT: owner is dereferenced below, which the end iterator does not
                // allow.
                ASSERT_NE(owner, users.end()) << name.toStdString() << ": PIN " << pin.toStdString()
                                              << " is no PIN of a user its line names: " << line.toStdString();
                const auto signedIn =
                    server.answer("POST", QStringLiteral("/account"), device,
                                  QJsonDocument(QJsonObject{{"userCode", owner->code}, {"password", pin}})
                                      .toJson(QJsonDocument::Compact));
                EXPECT_EQ(signedIn.status, 200) << owner->code.toStdString();
            }
        }
    EXPECT_GE(pins, 2);
}

TEST_F(TourTexts, EveryBarcodeOfATourIsInTheDemoCatalogue)
{
    const QSet<QString> strings = demoStrings();
    // The backticks on both sides make it exactly 13 digits; a number of 12 or 14 is not taken as
    // a barcode.
    static const QRegularExpression ean(QStringLiteral("`([0-9]{13})`"));
    int seen = 0;
    for (const auto& [name, text] : tourDocuments())
        for (auto it = ean.globalMatch(text); it.hasNext();) {
            const QString c = it.next().captured(1);
            ++seen;
            EXPECT_TRUE(strings.contains(c)) << name.toStdString() << ": " << c.toStdString();
        }
    EXPECT_GE(seen, 2);
}

TEST_F(TourTexts, EveryQuotedLabelIsACatalogueTextOrADemoName)
{
    // A label must equal a whole text of either set. Quoting part of a message fails, and so does
    // a message with its argument filled in, because the catalogue keeps the argument's notation.
    const QSet<QString> texts = norwegianTexts() + demoStrings();
    // Leaving line breaks out of the label keeps a stray quotation mark from pairing with one on a
    // later line.
    static const QRegularExpression quoted(QStringLiteral("\"([^\"\\n]+)\""));
    int seen = 0;
    for (const auto& [name, text] : tourDocuments())
        for (auto it = quoted.globalMatch(text); it.hasNext();) {
            const QString label = it.next().captured(1);
            ++seen;
            EXPECT_TRUE(texts.contains(label)) << name.toStdString() << ": \"" << label.toStdString() << "\"";
        }
    EXPECT_GE(seen, 8);
}

// The stand-in README's table of users names each user's code, password, PIN, name and the stores
// the user may work in, as users.json has them (its remarks in parentheses aside).
TEST_F(TourTexts, TheStandinReadmesUsersAreTheDemosUsers)
{
    // users.json refers to stores by storeUid while the README gives their names, so this map
    // translates between them.
    QHash<QString, QString> storeNames;
    for (const auto& v : demoFile(QStringLiteral("stores.json")).array()) {
        const QJsonObject store = v.toObject().value("store").toObject();
        storeNames.insert(store.value("storeUid").toString(), store.value("name").toString());
    }
    QHash<QString, QJsonObject> users;
    for (const auto& v : demoFile(QStringLiteral("users.json")).array())
        users.insert(v.toObject().value("userCode").toString(), v.toObject());
    // The row "| 1001 | demo1001 | 1111 | First Last (remark) | Store A (remark), Store B |" gives
    // 1001, demo1001, 1111, "First Last" and "Store A (remark), Store B". Heading and separator
    // rows drop out because the first cell must be digits.
    static const QRegularExpression row(
        QStringLiteral("^\\| ([0-9]+) \\| ([^|]+) \\| ([0-9]+) \\| ([^|(]+?)(?: \\([^)]*\\))? \\| (.+) \\|$"),
        QRegularExpression::MultilineOption);
    int seen = 0;
    for (auto it = row.globalMatch(textOfFile(sourcePath("standin/README.md"))); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        SCOPED_TRACE(m.captured(0).toStdString());
        ++seen;
        // Stops at an unknown code, as the lookup below would give an empty object and a mismatch
        // in each column.
        ASSERT_TRUE(users.contains(m.captured(1)));
        const QJsonObject u = users.value(m.captured(1));
        EXPECT_EQ(m.captured(2).trimmed(), u.value("password").toString());
        EXPECT_EQ(m.captured(3), u.value("pin").toString());
        EXPECT_EQ(m.captured(4).trimmed(), u.value("firstname").toString() + u' ' + u.value("lastname").toString());
        QStringList stores;
        for (const auto& s : u.value("stores").toArray())
            stores.append(storeNames.value(s.toObject().value("storeUid").toString()));
        QString told = m.captured(5);
        // Remarks go before the split, since a comma inside one would otherwise cut a store name
        // in two: "Store A (x, y), Store B" becomes "Store A, Store B".
        told.remove(QRegularExpression(QStringLiteral("\\s*\\([^)]*\\)")));
        // Compares lists, so the README must name the stores in the order users.json has them.
        EXPECT_EQ(told.split(QStringLiteral(", ")), stores);
    }
    // A user without a row, or a row that no longer fits the pattern, leaves seen below the number
    // of users.
    EXPECT_EQ(seen, users.size());
}
