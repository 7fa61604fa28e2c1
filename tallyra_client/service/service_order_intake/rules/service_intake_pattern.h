#pragma once

#include <QString>
#include <optional>

namespace tallyra {

// The most backtracking steps one match of a form's own expression may take before it gives up.
inline constexpr unsigned kServiceIntakePatternMatchLimit = 100000;

// Whether the form's expression finds a match anywhere in the text: case-sensitive, one line, with
// Unicode classes. None when the expression does not compile or the match gives up at the limit;
// either is logged once per expression, never with the text.
std::optional<bool> serviceIntakePatternMatches(const QString& expression, const QString& text);

} // namespace tallyra
