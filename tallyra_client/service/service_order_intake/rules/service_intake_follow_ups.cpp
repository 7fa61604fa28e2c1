/*
 * Computes how deep follow-up questions sit, where the answers of yes/no questions start, and how
 * wide the picker and the intake dialog become. The depths come from all placements in form order
 * and are then passed to the answer starts, which look only at the visible ones. The width
 * functions are plain arithmetic in pixels, with the screen limit applied last.
 */
#include "service/service_order_intake/rules/service_intake_follow_ups.h"

#include <algorithm>
#include <cmath>

#include "data/models/service/service_form.h"
#include "service/service_order_intake/rules/service_intake_answer.h"

namespace tallyra {

QHash<QString, int> serviceIntakeFollowUpDepths(const QList<ServiceFormPlacement>& placements)
{
    QHash<QString, int> depths;
    QList<QString> chain;
    for (const ServiceFormPlacement& p : placements) {
        const QString uid = p.serviceFormFieldUid;
        // The chain holds the present question's ancestors, outermost first. A condition on a
        // field that is absent from it, for example one that comes later in the form, gives -1 and
        // is treated like no condition.
        const qsizetype parentAt =
            p.visibleWhen ? chain.lastIndexOf(p.visibleWhen->serviceFormFieldUid) : qsizetype(-1);
        if (parentAt < 0) {
            chain = {uid};
            depths.insert(uid, 0);
            continue;
        }
        // Drops everything below the parent, so the chain's length is the new depth. For A, B on
        // A, C on B, D on A the depths are 0, 1, 2, 1: at D the chain A, B, C is cut back to A.
        chain = chain.mid(0, parentAt + 1);
        depths.insert(uid, int(chain.size()));
        chain.append(uid);
    }
    return depths;
}

QString serviceIntakeQuestionLabel(const ServiceFormPlacement& placement)
{
    return placement.required ? placement.label + QStringLiteral(" *") : placement.label;
}

QHash<QString, int> serviceIntakeBooleanAnswerStarts(const QList<ServiceFormPlacement>& visible,
                                                     const QHash<QString, int>& depths, int columnWidth,
                                                     const std::function<double(const QString&)>& labelWidth)
{
    QHash<QString, int> starts;
    QList<QList<ServiceFormPlacement>> runs;
    std::optional<int> runDepth;
    for (const ServiceFormPlacement& p : visible) {
        if (serviceIntakeControlOf(p) != ServiceIntakeControlENUM::boolean) {
            // Any other kind of question ends the run, so yes/no questions on either side of it
            // are aligned separately.
            runDepth.reset();
            continue;
        }
        const int depth = depths.value(p.serviceFormFieldUid, 0);
        if (!runDepth || *runDepth != depth) {
            runs.append(QList<ServiceFormPlacement>());
            runDepth = depth;
        }
        runs.last().append(p);
    }
    for (const QList<ServiceFormPlacement>& run : runs) {
        const int available =
            columnWidth - kServiceIntakeFollowUpIndent * depths.value(run.first().serviceFormFieldUid, 0);
        // At column width 640 and depth 1 this is 640 - 22 - 180 - 16 = 422. A wider label is
        // skipped before it can count as the widest, so one long question does not push the
        // others' answers out.
        const double room = available - kServiceIntakeBooleanButtonsWidth - kServiceIntakeBooleanGap;
        QList<QString> kept;
        double widest = 0;
        for (const ServiceFormPlacement& p : run) {
            const double width = labelWidth(serviceIntakeQuestionLabel(p));
            if (width > room)
                continue;
            kept.append(p.serviceFormFieldUid);
            widest = std::max(widest, width);
        }
        // Rounding up keeps the widest label clear of the gap: 100.2 gives 101 + 16 = 117.
        for (const QString& uid : kept)
            starts.insert(uid, int(std::ceil(widest)) + kServiceIntakeBooleanGap);
    }
    return starts;
}

int serviceIntakeTypePickerColumns(int count)
{
    if (count <= 1)
        return 1;
    // Four types form two rows of two instead of three and one. This has to come before the test
    // for up to six.
    if (count == 4)
        return 2;
    if (count <= 3)
        return count;
    if (count <= 6)
        return 3;
    return 4;
}

int serviceIntakeTypePickerGridWidth(int count, int tileWidth)
{
    const int columns = serviceIntakeTypePickerColumns(count);
    return columns * std::max(tileWidth, 200) + (columns - 1) * 14;
}

int serviceIntakeTypePickerDialogWidth(int count, int screenWidth, int tileWidth)
{
    // Three types at tile width 200 need 3 * 200 + 2 * 14 = 628, so the dialog is 676. The screen
    // limit is outermost and beats the minimum of 500: a screen of 520 gives 472.
    return std::min(std::max(serviceIntakeTypePickerGridWidth(count, tileWidth) + 48, 500), screenWidth - 48);
}

int serviceIntakeColumnWidth(bool touchMode) { return touchMode ? 760 : 640; }

int serviceIntakeMinimumColumnWidth(bool touchMode) { return touchMode ? 480 : 400; }

int serviceIntakeDialogWidth(bool hasPlacements, bool touchMode, int screenWidth)
{
    const int column = serviceIntakeColumnWidth(touchMode);
    return std::min(hasPlacements ? 2 * column : column, screenWidth - 48);
}

} // namespace tallyra
