#pragma once

#include <QLabel>

namespace tallyra {

// One line of plain text that is always shown whole: where its room is narrower than the text,
// the text is drawn smaller to fit rather than cut (a long amount keeps every digit).
class WholeTextLabel : public QLabel {
    Q_OBJECT
    // Read by the checks of drawn text, which know no widget types.
    Q_PROPERTY(qreal shownScale READ shownScale)
public:
    explicit WholeTextLabel(const QString& text = {}, QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
    // The share of its size the text is drawn at now (1 when it fits).
    qreal shownScale() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tallyra
