#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <optional>

class QPainter;

namespace tallyra {

// The icon of a service type: its picture when the key has one (tinted), else its symbol.
// Decorative: it takes no focus and tells screen readers nothing.
class ServiceTypeIconView : public QWidget {
    Q_OBJECT
public:
    // Without a colour the picture and the symbol take the surrounding text colour.
    explicit ServiceTypeIconView(QString key, int size = 24, std::optional<QColor> color = std::nullopt,
                                 QWidget* parent = nullptr);

    QString key() const { return m_key; }
    void setKey(const QString& key);
    // True when the picture is drawn rather than the symbol.
    bool showsPicture() const { return !m_picture.isNull(); }

    QSize sizeHint() const override { return {m_size, m_size}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor tint() const;
    void loadPicture();

    QString m_key;
    int m_size;
    std::optional<QColor> m_color;
    QByteArray m_picture;
};

// Draws the icon of the key as the view does, size high in the middle of box, in the colour: for a
// cell that paints itself. The tinted pictures are kept.
void paintServiceTypeIcon(QPainter& painter, const QRect& box, const QString& key, int size, const QColor& color);
// Whether the key's icon is a picture; else it is its symbol of the symbols font.
bool serviceTypeHasPicture(const QString& key);

// Where a picture of the program is found: the resource of that path, else the file next to the
// program, else none.
std::optional<QString> resolveAssetPath(const QString& assetPath);

} // namespace tallyra
