// Writes the wire records and enumerations of the API description as C++.
//
//   tallyra_codegen <description.yaml>... <output folder> <number of record sources>
//
// Several descriptions are read as one (the test build adds the schemas of the engine's tests):
// their schemas may refer to each other, a name may be declared only once.
// Output: one header per schema (<Name>.h), record_<n>.cpp sources holding the definitions in
// contiguous runs of the description, registry.cpp (the table of all schemas and enumerations)
// and secrets.cpp (isSecretWireKey). A file is rewritten only when its text changes, so an
// unchanged description rebuilds nothing.

#include <yaml-cpp/yaml.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct GenError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class Kind {
    Text,
    Integer,
    Number,
    Boolean,
    DateTime,
    Date,
    Record,
    RecordList,
    TextList,
    Enum,
    EnumList,
    AlwaysNull
};
enum class Presence {
    Required,
    Optional,
    EmptyWhenAbsent,
    OptionalEmptyWhenAbsent,
    FalseWhenAbsent,
    UnknownWhenAbsent,
    NoneWhenAbsent,
    AlwaysNone
};

const char* kindName(Kind k)
{
    switch (k) {
    case Kind::Text:
        return "Text";
    case Kind::Integer:
        return "Integer";
    case Kind::Number:
        return "Number";
    case Kind::Boolean:
        return "Boolean";
    case Kind::DateTime:
        return "DateTime";
    case Kind::Date:
        return "Date";
    case Kind::Record:
        return "Record";
    case Kind::RecordList:
        return "RecordList";
    case Kind::TextList:
        return "TextList";
    case Kind::Enum:
        return "Enum";
    case Kind::EnumList:
        return "EnumList";
    case Kind::AlwaysNull:
        return "AlwaysNull";
    }
    return "";
}

const char* presenceName(Presence p)
{
    switch (p) {
    case Presence::Required:
        return "Required";
    case Presence::Optional:
        return "Optional";
    case Presence::EmptyWhenAbsent:
        return "EmptyWhenAbsent";
    case Presence::OptionalEmptyWhenAbsent:
        return "OptionalEmptyWhenAbsent";
    case Presence::FalseWhenAbsent:
        return "FalseWhenAbsent";
    case Presence::UnknownWhenAbsent:
        return "UnknownWhenAbsent";
    case Presence::NoneWhenAbsent:
        return "NoneWhenAbsent";
    case Presence::AlwaysNone:
        return "AlwaysNone";
    }
    return "";
}

struct Field {
    std::string key;
    std::string member; // C++ name
    Kind kind = Kind::Text;
    Presence presence = Presence::Optional;
    std::string ref; // record or enumeration named
    bool secret = false;
    bool secretInRecord = false; // a secret under a common key: masked by the record's shape, not by name
    bool sendNull = false;
    bool unknownLeftOut = false;  // a list of enumerations written without swaggerGeneratedUnknown
    bool alwaysNullArray = false; // an AlwaysNull field that travels as []
    YAML::Node example;
};

struct Record {
    std::string name; // as in the description
    std::string cpp;  // C++ type name
    std::string area;
    std::vector<Field> fields;
    bool decoder = true;
    bool jsonText = false;
};

struct Enum {
    std::string name;
    std::string cpp;
    std::string area;
    std::vector<std::string> memberNames; // as in the description, without swaggerGeneratedUnknown
    std::vector<std::string> members;     // C++ spelling
    std::vector<std::string> texts;
    unsigned converters = 0;
};

enum : unsigned { kFromJson = 1, kNullable = 2, kListFrom = 4, kListTo = 8 };

struct Unit {
    bool isEnum;
    std::size_t index;
    std::size_t weight;
};

struct Model {
    std::vector<Record> records;
    std::vector<Enum> enums;
    std::vector<Unit> units; // description order
    std::map<std::string, std::size_t> recordIndex;
    std::map<std::string, std::size_t> enumIndex;
};

const std::set<std::string>& reservedWords()
{
    static const std::set<std::string> words = {
        "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break", "case", "catch",
        "char", "char8_t", "char16_t", "char32_t", "class", "compl", "concept", "const", "consteval", "constexpr",
        "constinit", "const_cast", "continue", "co_await", "co_return", "co_yield", "decltype", "default", "delete",
        "do", "double", "dynamic_cast", "else", "enum", "explicit", "export", "extern", "false", "float", "for",
        "friend", "goto", "if", "inline", "int", "long", "mutable", "namespace", "new", "noexcept", "not", "not_eq",
        "nullptr", "operator", "or", "or_eq", "private", "protected", "public", "register", "reinterpret_cast",
        "requires", "return", "short", "signed", "sizeof", "static", "static_assert", "static_cast", "struct", "switch",
        "template", "this", "thread_local", "throw", "true", "try", "typedef", "typeid", "typename", "union",
        "unsigned", "using", "virtual", "void", "volatile", "wchar_t", "while", "xor", "xor_eq",
        // macros and names that the platform headers take
        "NULL", "EOF", "TRUE", "FALSE", "linux", "unix", "errno", "assert", "signals", "slots", "emit", "foreach",
        "forever", "major", "minor", "stdin", "stdout", "stderr"};
    return words;
}

// Names the record struct takes for itself.
const std::set<std::string>& recordMemberNames()
{
    static const std::set<std::string> names = {"fromJson", "toJson", "hash", "isSecretKey", "schemaName", "toString"};
    return names;
}

bool isIdentifier(const std::string& s)
{
    static const std::regex re("[A-Za-z_][A-Za-z0-9_]*");
    return std::regex_match(s, re);
}

