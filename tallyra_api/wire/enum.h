#pragma once

#include <QString>

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace tallyra::api {
namespace wire {

struct EnumTable;

// Specialised by the generated code for every wire enumeration: its name, its member names
// (as the backend's description spells them, "$null" included), the wire texts and its table
// (EnumTable, for the record tables). Position 0 is swaggerGeneratedUnknown, which has no wire
// text (texts[0] is unused). Members are ints underneath.
template <class E>
struct EnumTraits;

template <class E>
concept WireEnum = requires
{
    {
        EnumTraits<E>::name
        } -> std::convertible_to<std::string_view>;
    EnumTraits<E>::memberNames;
    EnumTraits<E>::texts;
};

template <WireEnum E>
constexpr std::size_t memberCount()
{
    return EnumTraits<E>::texts.size();
}

// The wire text of a member; none for swaggerGeneratedUnknown.
template <WireEnum E>
constexpr std::optional<std::string_view> wireText(E member)
{
    const auto index = static_cast<std::size_t>(member);
    if (index == 0 || index >= EnumTraits<E>::texts.size())
        return std::nullopt;
    return EnumTraits<E>::texts[index];
}

template <WireEnum E>
constexpr std::string_view memberName(E member)
{
    const auto index = static_cast<std::size_t>(member);
    return index < EnumTraits<E>::memberNames.size() ? EnumTraits<E>::memberNames[index] : std::string_view();
}

} // namespace wire

// The member's wire text; none for swaggerGeneratedUnknown.
template <wire::WireEnum E>
std::optional<QString> value(E member)
{
    const auto text = wire::wireText(member);
    if (!text)
        return std::nullopt;
    return QString::fromUtf8(text->data(), static_cast<qsizetype>(text->size()));
}

// Text form for logs and messages: the enumeration's name, ".", the member's name
// (OrderOrderStateENUM.open, PurchaseOrderStatusENUM.$new). Never for the wire.
template <wire::WireEnum E>
QString toString(E member)
{
    const std::string_view name = wire::EnumTraits<E>::name;
    const std::string_view m = wire::memberName(member);
    QString out = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    out += QLatin1Char('.');
    out += QString::fromUtf8(m.data(), static_cast<qsizetype>(m.size()));
    return out;
}

} // namespace tallyra::api
