#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include "core/theme/symbol_icon.h"

namespace tallyra {

struct GlobalStepperStepItem {
    // The symbol in the step's circle, drawn in the symbols icon font.
    SymbolIcon icon;
    // The text under the step.
    QString label;
    // The text under the line that follows the step; shown for the active step only.
    QString lineText;
};

// How far an order has come: steps as circles joined by lines, those before the active one filled,
// the active one outlined, the later ones dotted. The row is scaled to the width it has.
class GlobalStepperWidget : public QWidget {
    Q_OBJECT
public:
    enum class StepState { finished, active, upcoming };

    // activeStep -1: no step is reached.
    GlobalStepperWidget(int activeStep, QList<GlobalStepperStepItem> steps, QWidget* parent = nullptr);

    int activeStep() const { return m_active; }
    StepState stateOf(int step) const;
    // Whether the line text after a step is seen (only the active step's).
    bool isLineTextShown(int step) const { return step == m_active; }
    // The icon colour of a finished step, on its primary fill.
    static QColor finishedIconColor();
    // The factor the row is drawn at in the current width.
    double scale() const;
    const QList<GlobalStepperStepItem>& steps() const { return m_steps; }
    // Where a step's label is drawn, in the view's own coordinates: centred under its circle, or
    // moved in from the end where centring would put it past the row's first or last circle.
    QRectF labelRect(int step) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int naturalWidth() const;
    int naturalHeight() const;
    QRectF naturalLabelRect(int step) const;
    int m_active;
    QList<GlobalStepperStepItem> m_steps;
};

} // namespace tallyra
