#include "core/config/env_variables.h"
#include "core/diagnostics/log_areas.h"

#include <QDebug>
#include <array>

namespace tallyra {

namespace {
constexpr std::array kStages{BuildStageENUM::developer, BuildStageENUM::beta, BuildStageENUM::production,
                             BuildStageENUM::development};
}

QString BuildStage::value(BuildStageENUM stage)
{
    switch (stage) {
    case BuildStageENUM::developer:
        return QStringLiteral("DEVELOPER");
    case BuildStageENUM::beta:
        return QStringLiteral("BETA");
    case BuildStageENUM::production:
        return QStringLiteral("PRODUCTION");
    case BuildStageENUM::development:
        return QStringLiteral("DEVELOPMENT");
    }
    return {};
}

std::optional<BuildStageENUM> BuildStage::fromString(const QString& text)
{
    for (auto stage : kStages) {
        if (value(stage) == text)
            return stage;
    }
    return std::nullopt;
}

BuildStageENUM buildStage()
{
#ifdef TALLYRA_BUILD_STAGE
    static const BuildStageENUM stage = [] {
        const QString configured = QStringLiteral(TALLYRA_BUILD_STAGE).trimmed().toUpper();
        if (auto s = BuildStage::fromString(configured))
            return *s;
        qCWarning(lcApp).noquote() << "BuildStage: unknown build stage" << configured << "- using PRODUCTION";
        return BuildStageENUM::production;
    }();
    return stage;
#else
    return BuildStageENUM::production;
#endif
}

} // namespace tallyra
