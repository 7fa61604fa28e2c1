// Turns the message files into the C++ of AppLocalizations.
//
//   tallyra_l10n_gen OUT_DIR CHUNKS en=FILE [xx=FILE ...]
//
// English comes first and says each key's arguments:
//   key = Plain text
//   key(name: text, count: integer, value: object) = {name} has {count, plural, one {one} other {{count}}}
//   key(value: text) @function = ...     (also offered as a function value)
// Other languages give only "key = pattern"; a key they leave out carries the English text.
// Lines starting with "#" are comments. Any error stops the build.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QStringList>
#include <QTextStream>
#include <cstdio>
#include <map>
#include <optional>
#include <set>

#include "l10n/message_syntax.h"

using namespace tallyra::l10n;

namespace {

struct Argument {
    QString name;
    QString kind; // text, integer, object
};

struct Key {
    QString name;
    std::vector<Argument> args;
    bool function = false;
    QString english; // canonical pattern with positions
    QString englishSource;
    int line = 0;
};

struct Entry {
    QString key;
    QString pattern;
    int line = 0;
};

int g_errors = 0;

void error(const QString& file, int line, const QString& what)
{
    std::fprintf(stderr, "%s:%d: error: %s\n", qPrintable(file), line, qPrintable(what));
    ++g_errors;
}

const QSet<QString>& cppReserved()
{
    static const QSet<QString> words = {
        QStringLiteral("alignas"),
        QStringLiteral("alignof"),
        QStringLiteral("and"),
        QStringLiteral("and_eq"),
        QStringLiteral("asm"),
        QStringLiteral("auto"),
        QStringLiteral("bitand"),
        QStringLiteral("bitor"),
        QStringLiteral("bool"),
        QStringLiteral("break"),
        QStringLiteral("case"),
        QStringLiteral("catch"),
        QStringLiteral("char"),
        QStringLiteral("class"),
        QStringLiteral("compl"),
        QStringLiteral("concept"),
        QStringLiteral("const"),
        QStringLiteral("consteval"),
        QStringLiteral("constexpr"),
        QStringLiteral("constinit"),
        QStringLiteral("continue"),
        QStringLiteral("decltype"),
        QStringLiteral("default"),
        QStringLiteral("delete"),
        QStringLiteral("do"),
        QStringLiteral("double"),
        QStringLiteral("else"),
        QStringLiteral("enum"),
        QStringLiteral("explicit"),
        QStringLiteral("export"),
        QStringLiteral("extern"),
        QStringLiteral("false"),
        QStringLiteral("float"),
        QStringLiteral("for"),
        QStringLiteral("friend"),
        QStringLiteral("goto"),
        QStringLiteral("if"),
        QStringLiteral("inline"),
        QStringLiteral("int"),
        QStringLiteral("long"),
        QStringLiteral("mutable"),
        QStringLiteral("namespace"),
        QStringLiteral("new"),
        QStringLiteral("noexcept"),
        QStringLiteral("not"),
        QStringLiteral("not_eq"),
        QStringLiteral("nullptr"),
        QStringLiteral("operator"),
        QStringLiteral("or"),
        QStringLiteral("or_eq"),
        QStringLiteral("private"),
        QStringLiteral("protected"),
        QStringLiteral("public"),
        QStringLiteral("register"),
        QStringLiteral("requires"),
        QStringLiteral("return"),
        QStringLiteral("short"),
        QStringLiteral("signed"),
        QStringLiteral("sizeof"),
        QStringLiteral("static"),
        QStringLiteral("struct"),
        QStringLiteral("switch"),
        QStringLiteral("template"),
        QStringLiteral("this"),
        QStringLiteral("throw"),
        QStringLiteral("true"),
        QStringLiteral("try"),
        QStringLiteral("typedef"),
        QStringLiteral("typeid"),
        QStringLiteral("typename"),
        QStringLiteral("union"),
        QStringLiteral("unsigned"),
        QStringLiteral("using"),
        QStringLiteral("virtual"),
        QStringLiteral("void"),
        QStringLiteral("volatile"),
        QStringLiteral("while"),
        QStringLiteral("xor"),
        QStringLiteral("xor_eq"),
        // names the catalogue base or Qt macros already use
        QStringLiteral("emit"),
        QStringLiteral("signals"),
        QStringLiteral("slots"),
        QStringLiteral("foreach"),
        QStringLiteral("format"),
        QStringLiteral("plain"),
        QStringLiteral("render"),
        QStringLiteral("localeName"),
        QStringLiteral("of"),
        QStringLiteral("current"),
        QStringLiteral("delegate"),
        QStringLiteral("keys"),
        QStringLiteral("supportedLocales"),
        QStringLiteral("keyCount"),
    };
    return words;
}

QString cppName(const QString& key) { return cppReserved().contains(key) ? key + u'_' : key; }

QString cppType(const QString& kind)
{
    if (kind == u"integer")
        return QStringLiteral("qint64");
    if (kind == u"object")
        return QStringLiteral("const l10n::MessageObject&");
    return QStringLiteral("const QString&");
}

QString cppLiteral(const QString& text)
{
    QString out = QStringLiteral("u\"");
    for (QChar c : text) {
        switch (c.unicode()) {
        case '"':
            out += QStringLiteral("\\\"");
            break;
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        case '?':
            out += QStringLiteral("\\?");
            break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0xA0 || c.unicode() == 0x202F)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar(u'0'));
            else
                out += c;
        }
    }
    out += u'"';
    return out;
}

