#pragma once

#include <QString>
#include <optional>

namespace tallyra {

// The build stage, fixed when the program is built.
enum class BuildStageENUM { developer, beta, production, development };

namespace BuildStage {
// "DEVELOPER", "BETA", "PRODUCTION", "DEVELOPMENT".
QString value(BuildStageENUM stage);
// The first member whose value text equals the text exactly.
std::optional<BuildStageENUM> fromString(const QString& text);
} // namespace BuildStage

// The stage of the running program (the build configuration's text, upper-cased; production when
// the configured text names no stage).
BuildStageENUM buildStage();

} // namespace tallyra
