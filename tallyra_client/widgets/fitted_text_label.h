#pragma once

#include <QLabel>
#include <QString>

namespace tallyra {

// Plain text that shows its full text fitted to its width, fitted again whenever the width, the
// font or the style changes.
class FittedTextLabel : public QLabel {
public:
    explicit FittedTextLabel(QWidget* parent = nullptr);

    void setFullText(const QString& text);
    const QString& fullText() const { return m_full; }

protected:
    // What is shown of the full text at this width, in the label's font.
    virtual QString fitted(const QString& full, int width) const = 0;

    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refit();

    QString m_full;
};

} // namespace tallyra
