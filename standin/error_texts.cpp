#include "standin/error_texts.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include <nlohmann/json.hpp>

// The stand-in's refusal texts in the seven languages of the client: one table (error_texts.json,
// grouped by area), each row the text as the code writes it ("%1", "%2" … for its values) and its
// words in every language.
namespace tallyra::standin {

namespace {

RefusalTable readTable()
{
    RefusalTable table;
    QFile file(QStringLiteral(":/standin/error_texts.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        table.problems << QStringLiteral("error_texts.json is missing");
        return table;
    }
    const QByteArray bytes = file.readAll();
    const nlohmann::json parsed =
        nlohmann::json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    if (!parsed.is_object()) {
        table.problems << QStringLiteral("error_texts.json is no JSON object of areas");
        return table;
    }
    for (const auto& [area, rows] : parsed.items()) {
        const QString areaName = QString::fromStdString(area);
        if (!rows.is_array()) {
            table.problems << areaName + QStringLiteral(": not a list of rows");
            continue;
        }
        int i = 0;
        for (const nlohmann::json& row : rows) {
            const QString where = QStringLiteral("%1[%2]").arg(areaName).arg(i++);
            if (!row.is_object() || !row.contains("text") || !row.at("text").is_string()) {
                table.problems << where + QStringLiteral(": a row needs its \"text\"");
                continue;
            }
            RefusalTextRow r;
            r.area = areaName;
            r.text = QString::fromStdString(row.at("text").get<std::string>());
            bool fits = true;
            for (const auto& [key, value] : row.items()) {
                const QString k = QString::fromStdString(key);
                if (k == u"text")
                    continue;
                if (k == u"sameAsEnglish") {
                    if (!value.is_array())
                        fits = false;
                    for (const nlohmann::json& language : value)
                        if (language.is_string())
                            r.sameAsEnglish << QString::fromStdString(language.get<std::string>());
                        else
                            fits = false;
                    continue;
                }
                if (!refusalLanguages().contains(k) || !value.is_string()) {
                    table.problems << where
                            + QStringLiteral(" (%1): \"%2\" is no language of the table").arg(r.text, k);
                    fits = false;
                    continue;
                }
                r.languages.insert(k, QString::fromStdString(value.get<std::string>()));
            }
            if (fits)
                table.rows << r;
        }
    }
    return table;
}

struct TableIndex {
    const RefusalTable& table = refusalTable();
    QHash<QString, qsizetype> rowOf;
    TableIndex()
    {
        for (qsizetype i = 0; i < table.rows.size(); ++i)
            rowOf.insert(table.rows[i].text, i);
    }
};

const TableIndex& tableIndex()
{
    static const TableIndex index;
    return index;
}

// The text with "%1" … "%9" replaced by those values, in one pass: a value's own "%1" stays as it is.
QString filled(const QString& text, const QStringList& values)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int n = text[i] == u'%' && i + 1 < text.size() ? text[i + 1].digitValue() : -1;
        if (n >= 1 && n <= values.size()) {
            out += values[n - 1];
            ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}

QMutex& untabledLock()
{
    static QMutex lock;
    return lock;
}

QStringList& untabled()
{
    static QStringList texts;
    return texts;
}

} // namespace

QString requestLanguage(const QByteArray& acceptLanguage)
{
    for (const QByteArray& entry : acceptLanguage.split(',')) {
        QString tag = QString::fromLatin1(entry.split(';').first()).trimmed().toLower();
        tag = tag.section(u'-', 0, 0).section(u'_', 0, 0);
        if (tag == u"no")
            tag = QStringLiteral("nb");
        if (refusalLanguages().contains(tag))
            return tag;
    }
    return QStringLiteral("en");
}

const QStringList& refusalLanguages()
{
    static const QStringList languages{QStringLiteral("da"), QStringLiteral("de"), QStringLiteral("en"),
                                       QStringLiteral("fi"), QStringLiteral("nb"), QStringLiteral("nn"),
                                       QStringLiteral("sv")};
    return languages;
}

const RefusalTable& refusalTable()
{
    static const RefusalTable table = readTable();
    return table;
}

RefusalText::RefusalText(QString text, std::vector<RefusalText> values, bool given)
    : m_text(std::move(text)), m_values(std::move(values)), m_given(given)
{}

RefusalText RefusalText::asGiven(QString words) { return RefusalText(std::move(words), {}, true); }

RefusalText RefusalText::ofTable(const char* text, std::vector<RefusalText> values)
{
    return RefusalText(QString::fromUtf8(text), std::move(values), false);
}

QStringList RefusalText::untabled() const
{
    QStringList out;
    if (!m_given && !tableIndex().rowOf.contains(m_text))
        out << m_text;
    for (const RefusalText& value : m_values)
        out << value.untabled();
    return out;
}

QString RefusalText::in(const QString& language) const
{
    if (m_given)
        return m_text;
    QStringList values;
    for (const RefusalText& value : m_values)
        values << value.in(language);
    if (language.isEmpty())
        return filled(m_text, values);
    const TableIndex& index = tableIndex();
    const auto row = index.rowOf.constFind(m_text);
    if (row == index.rowOf.cend())
        return filled(m_text, values);
    return filled(index.table.rows[*row].languages.value(language, m_text), values);
}

QString RefusalText::inLanguageOf(const QByteArray& acceptLanguage) const
{
    noteUntabledRefusal(*this);
    return in(acceptLanguage.isEmpty() ? QString() : requestLanguage(acceptLanguage));
}

QStringList untabledRefusalTexts()
{
    QMutexLocker locked(&untabledLock());
    return untabled();
}

void forgetUntabledRefusalTexts()
{
    QMutexLocker locked(&untabledLock());
    untabled().clear();
}

void noteUntabledRefusal(const RefusalText& text)
{
    const QStringList missing = text.untabled();
    if (missing.isEmpty())
        return;
    QMutexLocker locked(&untabledLock());
    for (const QString& t : missing)
        if (!untabled().contains(t))
            untabled() << t;
}

} // namespace tallyra::standin
