#pragma once

// One field list per model: the conversion from its wire record, the one back to the wire and the
// hash walk the same names, so a field is named once where the two sides call it alike.

#include <QList>
#include <nlohmann/json.hpp>
#include <optional>
#include <type_traits>
#include <utility>

#include "data/models/model_hash.h"

namespace tallyra::model_fields {

template <class T>
inline constexpr bool isOptional = false;
template <class T>
inline constexpr bool isOptional<std::optional<T>> = true;

template <class T>
inline constexpr bool isList = false;
template <class T>
inline constexpr bool isList<QList<T>> = true;

template <class>
inline constexpr bool noConversion = false;

// One value into a field of the other side. As a plain assignment where it is one; a present value
// is taken and an absent one leaves the field as it is; enumerations through `toEnum`; records
// through `fromTallyraCore` (to the model) or `toTallyraCore` (to the wire); lists member by member.
template <class Out, class In, class ToEnum>
void convert(Out& out, const In& in, const ToEnum& toEnum)
{
    if constexpr (std::is_assignable_v<Out&, const In&>) {
        out = in;
    } else if constexpr (isOptional<In>) {
        if (in)
            convert(out, *in, toEnum);
    } else if constexpr (isOptional<Out>) {
        typename Out::value_type value{};
        convert(value, in, toEnum);
        out = std::move(value);
    } else if constexpr (std::is_enum_v<Out> && std::is_enum_v<In>) {
        out = toEnum(in);
    } else if constexpr (requires { Out::fromTallyraCore(in); }) {
        out = Out::fromTallyraCore(in);
    } else if constexpr (requires { in.toTallyraCore(); }) {
        out = in.toTallyraCore();
    } else if constexpr (isList<Out> && isList<In>) {
        out.clear();
        out.reserve(in.size());
        for (const auto& member : in) {
            typename Out::value_type value{};
            convert(value, member, toEnum);
            out.append(std::move(value));
        }
    } else {
        static_assert(noConversion<Out>, "no conversion between these field types");
    }
}

} // namespace tallyra::model_fields

// The statement macros expect `model` and `wire` in scope; the definitions name them so.
#define TALLYRA_FIELD_FROM_WIRE(field) ::tallyra::model_fields::convert(model.field, wire.field, toEnum);
#define TALLYRA_FIELD_TO_WIRE(field) ::tallyra::model_fields::convert(wire.field, model.field, toEnum);

// Copies the named fields from `wire` into `model`.
#define TALLYRA_FIELDS_FROM_WIRE(...)                                                                                  \
    do {                                                                                                               \
        [[maybe_unused]] const auto toEnum = [](auto member) { return toClientEnum(member); };                         \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(TALLYRA_FIELD_FROM_WIRE, __VA_ARGS__))                                \
    } while (false)

// Copies the named fields from `model` into `wire`.
#define TALLYRA_FIELDS_TO_WIRE(...)                                                                                    \
    do {                                                                                                               \
        [[maybe_unused]] const auto toEnum = [](auto member) { return toTallyraCoreEnum(member); };                    \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(TALLYRA_FIELD_TO_WIRE, __VA_ARGS__))                                  \
    } while (false)

// Model::hash() over the named fields, in their order.
#define TALLYRA_MODEL_HASH(Model, ...)                                                                                 \
    std::size_t Model::hash() const { return ::tallyra::model_hash::fields(#Model, __VA_ARGS__); }

// Model::fromTallyraCore(const Wire&) and Model::hash(), both over the named fields.
#define TALLYRA_MODEL_FROM_WIRE(Model, Wire, ...)                                                                      \
    Model Model::fromTallyraCore(const Wire& wire)                                                                     \
    {                                                                                                                  \
        Model model;                                                                                                   \
        TALLYRA_FIELDS_FROM_WIRE(__VA_ARGS__);                                                                         \
        return model;                                                                                                  \
    }                                                                                                                  \
    TALLYRA_MODEL_HASH(Model, __VA_ARGS__)

// Model::toTallyraCore() const over the named fields.
#define TALLYRA_MODEL_TO_WIRE(Model, Wire, ...)                                                                        \
    Wire Model::toTallyraCore() const                                                                                  \
    {                                                                                                                  \
        const Model& model = *this;                                                                                    \
        Wire wire;                                                                                                     \
        TALLYRA_FIELDS_TO_WIRE(__VA_ARGS__);                                                                           \
        return wire;                                                                                                   \
    }

// Both ways and the hash over one list: Model::fromTallyraCore(const ReadWire&),
// Model::toTallyraCore() const -> WriteWire and Model::hash().
#define TALLYRA_MODEL_WIRE(Model, ReadWire, WriteWire, ...)                                                            \
    TALLYRA_MODEL_FROM_WIRE(Model, ReadWire, __VA_ARGS__)                                                              \
    TALLYRA_MODEL_TO_WIRE(Model, WriteWire, __VA_ARGS__)
