// Writes the client enumerations of the tables as C++.
//
//   tallyra_enums_gen API_DESCRIPTION OUT_DIR TABLE...
//
// Each TABLE (name.table) becomes OUT_DIR/name.h and OUT_DIR/name.cpp. The API description gives
// the members of the wire enumerations that the tables name as twins. Files are rewritten only when
// their text changes. Any error stops the build.
//
// A table holds one block per enumeration; lines starting with "#" are comments:
//
//   enum NAME [wire=WIRE] [from=WIRE]... [label=LABEL] [unknown=MEMBER] [text=ACCESSOR]
//     MEMBER [label=LABEL] [wire=NAME | wire=<NAME | wire=< | wire=-] [text="..."]
//     list NAME = MEMBER... | *     a list NAMEX::NAME(); * is every member but the unknown one
//     is NAME = MEMBER...           a predicate NAME(member), true for the members named
//
// Members are listed in declared order. wire= names the wire twin converted both ways
// (toTallyraCoreEnum, toClientEnum), from= a further twin read from the wire only (toClientEnum).
// A member maps to the twin's member of the same name, compared without a leading "$"; wire=NAME
// names another (wire=$null for the client's none), wire=< maps it from the wire only (towards the
// wire it is the unknown member), wire=- says it has none; a member found in no twin is an error.
// The unknown member (unknown=, "unknown" by default) and swaggerGeneratedUnknown map to each
// other, and a wire member without a client member becomes the unknown member. An enumeration
// without an unknown member converts towards the wire only. A twin missing from the API
// description gives no conversions (a note says so).
//
// LABEL is a message key of the catalogue, a quoted fixed text ("" for the empty text) or @name
// (the member's name); label= on the enum line is the label of every member that names none, and
// an enumeration without any label gets no label(). text= on the enum line names an accessor that
// gives each member's text="..." (none when it has none).
//
// Generated per enumeration, in namespace tallyra: the enum class (member names in C++ spelling:
// "$new" -> new_, "public" -> public_), toString ("NAME.member"), memberName, label, the text
// accessor, the predicates, the conversions, and NAMEX::values() with the lists.

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A label as the table gives it: a message key, a fixed text, or the member's name.
struct LabelSpec {
    enum Kind { None, Key, Literal, Name } kind = None;
    std::string value;
};

struct Member {
    std::string name; // as the table spells it, "$new" included
    std::string cpp;  // C++ spelling
    LabelSpec label;
    std::string wireName;      // the twin's member name it maps to (default: its own name)
    bool noWire = false;       // has no wire member
    bool fromWireOnly = false; // maps from the wire, but goes to the wire as its unknown member
    std::optional<std::string> text;
    int line = 0;
};

struct NamedSet {
    std::string name;
    std::vector<std::string> members; // table spellings
    bool isList = false;
    int line = 0;
};

struct WireEnum {
    std::string name;
    std::vector<std::string> memberNames; // without swaggerGeneratedUnknown
    std::vector<std::string> cpp;
};

struct Enumeration {
    std::string name;
    std::string wire;              // twin of both directions
    std::vector<std::string> from; // twins read from the wire only
    LabelSpec defaultLabel;
    std::string unknown = "unknown";
    std::string textAccessor;
    std::vector<Member> members;
    std::vector<NamedSet> sets;
    int line = 0;
};

const std::set<std::string>& reservedWords()
{
    static const std::set<std::string> words = {
        "alignas",   "alignof",   "and",      "and_eq",   "asm",     "auto",      "bitand",    "bitor",    "bool",
        "break",     "case",      "catch",    "char",     "class",   "compl",     "concept",   "const",    "consteval",
        "constexpr", "constinit", "continue", "decltype", "default", "delete",    "do",        "double",   "else",
        "enum",      "explicit",  "export",   "extern",   "false",   "float",     "for",       "friend",   "goto",
        "if",        "inline",    "int",      "long",     "mutable", "namespace", "new",       "noexcept", "not",
        "not_eq",    "nullptr",   "operator", "or",       "or_eq",   "private",   "protected", "public",   "register",
        "requires",  "return",    "short",    "signed",   "sizeof",  "static",    "struct",    "switch",   "template",
        "this",      "throw",     "true",     "try",      "typedef", "typeid",    "typename",  "union",    "unsigned",
        "using",     "virtual",   "void",     "volatile", "wchar_t", "while",     "xor",       "xor_eq"};
    return words;
}

