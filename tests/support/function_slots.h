/*
 * Reads plain structs at compile time with no help from the structs themselves: it counts a
 * struct's members, takes them apart with structured bindings and cuts their names out of a
 * function signature. memberCount picks the branch in memberAddresses, whose pointers become
 * names, and in forEachMember, whose references give the values. Both go in declaration order, and
 * collectEmpty pairs name and value by position, going down into nested structs. copyMembers uses
 * the same walk to fill one struct from another. The public functions at the end check or build
 * the struct and start the walk.
 */
#pragma once
// The std::function members (and opener slots) of a plain struct, found by their names: the registries and contexts the
// app fills are aggregates of callbacks, and a test lists the ones left empty. Members that are
// plain structs themselves are walked into, their names joined by dots.

#include <QString>
#include <QStringList>
#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "core/root/opener_slot.h"

namespace tallyra::test {

namespace slots_detail {

// Serves as an initialiser for whatever type a member has. The conversion is declared without a
// body because it is used just inside a requires expression, which checks that code would compile
// and never runs it; a real call would fail to link.
struct AnyValue {
    template <class T>
    operator T() const;
};

template <class T, std::size_t... I>
constexpr bool initialisableFrom(std::index_sequence<I...>)
{
    // The comma with void(I) turns each index into one AnyValue, so the pack of indexes becomes a
    // pack of equal values; the cast to void also rules out an overloaded comma. Since AnyValue
    // converts to a nested struct as a whole, such a struct uses up one initialiser and not one
    // for each of its own members. An initialisation that is not valid makes the requires
    // expression false instead of stopping the build.
    return requires { T{(void(I), AnyValue{})...}; };
}

// Counts the members of an aggregate by trying one more initialiser at a time, starting from none.
// Members left without an initialiser get their default, so each of them must have one: a member
// without a default constructor ends the count at the first try that leaves it out. For three
// callbacks the tries with 1, 2 and 3 values succeed, the one with 4 fails at N = 3, and 3 is the
// result.
template <class T, std::size_t N = 0>
constexpr std::size_t memberCount()
{
    // N is the count proven so far, and the test asks whether N + 1 values still fit. With 64
    // members the try with 65 fails and 64 comes back; with more, the recursion goes one step
    // further and stops at N = 65. A result of 65 therefore means "more than 64" and is no exact
    // count; walkable() turns it down. The limit also keeps the template recursion short for large
    // aggregates.
    if constexpr (N > 64 || !initialisableFrom<T>(std::make_index_sequence<N + 1>{}))
        return N;
    else
        return memberCount<T, N + 1>();
}

// Tells the walk where to stop: a type marked true here is a leaf whose emptiness is reported, and
// it is not taken apart. The match is on the exact type, so a const or reference type gives false;
// that is why collectEmpty strips both before asking.
template <class T>
struct IsFunction : std::false_type {};
// Matches a std::function of any signature, since S is deduced. A struct that merely holds one
// stays false and is reached by walking into it.
template <class S>
struct IsFunction<std::function<S>> : std::true_type {};
// An opener set's slot, empty or filled as the function it holds.
template <class S>
struct IsFunction<OpenerSlot<S>> : std::true_type {};

// Says whether T can be taken apart by the two ladders of structured bindings below: a class, an
// aggregate, not itself a callback, and with 1 to 64 members. Types with constructors of their
// own, such as QString or std::optional, are no aggregates, so their contents are not looked at.
// An empty struct has a count of 0 and is refused too, as there is no branch for it.
template <class T>
consteval bool walkable()
{
    // These tests have a branch of their own, so that the count below is tried on aggregates
    // alone. The IsFunction test keeps a slot type a leaf even where it would itself qualify as an
    // aggregate.
    if constexpr (!std::is_class_v<T> || !std::is_aggregate_v<T> || IsFunction<T>::value)
        return false;
    else
        return memberCount<T>() > 0 && memberCount<T>() <= 64;
}
// The same answer as a constant for each type, so that the static_asserts and the if constexpr in
// collectEmpty can name it without a call.
template <class T>
constexpr bool isWalkable = walkable<T>();

// Never defined: only the addresses of its members are named at compile time.
template <class T>
extern const T fakeObject;

// Gives the compiler's own spelling of the member that a pointer refers to. The pointer is a
// template argument, so its text becomes part of the signature, and each member yields a function
// of its own with its own text. A pointer to a member inside an object is allowed as a template
// argument from C++20 on; older language modes reject it.
template <auto Member>
consteval std::string_view rawMemberName()
{
    // __PRETTY_FUNCTION__ is a static array, so this view and the pieces cut from it stay valid
    // for the whole run. It is an extension of GCC and Clang and its wording is theirs, so
    // memberNameFrom has to be kept in step with it.
    return __PRETTY_FUNCTION__;
}

// "... Member = (& fakeObject<X>.X::name); ..." gives "name".
constexpr std::string_view memberNameFrom(std::string_view raw)
{
    // The search starts at "Member = " because the signature before it already holds a ')' from
    // the function's own parameter list. In the text "Member = (& fakeObject<X>.X::name)" the
    // label begins at 0, and the first ')' after it is at 33, right behind the name.
    const std::size_t end = raw.find(')', raw.find("Member = "));
    // Going backwards from the end finds the last "::", the one in front of the name. Namespaces
    // and class names earlier in the text have theirs too, and a forward search would stop at
    // those. In the example it is at 27, and the 2 steps over the colons, which gives 29.
    const std::size_t begin = raw.rfind("::", end) + 2;
    // The result is a view into raw and no copy: 33 - 29 = 4 characters from 29 on, "name". What
    // follows it in memory is the ')' and not a zero byte, so a reader has to use the view's
    // length.
    return raw.substr(begin, end - begin);
}

template <class T>
consteval auto memberAddresses()
{
    // The count is a compile-time constant that depends on T, which is what lets if constexpr drop
    // the other branches unchecked. A plain if would have all 64 bindings checked against the same
    // struct, and 63 of them would have the wrong number of names.
    constexpr std::size_t n = memberCount<T>();

    if constexpr (n == 1) {
        // The binding is a reference to fakeObject<T>, so nothing is copied and no value is read;
        // an object that is declared but not defined is enough for that. As the whole function is
        // consteval, the addresses are used during compilation and no call is left that would need
        // the object at link time.
        const auto& [m0] = fakeObject<T>;
        // With no template arguments written, the tuple deduces its element types from the
        // pointers. They point to const members, because fakeObject itself is const.
        return std::tuple{&m0};
    } else if constexpr (n == 2) {
        // Structured bindings ask for data members that are accessible here and all declared in
        // the same class. A struct that splits its members between itself and a base class cannot
        // be bound this way, even if it is an aggregate.
        const auto& [m0, m1] = fakeObject<T>;
        return std::tuple{&m0, &m1};
    } else if constexpr (n == 3) {
        // For a struct with a callback a, an int b and a callback c the count is 3 and this is the
        // branch that is kept: m0, m1 and m2 stand for a, b and c. The bindings go by position
        // alone, so the struct may name its members as it likes.
        const auto& [m0, m1, m2] = fakeObject<T>;
        // Element 1 is then the address of b, and memberNames turns it into the text "b". Members
        // that are no callbacks are in the tuple as well, since leaving them out would shift the
        // position of those after them.
        return std::tuple{&m0, &m1, &m2};
    } else if constexpr (n == 4) {
        const auto& [m0, m1, m2, m3] = fakeObject<T>;
        return std::tuple{&m0, &m1, &m2, &m3};
    } else if constexpr (n == 5) {
        const auto& [m0, m1, m2, m3, m4] = fakeObject<T>;
        return std::tuple{&m0, &m1, &m2, &m3, &m4};
    } else if constexpr (n == 6) {
        const auto& [m0, m1, m2, m3, m4, m5] = fakeObject<T>;
        return std::tuple{&m0, &m1, &m2, &m3, &m4, &m5};
    } else if constexpr (n == 7) {
        const auto& [m0, m1, m2, m3, m4, m5, m6] = fakeObject<T>;
        return std::tuple{&m0, &m1, &m2, &m3, &m4, &m5, &m6};
    } else if constexpr (n == 8) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7] = fakeObject<T>;
        return std::tuple{&m0, &m1, &m2, &m3, &m4, &m5, &m6, &m7};
    } else if constexpr (n == 9) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8] = fakeObject<T>;
        return std::tuple{&m0, &m1, &m2, &m3, &m4, &m5, &m6, &m7, &m8};
    } else if constexpr (n == 10) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9] = fakeObject<T>;
        return std::tuple{&m0, &m1, &m2, &m3, &m4, &m5, &m6, &m7, &m8, &m9};
    } else if constexpr (n == 11) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10] = fakeObject<T>;
        return std::tuple{&m0, &m1, &m2, &m3, &m4, &m5, &m6, &m7, &m8, &m9, &m10};
    } else if constexpr (n == 12) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11] = fakeObject<T>;
        return std::tuple{&m0, &m1, &m2, &m3, &m4, &m5, &m6, &m7, &m8, &m9, &m10, &m11};
    } else if constexpr (n == 13) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12] = fakeObject<T>;
        return std::tuple{&m0, &m1, &m2, &m3, &m4, &m5, &m6, &m7, &m8, &m9, &m10, &m11, &m12};
    } else if constexpr (n == 14) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13] = fakeObject<T>;
        return std::tuple{&m0, &m1, &m2, &m3, &m4, &m5, &m6, &m7, &m8, &m9, &m10, &m11, &m12, &m13};
    } else if constexpr (n == 15) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14] = fakeObject<T>;
        return std::tuple{&m0, &m1, &m2, &m3, &m4, &m5, &m6, &m7, &m8, &m9, &m10, &m11, &m12, &m13, &m14};
    } else if constexpr (n == 16) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15] = fakeObject<T>;
        return std::tuple{&m0, &m1, &m2, &m3, &m4, &m5, &m6, &m7, &m8, &m9, &m10, &m11, &m12, &m13, &m14, &m15};
    } else if constexpr (n == 17) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16] = fakeObject<T>;
        return std::tuple{&m0, &m1, &m2, &m3, &m4, &m5, &m6, &m7, &m8, &m9, &m10, &m11, &m12, &m13, &m14, &m15, &m16};
    } else if constexpr (n == 18) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17] = fakeObject<T>;
        return std::tuple{&m0, &m1,  &m2,  &m3,  &m4,  &m5,  &m6,  &m7,  &m8,
                          &m9, &m10, &m11, &m12, &m13, &m14, &m15, &m16, &m17};
    } else if constexpr (n == 19) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18] =
            fakeObject<T>;
        return std::tuple{&m0,  &m1,  &m2,  &m3,  &m4,  &m5,  &m6,  &m7,  &m8, &m9,
                          &m10, &m11, &m12, &m13, &m14, &m15, &m16, &m17, &m18};
    } else if constexpr (n == 20) {
        // A slip in one of these branches shows in different ways. A wrong number of bindings
        // fails to compile, but not before a struct of that size is used, since the branch is
        // dropped for other sizes. A pointer left out makes std::get<I> in memberNames go out of
        // range. Two pointers swapped would compile without complaint and give two members each
        // other's names.
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19] =
            fakeObject<T>;
        return std::tuple{&m0,  &m1,  &m2,  &m3,  &m4,  &m5,  &m6,  &m7,  &m8,  &m9,
                          &m10, &m11, &m12, &m13, &m14, &m15, &m16, &m17, &m18, &m19};
    } else if constexpr (n == 21) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20] =
            fakeObject<T>;
        return std::tuple{&m0,  &m1,  &m2,  &m3,  &m4,  &m5,  &m6,  &m7,  &m8,  &m9, &m10,
                          &m11, &m12, &m13, &m14, &m15, &m16, &m17, &m18, &m19, &m20};
    } else if constexpr (n == 22) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20,
                     m21] = fakeObject<T>;
        return std::tuple{&m0,  &m1,  &m2,  &m3,  &m4,  &m5,  &m6,  &m7,  &m8,  &m9,  &m10,
                          &m11, &m12, &m13, &m14, &m15, &m16, &m17, &m18, &m19, &m20, &m21};
    } else if constexpr (n == 23) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22] = fakeObject<T>;
        return std::tuple{&m0,  &m1,  &m2,  &m3,  &m4,  &m5,  &m6,  &m7,  &m8,  &m9,  &m10, &m11,
                          &m12, &m13, &m14, &m15, &m16, &m17, &m18, &m19, &m20, &m21, &m22};
    } else if constexpr (n == 24) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23] = fakeObject<T>;
        return std::tuple{&m0,  &m1,  &m2,  &m3,  &m4,  &m5,  &m6,  &m7,  &m8,  &m9,  &m10, &m11,
                          &m12, &m13, &m14, &m15, &m16, &m17, &m18, &m19, &m20, &m21, &m22, &m23};
    } else if constexpr (n == 25) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24] = fakeObject<T>;
        return std::tuple{&m0,  &m1,  &m2,  &m3,  &m4,  &m5,  &m6,  &m7,  &m8,  &m9,  &m10, &m11, &m12,
                          &m13, &m14, &m15, &m16, &m17, &m18, &m19, &m20, &m21, &m22, &m23, &m24};
    } else if constexpr (n == 26) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25] = fakeObject<T>;
        return std::tuple{&m0,  &m1,  &m2,  &m3,  &m4,  &m5,  &m6,  &m7,  &m8,  &m9,  &m10, &m11, &m12,
                          &m13, &m14, &m15, &m16, &m17, &m18, &m19, &m20, &m21, &m22, &m23, &m24, &m25};
    } else if constexpr (n == 27) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26] = fakeObject<T>;
        return std::tuple{&m0,  &m1,  &m2,  &m3,  &m4,  &m5,  &m6,  &m7,  &m8,  &m9,  &m10, &m11, &m12, &m13,
                          &m14, &m15, &m16, &m17, &m18, &m19, &m20, &m21, &m22, &m23, &m24, &m25, &m26};
    } else if constexpr (n == 28) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27] = fakeObject<T>;
        return std::tuple{&m0,  &m1,  &m2,  &m3,  &m4,  &m5,  &m6,  &m7,  &m8,  &m9,  &m10, &m11, &m12, &m13,
                          &m14, &m15, &m16, &m17, &m18, &m19, &m20, &m21, &m22, &m23, &m24, &m25, &m26, &m27};
    } else if constexpr (n == 29) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28] = fakeObject<T>;
        return std::tuple{&m0,  &m1,  &m2,  &m3,  &m4,  &m5,  &m6,  &m7,  &m8,  &m9,  &m10, &m11, &m12, &m13, &m14,
                          &m15, &m16, &m17, &m18, &m19, &m20, &m21, &m22, &m23, &m24, &m25, &m26, &m27, &m28};
    } else if constexpr (n == 30) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29] = fakeObject<T>;
        return std::tuple{&m0,  &m1,  &m2,  &m3,  &m4,  &m5,  &m6,  &m7,  &m8,  &m9,  &m10, &m11, &m12, &m13, &m14,
                          &m15, &m16, &m17, &m18, &m19, &m20, &m21, &m22, &m23, &m24, &m25, &m26, &m27, &m28, &m29};
    } else if constexpr (n == 31) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29, m30] = fakeObject<T>;
        return std::tuple{&m0,  &m1,  &m2,  &m3,  &m4,  &m5,  &m6,  &m7,  &m8,  &m9,  &m10,
                          &m11, &m12, &m13, &m14, &m15, &m16, &m17, &m18, &m19, &m20, &m21,
                          &m22, &m23, &m24, &m25, &m26, &m27, &m28, &m29, &m30};
    } else if constexpr (n == 32) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29, m30, m31] = fakeObject<T>;
        return std::tuple{&m0,  &m1,  &m2,  &m3,  &m4,  &m5,  &m6,  &m7,  &m8,  &m9,  &m10,
                          &m11, &m12, &m13, &m14, &m15, &m16, &m17, &m18, &m19, &m20, &m21,
                          &m22, &m23, &m24, &m25, &m26, &m27, &m28, &m29, &m30, &m31};
    } else if constexpr (n == 33) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32] = fakeObject<T>;
        return std::tuple{&m0,  &m1,  &m2,  &m3,  &m4,  &m5,  &m6,  &m7,  &m8,  &m9,  &m10,
                          &m11, &m12, &m13, &m14, &m15, &m16, &m17, &m18, &m19, &m20, &m21,
                          &m22, &m23, &m24, &m25, &m26, &m27, &m28, &m29, &m30, &m31, &m32};
    } else if constexpr (n == 34) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33] = fakeObject<T>;
        return std::tuple{&m0,  &m1,  &m2,  &m3,  &m4,  &m5,  &m6,  &m7,  &m8,  &m9,  &m10, &m11,
                          &m12, &m13, &m14, &m15, &m16, &m17, &m18, &m19, &m20, &m21, &m22, &m23,
                          &m24, &m25, &m26, &m27, &m28, &m29, &m30, &m31, &m32, &m33};
    } else if constexpr (n == 35) {
        // A nested struct takes one place here however many callbacks it holds, because
        // memberCount gave it one initialiser. A set with 35 members, one of them a struct with 10
        // callbacks, comes through this branch, and the inner 10 come through the branch for 10
        // when collectEmpty walks into that struct.
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34] = fakeObject<T>;
        return std::tuple{&m0,  &m1,  &m2,  &m3,  &m4,  &m5,  &m6,  &m7,  &m8,  &m9,  &m10, &m11,
                          &m12, &m13, &m14, &m15, &m16, &m17, &m18, &m19, &m20, &m21, &m22, &m23,
                          &m24, &m25, &m26, &m27, &m28, &m29, &m30, &m31, &m32, &m33, &m34};
    } else if constexpr (n == 36) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35] = fakeObject<T>;
        return std::tuple{&m0,  &m1,  &m2,  &m3,  &m4,  &m5,  &m6,  &m7,  &m8,  &m9,  &m10, &m11,
                          &m12, &m13, &m14, &m15, &m16, &m17, &m18, &m19, &m20, &m21, &m22, &m23,
                          &m24, &m25, &m26, &m27, &m28, &m29, &m30, &m31, &m32, &m33, &m34, &m35};
    } else if constexpr (n == 37) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36] = fakeObject<T>;
        return std::tuple{&m0,  &m1,  &m2,  &m3,  &m4,  &m5,  &m6,  &m7,  &m8,  &m9,  &m10, &m11, &m12,
                          &m13, &m14, &m15, &m16, &m17, &m18, &m19, &m20, &m21, &m22, &m23, &m24, &m25,
                          &m26, &m27, &m28, &m29, &m30, &m31, &m32, &m33, &m34, &m35, &m36};
    } else if constexpr (n == 38) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37] = fakeObject<T>;
        return std::tuple{&m0,  &m1,  &m2,  &m3,  &m4,  &m5,  &m6,  &m7,  &m8,  &m9,  &m10, &m11, &m12,
                          &m13, &m14, &m15, &m16, &m17, &m18, &m19, &m20, &m21, &m22, &m23, &m24, &m25,
                          &m26, &m27, &m28, &m29, &m30, &m31, &m32, &m33, &m34, &m35, &m36, &m37};
    } else if constexpr (n == 39) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38] =
            fakeObject<T>;
        return std::tuple{&m0,  &m1,  &m2,  &m3,  &m4,  &m5,  &m6,  &m7,  &m8,  &m9,  &m10, &m11, &m12,
                          &m13, &m14, &m15, &m16, &m17, &m18, &m19, &m20, &m21, &m22, &m23, &m24, &m25,
                          &m26, &m27, &m28, &m29, &m30, &m31, &m32, &m33, &m34, &m35, &m36, &m37, &m38};
    } else if constexpr (n == 40) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39] =
            fakeObject<T>;
        return std::tuple{&m0,  &m1,  &m2,  &m3,  &m4,  &m5,  &m6,  &m7,  &m8,  &m9,  &m10, &m11, &m12, &m13,
                          &m14, &m15, &m16, &m17, &m18, &m19, &m20, &m21, &m22, &m23, &m24, &m25, &m26, &m27,
                          &m28, &m29, &m30, &m31, &m32, &m33, &m34, &m35, &m36, &m37, &m38, &m39};
    } else if constexpr (n == 41) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40] =
            fakeObject<T>;
        return std::tuple{&m0,  &m1,  &m2,  &m3,  &m4,  &m5,  &m6,  &m7,  &m8,  &m9,  &m10, &m11, &m12, &m13,
                          &m14, &m15, &m16, &m17, &m18, &m19, &m20, &m21, &m22, &m23, &m24, &m25, &m26, &m27,
                          &m28, &m29, &m30, &m31, &m32, &m33, &m34, &m35, &m36, &m37, &m38, &m39, &m40};
    } else if constexpr (n == 42) {
        // Adding a member to a struct of 41 moves it from the previous branch to this one with no
        // change to the ladder, as the count follows from the struct's definition at the next
        // build. The new member is then named like the others, at its place in the declaration
        // order.
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40,
                     m41] = fakeObject<T>;
        return std::tuple{&m0,  &m1,  &m2,  &m3,  &m4,  &m5,  &m6,  &m7,  &m8,  &m9,  &m10, &m11, &m12, &m13,
                          &m14, &m15, &m16, &m17, &m18, &m19, &m20, &m21, &m22, &m23, &m24, &m25, &m26, &m27,
                          &m28, &m29, &m30, &m31, &m32, &m33, &m34, &m35, &m36, &m37, &m38, &m39, &m40, &m41};
    } else if constexpr (n == 43) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41,
                     m42] = fakeObject<T>;
        return std::tuple{&m0,  &m1,  &m2,  &m3,  &m4,  &m5,  &m6,  &m7,  &m8,  &m9,  &m10, &m11, &m12, &m13, &m14,
                          &m15, &m16, &m17, &m18, &m19, &m20, &m21, &m22, &m23, &m24, &m25, &m26, &m27, &m28, &m29,
                          &m30, &m31, &m32, &m33, &m34, &m35, &m36, &m37, &m38, &m39, &m40, &m41, &m42};
    } else if constexpr (n == 44) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41,
                     m42, m43] = fakeObject<T>;
        return std::tuple{&m0,  &m1,  &m2,  &m3,  &m4,  &m5,  &m6,  &m7,  &m8,  &m9,  &m10, &m11, &m12, &m13, &m14,
                          &m15, &m16, &m17, &m18, &m19, &m20, &m21, &m22, &m23, &m24, &m25, &m26, &m27, &m28, &m29,
                          &m30, &m31, &m32, &m33, &m34, &m35, &m36, &m37, &m38, &m39, &m40, &m41, &m42, &m43};
    } else if constexpr (n == 45) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41,
                     m42, m43, m44] = fakeObject<T>;
        return std::tuple{&m0,  &m1,  &m2,  &m3,  &m4,  &m5,  &m6,  &m7,  &m8,  &m9,  &m10, &m11, &m12, &m13, &m14,
                          &m15, &m16, &m17, &m18, &m19, &m20, &m21, &m22, &m23, &m24, &m25, &m26, &m27, &m28, &m29,
                          &m30, &m31, &m32, &m33, &m34, &m35, &m36, &m37, &m38, &m39, &m40, &m41, &m42, &m43, &m44};
    } else if constexpr (n == 46) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41,
                     m42, m43, m44, m45] = fakeObject<T>;
        return std::tuple{&m0,  &m1,  &m2,  &m3,  &m4,  &m5,  &m6,  &m7,  &m8,  &m9,  &m10, &m11,
                          &m12, &m13, &m14, &m15, &m16, &m17, &m18, &m19, &m20, &m21, &m22, &m23,
                          &m24, &m25, &m26, &m27, &m28, &m29, &m30, &m31, &m32, &m33, &m34, &m35,
                          &m36, &m37, &m38, &m39, &m40, &m41, &m42, &m43, &m44, &m45};
    } else if constexpr (n == 47) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41,
                     m42, m43, m44, m45, m46] = fakeObject<T>;
        return std::tuple{&m0,  &m1,  &m2,  &m3,  &m4,  &m5,  &m6,  &m7,  &m8,  &m9,  &m10, &m11,
                          &m12, &m13, &m14, &m15, &m16, &m17, &m18, &m19, &m20, &m21, &m22, &m23,
                          &m24, &m25, &m26, &m27, &m28, &m29, &m30, &m31, &m32, &m33, &m34, &m35,
                          &m36, &m37, &m38, &m39, &m40, &m41, &m42, &m43, &m44, &m45, &m46};
    } else if constexpr (n == 48) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41,
                     m42, m43, m44, m45, m46, m47] = fakeObject<T>;
        return std::tuple{&m0,  &m1,  &m2,  &m3,  &m4,  &m5,  &m6,  &m7,  &m8,  &m9,  &m10, &m11,
                          &m12, &m13, &m14, &m15, &m16, &m17, &m18, &m19, &m20, &m21, &m22, &m23,
                          &m24, &m25, &m26, &m27, &m28, &m29, &m30, &m31, &m32, &m33, &m34, &m35,
                          &m36, &m37, &m38, &m39, &m40, &m41, &m42, &m43, &m44, &m45, &m46, &m47};
    } else if constexpr (n == 49) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41,
                     m42, m43, m44, m45, m46, m47, m48] = fakeObject<T>;
        return std::tuple{&m0,  &m1,  &m2,  &m3,  &m4,  &m5,  &m6,  &m7,  &m8,  &m9,  &m10, &m11, &m12,
                          &m13, &m14, &m15, &m16, &m17, &m18, &m19, &m20, &m21, &m22, &m23, &m24, &m25,
                          &m26, &m27, &m28, &m29, &m30, &m31, &m32, &m33, &m34, &m35, &m36, &m37, &m38,
                          &m39, &m40, &m41, &m42, &m43, &m44, &m45, &m46, &m47, &m48};
    } else if constexpr (n == 50) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41,
                     m42, m43, m44, m45, m46, m47, m48, m49] = fakeObject<T>;
        return std::tuple{&m0,  &m1,  &m2,  &m3,  &m4,  &m5,  &m6,  &m7,  &m8,  &m9,  &m10, &m11, &m12,
                          &m13, &m14, &m15, &m16, &m17, &m18, &m19, &m20, &m21, &m22, &m23, &m24, &m25,
                          &m26, &m27, &m28, &m29, &m30, &m31, &m32, &m33, &m34, &m35, &m36, &m37, &m38,
                          &m39, &m40, &m41, &m42, &m43, &m44, &m45, &m46, &m47, &m48, &m49};
    } else if constexpr (n == 51) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41,
                     m42, m43, m44, m45, m46, m47, m48, m49, m50] = fakeObject<T>;
        return std::tuple{&m0,  &m1,  &m2,  &m3,  &m4,  &m5,  &m6,  &m7,  &m8,  &m9,  &m10, &m11, &m12,
                          &m13, &m14, &m15, &m16, &m17, &m18, &m19, &m20, &m21, &m22, &m23, &m24, &m25,
                          &m26, &m27, &m28, &m29, &m30, &m31, &m32, &m33, &m34, &m35, &m36, &m37, &m38,
                          &m39, &m40, &m41, &m42, &m43, &m44, &m45, &m46, &m47, &m48, &m49, &m50};
    } else if constexpr (n == 52) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41,
                     m42, m43, m44, m45, m46, m47, m48, m49, m50, m51] = fakeObject<T>;
        return std::tuple{&m0,  &m1,  &m2,  &m3,  &m4,  &m5,  &m6,  &m7,  &m8,  &m9,  &m10, &m11, &m12,
                          &m13, &m14, &m15, &m16, &m17, &m18, &m19, &m20, &m21, &m22, &m23, &m24, &m25,
                          &m26, &m27, &m28, &m29, &m30, &m31, &m32, &m33, &m34, &m35, &m36, &m37, &m38,
                          &m39, &m40, &m41, &m42, &m43, &m44, &m45, &m46, &m47, &m48, &m49, &m50, &m51};
    } else if constexpr (n == 53) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41,
                     m42, m43, m44, m45, m46, m47, m48, m49, m50, m51, m52] = fakeObject<T>;
        return std::tuple{&m0,  &m1,  &m2,  &m3,  &m4,  &m5,  &m6,  &m7,  &m8,  &m9,  &m10, &m11, &m12, &m13,
                          &m14, &m15, &m16, &m17, &m18, &m19, &m20, &m21, &m22, &m23, &m24, &m25, &m26, &m27,
                          &m28, &m29, &m30, &m31, &m32, &m33, &m34, &m35, &m36, &m37, &m38, &m39, &m40, &m41,
                          &m42, &m43, &m44, &m45, &m46, &m47, &m48, &m49, &m50, &m51, &m52};
    } else if constexpr (n == 54) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41,
                     m42, m43, m44, m45, m46, m47, m48, m49, m50, m51, m52, m53] = fakeObject<T>;
        return std::tuple{&m0,  &m1,  &m2,  &m3,  &m4,  &m5,  &m6,  &m7,  &m8,  &m9,  &m10, &m11, &m12, &m13,
                          &m14, &m15, &m16, &m17, &m18, &m19, &m20, &m21, &m22, &m23, &m24, &m25, &m26, &m27,
                          &m28, &m29, &m30, &m31, &m32, &m33, &m34, &m35, &m36, &m37, &m38, &m39, &m40, &m41,
                          &m42, &m43, &m44, &m45, &m46, &m47, &m48, &m49, &m50, &m51, &m52, &m53};
    } else if constexpr (n == 55) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41,
                     m42, m43, m44, m45, m46, m47, m48, m49, m50, m51, m52, m53, m54] = fakeObject<T>;
        return std::tuple{&m0,  &m1,  &m2,  &m3,  &m4,  &m5,  &m6,  &m7,  &m8,  &m9,  &m10, &m11, &m12, &m13,
                          &m14, &m15, &m16, &m17, &m18, &m19, &m20, &m21, &m22, &m23, &m24, &m25, &m26, &m27,
                          &m28, &m29, &m30, &m31, &m32, &m33, &m34, &m35, &m36, &m37, &m38, &m39, &m40, &m41,
                          &m42, &m43, &m44, &m45, &m46, &m47, &m48, &m49, &m50, &m51, &m52, &m53, &m54};
    } else if constexpr (n == 56) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41,
                     m42, m43, m44, m45, m46, m47, m48, m49, m50, m51, m52, m53, m54, m55] = fakeObject<T>;
        return std::tuple{&m0,  &m1,  &m2,  &m3,  &m4,  &m5,  &m6,  &m7,  &m8,  &m9,  &m10, &m11, &m12, &m13,
                          &m14, &m15, &m16, &m17, &m18, &m19, &m20, &m21, &m22, &m23, &m24, &m25, &m26, &m27,
                          &m28, &m29, &m30, &m31, &m32, &m33, &m34, &m35, &m36, &m37, &m38, &m39, &m40, &m41,
                          &m42, &m43, &m44, &m45, &m46, &m47, &m48, &m49, &m50, &m51, &m52, &m53, &m54, &m55};
    } else if constexpr (n == 57) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41,
                     m42, m43, m44, m45, m46, m47, m48, m49, m50, m51, m52, m53, m54, m55, m56] = fakeObject<T>;
        return std::tuple{&m0,  &m1,  &m2,  &m3,  &m4,  &m5,  &m6,  &m7,  &m8,  &m9,  &m10, &m11, &m12, &m13, &m14,
                          &m15, &m16, &m17, &m18, &m19, &m20, &m21, &m22, &m23, &m24, &m25, &m26, &m27, &m28, &m29,
                          &m30, &m31, &m32, &m33, &m34, &m35, &m36, &m37, &m38, &m39, &m40, &m41, &m42, &m43, &m44,
                          &m45, &m46, &m47, &m48, &m49, &m50, &m51, &m52, &m53, &m54, &m55, &m56};
    } else if constexpr (n == 58) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41,
                     m42, m43, m44, m45, m46, m47, m48, m49, m50, m51, m52, m53, m54, m55, m56, m57] = fakeObject<T>;
        return std::tuple{&m0,  &m1,  &m2,  &m3,  &m4,  &m5,  &m6,  &m7,  &m8,  &m9,  &m10, &m11, &m12, &m13, &m14,
                          &m15, &m16, &m17, &m18, &m19, &m20, &m21, &m22, &m23, &m24, &m25, &m26, &m27, &m28, &m29,
                          &m30, &m31, &m32, &m33, &m34, &m35, &m36, &m37, &m38, &m39, &m40, &m41, &m42, &m43, &m44,
                          &m45, &m46, &m47, &m48, &m49, &m50, &m51, &m52, &m53, &m54, &m55, &m56, &m57};
    } else if constexpr (n == 59) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41,
                     m42, m43, m44, m45, m46, m47, m48, m49, m50, m51, m52, m53, m54, m55, m56, m57, m58] =
            fakeObject<T>;
        return std::tuple{&m0,  &m1,  &m2,  &m3,  &m4,  &m5,  &m6,  &m7,  &m8,  &m9,  &m10, &m11, &m12, &m13, &m14,
                          &m15, &m16, &m17, &m18, &m19, &m20, &m21, &m22, &m23, &m24, &m25, &m26, &m27, &m28, &m29,
                          &m30, &m31, &m32, &m33, &m34, &m35, &m36, &m37, &m38, &m39, &m40, &m41, &m42, &m43, &m44,
                          &m45, &m46, &m47, &m48, &m49, &m50, &m51, &m52, &m53, &m54, &m55, &m56, &m57, &m58};
    } else if constexpr (n == 60) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41,
                     m42, m43, m44, m45, m46, m47, m48, m49, m50, m51, m52, m53, m54, m55, m56, m57, m58, m59] =
            fakeObject<T>;
        return std::tuple{&m0,  &m1,  &m2,  &m3,  &m4,  &m5,  &m6,  &m7,  &m8,  &m9,  &m10, &m11, &m12, &m13, &m14,
                          &m15, &m16, &m17, &m18, &m19, &m20, &m21, &m22, &m23, &m24, &m25, &m26, &m27, &m28, &m29,
                          &m30, &m31, &m32, &m33, &m34, &m35, &m36, &m37, &m38, &m39, &m40, &m41, &m42, &m43, &m44,
                          &m45, &m46, &m47, &m48, &m49, &m50, &m51, &m52, &m53, &m54, &m55, &m56, &m57, &m58, &m59};
    } else if constexpr (n == 61) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41,
                     m42, m43, m44, m45, m46, m47, m48, m49, m50, m51, m52, m53, m54, m55, m56, m57, m58, m59, m60] =
            fakeObject<T>;
        return std::tuple{&m0,  &m1,  &m2,  &m3,  &m4,  &m5,  &m6,  &m7,  &m8,  &m9,  &m10, &m11, &m12,
                          &m13, &m14, &m15, &m16, &m17, &m18, &m19, &m20, &m21, &m22, &m23, &m24, &m25,
                          &m26, &m27, &m28, &m29, &m30, &m31, &m32, &m33, &m34, &m35, &m36, &m37, &m38,
                          &m39, &m40, &m41, &m42, &m43, &m44, &m45, &m46, &m47, &m48, &m49, &m50, &m51,
                          &m52, &m53, &m54, &m55, &m56, &m57, &m58, &m59, &m60};
    } else if constexpr (n == 62) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41,
                     m42, m43, m44, m45, m46, m47, m48, m49, m50, m51, m52, m53, m54, m55, m56, m57, m58, m59, m60,
                     m61] = fakeObject<T>;
        return std::tuple{&m0,  &m1,  &m2,  &m3,  &m4,  &m5,  &m6,  &m7,  &m8,  &m9,  &m10, &m11, &m12,
                          &m13, &m14, &m15, &m16, &m17, &m18, &m19, &m20, &m21, &m22, &m23, &m24, &m25,
                          &m26, &m27, &m28, &m29, &m30, &m31, &m32, &m33, &m34, &m35, &m36, &m37, &m38,
                          &m39, &m40, &m41, &m42, &m43, &m44, &m45, &m46, &m47, &m48, &m49, &m50, &m51,
                          &m52, &m53, &m54, &m55, &m56, &m57, &m58, &m59, &m60, &m61};
    } else if constexpr (n == 63) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41,
                     m42, m43, m44, m45, m46, m47, m48, m49, m50, m51, m52, m53, m54, m55, m56, m57, m58, m59, m60, m61,
                     m62] = fakeObject<T>;
        return std::tuple{&m0,  &m1,  &m2,  &m3,  &m4,  &m5,  &m6,  &m7,  &m8,  &m9,  &m10, &m11, &m12,
                          &m13, &m14, &m15, &m16, &m17, &m18, &m19, &m20, &m21, &m22, &m23, &m24, &m25,
                          &m26, &m27, &m28, &m29, &m30, &m31, &m32, &m33, &m34, &m35, &m36, &m37, &m38,
                          &m39, &m40, &m41, &m42, &m43, &m44, &m45, &m46, &m47, &m48, &m49, &m50, &m51,
                          &m52, &m53, &m54, &m55, &m56, &m57, &m58, &m59, &m60, &m61, &m62};
    } else if constexpr (n == 64) {
        // This last branch sets the limit of 64. To take larger structs, the numbers in
        // memberCount and walkable, the text of the two static_asserts and both ladders have to
        // grow together. If walkable let a count through that has no branch, this function would
        // return void and the build would stop in memberNames, while forEachMember would not call
        // its visitor at all.
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41,
                     m42, m43, m44, m45, m46, m47, m48, m49, m50, m51, m52, m53, m54, m55, m56, m57, m58, m59, m60, m61,
                     m62, m63] = fakeObject<T>;
        return std::tuple{&m0,  &m1,  &m2,  &m3,  &m4,  &m5,  &m6,  &m7,  &m8,  &m9,  &m10, &m11, &m12,
                          &m13, &m14, &m15, &m16, &m17, &m18, &m19, &m20, &m21, &m22, &m23, &m24, &m25,
                          &m26, &m27, &m28, &m29, &m30, &m31, &m32, &m33, &m34, &m35, &m36, &m37, &m38,
                          &m39, &m40, &m41, &m42, &m43, &m44, &m45, &m46, &m47, &m48, &m49, &m50, &m51,
                          &m52, &m53, &m54, &m55, &m56, &m57, &m58, &m59, &m60, &m61, &m62, &m63};
    }
}

