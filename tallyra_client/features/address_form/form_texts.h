#pragma once

#include <QString>
#include <optional>

// Helpers of the form values, whose texts may be none.
namespace tallyra::form_texts {

inline bool isBlank(const std::optional<QString>& text) { return !text || text->isEmpty(); }

inline QString orEmpty(const std::optional<QString>& text) { return text.value_or(QString()); }

// None counts as the empty text.
inline bool same(const std::optional<QString>& a, const std::optional<QString>& b) { return orEmpty(a) == orEmpty(b); }

template <class T>
void takeIfGiven(std::optional<T>& field, const std::optional<T>& given)
{
    if (given)
        field = given;
}

} // namespace tallyra::form_texts
