#pragma once

#include <stdexcept>
#include <string>

namespace tallyra::api {

// A JSON value that does not fit its record, or text that is not JSON. The path names the key
// from the outermost record down, as in items[3].coverImage.thumbnailUrl (empty when the value
// handed to fromJson itself does not fit).
class DecodeError : public std::runtime_error {
public:
    enum class Kind {
        Type,   // absent where required, or another JSON type than the field needs
        Format, // a date-time text that does not parse
        Syntax, // text that is not JSON: cut short, not UTF-8, broken structure
    };

    DecodeError(Kind kind, std::string path, std::string detail);

    Kind kind() const { return m_kind; }
    const std::string& path() const { return m_path; }
    const std::string& detail() const { return m_detail; }

    // Puts a key (or an [index]) in front of the path as the error travels out of a nested value.
    void prependKey(std::string_view key);
    void prependIndex(std::size_t index);

private:
    void rebuild();

    Kind m_kind;
    std::string m_path;
    std::string m_detail;
    std::string m_what;

public:
    const char* what() const noexcept override { return m_what.c_str(); }
};

// Encoding a list of enumeration that holds swaggerGeneratedUnknown.
class EncodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace tallyra::api
