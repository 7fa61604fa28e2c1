/*
 * Checks a JSON body against a wire schema and turns the first mismatch into a 400 refusal that
 * says where and why. checkedBody parses the bytes and hands the object to checkRecord, which
 * either runs the schema's decoder or walks its field table through checkField. Fields that hold
 * records lead back to checkRecord, with the key path growing on the way down. A mismatch travels
 * up as a thrown Fault, which checkedBody catches and words as a Refusal. An unknown schema or
 * enumeration name throws std::logic_error instead, which that catch lets through.
 */
#include "standin/body_check.h"

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "standin/answer.h"
#include "tallyra_api/wire/date_time.h"
#include "tallyra_api/wire/errors.h"
#include "tallyra_api/wire/registry.h"

namespace tallyra::standin {

namespace {

using api::wire::FieldKind;
using api::wire::Presence;

// Where a value does not fit, from the outermost record down.
struct Fault {
    std::string path;
    RefusalText detail;
};

// At the root the path is empty and the key stands alone, so no path starts with a dot; "items[2]"
// and "quantity" give "items[2].quantity".
std::string joined(const std::string& path, std::string_view key)
{
    return path.empty() ? std::string(key) : path + "." + std::string(key);
}

std::string indexed(const std::string& path, std::size_t index) { return path + "[" + std::to_string(index) + "]"; }

RefusalText typeName(const Json& v)
{
    switch (v.type()) {
    case Json::value_t::null:
        return refusalText("null");
    case Json::value_t::boolean:
        return refusalText("a boolean");
    case Json::value_t::string:
        return refusalText("a text");
    case Json::value_t::array:
        return refusalText("a list");
    case Json::value_t::object:
        return refusalText("an object");
    case Json::value_t::binary:
        return refusalText("binary data");
    case Json::value_t::discarded:
        return refusalText("nothing");
    // The JSON library keeps signed, unsigned and floating-point numbers as three types, and all
    // of them end here.
    default:
        return refusalText("a number");
    }
}

// For a value of the wrong JSON type. It does not return, so callers may go on to use the value as
// the type they have just tested for.
[[noreturn]] void wrong(const std::string& path, const RefusalText& expected, const Json& got)
{
    throw Fault{path, refusalText("expected %1, got %2", expected, typeName(got))};
}

void checkRecord(const Json& value, std::string_view schemaName, const std::string& path);

void checkEnumText(const Json& value, std::string_view enumName, const std::string& path)
{
    if (!value.is_string())
        wrong(path, refusalText("a text"), value);
    // The name comes from the field table, not from the body, so a failed lookup is an error of
    // the program and must not be thrown as a Fault.
    const api::wire::EnumInfo* info = api::wire::findEnum(enumName);
    if (!info)
        throw std::logic_error("no enumeration " + std::string(enumName));
    const std::string& text = value.get_ref<const std::string&>();
    // The search starts at index 1, so a body that sends the text of entry 0 is refused like one
    // with an unknown text.
    for (std::size_t i = 1; i < info->texts.size(); ++i) {
        if (info->texts[i] == text)
            return;
    }
    throw Fault{path,
                refusalText("\"%1\" is no %2", QString::fromStdString(text),
                            QString::fromUtf8(enumName.data(), qsizetype(enumName.size())))};
}

void checkField(const api::wire::FieldInfo& f, const Json& v, const std::string& path)
{
    switch (f.kind) {
    case FieldKind::Text:
        if (!v.is_string())
            wrong(path, refusalText("a text"), v);
        return;
    case FieldKind::Integer:
        if (!v.is_number())
            wrong(path, refusalText("an integer"), v);
        return;
    case FieldKind::Number:
        if (!v.is_number())
            wrong(path, refusalText("a number"), v);
        return;
    case FieldKind::Boolean:
        if (!v.is_boolean())
            wrong(path, refusalText("a boolean"), v);
        return;
    case FieldKind::DateTime:
    case FieldKind::Date:
        if (!v.is_string())
            wrong(path, refusalText("a date-time text"), v);
        // The type test above has to come first, since get_ref throws the library's own exception
        // for a value that is not a string.
        if (!api::DateTime::parse(v.get_ref<const std::string&>()))
            throw Fault{path, refusalText("\"%1\" is no date-time", QString::fromStdString(v.get<std::string>()))};
        return;
    case FieldKind::Record:
        checkRecord(v, f.typeName, path);
        return;
    case FieldKind::RecordList:
    case FieldKind::TextList:
    case FieldKind::EnumList: {
        if (!v.is_array())
            wrong(path, refusalText("a list"), v);
        std::size_t i = 0;
        // Elements get no allowance for null, unlike the fields of a record: a null in a list of
        // texts is refused with "expected a text, got null".
        for (const Json& element : v) {
            const std::string at = indexed(path, i++);
            if (f.kind == FieldKind::RecordList)
                checkRecord(element, f.typeName, at);
            else if (f.kind == FieldKind::EnumList)
                checkEnumText(element, f.typeName, at);
            else if (!element.is_string())
                wrong(at, refusalText("a text"), element);
        }
        return;
    }
    case FieldKind::Enum:
        checkEnumText(v, f.typeName, path);
        return;
    case FieldKind::AlwaysNull:
        return;
    }
}

// Uses the decoder when the schema has one and the field table otherwise. Both ways report by
// throwing, so a normal return means that the value fits.
void checkRecord(const Json& value, std::string_view schemaName, const std::string& path)
{
    const api::wire::SchemaInfo* schema = api::wire::findSchema(schemaName);
    if (!schema)
        throw std::logic_error("no record " + std::string(schemaName));
    if (schema->hasDecoder && schema->decodeAndEncode) {
        // The decoder reports paths relative to this record, so its path is put behind the one
        // walked so far. One that starts with an index is appended as it is: "lines" and "[0].sku"
        // give "lines[0].sku", without a dot in between.
        try {
            schema->decodeAndEncode(value);
        } catch (const api::DecodeError& e) {
            // The decoder's own words.
            throw Fault{e.path().empty() ? path : (e.path().front() == '[' ? path + e.path() : joined(path, e.path())),
                        RefusalText::asGiven(QString::fromStdString(e.detail()))};
        } catch (const api::EncodeError&) {
            throw Fault{path,
                        refusalText("holds an enumeration text that %1 does not know",
                                    QString::fromUtf8(schemaName.data(), qsizetype(schemaName.size())))};
        }
        return;
    }
    if (!value.is_object())
        wrong(path, refusalText("an object"), value);
    // The walk follows the table and not the body, so of several faults the one that comes first
    // in the table is reported.
    for (const api::wire::FieldInfo& f : schema->fields) {
        const auto it = value.find(std::string(f.key));
        // A null counts as an absent key: it is "missing" for a required field and passed over for
        // another. The test against end() must stay first, because the iterator may not be read
        // there.
        const bool absent = it == value.end() || it->is_null();
        if (absent) {
            if (f.presence == Presence::Required)
                throw Fault{joined(path, f.key), refusalText("missing")};
            continue;
        }
        checkField(f, *it, joined(path, f.key));
    }
}

} // namespace

Json checkedBody(const QByteArray& body, std::string_view schemaName)
{
    // With exceptions switched off, malformed text yields a discarded value, so bad syntax and a
    // body such as [1] or 5 share the refusal below.
    Json parsed = Json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object())
        throw Refusal::badRequest(refusalText("The body is not a JSON object"));
    if (schemaName.empty())
        return parsed;
    try {
        checkRecord(parsed, schemaName, std::string());
    } catch (const Fault& f) {
        // The path is empty when the decoder faults the outermost record as a whole; "(body)" then
        // stands in its place.
        throw Refusal::badRequest(refusalText(
            "The body does not fit %1 at %2: %3", QString::fromUtf8(schemaName.data(), qsizetype(schemaName.size())),
            f.path.empty() ? refusalText("(body)") : RefusalText::asGiven(QString::fromStdString(f.path)), f.detail));
    }
    return parsed;
}

QString textMember(const Json& object, std::string_view key)
{
    // A null member is found but is not a string, so it is refused in the same way as an absent
    // one.
    const auto it = object.find(std::string(key));
    if (it == object.end() || !it->is_string())
        throw Refusal::badRequest(refusalText("The body does not fit at %1: expected a text",
                                              QString::fromUtf8(key.data(), qsizetype(key.size()))));
    return QString::fromStdString(it->get<std::string>());
}

} // namespace tallyra::standin
