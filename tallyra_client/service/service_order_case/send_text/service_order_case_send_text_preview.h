#pragma once

// A pre-written message as the customer will get it: the label, the channel and language, the
// e-mail subject and the body, variables as labelled chips, template logic left out. SMS
// bodies are styled text; e-mail bodies go through a read-only HTML view that runs no scripts,
// opens no link and loads only data and web images, without waiting for them.

#include <QHash>
#include <QImage>
#include <QList>
#include <QSet>
#include <QString>
#include <QTextBrowser>
#include <QWidget>
#include <functional>
#include <optional>

#include "data/models/service/service_settings.h"
#include "service/service_order_case/rules/service_order_case_send_text.h"

class QNetworkAccessManager;

namespace tallyra {

// The text the preview shows: a variable with trim marks or blanks as the plain one, and the
// template logic it cannot fill left out.
QString serviceTemplateShownText(const QString& text);

struct ServiceOrderCaseSendTextPreview {
    QString templateType{};
    // Callers pass serviceTemplateTypeLabel.
    QString label{};
    std::optional<ServiceTemplateText> text{};
    // The tenant's template language key; names the missing language.
    QString language{};
    QList<ServiceTemplateVariable> variables{};
    // One compact card headed by the channel.
    bool asChannelCard = false;
    // Off: web images are not fetched either (they show as broken images).
    bool loadsWebImages = true;

    bool operator==(const ServiceOrderCaseSendTextPreview&) const = default;
};

class ServiceOrderCaseSendTextPreviewWidget : public QWidget {
    Q_OBJECT
public:
    explicit ServiceOrderCaseSendTextPreviewWidget(ServiceOrderCaseSendTextPreview preview, QWidget* parent = nullptr);

    const ServiceOrderCaseSendTextPreview& preview() const { return m_preview; }
    // A no-break space, the label with no-break spaces, a no-break space.
    QString chipText(const QString& name) const;
    // "#" and six lower-case hexadecimal digits of red, green and blue.
    static QString cssColor(const QColor& color);

private:
    QList<QWidget*> textParts(MessageTypeENUM channel) const;
    QWidget* needsLanguage() const;
    QWidget* channelCard(MessageTypeENUM channel) const;

    ServiceOrderCaseSendTextPreview m_preview;
};

// The e-mail body: a read-only rich-text view over the preview HTML. Images come through
// loadResource: data URIs of images decoded, web images fetched with a time-out and a size bound
// and laid out again when they land; any other source or a failure shows the broken-image row.
class ServiceOrderCaseTemplateHtmlView : public QTextBrowser {
    Q_OBJECT
public:
    ServiceOrderCaseTemplateHtmlView(QString html, ServiceTemplateLabelOf chipText, QWidget* parent = nullptr,
                                     bool fetchesWebImages = true);

    // The HTML handed to the document, after the images were looked at.
    const QString& renderedHtml() const { return m_rendered; }
    // Web images still being fetched.
    int pendingImages() const { return int(m_pending.size()); }
    QVariant loadResource(int type, const QUrl& name) override;

    static constexpr qint64 kMaxImageBytes = 8 * 1024 * 1024;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    void fetch(const QString& source);
    void fitHeight();

    QString m_source;
    QString m_rendered;
    QHash<QString, QImage> m_images;
    QSet<QString> m_pending;
    QSet<QString> m_failed;
    QNetworkAccessManager* m_network = nullptr;
    bool m_fetchesWebImages = true;
};

} // namespace tallyra
