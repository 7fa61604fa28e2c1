#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace tallyra {

class FocusNode;
struct Customer;

// The header row of the customer tabs that list things: title, an optional subtitle, and the
// actions to the right. Left Arrow on the actions leaves the page, Down Arrow goes to the list.
class CustomerInfoTabHeader : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString title;
        std::optional<QString> subtitle;
        QList<QWidget*> actions;
        std::function<void()> onLeave;
        // Looked up at each press: the node may be bound later.
        std::function<FocusNode*()> downFocusNode;
    };
    explicit CustomerInfoTabHeader(Options options, QWidget* parent = nullptr);
    QLabel* titleLabel() const { return m_title; }

private:
    Options m_options;
    QLabel* m_title = nullptr;
};

// Gives the node the focus once the focus change being reported is over (Qt would set its own focus
// after it), unless keys have moved the focus on from where it is now by then.
void focusCustomerTabNodeLater(QObject* context, FocusNode* node);

// The note of a customer that represents a store: what it shows comes from the store's settings.
class CustomerRepresentedStoreNote : public QWidget {
    Q_OBJECT
public:
    explicit CustomerRepresentedStoreNote(const QString& text, QWidget* parent = nullptr);
    QLabel* textLabel() const { return m_text; }

private:
    QLabel* m_text = nullptr;
};

// A one-line text cut with an ellipsis to the width it gets; the whole text is its tooltip.
class CustomerInfoElidedLabel : public QWidget {
    Q_OBJECT
public:
    CustomerInfoElidedLabel(QString text, QFont font, QColor color, QWidget* parent = nullptr);
    const QString& fullText() const { return m_text; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QColor m_color;
};

// Left Arrow (without modifiers) on host and the controls inside it runs onLeft, before the
// arrow traversal gets the key.
void customerInfoOnLeftArrow(QWidget* host, std::function<void()> onLeft);

// The distinct non-empty values in order, joined with " · ".
QString customerInfoDistinctLine(const QStringList& values);

// A listing tab's content made anew in place of `content` (hidden and dropped): returns its column.
QVBoxLayout* customerInfoListTabColumn(QPointer<QWidget>& content);

// The top of a listing tab's column: the header and, for a customer that represents a store, its note.
void customerInfoListTabHeader(QVBoxLayout* column, CustomerInfoTabHeader::Options header, const Customer& customer);

// The rows of a listing tab under its header: the empty note (emptyName) when there are none, else
// the rows in a scroll area (listName).
void customerInfoListTabRows(QVBoxLayout* column, const QList<QWidget*>& rows, const QString& emptyText,
                             char32_t emptyGlyph, const QString& emptyName, const QString& listName);

// The body of an address or contact row: an optional leading view, the first line in medium
// weight and, when not empty, the second in the smaller secondary style.
QWidget* customerInfoRowBody(QWidget* leading, const QString& first, const QString& second);

} // namespace tallyra
