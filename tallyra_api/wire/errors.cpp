#include "tallyra_api/wire/errors.h"

namespace tallyra::api {

DecodeError::DecodeError(Kind kind, std::string path, std::string detail)
    : std::runtime_error(detail), m_kind(kind), m_path(std::move(path)), m_detail(std::move(detail))
{
    rebuild();
}

void DecodeError::prependKey(std::string_view key)
{
    if (m_path.empty())
        m_path = std::string(key);
    else if (m_path.front() == '[')
        m_path = std::string(key) + m_path;
    else
        m_path = std::string(key) + "." + m_path;
    rebuild();
}

void DecodeError::prependIndex(std::size_t index)
{
    const std::string part = "[" + std::to_string(index) + "]";
    if (m_path.empty() || m_path.front() == '[')
        m_path = part + m_path;
    else
        m_path = part + "." + m_path;
    rebuild();
}

void DecodeError::rebuild()
{
    const char* kind = m_kind == Kind::Type ? "type error" : m_kind == Kind::Format ? "format error" : "syntax error";
    m_what = (m_path.empty() ? std::string("(value)") : m_path) + ": " + m_detail + " (" + kind + ")";
}

} // namespace tallyra::api
