#pragma once

// The questions column of the intake form: the shown questions in form order, follow-ups
// indented under their parents, yes/no answers lined up per run, the number of units above the
// first per-unit question and, with several units, a row per unit under each per-unit question.

#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

#include "data/models/service/service_form.h"
#include "service/service_order_intake/rules/service_intake_answer.h"
#include "service/service_order_intake/rules/service_intake_units.h"

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace tallyra {

class GlobalDropDownButtonBase;
class GlobalFormScope;
class GlobalTextFieldWidget;
class ServiceOrderIntakeBorderLabelWidget;
class ServiceOrderIntakeCautionLineWidget;
class ServiceOrderIntakeCubit;
class ServiceOrderIntakeLockedWidget;
class SymbolIconView;
class GlobalWorkingIndicatorWidget;

// A follow-up indented by its depth: per level 8 margin, a 2 px line in the divider colour and 12
// padding (22 px).
class ServiceOrderIntakeFollowUpBranchWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrderIntakeFollowUpBranchWidget(int depth, QWidget* child, QWidget* parent = nullptr);

    int depth() const { return m_depth; }
    QWidget* child() const { return m_child; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_depth;
    QWidget* m_child;
};

// "Number of units" with a choice from 1 to the limit, shut while the batch is locked.
class ServiceOrderIntakeQuantityWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrderIntakeQuantityWidget(std::shared_ptr<ServiceOrderIntakeCubit> cubit, int limit,
                                     QWidget* parent = nullptr);

    GlobalDropDownButtonBase* dropdown() const;
    int limit() const { return m_limit; }

private:
    void render();
    void rebuild();

    std::shared_ptr<ServiceOrderIntakeCubit> m_cubit;
    int m_limit;
    QVBoxLayout* m_column;
    QPointer<QWidget> m_holder;
    QPointer<GlobalDropDownButtonBase> m_dropdown;
    std::optional<std::pair<int, bool>> m_shape;
};

// The mark of a unit's registration: working, landed, or not confirmed yet; nothing while pending.
class ServiceOrderIntakeUnitStatusIcon : public QWidget {
    Q_OBJECT
public:
    explicit ServiceOrderIntakeUnitStatusIcon(QWidget* parent = nullptr);

    void show(ServiceIntakeUnitStateENUM state, bool registering);
    // "working", "landed", "unknown" or "" for nothing.
    QString mark() const { return m_mark; }

private:
    QHBoxLayout* m_row;
    QString m_mark;
};

// One unit's per-unit answer: "Unit N", its field and, on the first per-unit question, its mark.
class ServiceOrderIntakeUnitRowWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrderIntakeUnitRowWidget(std::shared_ptr<ServiceOrderIntakeCubit> cubit, ServiceFormPlacement placement,
                                    QString rowId, bool showsMark, QWidget* parent = nullptr);

    const QString& rowId() const { return m_rowId; }
    GlobalTextFieldWidget* field() const { return m_field; }
    QLabel* ordinal() const { return m_ordinal; }
    ServiceOrderIntakeUnitStatusIcon* statusIcon() const { return m_status; }
    // The row's place among the active units, from 1; 0 when the unit is not active.
    int unitNumber() const;
    void render();

private:
    std::shared_ptr<ServiceOrderIntakeCubit> m_cubit;
    ServiceFormPlacement m_placement;
    QString m_rowId;
    QLabel* m_ordinal;
    GlobalTextFieldWidget* m_field;
    ServiceOrderIntakeUnitStatusIcon* m_status = nullptr;
    QString m_shownValue;
};

// A per-unit question while several units are taken: its label and one row per active unit,
// keyed by row id so that a row keeps its text and focus while the others change.
class ServiceOrderIntakeUnitsWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrderIntakeUnitsWidget(std::shared_ptr<ServiceOrderIntakeCubit> cubit, ServiceFormPlacement placement,
                                  bool isFirstPerUnit, QWidget* parent = nullptr);

    QList<ServiceOrderIntakeUnitRowWidget*> rows() const;
    ServiceOrderIntakeUnitRowWidget* rowOf(const QString& rowId) const { return m_rows.value(rowId); }

