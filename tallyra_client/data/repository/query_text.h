#pragma once

#include <QString>
#include <optional>

namespace tallyra {

// A list's filter or sort text as sent: an empty text is not sent, the same as none.
inline std::optional<QString> queryTextOrNone(const std::optional<QString>& text)
{
    if (text && !text->isEmpty())
        return text;
    return std::nullopt;
}

} // namespace tallyra
