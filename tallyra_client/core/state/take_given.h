#pragma once

#include <optional>
#include <type_traits>
#include <utility>

#include "core/state/wrapped.h"

namespace tallyra {

template <class T>
inline constexpr bool isWrappedChange = false;
template <class T>
inline constexpr bool isWrappedChange<Wrapped<T>> = true;

// One field of a copyWith: a given change replaces the field and an absent one keeps it; a given
// Wrapped sets the field to its value, none included (a field that is itself a Wrapped takes it
// whole). A change passed as an rvalue is moved.
template <class Field, class Given>
void takeGiven(Field& field, Given&& given)
{
    if (!given)
        return;
    using Value = typename std::remove_cvref_t<Given>::value_type;
    if constexpr (isWrappedChange<Value> && !std::is_same_v<Field, Value>)
        field = (*std::forward<Given>(given)).value;
    else
        field = *std::forward<Given>(given);
}

} // namespace tallyra

// Calls macro(name) for each name given, up to 256 of them.
#define TALLYRA_FOR_EACH(macro, ...) __VA_OPT__(TALLYRA_FOR_EACH_EXPAND(TALLYRA_FOR_EACH_STEP(macro, __VA_ARGS__)))
#define TALLYRA_FOR_EACH_STEP(macro, first, ...)                                                                       \
    macro(first) __VA_OPT__(TALLYRA_FOR_EACH_AGAIN TALLYRA_FOR_EACH_PARENS(macro, __VA_ARGS__))
#define TALLYRA_FOR_EACH_PARENS ()
#define TALLYRA_FOR_EACH_AGAIN() TALLYRA_FOR_EACH_STEP
#define TALLYRA_FOR_EACH_EXPAND(...)                                                                                   \
    TALLYRA_FOR_EACH_EXPAND4(TALLYRA_FOR_EACH_EXPAND4(TALLYRA_FOR_EACH_EXPAND4(TALLYRA_FOR_EACH_EXPAND4(__VA_ARGS__))))
#define TALLYRA_FOR_EACH_EXPAND4(...)                                                                                  \
    TALLYRA_FOR_EACH_EXPAND3(TALLYRA_FOR_EACH_EXPAND3(TALLYRA_FOR_EACH_EXPAND3(TALLYRA_FOR_EACH_EXPAND3(__VA_ARGS__))))
#define TALLYRA_FOR_EACH_EXPAND3(...)                                                                                  \
    TALLYRA_FOR_EACH_EXPAND2(TALLYRA_FOR_EACH_EXPAND2(TALLYRA_FOR_EACH_EXPAND2(TALLYRA_FOR_EACH_EXPAND2(__VA_ARGS__))))
#define TALLYRA_FOR_EACH_EXPAND2(...)                                                                                  \
    TALLYRA_FOR_EACH_EXPAND1(TALLYRA_FOR_EACH_EXPAND1(TALLYRA_FOR_EACH_EXPAND1(TALLYRA_FOR_EACH_EXPAND1(__VA_ARGS__))))
#define TALLYRA_FOR_EACH_EXPAND1(...) __VA_ARGS__

// The statement macro expects the copy as `out` and the changes as `c`; the definitions name them so.
// The changes are moved from where `c` is the definition's own.
#define TALLYRA_TAKE_GIVEN_ONE(field) ::tallyra::takeGiven(out.field, std::move(c.field));

// Takes each named field of `c` that is given into `out`.
#define TALLYRA_TAKE_GIVEN(...)                                                                                        \
    do {                                                                                                               \
        TALLYRA_FOR_EACH(TALLYRA_TAKE_GIVEN_ONE, __VA_ARGS__)                                                          \
    } while (false)
