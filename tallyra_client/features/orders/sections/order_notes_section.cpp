#include "features/orders/sections/order_notes_section.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/list_tiles.h"
#include "widgets/notes.h"

namespace tallyra {

namespace {

constexpr char32_t kNotesEditGlyph = 0xE3C9;

} // namespace

GlobalOrderNotesSectionWidget::GlobalOrderNotesSectionWidget(GlobalOrderNotesSectionArgs args, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("orderNotesSection"));
    const AppLocalizations& l = AppLocalizations::current();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    const bool hasNote = !args.note.isEmpty() || !args.internalNote.isEmpty();
    const bool editable = bool(args.onEditNote);
    if (!hasNote && args.additionalNotes.isEmpty() && !editable) {
        setVisible(false);
        return;
    }
    m_empty = false;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    for (const OrderAdditionalNote& extra : args.additionalNotes) {
        auto* note = new GlobalEditableNoteWidget({.note = extra.note, .internal = false, .title = l.additionalNote()});
        note->setObjectName(QStringLiteral("orderAdditionalNote"));
        m_additional.append(note);
        column->addWidget(note);
    }
    const auto onEdit = args.onEditNote;
    if (hasNote) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(12);
        if (!args.note.isEmpty() || editable) {
            GlobalEditableNoteOptions options{.note = args.note, .internal = false, .title = l.visible()};
            if (editable)
                options.onEdit = [onEdit] { onEdit(0); };
            m_visible = new GlobalEditableNoteWidget(options);
            m_visible->setObjectName(QStringLiteral("orderVisibleNote"));
            row->addWidget(m_visible, 1);
        }
        if (!args.internalNote.isEmpty() || editable) {
            GlobalEditableNoteOptions options{.note = args.internalNote, .internal = true, .title = l.internalNeuter()};
            if (editable)
                options.onEdit = [onEdit] { onEdit(1); };
            m_internal = new GlobalEditableNoteWidget(options);
            m_internal->setObjectName(QStringLiteral("orderInternalNote"));
            row->addWidget(m_internal, 1);
        }
        column->addLayout(row);
    } else if (editable) {
        ButtonOptions options;
        options.symbol = kNotesEditGlyph;
        m_addNote = new GlobalButton(
            GlobalButtonKind::text, l.note(), [onEdit] { onEdit(0); }, options);
        m_addNote->setObjectName(QStringLiteral("orderAddNote"));
        column->addWidget(m_addNote, 0, Qt::AlignLeft);
    }
    outer->addWidget(new GlobalSectionWidget(l.note(), content));
}

} // namespace tallyra