// Hands all members of value to visit in a single call, as one argument list in declaration order,
// and not in one call for each member. The visitor therefore takes a parameter pack and folds over
// it, which also lets copyMembers set the members of two structs against each other. A position
// here means the same member as in memberNames; collectEmpty relies on that to find a member's
// name.
template <class T, class Visit>
void forEachMember(const T& value, Visit&& visit)
{
    // Taken from the type, as in memberAddresses, so both functions choose the same size for one
    // T. A count of 0 or 65 matches no branch, and visit is then not called; the static_asserts in
    // emptyFunctionSlots and copyOfSet stop an outer struct of that kind before it comes here.
    constexpr std::size_t n = memberCount<T>();

    if constexpr (n == 1) {
        // The reference matters twice. A copy would not compile for structs that cannot be copied,
        // and copyMembers writes through these bindings into the struct it was given, which would
        // be lost if they named a copy.
        const auto& [m0] = value;
        // What visit returns is dropped. Results leave through what the visitor captures, such as
        // the list of names in collectEmpty.
        visit(m0);
    } else if constexpr (n == 2) {
        const auto& [m0, m1] = value;
        // Each argument keeps its own type, so the pack can mix callbacks, nested structs and
        // plain values, and the visitor can decide for each of them at compile time.
        visit(m0, m1);
    } else if constexpr (n == 3) {
        const auto& [m0, m1, m2] = value;
        visit(m0, m1, m2);
    } else if constexpr (n == 4) {
        const auto& [m0, m1, m2, m3] = value;
        visit(m0, m1, m2, m3);
    } else if constexpr (n == 5) {
        const auto& [m0, m1, m2, m3, m4] = value;
        visit(m0, m1, m2, m3, m4);
    } else if constexpr (n == 6) {
        const auto& [m0, m1, m2, m3, m4, m5] = value;
        visit(m0, m1, m2, m3, m4, m5);
    } else if constexpr (n == 7) {
        const auto& [m0, m1, m2, m3, m4, m5, m6] = value;
        visit(m0, m1, m2, m3, m4, m5, m6);
    } else if constexpr (n == 8) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7] = value;
        visit(m0, m1, m2, m3, m4, m5, m6, m7);
    } else if constexpr (n == 9) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8] = value;
        visit(m0, m1, m2, m3, m4, m5, m6, m7, m8);
    } else if constexpr (n == 10) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9] = value;
        visit(m0, m1, m2, m3, m4, m5, m6, m7, m8, m9);
    } else if constexpr (n == 11) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10] = value;
        visit(m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10);
    } else if constexpr (n == 12) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11] = value;
        visit(m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11);
    } else if constexpr (n == 13) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12] = value;
        visit(m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12);
    } else if constexpr (n == 14) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13] = value;
        visit(m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13);
    } else if constexpr (n == 15) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14] = value;
        visit(m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14);
    } else if constexpr (n == 16) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15] = value;
        visit(m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15);
    } else if constexpr (n == 17) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16] = value;
        visit(m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16);
    } else if constexpr (n == 18) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17] = value;
        visit(m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17);
    } else if constexpr (n == 19) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18] = value;
        visit(m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18);
    } else if constexpr (n == 20) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19] = value;
        // Unlike in memberAddresses, an argument left out of a call here would not stop the build.
        // collectEmpty would not look at that member and would report each later one under the
        // name before its own. copyMembers would leave the member at its default in the copy, as
        // both of its packs would be short by the same one.
        visit(m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19);
    } else if constexpr (n == 21) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20] =
            value;
        visit(m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20);
    } else if constexpr (n == 22) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20,
                     m21] = value;
        visit(m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21);
    } else if constexpr (n == 23) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22] = value;
        visit(m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22);
    } else if constexpr (n == 24) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23] = value;
        visit(m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22,
              m23);
    } else if constexpr (n == 25) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24] = value;
        visit(m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22,
              m23, m24);
    } else if constexpr (n == 26) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25] = value;
        visit(m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22,
              m23, m24, m25);
    } else if constexpr (n == 27) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26] = value;
        visit(m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22,
              m23, m24, m25, m26);
    } else if constexpr (n == 28) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27] = value;
        visit(m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22,
              m23, m24, m25, m26, m27);
    } else if constexpr (n == 29) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28] = value;
        visit(m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22,
              m23, m24, m25, m26, m27, m28);
    } else if constexpr (n == 30) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29] = value;
        visit(m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22,
              m23, m24, m25, m26, m27, m28, m29);
    } else if constexpr (n == 31) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29, m30] = value;
        visit(m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22,
              m23, m24, m25, m26, m27, m28, m29, m30);
    } else if constexpr (n == 32) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29, m30, m31] = value;
        visit(m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22,
              m23, m24, m25, m26, m27, m28, m29, m30, m31);
    } else if constexpr (n == 33) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32] = value;
        visit(m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22,
              m23, m24, m25, m26, m27, m28, m29, m30, m31, m32);
    } else if constexpr (n == 34) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33] = value;
        visit(m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22,
              m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33);
    } else if constexpr (n == 35) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34] = value;
        visit(m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22,
              m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34);
    } else if constexpr (n == 36) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35] = value;
        visit(m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22,
              m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35);
    } else if constexpr (n == 37) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36] = value;
        visit(m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22,
              m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36);
    } else if constexpr (n == 38) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37] = value;
        visit(m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22,
              m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37);
    } else if constexpr (n == 39) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38] = value;
        visit(m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22,
              m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38);
    } else if constexpr (n == 40) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39] = value;
        visit(m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22,
              m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39);
    } else if constexpr (n == 41) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40] =
            value;
        // No loop runs over the members: the branch is settled when T is compiled, so a walk over
        // 41 members is this one call and the visitor's 41 steps. Sizes that no struct has produce
        // no code.
        visit(m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22,
              m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40);
    } else if constexpr (n == 42) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40,
                     m41] = value;
        visit(m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22,
              m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41);
    } else if constexpr (n == 43) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41,
                     m42] = value;
        visit(m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22,
              m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41, m42);
    } else if constexpr (n == 44) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41,
                     m42, m43] = value;
        visit(m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22,
              m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41, m42, m43);
    } else if constexpr (n == 45) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41,
                     m42, m43, m44] = value;
        visit(m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22,
              m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41, m42, m43,
              m44);
    } else if constexpr (n == 46) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41,
                     m42, m43, m44, m45] = value;
        visit(m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22,
              m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41, m42, m43,
              m44, m45);
    } else if constexpr (n == 47) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41,
                     m42, m43, m44, m45, m46] = value;
        visit(m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22,
              m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41, m42, m43,
              m44, m45, m46);
    } else if constexpr (n == 48) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41,
                     m42, m43, m44, m45, m46, m47] = value;
        visit(m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22,
              m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41, m42, m43,
              m44, m45, m46, m47);
    } else if constexpr (n == 49) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41,
                     m42, m43, m44, m45, m46, m47, m48] = value;
        visit(m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22,
              m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41, m42, m43,
              m44, m45, m46, m47, m48);
    } else if constexpr (n == 50) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41,
                     m42, m43, m44, m45, m46, m47, m48, m49] = value;
        visit(m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22,
              m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41, m42, m43,
              m44, m45, m46, m47, m48, m49);
    } else if constexpr (n == 51) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41,
                     m42, m43, m44, m45, m46, m47, m48, m49, m50] = value;
        visit(m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22,
              m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41, m42, m43,
              m44, m45, m46, m47, m48, m49, m50);
    } else if constexpr (n == 52) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41,
                     m42, m43, m44, m45, m46, m47, m48, m49, m50, m51] = value;
        // The arguments are references into value and live as long as it does. The visitors in
        // collectEmpty and copyMembers are done with them before the call returns; one that kept
        // them for later would need value to outlive it.
        visit(m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22,
              m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41, m42, m43,
              m44, m45, m46, m47, m48, m49, m50, m51);
    } else if constexpr (n == 53) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41,
                     m42, m43, m44, m45, m46, m47, m48, m49, m50, m51, m52] = value;
        visit(m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22,
              m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41, m42, m43,
              m44, m45, m46, m47, m48, m49, m50, m51, m52);
    } else if constexpr (n == 54) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41,
                     m42, m43, m44, m45, m46, m47, m48, m49, m50, m51, m52, m53] = value;
        visit(m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22,
              m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41, m42, m43,
              m44, m45, m46, m47, m48, m49, m50, m51, m52, m53);
    } else if constexpr (n == 55) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41,
                     m42, m43, m44, m45, m46, m47, m48, m49, m50, m51, m52, m53, m54] = value;
        visit(m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22,
              m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41, m42, m43,
              m44, m45, m46, m47, m48, m49, m50, m51, m52, m53, m54);
    } else if constexpr (n == 56) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41,
                     m42, m43, m44, m45, m46, m47, m48, m49, m50, m51, m52, m53, m54, m55] = value;
        visit(m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22,
              m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41, m42, m43,
              m44, m45, m46, m47, m48, m49, m50, m51, m52, m53, m54, m55);
    } else if constexpr (n == 57) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41,
                     m42, m43, m44, m45, m46, m47, m48, m49, m50, m51, m52, m53, m54, m55, m56] = value;
        visit(m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22,
              m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41, m42, m43,
              m44, m45, m46, m47, m48, m49, m50, m51, m52, m53, m54, m55, m56);
    } else if constexpr (n == 58) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41,
                     m42, m43, m44, m45, m46, m47, m48, m49, m50, m51, m52, m53, m54, m55, m56, m57] = value;
        visit(m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22,
              m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41, m42, m43,
              m44, m45, m46, m47, m48, m49, m50, m51, m52, m53, m54, m55, m56, m57);
    } else if constexpr (n == 59) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41,
                     m42, m43, m44, m45, m46, m47, m48, m49, m50, m51, m52, m53, m54, m55, m56, m57, m58] = value;
        visit(m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22,
              m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41, m42, m43,
              m44, m45, m46, m47, m48, m49, m50, m51, m52, m53, m54, m55, m56, m57, m58);
    } else if constexpr (n == 60) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41,
                     m42, m43, m44, m45, m46, m47, m48, m49, m50, m51, m52, m53, m54, m55, m56, m57, m58, m59] = value;
        visit(m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22,
              m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41, m42, m43,
              m44, m45, m46, m47, m48, m49, m50, m51, m52, m53, m54, m55, m56, m57, m58, m59);
    } else if constexpr (n == 61) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41,
                     m42, m43, m44, m45, m46, m47, m48, m49, m50, m51, m52, m53, m54, m55, m56, m57, m58, m59, m60] =
            value;
        visit(m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22,
              m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41, m42, m43,
              m44, m45, m46, m47, m48, m49, m50, m51, m52, m53, m54, m55, m56, m57, m58, m59, m60);
    } else if constexpr (n == 62) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41,
                     m42, m43, m44, m45, m46, m47, m48, m49, m50, m51, m52, m53, m54, m55, m56, m57, m58, m59, m60,
                     m61] = value;
        visit(m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22,
              m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41, m42, m43,
              m44, m45, m46, m47, m48, m49, m50, m51, m52, m53, m54, m55, m56, m57, m58, m59, m60, m61);
    } else if constexpr (n == 63) {
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41,
                     m42, m43, m44, m45, m46, m47, m48, m49, m50, m51, m52, m53, m54, m55, m56, m57, m58, m59, m60, m61,
                     m62] = value;
        visit(m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22,
              m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41, m42, m43,
              m44, m45, m46, m47, m48, m49, m50, m51, m52, m53, m54, m55, m56, m57, m58, m59, m60, m61, m62);
    } else if constexpr (n == 64) {
        // This ladder and the one in memberAddresses must end at the same size. A struct found
        // walkable gets its names from there and its values from here, and collectEmpty uses one
        // index for both.
        const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21,
                     m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41,
                     m42, m43, m44, m45, m46, m47, m48, m49, m50, m51, m52, m53, m54, m55, m56, m57, m58, m59, m60, m61,
                     m62, m63] = value;
        visit(m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22,
              m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41, m42, m43,
              m44, m45, m46, m47, m48, m49, m50, m51, m52, m53, m54, m55, m56, m57, m58, m59, m60, m61, m62, m63);
    }
}

