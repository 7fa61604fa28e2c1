#pragma once

// The heading of a section of the case view: an icon, a title on one line and, when given, a value
// after it (a count, a state).

#include <QString>
#include <QWidget>
#include <optional>

class QLabel;

namespace tallyra {

class GlobalElidedLabel;
class SymbolIconView;

// A 16 point icon in the muted colour, 4 points, the title in semi-bold in the primary colour
// (elided), then 8 points and the trailing value in the muted colour when there is one.
class ServiceOrderCaseSectionHeadingWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrderCaseSectionHeadingWidget(char32_t icon, QString title, std::optional<QString> trailing = std::nullopt,
                                         QWidget* parent = nullptr);

    QString title() const { return m_title; }
    std::optional<QString> trailing() const { return m_trailing; }
    void setTrailing(std::optional<QString> trailing);

private:
    QString m_title;
    std::optional<QString> m_trailing;
    GlobalElidedLabel* m_titleLabel = nullptr;
    QLabel* m_trailingLabel = nullptr;
};

} // namespace tallyra