bool isIdentifier(const std::string& s)
{
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_'))
        return false;
    for (char c : s) {
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
            return false;
    }
    return true;
}

// "$new" -> new_, "public" -> public_, "open" -> open.
std::string cppSpelling(const std::string& name, const std::string& where)
{
    const bool dollar = !name.empty() && name[0] == '$';
    const std::string base = dollar ? name.substr(1) : name;
    if (!isIdentifier(base))
        throw Error(where + ": \"" + name + "\" cannot be spelt in C++");
    return dollar || reservedWords().count(base) ? base + "_" : base;
}

// Names compare without their leading "$": the wire's "new" is the client's "$new".
std::string bare(const std::string& name) { return !name.empty() && name[0] == '$' ? name.substr(1) : name; }

std::string quote(const std::string& s)
{
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// Splits a table line into words; a word may be key="quoted text".
std::vector<std::string> words(const std::string& line, const std::string& where)
{
    std::vector<std::string> out;
    std::string cur;
    bool inQuote = false, any = false;
    for (char c : line) {
        if (inQuote) {
            cur += c;
            if (c == '"')
                inQuote = false;
        } else if (c == '"') {
            cur += c;
            inQuote = true;
            any = true;
        } else if (c == ' ' || c == '\t') {
            if (any || !cur.empty())
                out.push_back(cur);
            cur.clear();
            any = false;
        } else {
            cur += c;
        }
    }
    if (inQuote)
        throw Error(where + ": unclosed quote");
    if (any || !cur.empty())
        out.push_back(cur);
    return out;
}

LabelSpec labelSpec(const std::string& v, const std::string& where)
{
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"')
        return {LabelSpec::Literal, v.substr(1, v.size() - 2)};
    if (v == "@name")
        return {LabelSpec::Name, {}};
    if (!isIdentifier(v))
        throw Error(where + ": label \"" + v + "\" is neither a message key, a quoted text nor @name");
    return {LabelSpec::Key, v};
}

std::vector<Enumeration> readTable(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        throw Error(path + ": cannot read");
    std::vector<Enumeration> out;
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        const std::string where = path + ":" + std::to_string(n);
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        auto w = words(line, where);
        if (w.empty())
            continue;
        if (w[0] == "enum") {
            if (w.size() < 2 || !isIdentifier(w[1]))
                throw Error(where + ": enum needs a name");
            Enumeration e;
            e.name = w[1];
            e.line = n;
            for (std::size_t i = 2; i < w.size(); ++i) {
                const auto eq = w[i].find('=');
                if (eq == std::string::npos)
                    throw Error(where + ": expected key=value, got " + w[i]);
                const std::string k = w[i].substr(0, eq), v = w[i].substr(eq + 1);
                if (k == "wire")
                    e.wire = v;
                else if (k == "from")
                    e.from.push_back(v);
                else if (k == "label")
                    e.defaultLabel = labelSpec(v, where);
                else if (k == "unknown")
                    e.unknown = v;
                else if (k == "text")
                    e.textAccessor = v;
                else
                    throw Error(where + ": unknown enum attribute " + k);
            }
            out.push_back(std::move(e));
            continue;
        }
        if (out.empty())
            throw Error(where + ": a member before the first enum");
        Enumeration& e = out.back();
        if ((w[0] == "list" || w[0] == "is") && w.size() >= 3 && w[2] == "=") {
            if (w.size() < 4 || !isIdentifier(w[1]))
                throw Error(where + ": expected " + w[0] + " NAME = MEMBER...");
            NamedSet s;
            s.name = w[1];
            s.isList = w[0] == "list";
            s.line = n;
            s.members.assign(w.begin() + 3, w.end());
            e.sets.push_back(std::move(s));
            continue;
        }
        Member m;
        m.name = w[0];
        m.cpp = cppSpelling(m.name, where);
        m.wireName = m.name;
        m.line = n;
        for (std::size_t i = 1; i < w.size(); ++i) {
            const auto eq = w[i].find('=');
            if (eq == std::string::npos)
                throw Error(where + ": expected key=value, got " + w[i]);
            const std::string k = w[i].substr(0, eq), v = w[i].substr(eq + 1);
            if (k == "label") {
                m.label = labelSpec(v, where);
            } else if (k == "wire") {
                if (v == "-") {
                    m.noWire = true;
                } else {
                    std::string name = v;
                    if (!name.empty() && name[0] == '<') {
                        m.fromWireOnly = true;
                        name = name.substr(1);
                    }
                    if (!name.empty())
                        m.wireName = name;
                }
            } else if (k == "text") {
                if (v.size() < 2 || v.front() != '"' || v.back() != '"')
                    throw Error(where + ": text needs a quoted value");
                m.text = v.substr(1, v.size() - 2);
            } else {
                throw Error(where + ": unknown member attribute " + k);
            }
        }
        e.members.push_back(std::move(m));
    }
    return out;
}