// "$null" -> "null_", "new" -> "new_": one spelling for names C++ cannot hold.
std::string memberSpelling(const std::string& name, const std::string& where)
{
    std::string base = name;
    bool dollar = false;
    if (!base.empty() && base[0] == '$') {
        base = base.substr(1);
        dollar = true;
    }
    if (!isIdentifier(base) || base.find('$') != std::string::npos)
        throw GenError(where + ": member name \"" + name + "\" cannot be spelt in C++");
    if (dollar || reservedWords().count(base))
        return base + "_";
    return base;
}

std::string lowerFirst(std::string s)
{
    if (!s.empty() && s[0] >= 'A' && s[0] <= 'Z')
        s[0] = static_cast<char>(s[0] - 'A' + 'a');
    return s;
}

std::string cppTypeName(const std::string& name)
{
    std::string out = name;
    std::replace(out.begin(), out.end(), '$', '_');
    if (!isIdentifier(out) || reservedWords().count(out))
        throw GenError("schema name \"" + name + "\" cannot be spelt in C++");
    return out;
}

std::string refName(const YAML::Node& node, const std::string& where)
{
    const std::string ref = node.as<std::string>();
    const std::string prefix = "#/components/schemas/";
    if (ref.rfind(prefix, 0) != 0)
        throw GenError(where + ": $ref must point into " + prefix);
    return ref.substr(prefix.size());
}

std::string scalar(const YAML::Node& n, const std::string& where)
{
    if (!n || !n.IsScalar())
        throw GenError(where + ": expected a text");
    return n.as<std::string>();
}

bool flag(const YAML::Node& n, const char* key, const std::string& where)
{
    const YAML::Node v = n[key];
    if (!v)
        return false;
    if (!v.IsScalar())
        throw GenError(where + ": " + key + " must be true or false");
    return v.as<bool>();
}

// Area of every schema, from the "# ---- area: name ----" comment lines in components.schemas.
std::map<std::string, std::string> readAreas(const std::string& path)
{
    std::ifstream in(path);
    std::map<std::string, std::string> areas;
    static const std::regex marker(R"(^\s*#\s*----\s*area:\s*([A-Za-z0-9_-]+)\s*----\s*$)");
    static const std::regex schemaLine(R"(^    ([^\s#:][^:]*):\s*(#.*)?$)");
    std::string line;
    std::string area = "common";
    bool inSchemas = false;
    while (std::getline(in, line)) {
        std::smatch m;
        if (line == "  schemas:" || line.rfind("  schemas:", 0) == 0) {
            inSchemas = true;
            continue;
        }
        if (!inSchemas)
            continue;
        if (std::regex_match(line, m, marker)) {
            area = m[1];
            continue;
        }
        if (!line.empty() && line[0] != ' ' && line[0] != '#')
            inSchemas = false;
        else if (std::regex_match(line, m, schemaLine)) {
            std::string name = m[1];
            if (name.size() >= 2 && (name.front() == '\'' || name.front() == '"'))
                name = name.substr(1, name.size() - 2);
            areas[name] = area;
        }
    }
    return areas;
}

// A schema of one of the descriptions, in the order they declare them.
struct SchemaEntry {
    std::string name;
    YAML::Node node;
    std::string area;
};