// Reads the lines of a message file: returns (line number, key, signature or none, flags, pattern).
struct RawLine {
    int line = 0;
    QString key;
    std::optional<QString> signature;
    QString flags;
    QString pattern;
};

std::vector<RawLine> readFile(const QString& path)
{
    std::vector<RawLine> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error(path, 0, QStringLiteral("cannot read the file"));
        return out;
    }
    static const QRegularExpression head(
        QStringLiteral(R"(^([a-z][A-Za-z0-9]*)(?:\(([^)]*)\))?((?:\s+@[a-z]+)*)\s+=(?: (.*))?$)"));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.trimmed().startsWith(u'#'))
            continue;
        if (line.endsWith(u' ') || line.endsWith(u'\t')) {
            error(path, i + 1,
                  QStringLiteral("blank at the end of the line (write \\s for a blank that belongs to the text)"));
            continue;
        }
        const auto m = head.match(line);
        if (!m.hasMatch()) {
            error(path, i + 1, QStringLiteral("expected 'key = text' or 'key(arg: kind, ...) = text'"));
            continue;
        }
        RawLine r;
        r.line = i + 1;
        r.key = m.captured(1);
        if (m.capturedStart(2) >= 0)
            r.signature = m.captured(2);
        r.flags = m.captured(3).simplified();
        r.pattern = m.captured(4);
        out.push_back(std::move(r));
    }
    return out;
}

// Checks pieces against the signature and replaces names by positions.
void resolve(MessagePieces& pieces, const Key& key, const QString& file, int line, bool& ok)
{
    for (auto& n : pieces) {
        if (n.kind == MessageNode::Kind::Text)
            continue;
        int index = -1;
        for (size_t i = 0; i < key.args.size(); ++i) {
            if (key.args[i].name == n.text)
                index = int(i);
        }
        if (index < 0) {
            error(file, line,
                  QStringLiteral("%1: placeholder {%2} is not an argument of the key").arg(key.name, n.text));
            ok = false;
            continue;
        }
        const QString& kind = key.args[size_t(index)].kind;
        if ((n.kind == MessageNode::Kind::Plural || n.kind == MessageNode::Kind::Number) && kind != u"integer") {
            error(file, line, QStringLiteral("%1: %2 needs an integer argument").arg(key.name, n.text));
            ok = false;
        }
        if (n.kind == MessageNode::Kind::Select && kind != u"text") {
            error(file, line, QStringLiteral("%1: select on %2 needs a text argument").arg(key.name, n.text));
            ok = false;
        }
        if (n.kind == MessageNode::Kind::Plural || n.kind == MessageNode::Kind::Select) {
            if (!n.branch(u"other")) {
                error(
                    file, line,
                    QStringLiteral("%1: the %2 on %3 has no other form")
                        .arg(key.name,
                             n.kind == MessageNode::Kind::Plural ? QStringLiteral("plural") : QStringLiteral("select"),
                             n.text));
                ok = false;
            }
            for (auto& b : n.branches) {
                if (n.kind == MessageNode::Kind::Plural && b.selector != u"zero" && b.selector != u"one"
                    && b.selector != u"other") {
                    error(file, line,
                          QStringLiteral("%1: unknown plural form '%2' (zero, one, other)").arg(key.name, b.selector));
                    ok = false;
                }
                resolve(b.pieces, key, file, line, ok);
            }
        }
        n.text = QString::number(index);
    }
}

std::optional<QString> compile(const QString& source, const Key& key, const QString& file, int line)
{
    auto parsed = parseMessage(source);
    if (!parsed.error.isEmpty()) {
        error(file, line, QStringLiteral("%1: %2").arg(key.name, parsed.error));
        return std::nullopt;
    }
    bool ok = true;
    resolve(parsed.pieces, key, file, line, ok);
    if (!ok)
        return std::nullopt;
    if (key.args.empty()) {
        // a plain message: the finished text
        QString text;
        for (const auto& n : parsed.pieces)
            text += n.text;
        return text;
    }
    return writeMessage(parsed.pieces);
}