private:
    void render();

    std::shared_ptr<ServiceOrderIntakeCubit> m_cubit;
    ServiceFormPlacement m_placement;
    bool m_isFirstPerUnit;
    QVBoxLayout* m_rowsColumn;
    QMap<QString, ServiceOrderIntakeUnitRowWidget*> m_rows;
    QList<QString> m_order;
};

// One question: its control by kind, the customer's e-mail tick, the hint, and the problem line
// of a yes/no, date or checklist question.
class ServiceOrderIntakePlacementWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrderIntakePlacementWidget(std::shared_ptr<ServiceOrderIntakeCubit> cubit, ServiceFormPlacement placement,
                                      std::optional<int> answerStart, QWidget* parent = nullptr);

    const ServiceFormPlacement& placement() const { return m_placement; }
    ServiceIntakeControlENUM control() const { return m_control; }
    std::optional<int> answerStart() const { return m_answerStart; }
    QWidget* controlWidget() const { return m_controlWidget; }
    // The frame that puts the label in the control's border or above it; none for the other controls.
    ServiceOrderIntakeBorderLabelWidget* labelFrame() const;
    // The date question's form; null for other questions.
    GlobalFormScope* dateForm() const;
    // The answer start changed: a yes/no question is laid out again, keeping its focus.
    void setAnswerStart(std::optional<int> answerStart);
    ServiceOrderIntakeCautionLineWidget* problemLine() const;

private:
    // The room kept beside the label in the border; none for a control without the frame.
    std::optional<double> labelReserve() const;
    void build();
    void render();
    std::optional<QString> problemText() const;

    std::shared_ptr<ServiceOrderIntakeCubit> m_cubit;
    ServiceFormPlacement m_placement;
    ServiceIntakeControlENUM m_control;
    std::optional<int> m_answerStart;
    QVBoxLayout* m_column;
    QPointer<QWidget> m_controlWidget;
    // The control in its label frame, for the controls whose label sits in or above the border.
    QPointer<QWidget> m_shownWidget;
    QVBoxLayout* m_problemSlot = nullptr;
    QPointer<ServiceOrderIntakeCautionLineWidget> m_problemLine;
    std::optional<QString> m_problemShown;
};

// The questions column: reads everything from the intake state on each change.
class ServiceOrderIntakePlacementsWidget : public QWidget {
    Q_OBJECT
public:
    explicit ServiceOrderIntakePlacementsWidget(std::shared_ptr<ServiceOrderIntakeCubit> cubit,
                                                QWidget* parent = nullptr);

    // The focus container of a question (takes no focus itself); null when not shown.
    QWidget* containerOf(const QString& fieldUid) const;
    ServiceOrderIntakePlacementWidget* questionOf(const QString& fieldUid) const;
    ServiceOrderIntakeUnitsWidget* unitsOf(const QString& fieldUid) const;
    ServiceOrderIntakeQuantityWidget* quantity() const { return m_quantity; }
    // Focuses the first control of the question; false when it has none.
    bool focusPlacement(const QString& fieldUid) const;
    // The field of a unit's row under a per-unit question, or the question's own field for unit 1
    // of a single intake; null when not shown.
    QWidget* unitField(const QString& fieldUid, const QString& rowId) const;
    // The uids of the shown questions, in form order.
    QList<QString> shownUids() const { return m_order; }
    // The date questions' forms by field uid.
    QHash<QString, GlobalFormScope*> dateForms() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Entry {
        QPointer<QWidget> container;
        QPointer<ServiceOrderIntakeLockedWidget> lock;
        QPointer<ServiceOrderIntakePlacementWidget> question;
        QPointer<ServiceOrderIntakeUnitsWidget> units;
        int depth = 0;
        bool asUnits = false;
    };
    void onStateChanged();
    void render();
    void keepFocusOnVanishing(const QSet<QString>& nowVisible);
    void alignAnswers();

    std::shared_ptr<ServiceOrderIntakeCubit> m_cubit;
    QVBoxLayout* m_column;
    QHash<QString, Entry> m_entries;
    QList<QString> m_order;
    QSet<QString> m_visible;
    QPointer<ServiceOrderIntakeQuantityWidget> m_quantity;
    QPointer<QWidget> m_quantityBranch;
    QString m_shape;
    int m_alignedWidth = -1;
};

} // namespace tallyra
