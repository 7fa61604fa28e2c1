#pragma once

#include <QObject>
#include <QPointer>

#include "core/input_formatters/text_edit_value.h"

class QLineEdit;

namespace tallyra {

// Puts formatters between the user's edits and a QLineEdit: every edit the user makes
// (typing, deleting, pasting) runs through them, and what they return is what the field shows.
// Text set by code is taken as it is. Owned by (and lives as long as) the line edit.
class LineEditFormatting : public QObject {
    Q_OBJECT
public:
    static LineEditFormatting* attach(QLineEdit* edit, TextInputFormatterList formatters);

    const TextInputFormatterList& formatters() const { return m_formatters; }

Q_SIGNALS:
    // A formatter refused the user's edit and said why; the text stays as it was.
    void editRefused(const QString& reason);

private:
    LineEditFormatting(QLineEdit* edit, TextInputFormatterList formatters);

    TextEditValue current() const;
    void onTextEdited(const QString& text);
    void remember();

    QPointer<QLineEdit> m_edit;
    TextInputFormatterList m_formatters;
    TextEditValue m_last;
    bool m_applying = false;
};

} // namespace tallyra