Model readModel(const std::vector<std::string>& paths)
{
    // Schemas of every description in turn; $refs resolve across all of them.
    std::vector<SchemaEntry> entries;
    std::set<std::string> names;
    for (const std::string& path : paths) {
        const YAML::Node root = YAML::LoadFile(path);
        const auto areas = readAreas(path);
        const YAML::Node schemas = root["components"]["schemas"];
        if (!schemas || !schemas.IsMap())
            throw GenError(path + ": components.schemas is missing");
        for (const auto& entry : schemas) {
            const std::string name = entry.first.as<std::string>();
            if (!names.insert(name).second)
                throw GenError(path + ": schema " + name + " is declared twice");
            const auto areaIt = areas.find(name);
            YAML::Node node;
            node.reset(entry.second);
            entries.push_back({name, node, areaIt == areas.end() ? "common" : areaIt->second});
        }
    }

    Model model;
    // First pass: which names are enumerations.
    std::set<std::string> enumNames;
    for (const SchemaEntry& entry : entries) {
        if (entry.node["enum"])
            enumNames.insert(entry.name);
    }

    for (const SchemaEntry& entry : entries) {
        const std::string& name = entry.name;
        const YAML::Node s = entry.node;
        const std::string& area = entry.area;
        if (s["enum"]) {
            Enum e;
            e.name = name;
            e.cpp = cppTypeName(name);
            e.area = area;
            const YAML::Node texts = s["enum"];
            const YAML::Node names = s["x-tallyra-member-names"];
            if (!texts.IsSequence() || !names || !names.IsSequence())
                throw GenError(name + ": an enumeration needs enum and x-tallyra-member-names lists");
            if (texts.size() != names.size())
                throw GenError(name + ": enum and x-tallyra-member-names differ in length");
            std::set<std::string> seenTexts, seenMembers;
            for (std::size_t i = 0; i < texts.size(); ++i) {
                if (texts[i].IsNull() || !texts[i].IsScalar())
                    throw GenError(name + ": wire text " + std::to_string(i) + " must be a quoted text");
                const std::string text = texts[i].as<std::string>();
                const std::string member = scalar(names[i], name);
                if (member == "swaggerGeneratedUnknown")
                    throw GenError(name + ": swaggerGeneratedUnknown is implied");
                const std::string spelt = memberSpelling(member, name);
                if (!seenTexts.insert(text).second)
                    throw GenError(name + ": wire text \"" + text + "\" appears twice");
                if (!seenMembers.insert(spelt).second)
                    throw GenError(name + ": member " + spelt + " appears twice");
                e.memberNames.push_back(member);
                e.members.push_back(spelt);
                e.texts.push_back(text);
            }
            const YAML::Node conv = s["x-tallyra-converters"];
            if (!conv || !conv.IsSequence())
                throw GenError(name + ": x-tallyra-converters (a list, maybe empty) is missing");
            for (const auto& c : conv) {
                const std::string v = c.as<std::string>();
                if (v == "fromJson")
                    e.converters |= kFromJson;
                else if (v == "nullableFromJson")
                    e.converters |= kNullable;
                else if (v == "listFromJson")
                    e.converters |= kListFrom;
                else if (v == "listToJson")
                    e.converters |= kListTo;
                else
                    throw GenError(name + ": unknown converter " + v);
            }
            model.enumIndex[name] = model.enums.size();
            model.units.push_back({true, model.enums.size(), 1 + e.texts.size() / 8});
            model.enums.push_back(std::move(e));
            continue;
        }

        if (scalar(s["type"], name) != "object")
            throw GenError(name + ": a record schema needs type: object");
        Record r;
        r.name = name;
        r.cpp = cppTypeName(name);
        r.area = area;
        r.decoder = !flag(s, "x-tallyra-encode-only", name);
        r.jsonText = flag(s, "x-tallyra-json-text", name);
        std::set<std::string> required;
        if (s["required"]) {
            for (const auto& k : s["required"])
                required.insert(k.as<std::string>());
        }
        std::set<std::string> members;
        const YAML::Node props = s["properties"];
        if (props) {
            for (const auto& p : props) {
                Field f;
                f.key = p.first.as<std::string>();
                const std::string where = name + "." + f.key;
                const YAML::Node d = p.second;
                f.member = d["x-tallyra-field-name"] ? scalar(d["x-tallyra-field-name"], where) : f.key;
                if (!isIdentifier(f.member))
                    throw GenError(where + ": the key is no C++ name; give x-tallyra-field-name");
                if (reservedWords().count(f.member) || recordMemberNames().count(f.member))
                    f.member += "_";
                if (!members.insert(f.member).second)
                    throw GenError(where + ": field name " + f.member + " appears twice");
                if (const YAML::Node v = d["x-tallyra-secret"]; v && v.IsScalar() && v.Scalar() == "in-record") {
                    f.secret = true;
                    f.secretInRecord = true;
                } else {
                    f.secret = flag(d, "x-tallyra-secret", where);
                }
                f.sendNull = flag(d, "x-tallyra-send-null", where);
                f.unknownLeftOut = flag(d, "x-tallyra-unknown-left-out", where);
                if (d["example"])
                    f.example.reset(d["example"]);

                // Node assignment writes through; reset() rebinds.
                YAML::Node refNode;
                if (d["$ref"])
                    refNode.reset(d["$ref"]);
                else if (d["allOf"] && d["allOf"].IsSequence() && d["allOf"].size() == 1 && d["allOf"][0]["$ref"])
                    refNode.reset(d["allOf"][0]["$ref"]);
                const std::string presenceText =
                    d["x-tallyra-presence"] ? scalar(d["x-tallyra-presence"], where) : std::string();

                if (presenceText == "always-none") {
                    f.kind = Kind::AlwaysNull;
                    f.presence = Presence::AlwaysNone;
                    f.alwaysNullArray = d["type"] && d["type"].as<std::string>() == "array";
                    r.fields.push_back(std::move(f));
                    continue;
                }
                if (refNode.IsDefined() && !refNode.IsNull()) {
                    f.ref = refName(refNode, where);
                    f.kind = enumNames.count(f.ref) ? Kind::Enum : Kind::Record;
                } else {
                    const std::string type = scalar(d["type"], where + " (type)");
                    if (type == "string") {
                        const std::string format = d["format"] ? d["format"].as<std::string>() : "";
                        f.kind = format == "date-time" ? Kind::DateTime : format == "date" ? Kind::Date : Kind::Text;
                    } else if (type == "integer") {
                        f.kind = Kind::Integer;
                    } else if (type == "number") {
                        f.kind = Kind::Number;
                    } else if (type == "boolean") {
                        f.kind = Kind::Boolean;
                    } else if (type == "array") {
                        const YAML::Node items = d["items"];
                        if (!items)
                            throw GenError(where + ": an array needs items");
                        if (items["$ref"]) {
                            f.ref = refName(items["$ref"], where);
                            f.kind = enumNames.count(f.ref) ? Kind::EnumList : Kind::RecordList;
                        } else if (items["type"] && items["type"].as<std::string>() == "string" && !items["format"]) {
                            f.kind = Kind::TextList;
                        } else {
                            throw GenError(where + ": arrays hold records, enumerations or texts");
                        }
                    } else {
                        throw GenError(where + ": unsupported type " + type);
                    }
                }
                const bool isList = f.kind == Kind::RecordList || f.kind == Kind::TextList || f.kind == Kind::EnumList;
                if (presenceText.empty()) {
                    if (f.kind == Kind::Enum)
                        f.presence = Presence::UnknownWhenAbsent;
                    else if (required.count(f.key))
                        f.presence = Presence::Required;
                    else
                        f.presence = isList ? Presence::EmptyWhenAbsent : Presence::Optional;
                } else if (presenceText == "required") {
                    f.presence = Presence::Required;
                } else if (presenceText == "optional") {
                    f.presence = Presence::Optional;
                } else if (presenceText == "empty-when-absent") {
                    if (!isList)
                        throw GenError(where + ": empty-when-absent is for lists");
                    f.presence = Presence::EmptyWhenAbsent;
                } else if (presenceText == "optional-empty-when-absent") {
                    if (!isList)
                        throw GenError(where + ": optional-empty-when-absent is for lists");
                    f.presence = Presence::OptionalEmptyWhenAbsent;
                } else if (presenceText == "false-when-absent") {
                    if (f.kind != Kind::Boolean)
                        throw GenError(where + ": false-when-absent is for booleans");
                    f.presence = Presence::FalseWhenAbsent;
                } else if (presenceText == "none-when-absent") {
                    if (f.kind != Kind::Enum)
                        throw GenError(where + ": none-when-absent is for enumerations");
                    f.presence = Presence::NoneWhenAbsent;
                } else if (presenceText == "unknown-when-absent") {
                    if (f.kind != Kind::Enum)
                        throw GenError(where + ": unknown-when-absent is for enumerations");
                    f.presence = Presence::UnknownWhenAbsent;
                } else {
                    throw GenError(where + ": unknown x-tallyra-presence " + presenceText);
                }
                if (f.kind == Kind::Enum && (f.presence == Presence::Required || f.presence == Presence::Optional))
                    f.presence =
                        f.presence == Presence::Optional ? Presence::NoneWhenAbsent : Presence::UnknownWhenAbsent;
                if (f.sendNull && f.presence != Presence::Optional && f.presence != Presence::NoneWhenAbsent)
                    throw GenError(where + ": x-tallyra-send-null needs a field that may hold none");
                if (f.unknownLeftOut && f.kind != Kind::EnumList)
                    throw GenError(where + ": x-tallyra-unknown-left-out is for lists of enumerations");
                r.fields.push_back(std::move(f));
            }
        }
        if (r.fields.size() > 256)
            throw GenError(name + ": a record holds at most 256 fields");
        std::size_t weight = 2 + r.fields.size();
        model.recordIndex[name] = model.records.size();
        model.units.push_back({false, model.records.size(), weight});
        model.records.push_back(std::move(r));
    }

    // References must resolve.
    for (const Record& r : model.records) {
        for (const Field& f : r.fields) {
            if (f.ref.empty())
                continue;
            const bool wantEnum = f.kind == Kind::Enum || f.kind == Kind::EnumList;
            if (wantEnum ? !model.enumIndex.count(f.ref) : !model.recordIndex.count(f.ref))
                throw GenError(r.name + "." + f.key + ": " + f.ref + " is not declared");
        }
    }
    // Records hold their nested records by value: no cycles.
    std::map<std::string, int> state;
    std::function<void(const std::string&, std::vector<std::string>&)> visit = [&](const std::string& name,
                                                                                   std::vector<std::string>& stack) {
        int& st = state[name];
        if (st == 2)
            return;
        stack.push_back(name);
        if (st == 1) {
            std::string chain;
            for (const auto& s : stack)
                chain += (chain.empty() ? "" : " -> ") + s;
            throw GenError("records nest in a cycle: " + chain);
        }
        st = 1;
        for (const Field& f : model.records[model.recordIndex.at(name)].fields) {
            if (f.kind == Kind::Record || f.kind == Kind::RecordList)
                visit(f.ref, stack);
        }
        st = 2;
        stack.pop_back();
    };
    for (const Record& r : model.records) {
        std::vector<std::string> stack;
        visit(r.name, stack);
    }
    return model;
}