std::map<std::string, WireEnum> readWireEnums(const std::string& path)
{
    const YAML::Node root = YAML::LoadFile(path);
    std::map<std::string, WireEnum> out;
    for (const auto& entry : root["components"]["schemas"]) {
        const YAML::Node s = entry.second;
        if (!s["enum"] || !s["x-tallyra-member-names"])
            continue;
        WireEnum w;
        w.name = entry.first.as<std::string>();
        for (const auto& m : s["x-tallyra-member-names"]) {
            w.memberNames.push_back(m.as<std::string>());
            w.cpp.push_back(cppSpelling(w.memberNames.back(), w.name));
        }
        out[w.name] = std::move(w);
    }
    return out;
}

const Member* findMember(const Enumeration& e, const std::string& name)
{
    for (const auto& m : e.members) {
        if (m.name == name)
            return &m;
    }
    return nullptr;
}

bool hasUnknown(const Enumeration& e) { return findMember(e, e.unknown) != nullptr; }

bool hasLabels(const Enumeration& e)
{
    if (e.defaultLabel.kind != LabelSpec::None)
        return true;
    for (const auto& m : e.members) {
        if (m.label.kind != LabelSpec::None)
            return true;
    }
    return false;
}

// The twin's member index (into memberNames) that a client member maps to, if any.
std::optional<std::size_t> wireIndex(const Member& m, const WireEnum& w)
{
    if (m.noWire)
        return std::nullopt;
    for (std::size_t i = 0; i < w.memberNames.size(); ++i) {
        if (bare(w.memberNames[i]) == bare(m.wireName))
            return i;
    }
    return std::nullopt;
}

struct Twins {
    const WireEnum* wire = nullptr;
    std::vector<const WireEnum*> from; // every twin read from the wire, the both-way one first
};

Twins resolveTwins(const Enumeration& e, const std::map<std::string, WireEnum>& wires, const std::string& where)
{
    Twins t;
    auto note = [&](const std::string& name) {
        std::fprintf(stderr, "%s: note: %s has no wire twin %s in the API description yet; no conversions\n",
                     where.c_str(), e.name.c_str(), name.c_str());
    };
    if (!e.wire.empty()) {
        auto it = wires.find(e.wire);
        if (it == wires.end()) {
            note(e.wire);
        } else {
            t.wire = &it->second;
            if (hasUnknown(e))
                t.from.push_back(t.wire);
        }
    }
    for (const auto& f : e.from) {
        auto it = wires.find(f);
        if (it == wires.end())
            note(f);
        else if (hasUnknown(e))
            t.from.push_back(&it->second);
    }
    // Every member maps to a member of some twin unless the table says it has none.
    if (t.wire || !t.from.empty()) {
        for (const auto& m : e.members) {
            if (m.name == e.unknown || m.noWire)
                continue;
            bool found = t.wire && wireIndex(m, *t.wire);
            for (const auto* f : t.from)
                found = found || wireIndex(m, *f);
            if (!found)
                throw Error(where + ": member " + m.name + " of " + e.name + " has no wire member \"" + m.wireName
                            + "\" in its twins; give wire=<name> or wire=-");
        }
    }
    return t;
}

