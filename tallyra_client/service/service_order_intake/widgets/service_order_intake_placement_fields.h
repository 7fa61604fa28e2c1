#pragma once

// The answer controls of the intake form's questions: each reads its answer from the intake's
// state and writes every change through the holder's answer handler. Also the hint under a
// question, whose note shows its web addresses as links.

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "data/models/product/store_product.h"
#include "data/models/service/service_form.h"
#include "service/service_order_intake/rules/service_intake_answer.h"

class QLabel;
class QVBoxLayout;

namespace tallyra {

class GlobalButton;
class GlobalCheckboxListTileWidget;
class GlobalDateFieldWidget;
class GlobalDropDownButtonBase;
class GlobalFormScope;
class GlobalSecretTextFieldWidget;
class GlobalSegmentedRadioButtonsBase;
class GlobalTextFieldWidget;
class ServiceOrderIntakeBorderLabelWidget;
class ServiceOrderIntakeCubit;

// Keeps a multi-line field between min and max lines high as its text grows; above max it scrolls.
void serviceIntakeGrowWithText(GlobalTextFieldWidget* field, int minLines, int maxLines);

// A text, textarea, number or secret question.
class ServiceOrderIntakePlacementTextFieldWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrderIntakePlacementTextFieldWidget(std::shared_ptr<ServiceOrderIntakeCubit> cubit, QString fieldUid,
                                               ServiceIntakeControlENUM control, QString label,
                                               std::optional<QString> problemText, bool offersSuggestedPassword,
                                               QWidget* parent = nullptr);

    GlobalTextFieldWidget* field() const { return m_field; }
    GlobalSecretTextFieldWidget* secretField() const { return m_secret; }
    void setProblemText(const std::optional<QString>& problemText);
    // The label in the field's border; empty for none.
    void setLabel(const QString& label);

private:
    QString shownText() const;
    void render();

    std::shared_ptr<ServiceOrderIntakeCubit> m_cubit;
    QString m_fieldUid;
    ServiceIntakeControlENUM m_control;
    GlobalTextFieldWidget* m_field = nullptr;
    GlobalSecretTextFieldWidget* m_secret = nullptr;
    ServiceIntakeAnswer m_answer;
    QString m_display;
};

// A select question (its options) or a priority question (the offered priorities) in the kit's
// dropdown; an optional answered select question offers "No answer".
class ServiceOrderIntakePlacementChoiceFieldWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrderIntakePlacementChoiceFieldWidget(std::shared_ptr<ServiceOrderIntakeCubit> cubit,
                                                 ServiceFormPlacement placement, QString label,
                                                 std::optional<QString> problemText, QWidget* parent = nullptr);

    GlobalDropDownButtonBase* dropdown() const;
    bool isPriority() const;
    // The label in the dropdown's border; empty for none.
    void setLabel(const QString& label);

private:
    void render();
    void rebuild();

    std::shared_ptr<ServiceOrderIntakeCubit> m_cubit;
    ServiceFormPlacement m_placement;
    QString m_label;
    std::optional<QString> m_problemText;
    QVBoxLayout* m_column;
    QPointer<QWidget> m_holder;
    QPointer<GlobalDropDownButtonBase> m_dropdown;
    QString m_shape;
};

// A multiple-choice question: the options two across as tick boxes, stored in tick order.
class ServiceOrderIntakePlacementChecklistWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrderIntakePlacementChecklistWidget(std::shared_ptr<ServiceOrderIntakeCubit> cubit,
                                               ServiceFormPlacement placement, QWidget* parent = nullptr);

    GlobalCheckboxListTileWidget* tickOf(const QString& option) const;

private:
    void render();

    std::shared_ptr<ServiceOrderIntakeCubit> m_cubit;
    ServiceFormPlacement m_placement;
    QList<QPointer<GlobalCheckboxListTileWidget>> m_ticks;
};

// A yes/no question: its label beside the answer buttons at the given start, or above them.
class ServiceOrderIntakeBooleanQuestionWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAnswerWidth = 180;

    ServiceOrderIntakeBooleanQuestionWidget(std::shared_ptr<ServiceOrderIntakeCubit> cubit, QString label,
                                            QString fieldUid, std::optional<int> answerStart,
                                            QWidget* parent = nullptr);

    GlobalSegmentedRadioButtonsBase* buttons() const { return m_buttons; }

