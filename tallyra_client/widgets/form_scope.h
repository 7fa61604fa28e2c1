#pragma once

#include <QString>
#include <QWidget>
#include <optional>

namespace tallyra {

// A field that the enclosing form checks: validate() checks the field's value by its rule, shows
// the message (or clears it) and returns it.
class GlobalFormFieldNode {
public:
    virtual ~GlobalFormFieldNode() = default;
    virtual std::optional<QString> validate() = 0;
};

// The enclosing form of a group of fields: validate() checks every field inside it that is shown,
// each showing its own message, and says whether all passed. Fields tell it when the user changed
// one of them.
class GlobalFormScope : public QWidget {
    Q_OBJECT
public:
    explicit GlobalFormScope(QWidget* child, QWidget* parent = nullptr);

    // True when every field passed; every field is checked, also after the first that fails.
    bool validate();
    // The messages of the last validate(), in the order of the fields.
    const QStringList& errors() const { return m_errors; }

    // The nearest form around widget, or null.
    static GlobalFormScope* of(const QWidget* widget);
    // Tells the nearest form around field that the user changed it.
    static void notifyChanged(const QWidget* field);

Q_SIGNALS:
    void changed();

private:
    QStringList m_errors;
};

} // namespace tallyra
