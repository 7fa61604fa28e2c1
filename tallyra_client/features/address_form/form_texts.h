#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

// Helpers of the form values, whose texts may be none.
namespace tallyra::form_texts {

inline bool isBlank(const std::optional<QString>& text) { return !text || text->isEmpty(); }

inline QString orEmpty(const std::optional<QString>& text) { return text.value_or(QString()); }

// None counts as the empty text.
inline bool same(const std::optional<QString>& a, const std::optional<QString>& b) { return orEmpty(a) == orEmpty(b); }

// The value as it is.
inline constexpr auto asGiven = [](const auto& value) { return value; };

template <class T>
void takeIfGiven(std::optional<T>& field, const std::optional<T>& given)
{
    if (given)
        field = given;
}

} // namespace tallyra::form_texts

// Same-named fields of two form records: to.field = how(from.field) for every field named, in
// their order (how: a function of one value, such as orEmpty or asGiven).
#define TALLYRA_FORM_FIELD(field) formTo.field = formHow(formFrom.field);
#define TALLYRA_FORM_FIELDS(to, from, how, ...)                                                                        \
    do {                                                                                                               \
        auto& formTo = to;                                                                                             \
        const auto& formFrom = from;                                                                                   \
        const auto formHow = how;                                                                                      \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(TALLYRA_FORM_FIELD, __VA_ARGS__))                                     \
    } while (false)

// Every field named that changes gives its value: takeIfGiven field by field.
#define TALLYRA_FORM_TAKE(field) ::tallyra::form_texts::takeIfGiven(formTo.field, formFrom.field);
#define TALLYRA_FORM_TAKE_GIVEN(to, from, ...)                                                                         \
    do {                                                                                                               \
        auto& formTo = to;                                                                                             \
        const auto& formFrom = from;                                                                                   \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(TALLYRA_FORM_TAKE, __VA_ARGS__))                                      \
    } while (false)
