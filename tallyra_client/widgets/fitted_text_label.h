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

// Plain text wrapped to the width in at most `maxLines` lines, broken inside a word too long for a
// line and cut with an ellipsis after the last; it asks no width of its own.
class WrappedLinesLabel : public FittedTextLabel {
public:
    WrappedLinesLabel(int maxLines, Qt::Alignment alignment, QWidget* parent = nullptr);

    // Shows the text, fitted again only when it is another.
    void setShownText(const QString& text);

protected:
    QString fitted(const QString& full, int width) const override;

private:
    int m_maxLines;
};

} // namespace tallyra