// ---- writing ----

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

std::string rawString(const std::string& s) { return "R\"__tj(" + s + ")__tj\""; }

void writeIfChanged(const fs::path& path, const std::string& text)
{
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::stringstream ss;
            ss << in.rdbuf();
            if (ss.str() == text)
                return;
        }
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out)
        throw GenError("cannot write " + path.string());
}

const char* kHeaderNote = "// Generated from the API description by tallyra_codegen. Do not edit.\n";

std::string baseType(const Model& m, const Field& f)
{
    auto refCpp = [&] {
        if (f.kind == Kind::Enum || f.kind == Kind::EnumList)
            return m.enums[m.enumIndex.at(f.ref)].cpp;
        return m.records[m.recordIndex.at(f.ref)].cpp;
    };
    switch (f.kind) {
    case Kind::Text:
        return "QString";
    case Kind::Integer:
        return "qint64";
    case Kind::Number:
        return "double";
    case Kind::Boolean:
        return "bool";
    case Kind::DateTime:
    case Kind::Date:
        return "DateTime";
    case Kind::Record:
        return refCpp();
    case Kind::RecordList:
        return "QList<" + refCpp() + ">";
    case Kind::TextList:
        return "QList<QString>";
    case Kind::Enum:
        return refCpp();
    case Kind::EnumList:
        return "QList<" + refCpp() + ">";
    case Kind::AlwaysNull:
        return "AlwaysNull";
    }
    return "";
}

bool mayHoldNone(const Field& f)
{
    return f.presence == Presence::Optional || f.presence == Presence::NoneWhenAbsent
        || f.presence == Presence::OptionalEmptyWhenAbsent;
}

std::string fieldType(const Model& m, const Field& f)
{
    const std::string base = baseType(m, f);
    if (mayHoldNone(f))
        return "std::optional<" + base + ">";
    return base;
}

// Every field starts from a value of its own, so a record written with designated initializers
// leaves out the fields it does not name on purpose.
std::string fieldInit(const Model& m, const Field& f)
{
    if (mayHoldNone(f))
        return "{}";
    switch (f.kind) {
    case Kind::Integer:
        return " = 0";
    case Kind::Number:
        return " = 0.0";
    case Kind::Boolean:
        return " = false";
    case Kind::Enum:
        return " = " + m.enums[m.enumIndex.at(f.ref)].cpp + "::swaggerGeneratedUnknown";
    default:
        return "{}";
    }
}

