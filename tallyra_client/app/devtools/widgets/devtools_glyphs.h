#pragma once

namespace tallyra::DevtoolsGlyph {
// Code points of the symbols font used by the developer tools.
inline constexpr char32_t noEntry = 0xE14B;
inline constexpr char32_t contentCopy = 0xE14D;
inline constexpr char32_t moreHoriz = 0xE5D3;
inline constexpr char32_t deleteIcon = 0xE872;
inline constexpr char32_t pause = 0xE034;
inline constexpr char32_t play = 0xE037;
inline constexpr char32_t rule = 0xF1C2;
inline constexpr char32_t restart = 0xF053;
inline constexpr char32_t add = 0xE145;
inline constexpr char32_t edit = 0xE3C9;
inline constexpr char32_t terminal = 0xEB8E;
inline constexpr char32_t search = 0xE8B6;
inline constexpr char32_t arrowUp = 0xE5D8;
inline constexpr char32_t arrowDown = 0xE5DB;
inline constexpr char32_t unfoldMore = 0xE5D7;
inline constexpr char32_t unfoldLess = 0xE5D6;
inline constexpr char32_t expandMore = 0xE5CF;
inline constexpr char32_t chevronRight = 0xE5CC;
inline constexpr char32_t tetheringOff = 0xF087;
inline constexpr char32_t filterOff = 0xEB32;
inline constexpr char32_t check = 0xE5CA;
} // namespace tallyra::DevtoolsGlyph