bool writeIfChanged(const QString& path, const QString& content)
{
    QFile old(path);
    if (old.open(QIODevice::ReadOnly) && QString::fromUtf8(old.readAll()) == content)
        return true;
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(content.toUtf8());
    return f.commit();
}

QString signatureOf(const Key& k)
{
    QStringList params;
    for (const auto& a : k.args)
        params << cppType(a.kind) + u' ' + a.name;
    return params.join(QStringLiteral(", "));
}

QString functionTypeOf(const Key& k)
{
    QStringList types;
    for (const auto& a : k.args)
        types << cppType(a.kind);
    return QStringLiteral("std::function<QString(%1)>").arg(types.join(QStringLiteral(", ")));
}

QString className(const QString& lang)
{
    return QStringLiteral("AppLocalizations") + lang.left(1).toUpper() + lang.mid(1);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: tallyra_l10n_gen OUT_DIR CHUNKS en=FILE [xx=FILE ...]\n");
        return 2;
    }
    const QString outDir = args[1];
    const int chunks = args[2].toInt();
    std::vector<std::pair<QString, QString>> languages;
    for (int i = 3; i < args.size(); ++i) {
        const qsizetype eq = args[i].indexOf(u'=');
        languages.emplace_back(args[i].left(eq), args[i].mid(eq + 1));
    }
    if (languages.empty() || languages.front().first != u"en" || chunks < 1) {
        std::fprintf(stderr, "the English file comes first\n");
        return 2;
    }

    // English: the keys, their arguments and the template texts.
    std::vector<Key> keys;
    QHash<QString, int> index;
    {
        const QString& file = languages.front().second;
        static const QRegularExpression argRe(
            QStringLiteral(R"(^\s*([a-z][A-Za-z0-9]*)\s*:\s*(text|integer|object)\s*$)"));
        for (const RawLine& r : readFile(file)) {
            if (index.contains(r.key)) {
                error(file, r.line, QStringLiteral("%1 is given twice").arg(r.key));
                continue;
            }
            Key k;
            k.name = r.key;
            k.line = r.line;
            k.englishSource = r.pattern;
            bool ok = true;
            if (r.signature) {
                for (const QString& part : r.signature->split(u',')) {
                    const auto m = argRe.match(part);
                    if (!m.hasMatch()) {
                        error(file, r.line,
                              QStringLiteral("%1: bad argument '%2' (name: text|integer|object)")
                                  .arg(r.key, part.trimmed()));
                        ok = false;
                        continue;
                    }
                    k.args.push_back({m.captured(1), m.captured(2)});
                }
            }
            if (!r.flags.isEmpty()) {
                if (r.flags != u"@function" || k.args.empty()) {
                    error(file, r.line,
                          QStringLiteral("%1: only a message with arguments may be @function").arg(r.key));
                    ok = false;
                }
                k.function = true;
            }
            if (!ok)
                continue;
            const auto compiled = compile(r.pattern, k, file, r.line);
            if (!compiled)
                continue;
            k.english = *compiled;
            index.insert(k.name, int(keys.size()));
            keys.push_back(std::move(k));
        }
    }

    // The translations.
    std::vector<std::vector<QString>> tables;
    std::vector<int> translated;
    for (const auto& [lang, file] : languages) {
        std::vector<QString> table;
        for (const Key& k : keys)
            table.push_back(k.english);
        int count = 0;
        if (lang == u"en") {
            count = int(keys.size());
        } else {
            QSet<QString> seen;
            for (const RawLine& r : readFile(file)) {
                if (!index.contains(r.key)) {
                    error(file, r.line, QStringLiteral("%1 is missing from the English file").arg(r.key));
                    continue;
                }
                if (r.signature || !r.flags.isEmpty()) {
                    error(file, r.line,
                          QStringLiteral("%1: arguments and flags belong in the English file").arg(r.key));
                    continue;
                }
                if (seen.contains(r.key)) {
                    error(file, r.line, QStringLiteral("%1 is given twice").arg(r.key));
                    continue;
                }
                seen.insert(r.key);
                const Key& k = keys[size_t(index.value(r.key))];
                const auto compiled = compile(r.pattern, k, file, r.line);
                if (!compiled)
                    continue;
                table[size_t(index.value(r.key))] = *compiled;
                ++count;
            }
        }
        tables.push_back(std::move(table));
        translated.push_back(count);
    }
    if (g_errors > 0) {
        std::fprintf(stderr, "%d error(s) in the message files\n", g_errors);
        return 1;
    }

    QDir().mkpath(outDir);
    const QString banner = QStringLiteral("// Generated from the message files by tallyra_l10n_gen. Do not edit.\n");

    // The header.
    {
        QString h = banner;
        h += QStringLiteral("#pragma once\n\n#include <functional>\n\n#include \"l10n/catalogue.h\"\n\nclass "
                            "QObject;\n\nnamespace tallyra {\n\n");
        h += QStringLiteral(
            "// The message catalogue: one member per key, in the seven languages below. Views read it with\n"
            "// AppLocalizations::of(this), code without a view with AppLocalizations::current(); both give the\n"
            "// catalogue of the app's current language (l10n/localization_scope.h). A key that is a C++ word\n"
            "// carries a trailing underscore (continue_(), delete_()). A message marked as a function value\n"
            "// also has ...Function(), bound to this catalogue.\n");
        h += QStringLiteral("class AppLocalizationsDelegate;\n\n");
        h += QStringLiteral("class AppLocalizations : public l10n::AppLocalizationsBase {\npublic:\n");
        h += QStringLiteral("    static constexpr int keyCount = %1;\n\n").arg(keys.size());
        h += QStringLiteral("    // The catalogue of the localisation scope above the context: the app's current one.\n"
                            "    static const AppLocalizations& of(const QObject* context);\n"
                            "    // The app's current catalogue, for code without a view.\n"
                            "    static const AppLocalizations& current();\n"
                            "    // The catalogue's loader; it supports da, de, en, fi, nb, nn and sv (not no).\n"
                            "    static const AppLocalizationsDelegate& delegate();\n"
                            "    // The languages of the catalogue, in this order: da, de, en, fi, nb, nn, sv.\n"
                            "    static const QList<l10n::AppLocale>& supportedLocales();\n"
                            "    // Every key with the kinds of its arguments, by position.\n"
                            "    static const l10n::KeyInfo* keys();\n\n");
        for (const Key& k : keys) {
            QString comment = k.englishSource;
            if (comment.size() > 90)
                comment = comment.left(87) + QStringLiteral("...");
            h += QStringLiteral("    QString %1(%2) const; // %3\n").arg(cppName(k.name), signatureOf(k), comment);
            if (k.function)
                h += QStringLiteral("    %1 %2Function() const;\n").arg(functionTypeOf(k), k.name);
        }
        h += QStringLiteral("\nprotected:\n    using AppLocalizationsBase::AppLocalizationsBase;\n};\n\n");
        for (const auto& [lang, file] : languages) {
            Q_UNUSED(file);
            h += QStringLiteral("class %1 final : public AppLocalizations {\npublic:\n    %1();\n};\n\n")
                     .arg(className(lang));
        }
        h += QStringLiteral(
            "// The catalogue of a supported language (country ignored); any other language is a programming\n"
            "// error and throws std::logic_error.\n"
            "const AppLocalizations& lookupAppLocalizations(const l10n::AppLocale& locale);\n\n"
            "// Loads the catalogue for the app's localisation scope.\n"
            "class AppLocalizationsDelegate {\npublic:\n"
            "    virtual ~AppLocalizationsDelegate() = default;\n"
            "    virtual bool isSupported(const l10n::AppLocale& locale) const;\n"
            "    virtual const AppLocalizations& load(const l10n::AppLocale& locale) const;\n"
            "    virtual bool shouldReload(const AppLocalizationsDelegate& old) const;\n};\n\n"
            "} // namespace tallyra\n");
        if (!writeIfChanged(outDir + QStringLiteral("/app_localizations.h"), h))
            return 1;
    }

    // The members, split so that no file grows large.
    const size_t perChunk = (keys.size() + size_t(chunks) - 1) / size_t(chunks);
    for (int c = 0; c < chunks; ++c) {
        QString s = banner
            + QStringLiteral(
                        "#include \"l10n/app_localizations.h\"\n\nnamespace tallyra {\n\nusing l10n::MessageArg;\n\n");
        for (size_t i = size_t(c) * perChunk; i < std::min(keys.size(), size_t(c + 1) * perChunk); ++i) {
            const Key& k = keys[i];
            if (k.args.empty()) {
                s += QStringLiteral("QString AppLocalizations::%1() const { return plain(%2); }\n")
                         .arg(cppName(k.name))
                         .arg(i);
                continue;
            }
            QStringList wrapped, names;
            for (const auto& a : k.args) {
                names << a.name;
                if (a.kind == u"integer")
                    wrapped << QStringLiteral("MessageArg::fromInteger(%1)").arg(a.name);
                else if (a.kind == u"object")
                    wrapped << QStringLiteral("MessageArg::fromObject(%1)").arg(a.name);
                else
                    wrapped << QStringLiteral("MessageArg::fromText(%1)").arg(a.name);
            }
            s += QStringLiteral("QString AppLocalizations::%1(%2) const { return format(%3, {%4}); }\n")
                     .arg(cppName(k.name), signatureOf(k))
                     .arg(i)
                     .arg(wrapped.join(QStringLiteral(", ")));
            if (k.function) {
                s += QStringLiteral(
                         "%1 AppLocalizations::%2Function() const\n{\n    return [this](%3) { return %4(%5); };\n}\n")
                         .arg(functionTypeOf(k), k.name, signatureOf(k), cppName(k.name),
                              names.join(QStringLiteral(", ")));
            }
        }
        s += QStringLiteral("\n} // namespace tallyra\n");
        if (!writeIfChanged(outDir + QStringLiteral("/app_localizations_members_%1.cpp").arg(c), s))
            return 1;
    }

    // The key index.
    {
        QString s = banner + QStringLiteral("#include \"l10n/app_localizations.h\"\n\nnamespace tallyra {\n\n");
        s += QStringLiteral("namespace {\nconst l10n::KeyInfo kKeys[] = {\n");
        for (const Key& k : keys) {
            QString kinds;
            for (const auto& a : k.args)
                kinds += a.kind.at(0);
            s += QStringLiteral("    {\"%1\", \"%2\"},\n").arg(k.name, kinds);
        }
        s += QStringLiteral("    {nullptr, nullptr},\n};\n} // namespace\n\n");
        s += QStringLiteral("const l10n::KeyInfo* AppLocalizations::keys() { return kKeys; }\n\n");
        s += QStringLiteral("namespace l10n_tables {\nextern const bool kIsPattern[] = {\n");
        for (const Key& k : keys)
            s += k.args.empty() ? QStringLiteral("    false,\n") : QStringLiteral("    true,\n");
        s += QStringLiteral("};\n} // namespace l10n_tables\n\n} // namespace tallyra\n");
        if (!writeIfChanged(outDir + QStringLiteral("/app_localizations_keys.cpp"), s))
            return 1;
    }

    // One table per language.
    for (size_t l = 0; l < languages.size(); ++l) {
        const QString& lang = languages[l].first;
        // The texts one after another, each ended by a zero, and where each begins: a table of
        // pointers would be relocated for every language when the library loads; this one is made
        // when the language's catalogue is.
        QString s = banner
            + QStringLiteral("#include \"l10n/app_localizations.h\"\n\n#include <array>\n#include <cstddef>\n\n"
                             "namespace tallyra {\n\n");
        s += QStringLiteral("namespace l10n_tables {\nextern const bool kIsPattern[];\n} // namespace l10n_tables\n\n");
        s += QStringLiteral("namespace {\nconstexpr std::size_t kCount = %1;\n\nconstexpr char16_t kText[] =\n")
                 .arg(tables[l].size());
        QString at;
        qsizetype offset = 0;
        for (const QString& t : tables[l]) {
            s += QStringLiteral("    %1\\0\"\n").arg(cppLiteral(t).chopped(1));
            at += QStringLiteral("    %1,\n").arg(offset);
            offset += t.size() + 1;
        }
        s += QStringLiteral("    ;\n\nconstexpr quint32 kAt[kCount] = {\n") + at + QStringLiteral("};\n\n");
        // Filled at run time: a table initialised by a constant would be relocated at load again.
        s += QStringLiteral("const char16_t* const* texts()\n{\n"
                            "    static std::array<const char16_t*, kCount> table;\n"
                            "    static const bool filled = [] {\n"
                            "        for (std::size_t i = 0; i < kCount; ++i)\n"
                            "            table[i] = kText + kAt[i];\n"
                            "        return true;\n"
                            "    }();\n"
                            "    (void)filled;\n"
                            "    return table.data();\n}\n} // namespace\n\n");
        s += QStringLiteral(
                 "%1::%1() : AppLocalizations(QStringLiteral(\"%2\"), texts(), l10n_tables::kIsPattern) {}\n\n")
                 .arg(className(lang), lang);
        s += QStringLiteral("} // namespace tallyra\n");
        if (!writeIfChanged(outDir + QStringLiteral("/app_localizations_%1.cpp").arg(lang), s))
            return 1;
        std::printf("l10n: %s translates %d of %d keys\n", qPrintable(lang), translated[l], int(keys.size()));
    }
    return 0;
}
