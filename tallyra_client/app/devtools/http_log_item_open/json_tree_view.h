#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QListView>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

#include "app/devtools/http_log_item_open/json_tree_model.h"
#include "core/keyboard/key_router.h"

class QLabel;

namespace tallyra {

class GlobalCheckboxWidget;
class GlobalTextFieldSearchWidget;
template <class T>
class GlobalSegmentedRadioButtonsWidget;

// The visible rows of one tree.
class JsonTreeModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    void setRows(QList<JsonFlatRow> rows);
    const QList<JsonFlatRow>& rows() const { return m_rows; }
    int rowOfPath(const QString& path) const { return m_rowOfPath.value(path, -1); }
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<JsonFlatRow> m_rows;
    QHash<QString, int> m_rowOfPath;
};

// The text of a row as shown: "key: value", "key: [n]", "key:".
QString jsonRowText(const JsonFlatRow& row);

// A searchable tree of one document as a flat virtualised list. The rows are flattened once per
// controller version; the view knows every row's place, so the current match is scrolled 30 %
// down in one step. Ctrl+C copies the current row's value like its copy button.
class JsonTreeView : public QListView, public KeyChainNode {
    Q_OBJECT
public:
    JsonTreeView(std::shared_ptr<const HttpLogValue> document, JsonSearchOptionsController* options,
                 JsonViewController* controller, JsonPanel panel, QWidget* parent = nullptr);
    ~JsonTreeView() override;

    JsonTreeModel* treeModel() const { return m_model; }
    JsonPanel panel() const { return m_panel; }
    std::optional<QString> hoveredPath() const { return m_hovered; }
    QString effectiveQuery() const;
    bool isCurrentMatchRow(const JsonFlatRow& row) const;
    // The box of the row's copy button inside its rectangle.
    QRect copyButtonRect(const QRect& rowRect) const;
    QRect fullRowRect(const QModelIndex& index) const;
    void copyRow(int row);
    void toggleRow(int row);
    void recomputeMatches();
    void scrollToCurrentMatch();

    Stage keyStage() const override { return Stage::handler; }
    KeyResult onChainKey(const QKeyEvent& event) override;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();

    std::shared_ptr<const HttpLogValue> m_document;
    QPointer<JsonSearchOptionsController> m_options;
    QPointer<JsonViewController> m_controller;
    JsonPanel m_panel;
    JsonTreeModel* m_model = nullptr;
    int m_flattenedVersion = -1;
    std::optional<QString> m_hovered;
};

// One search field, the scope, the case switch and the target, shared by both trees.
class JsonSearchBar : public QWidget {
    Q_OBJECT
public:
    explicit JsonSearchBar(JsonSearchOptionsController* options, QWidget* parent = nullptr);
    GlobalTextFieldSearchWidget* searchField() const { return m_field; }
    GlobalSegmentedRadioButtonsWidget<JsonSearchScope>* scopeChoice() const { return m_scope; }
    GlobalSegmentedRadioButtonsWidget<JsonSearchTarget>* targetChoice() const { return m_target; }
    GlobalCheckboxWidget* caseCheckbox() const { return m_case; }

private:
    void render();
    QPointer<JsonSearchOptionsController> m_options;
    GlobalTextFieldSearchWidget* m_field = nullptr;
    GlobalSegmentedRadioButtonsWidget<JsonSearchScope>* m_scope = nullptr;
    GlobalSegmentedRadioButtonsWidget<JsonSearchTarget>* m_target = nullptr;
    GlobalCheckboxWidget* m_case = nullptr;
};

// The counter with the match arrows (while searching this tree), expand all and collapse all.
class JsonViewToolbar : public QWidget {
    Q_OBJECT
public:
    JsonViewToolbar(JsonSearchOptionsController* options, JsonViewController* controller, JsonPanel panel,
                    QWidget* parent = nullptr);
    QLabel* counter() const { return m_counter; }
    QWidget* previousButton() const { return m_prev; }
    QWidget* nextButton() const { return m_next; }
    QWidget* expandAllButton() const { return m_expand; }
    QWidget* collapseAllButton() const { return m_collapse; }

private:
    void render();
    QPointer<JsonSearchOptionsController> m_options;
    QPointer<JsonViewController> m_controller;
    JsonPanel m_panel;
    QLabel* m_counter = nullptr;
    QWidget* m_prev = nullptr;
    QWidget* m_next = nullptr;
    QWidget* m_expand = nullptr;
    QWidget* m_collapse = nullptr;
};

} // namespace tallyra
