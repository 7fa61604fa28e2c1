#pragma once

// The terms text as the tenant formats it: paragraphs and bullet lists 12 apart, bold and italic
// runs, built as a text document (never from HTML, so no text of the tenant is read as markup).

#include <QString>
#include <QWidget>
#include <memory>

class QTextDocument;

namespace tallyra {

class ServiceOrderTermsTextWidget : public QWidget {
    Q_OBJECT
public:
    explicit ServiceOrderTermsTextWidget(const QString& text, QWidget* parent = nullptr);
    ~ServiceOrderTermsTextWidget() override;

    QTextDocument* document() const { return m_document.get(); }
    bool isEmpty() const { return m_empty; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<QTextDocument> m_document;
    bool m_empty = true;
};

} // namespace tallyra