std::string enumHeader(const Enum& e)
{
    std::ostringstream o;
    o << kHeaderNote << "#pragma once\n\n"
      << "#include \"tallyra_api/wire/enum.h\"\n#include \"tallyra_api/wire/errors.h\"\n#include "
         "\"tallyra_api/wire/json.h\"\n\n"
      << "#include <QList>\n\n#include <array>\n#include <optional>\n#include <string_view>\n\n"
      << "namespace tallyra::api {\n\n"
      << "enum class " << e.cpp << " {\n    swaggerGeneratedUnknown,\n";
    for (std::size_t i = 0; i < e.members.size(); ++i)
        o << "    " << e.members[i] << ", // " << quote(e.texts[i]) << "\n";
    o << "};\n\n";
    const std::string fn = lowerFirst(e.cpp);
    if (e.converters & kFromJson)
        o << e.cpp << " " << fn << "FromJson(const Json& value);\n";
    if (e.converters & kNullable)
        o << "std::optional<" << e.cpp << "> " << fn << "NullableFromJson(const Json& value);\n";
    if (e.converters & kListFrom)
        o << "QList<" << e.cpp << "> " << fn << "ListFromJson(const Json& value);\n";
    if (e.converters & kListTo) {
        o << "Json " << fn << "ListToJson(const QList<" << e.cpp << ">& members);\n";
        o << "Json " << fn << "ListToJson(const std::optional<QList<" << e.cpp << ">>& members);\n";
    }
    o << "\n} // namespace tallyra::api\n\n";
    const std::size_t n = e.members.size() + 1;
    o << "template<>\nstruct tallyra::api::wire::EnumTraits<tallyra::api::" << e.cpp << "> {\n"
      << "    static constexpr std::string_view name = " << quote(e.name) << ";\n"
      << "    static constexpr std::array<std::string_view, " << n << "> memberNames{\"swaggerGeneratedUnknown\"";
    for (const auto& mn : e.memberNames)
        o << ", " << quote(mn);
    o << "};\n    static constexpr std::array<std::string_view, " << n << "> texts{\"\"";
    for (const auto& t : e.texts)
        o << ", " << quote(t);
    o << "};\n    static const EnumTable table;\n};\n";
    return o.str();
}

std::string recordHeader(const Model& m, const Record& r)
{
    std::ostringstream o;
    o << kHeaderNote << "#pragma once\n\n#include \"tallyra_api/wire/record.h\"\n";
    std::set<std::string> includes;
    for (const Field& f : r.fields) {
        if (!f.ref.empty()) {
            const bool isEnum = f.kind == Kind::Enum || f.kind == Kind::EnumList;
            includes.insert(isEnum ? m.enums[m.enumIndex.at(f.ref)].cpp : m.records[m.recordIndex.at(f.ref)].cpp);
        }
    }
    for (const auto& inc : includes)
        o << "#include \"tallyra_api/gen/" << inc << ".h\"\n";
    o << "\nnamespace tallyra::api {\n\nstruct " << r.cpp << " {\n"
      << "    static constexpr std::string_view schemaName = " << quote(r.name) << ";\n\n";
    for (const Field& f : r.fields) {
        o << "    " << fieldType(m, f) << " " << f.member << fieldInit(m, f) << ";";
        if (f.member != f.key)
            o << " // " << quote(f.key);
        o << "\n";
    }
    if (!r.fields.empty())
        o << "\n";
    if (r.decoder)
        o << "    // Fail with DecodeError naming the key path; build nothing on failure.\n"
          << "    static " << r.cpp << " fromJson(const Json& json);\n"
          << "    // Straight from JSON text (an answer's body).\n"
          << "    static " << r.cpp << " fromJsonText(std::string_view text);\n";
    o << "    Json toJson() const;\n";
    if (r.jsonText)
        o << "    // The compact JSON text of toJson.\n    QString toString() const;\n";
    o << "    bool operator==(const " << r.cpp << "& other) const = default;\n"
      << "    std::size_t hash() const;\n"
      << "    static bool isSecretKey(std::string_view jsonKey);\n\n"
      << "    // What the decoder, the encoder and the registry walk.\n"
      << "    static const wire::RecordTable wireTable;\n"
      << "};\n\n"
      << "inline std::size_t qHash(const " << r.cpp
      << "& value, std::size_t seed = 0) { return value.hash() ^ seed; }\n\n"
      << "} // namespace tallyra::api\n\n"
      << "template<>\nstruct std::hash<tallyra::api::" << r.cpp << "> {\n"
      << "    std::size_t operator()(const tallyra::api::" << r.cpp << "& v) const noexcept { return v.hash(); }\n};\n";
    return o.str();
}

// A JSON value that decodes for the field, built from examples and types.
nlohmann::ordered_json sampleValue(const Model& m, const Field& f, std::vector<std::string>& stack);

nlohmann::ordered_json sampleRecord(const Model& m, const Record& r, std::vector<std::string>& stack)
{
    stack.push_back(r.name);
    nlohmann::ordered_json o = nlohmann::ordered_json::object();
    for (const Field& f : r.fields)
        o[f.key] = sampleValue(m, f, stack);
    stack.pop_back();
    return o;
}

