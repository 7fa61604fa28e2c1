#pragma once

#include <QHash>
#include <QList>
#include <QString>

namespace tallyra {

// The answer to one question of the intake form: one text, or the chosen options of a
// multiple-choice field. The empty answer has neither.
struct ServiceIntakeAnswer {
    QString value{};
    QList<QString> values{};

    bool operator==(const ServiceIntakeAnswer&) const = default;
};

// The answers of a form by form field uid; a field without an entry has no answer.
using ServiceIntakeAnswers = QHash<QString, ServiceIntakeAnswer>;

} // namespace tallyra