private:
    void render();

    std::shared_ptr<ServiceOrderIntakeCubit> m_cubit;
    QString m_fieldUid;
    GlobalSegmentedRadioButtonsBase* m_buttons = nullptr;
};

// A date question: the kit's date field inside a form of its own, writing the local day.
class ServiceOrderIntakeDateQuestionWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrderIntakeDateQuestionWidget(std::shared_ptr<ServiceOrderIntakeCubit> cubit, QString fieldUid,
                                         QString label, QWidget* parent = nullptr);

    GlobalDateFieldWidget* dateField() const { return m_date; }
    GlobalFormScope* form() const { return m_form; }
    // The date field's own label; empty for none.
    void setLabel(const QString& label);

private:
    void render();

    std::shared_ptr<ServiceOrderIntakeCubit> m_cubit;
    QString m_fieldUid;
    GlobalFormScope* m_form = nullptr;
    GlobalDateFieldWidget* m_date = nullptr;
    ServiceIntakeAnswer m_answer;
};

// Chooses a product for a product question; none when the search was closed.
using ServiceOrderIntakeProductPicker = std::function<QCoro::Task<std::optional<StoreProduct>>(QWidget* context)>;

// A product question: a read-only field that opens the product search by Enter or a click and
// shows the chosen product's name, with "No answer" for an optional answered question.
class ServiceOrderIntakePlacementProductFieldWidget : public QWidget {
    Q_OBJECT
public:
    // Without a picker, the store product search with the service preset.
    ServiceOrderIntakePlacementProductFieldWidget(std::shared_ptr<ServiceOrderIntakeCubit> cubit,
                                                  ServiceFormPlacement placement, std::optional<QString> problemText,
                                                  ServiceOrderIntakeProductPicker picker = {},
                                                  QWidget* parent = nullptr);

    GlobalTextFieldWidget* field() const { return m_field; }
    GlobalButton* noAnswerButton() const { return m_noAnswer; }
    ServiceOrderIntakeBorderLabelWidget* labelFrame() const { return m_frame; }
    // The no-answer button's width: its label plus 24, at least 64.
    static int noAnswerWidth();
    // The store product search with the service preset for the user's store.
    static ServiceOrderIntakeProductPicker standardPicker(std::shared_ptr<ServiceOrderIntakeCubit> cubit);

private:
    void render();

    std::shared_ptr<ServiceOrderIntakeCubit> m_cubit;
    ServiceFormPlacement m_placement;
    ServiceOrderIntakeProductPicker m_picker;
    GlobalTextFieldWidget* m_field = nullptr;
    GlobalButton* m_noAnswer = nullptr;
    ServiceOrderIntakeBorderLabelWidget* m_frame = nullptr;
    QString m_display;
};

// Opens the product search unless the registration runs or is done, or the shared fields are
// locked; the focus returns to the field 20 ms after it closes and a chosen product is written.
QCoro::Task<void> onPickServiceOrderIntakeProduct(QWidget* field, std::shared_ptr<ServiceOrderIntakeCubit> cubit,
                                                  QString fieldUid, ServiceOrderIntakeProductPicker picker);

// Opens a web address; true when it could.
using ServiceOrderIntakeLinkLauncher = std::function<bool(const QUrl&)>;

// The note under a question, its web addresses as links, then the rule sentence. A link opens
// only as an http or https address, through the launcher (the system browser by default).
class ServiceOrderIntakePlacementHintWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrderIntakePlacementHintWidget(QString note, std::optional<QString> ruleSentence,
                                          ServiceOrderIntakeLinkLauncher launcher = {}, QWidget* parent = nullptr);

    QLabel* noteLabel() const { return m_note; }
    QLabel* ruleLabel() const { return m_rule; }
    // Opens the link piece at that index of the note's pieces; false when it is not a link.
    bool activateLink(int segmentIndex);

private:
    QString m_noteText;
    ServiceOrderIntakeLinkLauncher m_launcher;
    QLabel* m_note = nullptr;
    QLabel* m_rule = nullptr;
};

} // namespace tallyra