nlohmann::ordered_json sampleValue(const Model& m, const Field& f, std::vector<std::string>& stack)
{
    using J = nlohmann::ordered_json;
    const YAML::Node& ex = f.example;
    switch (f.kind) {
    case Kind::Text:
        return ex && ex.IsScalar() ? J(ex.as<std::string>()) : J("text");
    case Kind::Integer:
        return ex && ex.IsScalar() ? J(ex.as<long long>()) : J(7);
    case Kind::Number:
        return ex && ex.IsScalar() ? J(ex.as<double>()) : J(2.5);
    case Kind::Boolean:
        return J(true);
    case Kind::DateTime:
        return J("2024-03-05T09:07:02.000Z");
    case Kind::Date:
        return J("2024-03-05");
    case Kind::Record:
        return sampleRecord(m, m.records[m.recordIndex.at(f.ref)], stack);
    case Kind::RecordList: {
        J a = J::array();
        a.push_back(sampleRecord(m, m.records[m.recordIndex.at(f.ref)], stack));
        return a;
    }
    case Kind::TextList:
        return J::array({"text"});
    case Kind::Enum: {
        const Enum& e = m.enums[m.enumIndex.at(f.ref)];
        return e.texts.empty() ? J(nullptr) : J(e.texts.back());
    }
    case Kind::EnumList: {
        const Enum& e = m.enums[m.enumIndex.at(f.ref)];
        J a = J::array();
        for (const auto& t : e.texts)
            a.push_back(t);
        return a;
    }
    case Kind::AlwaysNull:
        return f.alwaysNullArray ? J::array() : J(nullptr);
    }
    return J(nullptr);
}

std::string hex(std::uint64_t v)
{
    std::ostringstream o;
    o << "0x" << std::hex << v << "ull";
    return o.str();
}

