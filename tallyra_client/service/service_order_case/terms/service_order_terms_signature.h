#pragma once

// Signing the terms on this screen: a pad that takes mouse, pen and touch strokes (black, 3 px)
// and exports their box plus 3 px on white as PNG, and the dialog that hands the drawing, as
// Base64 text of at most 500,000 characters, to the signing controller.

#include <QByteArray>
#include <QList>
#include <QPainterPath>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;

namespace tallyra {

class GlobalButton;
class GlobalDialog;
class ServiceOrderIntakeCautionLineWidget;
class ServiceOrderTermsSigningCubit;

inline constexpr qsizetype kServiceOrderTermsSignatureMaxChars = 500000;

// The drawing surface, 200 high, white.
class ServiceOrderTermsSignatureSurface : public QWidget {
    Q_OBJECT
public:
    explicit ServiceOrderTermsSignatureSurface(QWidget* parent = nullptr);

    bool hasStrokes() const { return !m_strokes.isEmpty(); }
    void clear();
    // Takes no strokes while false.
    void setAccepting(bool accepting) { m_accepting = accepting; }
    bool isAccepting() const { return m_accepting; }
    // The PNG of the strokes' box plus 3 px, black on white; empty without strokes.
    QByteArray exportPng() const;
    // Replaces the export (tests of the size limit).
    void setExporter(std::function<QByteArray()> exporter) { m_exporter = std::move(exporter); }

Q_SIGNALS:
    void drawnChanged(bool hasStrokes);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void tabletEvent(QTabletEvent* event) override;
    bool event(QEvent* event) override;

private:
    void begin(const QPointF& at);
    void extend(const QPointF& at);
    void end();

    QList<QPainterPath> m_strokes;
    bool m_drawing = false;
    bool m_accepting = true;
    std::function<QByteArray()> m_exporter;
};

// The terms above the pad, "Clear", and the hint under it.
class ServiceOrderTermsSignaturePadWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrderTermsSignaturePadWidget(const QString& termsText, const QString& termsUrl,
                                        std::function<void()> onCleared, QWidget* parent = nullptr);

    ServiceOrderTermsSignatureSurface* surface() const { return m_surface; }
    GlobalButton* clearButton() const { return m_clear; }
    QLabel* hint() const { return m_hint; }
    void render(bool hasDrawing, bool tooLarge, bool enabled);

private:
    ServiceOrderTermsSignatureSurface* m_surface;
    GlobalButton* m_clear;
    QLabel* m_hint;
};

class ServiceOrderTermsSignatureDialog : public QWidget {
    Q_OBJECT
public:
    // Above the signing dialog, on its controller; completes when the dialog goes.
    static QCoro::Task<void> open(QWidget* context, std::shared_ptr<ServiceOrderTermsSigningCubit> signing,
                                  QString termsText, QString termsUrl);

    ServiceOrderTermsSignatureDialog(std::shared_ptr<ServiceOrderTermsSigningCubit> signing, const QString& termsText,
                                     const QString& termsUrl, QWidget* parent = nullptr);

    ServiceOrderTermsSignaturePadWidget* pad() const { return m_pad; }
    GlobalButton* saveButton() const { return m_save; }
    GlobalButton* cancelButton() const { return m_cancel; }
    bool isTooLarge() const { return m_tooLarge; }

    std::function<void()> onCancelled;

private:
    void render();
    void onCleared();
    void save();
    bool canSave() const;
    bool isWriting() const;

    std::shared_ptr<ServiceOrderTermsSigningCubit> m_signing;
    ServiceOrderTermsSignaturePadWidget* m_pad;
    ServiceOrderIntakeCautionLineWidget* m_error = nullptr;
    GlobalButton* m_cancel;
    GlobalButton* m_save;
    bool m_hasDrawing = false;
    bool m_tooLarge = false;
    bool m_saveAttempted = false;
};

// A stored signature: strict standard Base64; empty or invalid text gives none.
std::optional<QByteArray> serviceOrderTermsSignaturePng(const QString& signature);

// The stored signature on white, at most 288 by 128, proportions kept; nothing when the bytes
// are no image.
class ServiceOrderTermsSignatureImage : public QWidget {
    Q_OBJECT
public:
    explicit ServiceOrderTermsSignatureImage(const QByteArray& png, QWidget* parent = nullptr);
    bool hasImage() const { return !m_image.isNull(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};

} // namespace tallyra