// Builds the array of member names of T, where entry k is the name of member k. The sequence must
// run from 0 to memberCount<T>() - 1: a longer one would ask the tuple for an element it does not
// have, and a shorter one would leave names off the end. For a struct with a callback open and an
// int width it gives "open" and "width".
template <class T, std::size_t... I>
constexpr auto memberNames(std::index_sequence<I...>)
{
    return std::array<std::string_view, sizeof...(I)>{
        memberNameFrom(rawMemberName<std::get<I>(memberAddresses<T>())>())...};
}

// Adds to empty the names of the callbacks in value that hold nothing, each with prefix in front.
// It does not clear the list, so nested calls add to the same one, and a nested struct's names
// come at the place of that struct. With a filled callback a, an int b, an empty callback c and a
// struct d whose only member is an empty callback e, index runs from 0 to 3 and the list becomes
// "c", "d.e".
template <class T>
void collectEmpty(const T& value, const QString& prefix, QStringList& empty)
{
    // One array for each T, made at compile time. Being static, it can be used in the lambdas
    // below without being captured.
    [[maybe_unused]] static constexpr auto names = memberNames<T>(std::make_index_sequence<memberCount<T>()>{});
    // The position of the member in hand. It belongs to this call, so the walk into a nested
    // struct starts again at 0 with the names of that struct.
    std::size_t index = 0;
    // The fold over the comma operator runs the inner lambda once for each member, strictly from
    // left to right, and index depends on that order. The inner lambda is generic and called on
    // the spot, so each member is handled with its own type, which the if constexpr below needs.
    forEachMember(value, [&](const auto&... members) {
        (
            [&](const auto& member) {
                using M = std::decay_t<decltype(member)>;
                // The length is passed because the view is cut from a longer text and has no zero
                // byte at its end. Below the outermost level prefix already ends in a dot, so the
                // two can simply be joined.
                const QString name = prefix + QString::fromUtf8(names[index].data(), qsizetype(names[index].size()));
                // Counted up for members of every type, before the type is looked at. Were it done
                // for callbacks alone, an int in between would shift all later names by one.
                ++index;
                // Callbacks are told apart before structs are. Members that are neither, such as
                // numbers, pointers or strings, fall through both branches and leave no trace in
                // the list.
                if constexpr (IsFunction<M>::value) {
                    // A std::function is false in a condition while it holds no target. This is
                    // the one test made at run time; what type the member has and what it is
                    // called were settled during compilation.
                    if (!member)
                        empty << name;
                } else if constexpr (isWalkable<M>) {
                    // The struct's own name with a dot becomes the prefix, so two levels down a
                    // name reads "outer.middle.inner". The recursion goes over types and ends by
                    // itself, as a struct cannot hold itself by value.
                    collectEmpty(member, name + QLatin1Char('.'), empty);
                }
            }(members),
            ...);
    });
}

