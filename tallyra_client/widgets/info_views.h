#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QSvgRenderer;

namespace tallyra {

struct SupplyForecastItem;
class RichTextView;

// An SVG of the program's assets drawn centred at a size; nothing when the program lacks it.
class SvgAssetView : public QWidget {
    Q_OBJECT
public:
    SvgAssetView(const QString& assetPath, QSizeF pictureSize, QSize boxSize, QWidget* parent = nullptr);
    ~SvgAssetView() override;
    bool hasPicture() const { return m_renderer != nullptr; }
    QSizeF pictureSize() const { return m_pictureSize; }
    QSize sizeHint() const override { return m_box; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Parsed once: every paint draws the same document.
    std::unique_ptr<QSvgRenderer> m_renderer;
    QSizeF m_pictureSize;
    QSize m_box;
};

// The product's mark: a size x size box with the mark centred at half that size.
class GlobalTallyraLogoMarkWidget : public SvgAssetView {
    Q_OBJECT
public:
    explicit GlobalTallyraLogoMarkWidget(int size, QWidget* parent = nullptr);
};

// The product's horizontal logo: a box 50 high with the logo centred at height 25.
class GlobalTallyraLogoHorizontalWidget : public SvgAssetView {
    Q_OBJECT
public:
    explicit GlobalTallyraLogoHorizontalWidget(QWidget* parent = nullptr);
};

// A box with the image icon centred (the image-not-supported icon when broken).
class GlobalImagePlaceholderWidget : public QWidget {
    Q_OBJECT
public:
    GlobalImagePlaceholderWidget(int width, int height, std::optional<QColor> color = std::nullopt, bool broken = false,
                                 QWidget* parent = nullptr);
    bool isBroken() const { return m_broken; }
    char32_t icon() const;
    QColor iconColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QColor> m_color;
    bool m_broken;
};

// A picture from the network, size x size with corners of radius 8; the placeholder while there
// is none: plain without an address, the orange broken one when loading fails.
class GlobalImageWidget : public QWidget {
    Q_OBJECT
public:
    enum class Status { empty, loading, loaded, failed };

    GlobalImageWidget(QString url, int size, QWidget* parent = nullptr);
    Status status() const { return m_status; }
    // The placeholder shown now, null while the picture or nothing shows.
    GlobalImagePlaceholderWidget* placeholder() const { return m_placeholder; }

Q_SIGNALS:
    void statusChanged(Status status);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showPlaceholder(bool broken);
    QString m_url;
    int m_size;
    Status m_status = Status::empty;
    QImage m_image;
    GlobalImagePlaceholderWidget* m_placeholder = nullptr;
};

// "- Estimated date to store" and the confirmed date in bold.
class GlobalEstimatedDateToStoreWidget : public QWidget {
    Q_OBJECT
public:
    explicit GlobalEstimatedDateToStoreWidget(const SupplyForecastItem& item, QWidget* parent = nullptr);
    QString text() const;

private:
    RichTextView* m_text;
};

// The program's version and build number and, when asked, the registration's API version, as
// selectable small texts; a tap on any of them calls onTap.
class GlobalVersionWidget : public QWidget {
    Q_OBJECT
public:
    explicit GlobalVersionWidget(std::optional<QColor> color = std::nullopt, std::function<void()> onTap = {},
                                 bool showApiVersion = false, QWidget* parent = nullptr);
    QString versionText() const { return m_version; }
    // Empty when the line is not shown.
    QString apiVersionText() const { return m_api; }

private:
    QString m_version;
    QString m_api;
};

// The name of this device as the backend knows it, as selectable small text.
class GlobalDeviceInfoWidget : public QWidget {
    Q_OBJECT
public:
    explicit GlobalDeviceInfoWidget(QWidget* parent = nullptr);
    QString text() const { return m_text; }

private:
    QString m_text;
};

// A page that fills itself with the theme's background says it paints every pixel while that colour
// is opaque, now and after each theme change: Qt then paints nothing under it.
void paintsOpaqueWithThemeBackground(QWidget* page);

// The sign-in background: a horizontal gradient over the whole space. Every row is the same, so
// one row is drawn per width and tiled down the widget.
class GlobalBackgroundWidget : public QWidget {
    Q_OBJECT
public:
    explicit GlobalBackgroundWidget(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_row;
    QList<QColor> m_rowStops;
};

// A product's stock in a store in four boxes: in stock, reserved, available and in order, in whole
// pieces (hundredths divided by 100, cut towards zero).
class GlobalProductStoreStockInfoWidget : public QWidget {
    Q_OBJECT
public:
    GlobalProductStoreStockInfoWidget(qint64 inStock, qint64 reserved, qint64 inOrder, bool small = false,
                                      QWidget* parent = nullptr);
    // The figures shown, in box order.
    QList<qint64> shownFigures() const { return m_figures; }
    static qint64 wholePieces(qint64 hundredths) { return hundredths / 100; }

private:
    QList<qint64> m_figures;
};

} // namespace tallyra
