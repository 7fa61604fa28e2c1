#pragma once

// The small controls of the case view: the state chips of the notices strip (terms, quote), the
// icon actions of its boxes and sections, and the options button at the right of the header.

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/enums/service_enums.h"
#include "core/keyboard/key_router.h"
#include "widgets/buttons.h"

class QLabel;

namespace tallyra {

class FocusNode;
class GlobalBorderWhenFocusedWidget;
class ServiceOrderCaseFocus;
class SymbolIconView;

enum class ServiceOrderCaseStateChipToneENUM { success, warning, error };

struct ServiceOrderCaseStateChipColors {
    QColor background;
    QColor ink;
};
// The tone's fill and its text and icon colour in the current theme.
ServiceOrderCaseStateChipColors serviceOrderCaseStateChipColors(ServiceOrderCaseStateChipToneENUM tone);

// A dense chip of a tone with an icon, a one-line label and a chevron. A click runs the action
// without moving the focus; Enter and Space on the focused chip run it once. It registers with the
// case focus manager around it as a state chip.
class ServiceOrderCaseStateChipWidget : public QWidget, public KeyChainNode {
    Q_OBJECT
public:
    ServiceOrderCaseStateChipWidget(char32_t icon, QString label, ServiceOrderCaseStateChipToneENUM tone,
                                    std::function<void()> onPressed, QWidget* parent = nullptr);
    ~ServiceOrderCaseStateChipWidget() override;

    // The quote chip ("ServiceOrderCaseQuoteChip"); quotedPrice in hundredths.
    static ServiceOrderCaseStateChipWidget* quote(std::function<void()> onPressed, ServiceOrderQuoteStateENUM state,
                                                  std::optional<qint64> quotedPrice);
    // The terms chip ("ServiceOrderCaseTermsChip").
    static ServiceOrderCaseStateChipWidget* terms(bool termsAccepted, std::function<void()> onPressed);
    static QString quoteLabel(ServiceOrderQuoteStateENUM state, std::optional<qint64> quotedPrice);

    QString label() const { return m_label; }
    char32_t icon() const { return m_icon; }
    ServiceOrderCaseStateChipToneENUM tone() const { return m_tone; }

    Stage keyStage() const override { return Stage::handler; }
    KeyResult onChainKey(const QKeyEvent& event) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void syncCaseFocus();
    char32_t m_icon;
    QString m_label;
    ServiceOrderCaseStateChipToneENUM m_tone;
    std::function<void()> m_onPressed;
    QLabel* m_text = nullptr;
    QPointer<ServiceOrderCaseFocus> m_caseFocus;
};

// A small icon button with a tooltip and the focus border; compact outside touch mode, and in
// touch mode too when staysCompact.
class ServiceOrderCaseIconActionWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrderCaseIconActionWidget(char32_t icon, QString tooltip, std::function<void()> onPressed,
                                     FocusNode* focusNode = nullptr, std::optional<QColor> color = std::nullopt,
                                     bool staysCompact = false, QWidget* parent = nullptr);

    QToolButton* button() const { return m_button; }
    // The given node, else the action's own ("ServiceOrderCaseIconAction"), made once.
    FocusNode* focusNode() const { return m_focusNode; }
    GlobalBorderWhenFocusedWidget* border() const { return m_border; }

private:
    QToolButton* m_button;
    FocusNode* m_focusNode;
    GlobalBorderWhenFocusedWidget* m_border;
};

// The case's options button: a menu of the further actions. Taken away while it holds the focus,
// it hands the focus to the work area or the rail.
class ServiceOrderCaseOptionsButton : public QWidget {
    Q_OBJECT
public:
    ServiceOrderCaseOptionsButton(ServiceOrderCaseFocus* caseFocus, QList<GlobalButtonOptionsItem> entries,
                                  QWidget* parent = nullptr);
    ~ServiceOrderCaseOptionsButton() override;

    void setEntries(QList<GlobalButtonOptionsItem> entries) { m_entries = std::move(entries); }
    const QList<GlobalButtonOptionsItem>& entries() const { return m_entries; }
    GlobalButton* button() const { return m_button; }

private:
    QPointer<ServiceOrderCaseFocus> m_caseFocus;
    QList<GlobalButtonOptionsItem> m_entries;
    GlobalButton* m_button;
};

} // namespace tallyra