// Declared ahead because copyMembers and copyMember call each other. Without it, the call in
// copyMembers would be looked up just in the namespaces that belong to its argument types, and an
// int or a std::function<void()> does not lead to this one.
template <class M>
void copyMember(M& to, const M& from);

// Fills one struct from another member by member, for structs that cannot be assigned as a whole.
// Both are the same T, so both walks take the same branch and give packs of equal length and
// order. Assignable members and slots of the target are assigned over, whatever they held before.
template <class T>
void copyMembers(T& to, const T& from)
{
    // The outer walk keeps the targets in hand while the inner one fetches the sources, since a
    // pack of references can be used just inside the call it came with. forEachMember takes its
    // struct by const reference, so the targets come out const although the struct itself is not.
    forEachMember(to, [&from](const auto&... targets) {
        // Both packs are expanded in one fold, which pairs them: with two members it runs
        // copyMember(a1, a2) and then copyMember(b1, b2). The cast takes off the const that
        // forEachMember put on, which the language allows because the target struct is not const
        // itself; in copyOfSet it is a local variable. The cast also makes target and source agree
        // on the one type M that copyMember deduces from both.
        forEachMember(from, [&targets...](const auto&... sources) {
            (copyMember(const_cast<std::decay_t<decltype(targets)>&>(targets), sources), ...);
        });
    });
}

