#pragma once

// What a shown view gets wrong about its texts, for tests that open a dialog and check it whole:
// labels and buttons clipped (drawn_text.h), texts cut with an ellipsis, and dropdowns that show
// a blank value or offer a blank row. Each finding is one line naming the text and why.

#include <QLabel>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "support/drawn_text.h"
#include "widgets/dropdown_button.h"
#include "widgets/elided_label.h"
#include "widgets/fitted_text_label.h"
#include "widgets/rich_text.h"

namespace tallyra::test {

// The shown labels and composed texts under root that show less than their whole text (an
// ellipsis in its place).
inline QStringList elidedTexts(QWidget* root)
{
    QStringList elided;
    for (QLabel* label : root->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(root) || shownRect(label, root).isEmpty())
            continue;
        QString full;
        if (auto* e = qobject_cast<GlobalElidedLabel*>(label))
            full = e->fullText();
        else if (auto* f = dynamic_cast<FittedTextLabel*>(label))
            full = f->fullText();
        else
            continue;
        if (!full.isEmpty() && label->text() != full)
            elided << QStringLiteral("\"%1\" shown as \"%2\" (%3)").arg(full, label->text(), label->objectName());
    }
    for (RichTextView* text : root->findChildren<RichTextView*>())
        if (text->isVisibleTo(root) && !shownRect(text, root).isEmpty() && text->isCutOff())
            elided << QStringLiteral("\"%1\" cut after %2 lines (%3)")
                          .arg(text->text())
                          .arg(text->lineCount())
                          .arg(text->objectName());
    return elided;
}

// The shown dropdowns under root whose face shows no text, or whose menu holds a row without
// text: the blank choice with an empty text, or an item whose label is empty.
inline QStringList blankDropdownRows(QWidget* root)
{
    QStringList blank;
    for (GlobalDropDownButtonBase* box : root->findChildren<GlobalDropDownButtonBase*>()) {
        if (!box->isVisibleTo(root) || shownRect(box, root).isEmpty())
            continue;
        const QString name = QStringLiteral("dropdown \"%1\" (%2)").arg(box->settings().label, box->objectName());
        if (box->face() && box->face()->shownText().trimmed().isEmpty())
            blank << name + QStringLiteral(": shows a blank value");
        if (!box->settings().isRequired && box->settings().emptyText && box->settings().emptyText->trimmed().isEmpty())
            blank << name + QStringLiteral(": its blank choice has no text");
        for (int i = 0; i < box->listCount(); ++i)
            if (box->listLabel(i).trimmed().isEmpty())
                blank << name + QStringLiteral(": row %1 has no text").arg(i);
    }
    return blank;
}

// Everything above for one shown dialog: clipped, elided, blank.
inline QStringList dialogTextFaults(QWidget* root, const QList<DrawnTextCheck>& checks = {})
{
    QStringList faults = clippedTexts(root, checks);
    faults += elidedTexts(root);
    faults += blankDropdownRows(root);
    return faults;
}

} // namespace tallyra::test