void check(const Enumeration& e, const std::string& where)
{
    std::set<std::string> seen;
    for (const auto& m : e.members) {
        if (!seen.insert(m.cpp).second)
            throw Error(where + ": " + e.name + " has " + m.name + " twice");
    }
    if (e.members.empty())
        throw Error(where + ": " + e.name + " has no members");
    std::set<std::string> names;
    for (const auto& s : e.sets) {
        if (!names.insert(s.name).second)
            throw Error(where + ": " + e.name + " has " + s.name + " twice");
        for (const auto& m : s.members) {
            if (m != "*" && !findMember(e, m))
                throw Error(where + ": " + s.name + " of " + e.name + " names no member " + m);
            if (m == "*" && !s.isList)
                throw Error(where + ": * only in lists");
        }
    }
    if (!e.textAccessor.empty() && !isIdentifier(e.textAccessor))
        throw Error(where + ": text accessor " + e.textAccessor + " is no name");
}

std::string messageCall(const std::string& key) { return "l." + (reservedWords().count(key) ? key + "_" : key) + "()"; }

std::string labelExpr(const LabelSpec& l, const Member& m)
{
    switch (l.kind) {
    case LabelSpec::Key:
        return messageCall(l.value);
    case LabelSpec::Literal:
        return l.value.empty() ? "QString()" : "QStringLiteral(" + quote(l.value) + ")";
    case LabelSpec::Name:
        return "QStringLiteral(" + quote(m.name) + ")";
    case LabelSpec::None:
        break;
    }
    return "QString()";
}

std::vector<std::string> setMembers(const Enumeration& e, const NamedSet& s)
{
    std::vector<std::string> out;
    for (const auto& m : s.members) {
        if (m == "*") {
            for (const auto& mm : e.members) {
                if (mm.name != e.unknown)
                    out.push_back(mm.cpp);
            }
        } else {
            out.push_back(findMember(e, m)->cpp);
        }
    }
    return out;
}

void writeHeader(std::ostream& o, const std::vector<Enumeration>& enums, const std::map<std::string, Twins>& twins,
                 const std::string& table)
{
    o << "// Generated from " << table << " by tallyra_enums_gen. Do not edit.\n#pragma once\n\n"
      << "#include <QList>\n#include <QString>\n\n#include <optional>\n\n";
    std::set<std::string> forward;
    for (const auto& [name, t] : twins) {
        if (t.wire)
            forward.insert(t.wire->name);
        for (const auto* f : t.from)
            forward.insert(f->name);
    }
    if (!forward.empty()) {
        o << "namespace tallyra::api {\n";
        for (const auto& f : forward)
            o << "enum class " << f << ";\n";
        o << "} // namespace tallyra::api\n\n";
    }
    o << "namespace tallyra {\n";
    for (const auto& e : enums) {
        const Twins& t = twins.at(e.name);
        o << "\nenum class " << e.name << " {\n";
        for (const auto& m : e.members)
            o << "    " << m.cpp << ",\n";
        o << "};\n\n";
        o << "// \"" << e.name << ".\" and the member's name.\nQString toString(" << e.name << " member);\n";
        o << "// The member's name as declared (\"$new\" keeps its sign).\nQString memberName(" << e.name
          << " member);\n";
        if (hasLabels(e))
            o << "// The member's name for display, in the app's current language.\nQString label(" << e.name
              << " member);\n";
        if (!e.textAccessor.empty())
            o << "std::optional<QString> " << e.textAccessor << "(" << e.name << " member);\n";
        for (const auto& s : e.sets) {
            if (!s.isList)
                o << "bool " << s.name << "(" << e.name << " member);\n";
        }
        if (t.wire)
            o << "api::" << t.wire->name << " toTallyraCoreEnum(" << e.name << " member);\n";
        for (const auto* f : t.from)
            o << e.name << " toClientEnum(api::" << f->name << " member);\n";
        o << "\nnamespace " << e.name << "X {\n// Every member in declared order.\nconst QList<" << e.name
          << ">& values();\n";
        for (const auto& s : e.sets) {
            if (s.isList)
                o << "const QList<" << e.name << ">& " << s.name << "();\n";
        }
        o << "} // namespace " << e.name << "X\n";
    }
    o << "\n} // namespace tallyra\n";
}