// Kept apart from IsFunction, which is true for std::function as well. The copy has to tell the
// two apart, because a slot is filled from the function of the other slot, while a std::function
// is simply assigned.
template <class S>
struct IsOpenerSlot : std::false_type {};
// Matches a slot of any signature. The type asked about carries no const, as copyMember deduces M
// from a target whose const was cast away.
template <class S>
struct IsOpenerSlot<OpenerSlot<S>> : std::true_type {};

// Copies one member in the way its type allows, chosen at compile time. In a set with a slot, an
// int and a nested struct that holds a slot and has no copy assignment, the slot takes the first
// branch, the int the second and the struct the third, which brings its members back here one by
// one. The target must be an object that already exists, since this assigns and does not
// construct.
template <class M>
void copyMember(M& to, const M& from)
{
    // The slot test comes first, so that a slot goes through function() whatever its own
    // assignment would do. A struct that can be assigned is taken whole by the second branch,
    // without a look at its members. The third is left with types that have no copy assignment;
    // these have to be structs of 1 to 64 members, or forEachMember has nothing to hand over.
    if constexpr (IsOpenerSlot<M>::value)
        to = from.function();
    else if constexpr (std::is_copy_assignable_v<M>)
        to = from;
    else
        copyMembers(to, from);
}

} // namespace slots_detail

