#pragma once

#include <QLabel>
#include <QString>

#include "core/theme/text_theme.h"
#include "widgets/styled_text.h"

namespace tallyra {

// One line of plain text in a text style. It asks for its whole width and ends with an ellipsis
// when it gets less.
class GlobalElidedLabel : public QLabel {
    Q_OBJECT
public:
    GlobalElidedLabel(QString text, const TextStyle& style, QWidget* parent = nullptr);
    // The style picked from the theme again at every theme change.
    GlobalElidedLabel(QString text, TextStyleOf style, QWidget* parent = nullptr);

    QString fullText() const { return m_full; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_full;
};

// An amount in a text style, aligned right, with a red line of thickness 2 through it.
class GlobalStruckLabel : public QLabel {
    Q_OBJECT
public:
    GlobalStruckLabel(const QString& text, const TextStyle& style, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tallyra