void writeSource(std::ostream& o, const std::vector<Enumeration>& enums, const std::map<std::string, Twins>& twins,
                 const std::string& table, const std::string& header)
{
    o << "// Generated from " << table << " by tallyra_enums_gen. Do not edit.\n#include \"core/enums/" << header
      << "\"\n\n#include \"l10n/app_localizations.h\"\n";
    std::set<std::string> includes;
    for (const auto& [name, t] : twins) {
        if (t.wire)
            includes.insert(t.wire->name);
        for (const auto* f : t.from)
            includes.insert(f->name);
    }
    for (const auto& i : includes)
        o << "#include \"tallyra_api/gen/" << i << ".h\"\n";
    o << "\nnamespace tallyra {\n";
    for (const auto& e : enums) {
        const Twins& t = twins.at(e.name);
        const std::string E = e.name;
        o << "\n// ---- " << E << "\n\n";
        o << "QString memberName(" << E << " member)\n{\n    switch (member) {\n";
        for (const auto& m : e.members)
            o << "    case " << E << "::" << m.cpp << ": return QStringLiteral(" << quote(m.name) << ");\n";
        o << "    }\n    return QString();\n}\n\n";
        o << "QString toString(" << E << " member) { return QStringLiteral(" << quote(E + ".")
          << ") + memberName(member); }\n\n";
        if (hasLabels(e)) {
            o << "QString label(" << E << " member)\n{\n";
            bool usesCatalogue = false;
            for (const auto& m : e.members) {
                const LabelSpec& l = m.label.kind != LabelSpec::None ? m.label : e.defaultLabel;
                usesCatalogue = usesCatalogue || l.kind == LabelSpec::Key;
            }
            if (usesCatalogue)
                o << "    const AppLocalizations& l = AppLocalizations::current();\n";
            o << "    switch (member) {\n";
            for (const auto& m : e.members) {
                const LabelSpec& l = m.label.kind != LabelSpec::None ? m.label : e.defaultLabel;
                o << "    case " << E << "::" << m.cpp << ": return " << labelExpr(l, m) << ";\n";
            }
            o << "    }\n    return QString();\n}\n\n";
        }
        if (!e.textAccessor.empty()) {
            o << "std::optional<QString> " << e.textAccessor << "(" << E << " member)\n{\n    switch (member) {\n";
            for (const auto& m : e.members) {
                o << "    case " << E << "::" << m.cpp << ": return "
                  << (m.text ? "QStringLiteral(" + quote(*m.text) + ")" : std::string("std::nullopt")) << ";\n";
            }
            o << "    }\n    return std::nullopt;\n}\n\n";
        }
        for (const auto& s : e.sets) {
            if (s.isList)
                continue;
            o << "bool " << s.name << "(" << E << " member)\n{\n    switch (member) {\n";
            const auto in = setMembers(e, s);
            for (const auto& m : e.members) {
                const bool yes = std::find(in.begin(), in.end(), m.cpp) != in.end();
                o << "    case " << E << "::" << m.cpp << ": return " << (yes ? "true" : "false") << ";\n";
            }
            o << "    }\n    return false;\n}\n\n";
        }
        if (t.wire) {
            const std::string W = "api::" + t.wire->name;
            o << W << " toTallyraCoreEnum(" << E << " member)\n{\n    switch (member) {\n";
            for (const auto& m : e.members) {
                std::string target = "swaggerGeneratedUnknown";
                if (m.name != e.unknown && !m.fromWireOnly) {
                    if (auto i = wireIndex(m, *t.wire))
                        target = t.wire->cpp[*i];
                }
                o << "    case " << E << "::" << m.cpp << ": return " << W << "::" << target << ";\n";
            }
            o << "    }\n    return " << W << "::swaggerGeneratedUnknown;\n}\n\n";
        }
        for (const auto* f : t.from) {
            const std::string W = "api::" + f->name;
            o << E << " toClientEnum(" << W << " member)\n{\n    switch (member) {\n";
            o << "    case " << W << "::swaggerGeneratedUnknown: return " << E << "::" << findMember(e, e.unknown)->cpp
              << ";\n";
            for (std::size_t i = 0; i < f->memberNames.size(); ++i) {
                std::string target = findMember(e, e.unknown)->cpp;
                for (const auto& m : e.members) {
                    if (m.name != e.unknown && wireIndex(m, *f) == i) {
                        target = m.cpp;
                        break;
                    }
                }
                o << "    case " << W << "::" << f->cpp[i] << ": return " << E << "::" << target << ";\n";
            }
            o << "    }\n    return " << E << "::" << findMember(e, e.unknown)->cpp << ";\n}\n\n";
        }
        o << "namespace " << E << "X {\n\n";
        auto list = [&](const std::string& fn, const std::vector<std::string>& ms) {
            o << "const QList<" << E << ">& " << fn << "()\n{\n    static const QList<" << E << "> members{";
            for (std::size_t i = 0; i < ms.size(); ++i)
                o << (i ? ", " : "") << E << "::" << ms[i];
            o << "};\n    return members;\n}\n\n";
        };
        std::vector<std::string> all;
        for (const auto& m : e.members)
            all.push_back(m.cpp);
        list("values", all);
        for (const auto& s : e.sets) {
            if (s.isList)
                list(s.name, setMembers(e, s));
        }
        o << "} // namespace " << E << "X\n";
    }
    o << "\n} // namespace tallyra\n";
}