// The names of the empty std::function members of value, nested ones as "outer.inner".
template <class T>
QStringList emptyFunctionSlots(const T& value)
{
    // Stops the build here with a readable message instead of an error deep inside the bindings.
    // Besides structs with more members it refuses a type that is no aggregate, a struct without
    // members, and a callback type itself. Giving a registry a constructor of its own would
    // therefore end its use with this function.
    static_assert(slots_detail::isWalkable<T>, "a plain struct of at most 64 members");
    QStringList empty;
    // The names arrive in declaration order, and the list stays empty when each callback is
    // filled, so a test can compare the result with the exact slots it expects to be open.
    slots_detail::collectEmpty(value, QString(), empty);
    return empty;
}

// A copy of an opener set, whose slots are never copied: each slot of the copy holds what the
// set's holds, for a test that gives the root's set with a few slots of its own.
template <class T>
T copyOfSet(const T& set)
{
    // The check covers T itself. What its members are is sorted out one by one in copyMember,
    // which can also assign types that the walk could not take apart.
    static_assert(slots_detail::isWalkable<T>, "a plain struct of at most 64 members");
    // The empty braces give each member its default, so numbers and pointers do not start with
    // chance values. T must allow this, which means that each of its members can be made without
    // an argument.
    T copy{};
    // Runs on a finished object, because the members are assigned and not constructed. Slots that
    // the test wants to set for itself have to be set on the result, after this step; anything put
    // in earlier would be overwritten by what the set holds.
    slots_detail::copyMembers(copy, set);
    // Returning a named local needs a move or copy constructor even where the move is left out, so
    // T has to have one although its copy assignment may be missing.
    return copy;
}

// The names of all its std::function members, to check that a struct is read whole.
template <class T>
QStringList functionSlotNames()
{
    QStringList names;
    // A struct made with empty braces leaves each std::function without a target, so the search
    // for empty ones finds them and doubles as a list of names. This holds for members with no
    // default callback; one that starts out filled would not be listed. No filled struct is
    // needed, as the names depend on the type alone.
    const T value{};
    // Nested members come with their dotted names, and members that are no callbacks are left out:
    // a struct with a callback a, an int b and a struct c holding a callback d gives "a" and
    // "c.d". Unlike emptyFunctionSlots, this function has no static_assert of its own, so a type
    // that cannot be walked is stopped by the templates it calls.
    slots_detail::collectEmpty(value, QString(), names);
    return names;
}

} // namespace tallyra::test
