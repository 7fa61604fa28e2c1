#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

#include "data/models/order/order_additional_note.h"

namespace tallyra {

class GlobalButton;
class GlobalEditableNoteWidget;

struct GlobalOrderNotesSectionArgs {
    QString note{};
    QString internalNote{};
    QList<OrderAdditionalNote> additionalNotes{};
    // Opens the note editor on its tab (0: the visible note, 1: the internal note); none: read-only.
    std::function<void(int tab)> onEditNote{};
};

// The order's visible and internal notes side by side and its additional notes; editable when
// there is an editor. Nothing at all without notes when read-only.
class GlobalOrderNotesSectionWidget : public QWidget {
    Q_OBJECT
public:
    explicit GlobalOrderNotesSectionWidget(GlobalOrderNotesSectionArgs args, QWidget* parent = nullptr);

    bool isEmptySection() const { return m_empty; }
    GlobalEditableNoteWidget* visibleNote() const { return m_visible; }
    GlobalEditableNoteWidget* internalNote() const { return m_internal; }
    QList<GlobalEditableNoteWidget*> additionalNotes() const { return m_additional; }
    GlobalButton* addNoteButton() const { return m_addNote; }

private:
    bool m_empty = true;
    GlobalEditableNoteWidget* m_visible = nullptr;
    GlobalEditableNoteWidget* m_internal = nullptr;
    QList<GlobalEditableNoteWidget*> m_additional;
    GlobalButton* m_addNote = nullptr;
};

} // namespace tallyra
