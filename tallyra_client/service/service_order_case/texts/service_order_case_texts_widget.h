#pragma once

// The texts box at the top of the case's work column: the description, edited in place and
// clamped to 3 lines with "Show more", and the newest internal and customer diagnosis and
// resolution as blocks that open their entry, with a pencil on one's own. Blocks and pencils keep
// their focus handles by entry uid, so the focus stays on a block across reads and moves on
// sensibly when an entry goes.

#include <QHash>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/state/async_data.h"
#include "data/models/service/service_event.h"
#include "service/service_order_case/rules/service_order_case_type_form.h"
#include "service/service_order_case/texts/service_order_case_in_place_text.h"

class QVBoxLayout;

namespace tallyra {

class FocusNode;
class GlobalButton;
struct TextStyle;

// A text at most 3 lines high with an ellipsis (whole when expanded), measured at its width.
class ServiceOrderCaseClampedTextView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kClampedLines = 3;

    explicit ServiceOrderCaseClampedTextView(QString text, QWidget* parent = nullptr);

    void setText(QString text);
    const QString& text() const { return m_text; }
    void setExpanded(bool expanded);
    void setColor(QColor color);
    // Whether the text needs more lines than the clamp at the given width.
    bool exceedsClampedLines(int width) const;
    int shownLineCount() const;

    // Told, while not expanded, whether the text needs more than the clamp.
    std::function<void(bool)> onClippedMeasured;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int lineCount(int width) const;
    void measure();
    QString m_text;
    bool m_expanded = false;
    QColor m_color;
};

class ServiceOrderCaseDescriptionWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrderCaseDescriptionWidget(QString description, ServiceOrderCaseInPlaceTextWidget::Save onSaved,
                                      QWidget* parent = nullptr);

    void setInputs(QString description, ServiceOrderCaseInPlaceTextWidget::Save onSaved);

    bool isExpanded() const { return m_expanded; }
    bool isClipped() const { return m_clipped; }
    ServiceOrderCaseInPlaceTextWidget* editor() const { return m_editor; }
    ServiceOrderCaseClampedTextView* textView() const { return m_text; }
    // Shown only while the text is clipped.
    GlobalButton* showMoreButton() const { return m_showMore; }
    QWidget* emptyLine() const { return m_empty; }

private:
    void onClippedMeasured(bool clipped);
    void onExpandToggled();
    void render();
    QString m_description;
    bool m_expanded = false;
    bool m_clipped = false;
    ServiceOrderCaseInPlaceTextWidget* m_editor = nullptr;
    QWidget* m_display = nullptr;
    ServiceOrderCaseClampedTextView* m_text = nullptr;
    QLabel* m_empty = nullptr;
    GlobalButton* m_showMore = nullptr;
};

// One diagnosis or resolution: its visibility chip and its text of at most 3 lines; Enter or a
// click opens it. The pencil, when given, follows it.
class ServiceOrderCaseTextBlockWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrderCaseTextBlockWidget(ServiceEvent event, FocusNode* focusNode, std::function<void()> onOpened,
                                    QWidget* parent = nullptr);

    void setEvent(const ServiceEvent& event, std::function<void()> onOpened);
    const ServiceEvent& event() const { return m_event; }
    // The focusable row.
    QWidget* row() const { return m_row; }
    // Null for none; the block takes the button over.
    void setEditButton(GlobalButton* button);
    GlobalButton* editButton() const { return m_edit; }

private:
    ServiceEvent m_event;
    QWidget* m_row = nullptr;
    QWidget* m_chip = nullptr;
    ServiceOrderCaseClampedTextView* m_note = nullptr;
    QPointer<GlobalButton> m_edit;
};

struct ServiceOrderCaseTextsInputs {
    QString description{};
    QList<ServiceEvent> diagnosisEntries{};
    QList<ServiceEvent> resolutionEntries{};
    AsyncData<QList<ServiceEvent>> events{};
    std::function<void(const ServiceEvent&)> onEntryOpened{};
    // None: the user's store may only read the case.
    std::function<void(ServiceEventTypeENUM)> onTextAdded{};
    std::function<void(const ServiceEvent&)> onTextEdited{};
    std::function<bool(const ServiceEvent&)> canEditText{};
    // None: the case may not be edited.
    ServiceOrderCaseInPlaceTextWidget::Save onDescriptionSaved{};
    ServiceOrderCaseTextSections sections{};
};

class ServiceOrderCaseTextsWidget : public QWidget {
    Q_OBJECT
public:
    explicit ServiceOrderCaseTextsWidget(ServiceOrderCaseTextsInputs inputs, QWidget* parent = nullptr);
    ~ServiceOrderCaseTextsWidget() override;

    void setInputs(ServiceOrderCaseTextsInputs inputs);

    // Null while the section is hidden.
    ServiceOrderCaseDescriptionWidget* description() const { return m_description; }
    QWidget* box() const { return m_box; }
    QWidget* section(ServiceEventTypeENUM type) const;
    ServiceOrderCaseTextBlockWidget* block(const QString& serviceEventUid) const;
    FocusNode* blockFocusNode(const QString& serviceEventUid) const;
    FocusNode* editFocusNode(const QString& serviceEventUid) const;
    // The add button of the kind's section, null when none.
    GlobalButton* addButton(ServiceEventTypeENUM type) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();
    void updateSection(QPointer<QWidget>& slot, ServiceEventTypeENUM type, const QList<ServiceEvent>& entries);
    FocusNode* ensureBlockNode(const QString& uid);
    FocusNode* ensureEditNode(const QString& uid);
    void handFocusOn(const QString& uid, const ServiceOrderCaseTextsInputs& old);

    ServiceOrderCaseTextsInputs m_inputs;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_box = nullptr;
    QPointer<ServiceOrderCaseDescriptionWidget> m_description;
    QPointer<QWidget> m_diagnosis;
    QPointer<QWidget> m_resolution;
    QHash<QString, FocusNode*> m_blockNodes;
    QHash<QString, FocusNode*> m_editNodes;
    QHash<QString, QPointer<ServiceOrderCaseTextBlockWidget>> m_blocks;
    QHash<int, QPointer<GlobalButton>> m_addButtons;
    QHash<int, QPointer<QWidget>> m_headingLines;
};

} // namespace tallyra