std::uint64_t fnv(const std::string& s)
{
    std::uint64_t h = 1469598103934665603ull;
    for (char c : s) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

std::string refCpp(const Model& m, const Field& f)
{
    const bool isEnum = f.kind == Kind::Enum || f.kind == Kind::EnumList;
    return isEnum ? m.enums[m.enumIndex.at(f.ref)].cpp : m.records[m.recordIndex.at(f.ref)].cpp;
}

// One row of a record's table.
std::string fieldRow(const Model& m, const Record& r, const Field& f)
{
    std::ostringstream o;
    auto flag = [](bool b) { return b ? "true" : "false"; };
    o << "    {" << quote(f.key) << ", " << quote(f.member) << ", wire::FieldKind::" << kindName(f.kind)
      << ", wire::Presence::" << presenceName(f.presence) << ", " << quote(f.ref) << ", " << flag(f.secret) << ", "
      << flag(f.sendNull) << ", " << flag(f.unknownLeftOut) << ", " << flag(f.alwaysNullArray) << ", offsetof(" << r.cpp
      << ", " << f.member << "), ";
    const bool isList = f.kind == Kind::RecordList || f.kind == Kind::EnumList;
    const bool named = f.kind == Kind::Record || f.kind == Kind::Enum || isList;
    if (f.kind == Kind::Record || f.kind == Kind::RecordList)
        o << "&" << refCpp(m, f) << "::wireTable, nullptr, ";
    else if (f.kind == Kind::Enum || f.kind == Kind::EnumList)
        o << "nullptr, &wire::EnumTraits<" << refCpp(m, f) << ">::table, ";
    else
        o << "nullptr, nullptr, ";
    if (named && mayHoldNone(f))
        o << "&wire::OptionalOf<" << (isList ? "QList<" + refCpp(m, f) + ">" : refCpp(m, f)) << ">::ops, ";
    else
        o << "nullptr, ";
    if (isList)
        o << "&wire::ListOf<" << refCpp(m, f) << ">::ops";
    else
        o << "nullptr";
    o << "},\n";
    return o.str();
}

std::string fieldTable(const Model& m, const Record& r)
{
    if (r.fields.empty())
        return "";
    std::ostringstream o;
    o << "constinit const wire::FieldInfo kFields_" << r.cpp << "[] = {\n";
    for (const Field& f : r.fields)
        o << fieldRow(m, r, f);
    o << "};\n";
    return o.str();
}

std::string fieldSpan(const Record& r)
{
    return r.fields.empty() ? "std::span<const wire::FieldInfo>()"
                            : "std::span<const wire::FieldInfo>(kFields_" + r.cpp + ")";
}

std::string recordSource(const Record& r)
{
    std::ostringstream o;
    const std::string& t = r.cpp;
    o << "static_assert(std::is_standard_layout_v<" << t << ">);\n"
      << "constinit const wire::RecordTable " << t << "::wireTable{" << quote(r.name) << ", " << fieldSpan(r) << ", "
      << hex(fnv(r.name)) << "};\n\n";
    if (r.decoder) {
        o << t << " " << t << "::fromJson(const Json& json)\n{\n    " << t << " r;\n"
          << "    wire::decodeParsedRecord(wireTable, json, &r);\n    return r;\n}\n\n";
        o << t << " " << t << "::fromJsonText(std::string_view text)\n{\n    " << t << " r;\n"
          << "    wire::decodeRecord(wireTable, text, &r);\n    return r;\n}\n\n";
    }
    o << "Json " << t << "::toJson() const { return wire::encodeRecord(wireTable, this); }\n";
    if (r.jsonText)
        o << "QString " << t << "::toString() const { return wire::recordJsonText(wireTable, this); }\n";
    o << "std::size_t " << t << "::hash() const { return wire::hashRecord(wireTable, this); }\n"
      << "bool " << t
      << "::isSecretKey(std::string_view jsonKey) { return wire::isSecretKeyOf(wireTable, jsonKey); }\n\n";
    return o.str();
}

std::string enumSource(const Enum& e)
{
    std::ostringstream o;
    const std::string fn = lowerFirst(e.cpp);
    const std::string& t = e.cpp;
    const std::string table = "wire::EnumTraits<" + t + ">::table";
    o << "static_assert(sizeof(" << t << ") == sizeof(int));\n"
      << "constinit const wire::EnumTable " << table << "{" << quote(e.name) << ", wire::EnumTraits<" << t
      << ">::texts};\n";
    if (e.converters & kFromJson)
        o << t << " " << fn << "FromJson(const Json& value) { return static_cast<" << t << ">(wire::enumFromJson("
          << table << ", value)); }\n";
    if (e.converters & kNullable)
        o << "std::optional<" << t << "> " << fn << "NullableFromJson(const Json& value)\n{\n"
          << "    const int index = wire::enumFromJson(" << table << ", value);\n"
          << "    return index == 0 ? std::nullopt : std::optional<" << t << ">(static_cast<" << t << ">(index));\n}\n";
    if (e.converters & kListFrom)
        o << "QList<" << t << "> " << fn << "ListFromJson(const Json& value)\n{\n    QList<" << t << "> out;\n"
          << "    for (const int index : wire::enumListFromJson(" << table << ", value))\n"
          << "        out.append(static_cast<" << t << ">(index));\n    return out;\n}\n";
    if (e.converters & kListTo) {
        o << "Json " << fn << "ListToJson(const QList<" << t << ">& members)\n{\n"
          << "    return wire::enumListToJson(" << table
          << ", members.constData(), static_cast<std::size_t>(members.size()));\n}\n";
        o << "Json " << fn << "ListToJson(const std::optional<QList<" << t << ">>& members)\n{\n"
          << "    return " << fn << "ListToJson(members.value_or(QList<" << t << ">()));\n}\n";
    }
    return o.str();
}

std::string chunkSource(const Model& m, const std::vector<Unit>& units, std::size_t chunk)
{
    std::ostringstream o;
    o << kHeaderNote << "\n#include \"tallyra_api/wire/record_table.h\"\n#include \"tallyra_api/wire/registry.h\"\n\n";
    for (const Unit& u : units) {
        o << "#include \"tallyra_api/gen/" << (u.isEnum ? m.enums[u.index].cpp : m.records[u.index].cpp) << ".h\"\n";
    }
    o << "\n#include <nlohmann/json.hpp>\n\n#include <cstddef>\n#include <type_traits>\n\nnamespace tallyra::api {\n\n";
    o << "namespace {\n\n";
    for (const Unit& u : units) {
        if (!u.isEnum)
            o << fieldTable(m, m.records[u.index]);
    }
    o << "\n} // namespace\n\n";
    for (const Unit& u : units)
        o << (u.isEnum ? enumSource(m.enums[u.index]) + "\n" : recordSource(m.records[u.index]));

    // This run's part of the registry.
    std::size_t recordCount = 0, enumCount = 0;
    for (const Unit& u : units)
        ++(u.isEnum ? enumCount : recordCount);
    o << "namespace wire {\n\n";
    o << "std::span<const SchemaInfo> schemaChunk" << chunk << "()\n{\n";
    if (recordCount == 0) {
        o << "    return {};\n}\n\n";
    } else {
        o << "    static const SchemaInfo table[] = {\n";
        for (const Unit& u : units) {
            if (u.isEnum)
                continue;
            const Record& r = m.records[u.index];
            std::vector<std::string> stack;
            const std::string sample = r.decoder ? sampleRecord(m, r, stack).dump() : std::string();
            o << "        {" << quote(r.name) << ", " << quote(r.area) << ", " << fieldSpan(r) << ", "
              << (r.decoder ? "true" : "false") << ", ";
            if (r.decoder)
                o << "+[](const Json& j) -> Json { return " << r.cpp << "::fromJson(j).toJson(); }";
            else
                o << "nullptr";
            o << ", " << rawString(sample) << "},\n";
        }
        o << "    };\n    return table;\n}\n\n";
    }
    o << "std::span<const EnumInfo> enumChunk" << chunk << "()\n{\n";
    if (enumCount == 0) {
        o << "    return {};\n}\n\n";
    } else {
        for (const Unit& u : units) {
            if (!u.isEnum)
                continue;
            const Enum& e = m.enums[u.index];
            o << "    static constexpr std::string_view names_" << e.cpp << "[] = {\"swaggerGeneratedUnknown\"";
            for (const auto& n : e.memberNames)
                o << ", " << quote(n);
            o << "};\n";
        }
        o << "    static const EnumInfo table[] = {\n";
        for (const Unit& u : units) {
            if (!u.isEnum)
                continue;
            const Enum& e = m.enums[u.index];
            const std::string tableName = "EnumTraits<" + e.cpp + ">::table";
            o << "        {" << quote(e.name) << ", " << quote(e.area) << ", names_" << e.cpp << ", EnumTraits<"
              << e.cpp << ">::texts, " << e.converters << "u,\n";
            o << "         "
              << ((e.converters & kFromJson)
                      ? "+[](const Json& v) -> int { return enumFromJson(" + tableName + ", v); }"
                      : "nullptr")
              << ",\n";
            o << "         "
              << ((e.converters & kNullable) ? "+[](const Json& v) -> std::optional<int> { const int i = enumFromJson("
                          + tableName + ", v); return i == 0 ? std::nullopt : std::optional<int>(i); }"
                                             : "nullptr")
              << ",\n";
            o << "         "
              << ((e.converters & kListFrom)
                      ? "+[](const Json& v) -> std::vector<int> { return enumListFromJson(" + tableName + ", v); }"
                      : "nullptr")
              << ",\n";
            o << "         "
              << ((e.converters & kListTo) ? "+[](const std::vector<int>& v) -> Json { return enumListToJson("
                          + tableName + ", v.data(), v.size()); }"
                                           : "nullptr")
              << "},\n";
        }
        o << "    };\n    return table;\n}\n\n";
    }
    o << "} // namespace wire\n} // namespace tallyra::api\n";
    return o.str();
}

std::string registrySource(std::size_t chunks)
{
    std::ostringstream o;
    o << kHeaderNote << "\n#include \"tallyra_api/wire/registry.h\"\n\n#include <map>\n#include <string>\n\n"
      << "namespace tallyra::api::wire {\n\n";
    for (std::size_t i = 0; i < chunks; ++i)
        o << "std::span<const SchemaInfo> schemaChunk" << i << "();\nstd::span<const EnumInfo> enumChunk" << i
          << "();\n";
    o << "\nnamespace {\n\nstruct Tables {\n    std::vector<SchemaInfo> schemas;\n    std::vector<EnumInfo> enums;\n"
      << "    std::map<std::string_view, const SchemaInfo*> schemaByName;\n"
      << "    std::map<std::string_view, const EnumInfo*> enumByName;\n};\n\n"
      << "const Tables& tables()\n{\n    static const Tables t = [] {\n        Tables t;\n";
    for (std::size_t i = 0; i < chunks; ++i) {
        o << "        for (const auto& s : schemaChunk" << i << "()) t.schemas.push_back(s);\n";
        o << "        for (const auto& e : enumChunk" << i << "()) t.enums.push_back(e);\n";
    }
    o << "        for (const auto& s : t.schemas) t.schemaByName[s.name] = &s;\n"
      << "        for (const auto& e : t.enums) t.enumByName[e.name] = &e;\n"
      << "        return t;\n    }();\n    return t;\n}\n\n} // namespace\n\n"
      << "std::span<const SchemaInfo> schemas() { return tables().schemas; }\n"
      << "std::span<const EnumInfo> enums() { return tables().enums; }\n\n"
      << "const SchemaInfo* findSchema(std::string_view name)\n{\n    const auto& m = tables().schemaByName;\n"
      << "    const auto it = m.find(name);\n    return it == m.end() ? nullptr : it->second;\n}\n\n"
      << "const EnumInfo* findEnum(std::string_view name)\n{\n    const auto& m = tables().enumByName;\n"
      << "    const auto it = m.find(name);\n    return it == m.end() ? nullptr : it->second;\n}\n\n"
      << "} // namespace tallyra::api::wire\n";
    return o.str();
}

std::string secretsSource(const Model& m)
{
    std::set<std::string> keys;
    std::vector<std::pair<std::string, std::vector<std::string>>> shapes;
    for (const Record& r : m.records) {
        for (const Field& f : r.fields) {
            if (f.secret && !f.secretInRecord)
                keys.insert(f.key);
            if (f.secretInRecord) {
                std::vector<std::string> all;
                for (const Field& g : r.fields)
                    all.push_back(g.key);
                shapes.emplace_back(f.key, std::move(all));
            }
        }
    }
    std::ostringstream o;
    o << kHeaderNote << "\n#include \"tallyra_api/wire/secrets.h\"\n\n#include <algorithm>\n#include <array>\n\n"
      << "namespace tallyra::api {\n\nbool isSecretWireKey(std::string_view jsonKey)\n{\n";
    if (keys.empty()) {
        o << "    (void)jsonKey;\n    return false;\n";
    } else {
        o << "    // Sorted.\n    static constexpr std::array<std::string_view, " << keys.size() << "> keys{";
        bool first = true;
        for (const auto& k : keys) {
            o << (first ? "" : ", ") << quote(k);
            first = false;
        }
        o << "};\n    return std::binary_search(keys.begin(), keys.end(), jsonKey);\n";
    }
    o << "}\n\nconst std::vector<SecretRecordShape>& secretRecordShapes()\n{\n"
      << "    static const std::vector<SecretRecordShape> shapes{";
    for (const auto& [key, all] : shapes) {
        o << "\n        {" << quote(key) << ", {";
        bool first = true;
        for (const auto& k : all) {
            o << (first ? "" : ", ") << quote(k);
            first = false;
        }
        o << "}},";
    }
    o << "\n    };\n    return shapes;\n"
      << "}\n\n} // namespace tallyra::api\n";
    return o.str();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::cerr << "usage: tallyra_codegen <description.yaml>... <output folder> <number of record sources>\n";
        return 2;
    }
    try {
        const std::vector<std::string> descriptions(argv + 1, argv + argc - 2);
        const fs::path outDir = argv[argc - 2];
        const std::size_t chunks = static_cast<std::size_t>(std::stoul(argv[argc - 1]));
        if (chunks == 0)
            throw GenError("at least one record source");
        const Model model = readModel(descriptions);
        const fs::path genDir = outDir / "tallyra_api" / "gen";
        fs::create_directories(genDir);

        std::set<std::string> written;
        for (const Enum& e : model.enums) {
            writeIfChanged(genDir / (e.cpp + ".h"), enumHeader(e));
            written.insert(e.cpp + ".h");
        }
        for (const Record& r : model.records) {
            writeIfChanged(genDir / (r.cpp + ".h"), recordHeader(model, r));
            written.insert(r.cpp + ".h");
        }

        // Contiguous runs of about equal weight.
        std::size_t total = 0;
        for (const Unit& u : model.units)
            total += u.weight;
        std::vector<std::vector<Unit>> runs(chunks);
        std::size_t acc = 0;
        for (const Unit& u : model.units) {
            std::size_t c = total == 0 ? 0 : std::min(chunks - 1, acc * chunks / total);
            runs[c].push_back(u);
            acc += u.weight;
        }
        for (std::size_t i = 0; i < chunks; ++i) {
            const std::string name = "record_" + std::to_string(i) + ".cpp";
            writeIfChanged(outDir / name, chunkSource(model, runs[i], i));
        }
        writeIfChanged(outDir / "registry.cpp", registrySource(chunks));
        writeIfChanged(outDir / "secrets.cpp", secretsSource(model));

        // Headers of schemas that left the description.
        for (const auto& entry : fs::directory_iterator(genDir)) {
            const std::string file = entry.path().filename().string();
            if (entry.path().extension() == ".h" && !written.count(file))
                fs::remove(entry.path());
        }
    } catch (const std::exception& e) {
        std::cerr << "tallyra_codegen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
