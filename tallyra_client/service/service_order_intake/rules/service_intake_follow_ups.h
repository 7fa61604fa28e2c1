#pragma once

// How the questions column lays its questions out: follow-up depths, the shared start of the
// yes/no answers of one run, and the columns of the service type picker.

#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace tallyra {

struct ServiceFormPlacement;

// Pixels a follow-up is indented per level: 8 margin, a 2 px line and 12 padding.
constexpr int kServiceIntakeFollowUpIndent = 22;
// The room a yes/no question's answer buttons take, and the gap before them.
constexpr int kServiceIntakeBooleanButtonsWidth = 180;
constexpr int kServiceIntakeBooleanGap = 16;

// Depth per field uid over all placements in form order: a follow-up is one deeper than its
// parent only when the parent is on the present chain of ancestors; anything else starts anew.
QHash<QString, int> serviceIntakeFollowUpDepths(const QList<ServiceFormPlacement>& placements);

// The answer start of each yes/no question among the visible placements, aligned per run (yes/no
// questions one after another at one depth). `labelWidth` measures a label on one line (with
// " *" for a required one). A question whose label does not fit beside the buttons gets none.
QHash<QString, int> serviceIntakeBooleanAnswerStarts(const QList<ServiceFormPlacement>& visible,
                                                     const QHash<QString, int>& depths, int columnWidth,
                                                     const std::function<double(const QString&)>& labelWidth);

// The label a question shows: " *" after it when it must be answered.
QString serviceIntakeQuestionLabel(const ServiceFormPlacement& placement);

// The service type picker: columns for a number of usable types, the grid's width (200 counted
// per column unless the tiles are wider, 14 between) and the dialog's width (the grid plus 48, at
// least 500, at most the screen less 48).
int serviceIntakeTypePickerColumns(int count);
int serviceIntakeTypePickerGridWidth(int count, int tileWidth = 200);
int serviceIntakeTypePickerDialogWidth(int count, int screenWidth, int tileWidth = 200);

// The intake dialog's width: two columns with placements, else one; at most the screen less 48.
int serviceIntakeDialogWidth(bool hasPlacements, bool touchMode, int screenWidth);
int serviceIntakeColumnWidth(bool touchMode);
int serviceIntakeMinimumColumnWidth(bool touchMode);

} // namespace tallyra