bool writeIfChanged(const std::filesystem::path& path, const std::string& content)
{
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::ostringstream old;
            old << in.rdbuf();
            if (old.str() == content)
                return true;
        }
    }
    const auto tmp = path.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary);
        out << content;
        if (!out)
            return false;
    }
    std::filesystem::rename(tmp, path);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: tallyra_enums_gen API_DESCRIPTION OUT_DIR TABLE...\n");
        return 2;
    }
    try {
        const auto wires = readWireEnums(argv[1]);
        const std::filesystem::path outDir = argv[2];
        std::filesystem::create_directories(outDir);
        std::set<std::string> allNames;
        for (int i = 3; i < argc; ++i) {
            const std::filesystem::path table = argv[i];
            const auto enums = readTable(table.string());
            std::map<std::string, Twins> twins;
            for (const auto& e : enums) {
                const std::string where = table.string() + ":" + std::to_string(e.line);
                if (!allNames.insert(e.name).second)
                    throw Error(where + ": " + e.name + " is declared twice");
                check(e, where);
                twins[e.name] = resolveTwins(e, wires, where);
            }
            const std::string stem = table.stem().string();
            std::ostringstream h, s;
            writeHeader(h, enums, twins, table.filename().string());
            writeSource(s, enums, twins, table.filename().string(), stem + ".h");
            if (!writeIfChanged(outDir / (stem + ".h"), h.str())
                || !writeIfChanged(outDir / (stem + ".cpp"), s.str())) {
                std::fprintf(stderr, "%s: cannot write the output\n", table.string().c_str());
                return 1;
            }
        }
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "error: %s\n", ex.what());
        return 1;
    }
    return 0;
}
