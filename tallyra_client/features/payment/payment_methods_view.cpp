/*
 * Shows the payment step's list of methods and passes the user's choice on to the payment flow.
 * The view listens to its own cubit; every changed state goes through render, which rebuilds the
 * column but keeps each widget whose key has stayed the same, so that typed text and focus
 * survive. A chosen method then passes a requirement check that may wait on the user, and only
 * after that reaches the flow cubit; the pre-payment tile hands its amount straight to the flow.
 * Amount tiles check their own text on submit, by rules worked out from the payment data. Focus
 * changes and scrolling are mostly put off to the event loop, since new tiles are neither shown
 * nor laid out while render runs.
 */
#include "features/payment/payment_methods_view.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "core/extensions/focus_extensions.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_from_string.h"
#include "core/theme/painted_box.h"
#include "core/theme/state_colors.h"
#include "core/theme/symbol_icon.h"
#include "core/ui/accessible.h"
#include "data/device/device_context_helpers.h"
#include "data/device/device_manager.h"
#include "data/models/payment/order_payment_method_x.h"
#include "features/payment/order_payment_cubit.h"
#include "features/payment/payment_entry.h"
#include "features/payment/payment_flow_cubit.h"
#include "features/payment/payment_status_messages.h"
#include "l10n/app_localizations.h"
#include "tallyra_api/api_helper.h"
#include "widgets/amount_fields.h"
#include "widgets/buttons.h"
#include "widgets/key_values.h"
#include "widgets/list/list_item.h"
#include "widgets/styled_text.h"

namespace tallyra {

namespace {

// Gives a whole amount its two decimals, so that sums in the boxes look alike: a displayed 12
// becomes 12,00 while 12,50 stays as it is. The comma is the test, so this relies on the display
// text using a comma for nothing but decimals.
QString withDecimals(qint64 amount)
{
    QString text = Price::fromInt(amount).displayable();
    if (!text.contains(QLatin1Char(',')))
        text += QStringLiteral(",00");
    return text;
}

QLabel* methodsText(const QString& text, bool strong = false, QWidget* parent = nullptr)
{
    auto* label = styledLabel(
        text,
        [strong](const TextTheme& t, const ColorTheme&) { return strong ? t.bodyLarge.withWeight(600) : t.bodyLarge; },
        false, parent);
    // Names and titles come from data. Left to itself a QLabel guesses the format and would render
    // a name that looks like markup as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The amber box above the methods.
QWidget* paymentMethodsBox(const QString& title, qint64 available)
{
    const AppLocalizations& l = AppLocalizations::current();
    // Made without a parent: the caller adds its own widget below the heading through
    // box->layout() and then sets the parent.
    auto* box = new PaintedBox(
        [](const ColorTheme& c) { return BoxLook{.fill = c.warningBackground, .border = c.apricot, .radius = 8}; });
    box->setObjectName(QStringLiteral("paymentMethodsBox"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(12, 12, 12, 12);
    auto* head = new QHBoxLayout;
    if (!title.isEmpty())
        head->addWidget(methodsText(title, true));
    // The stretch is added with or without a title, so the available sum stays at the right edge
    // when there is no title.
    head->addStretch(1);
    head->addWidget(methodsText(l.available() + QLatin1Char(' ') + withDecimals(available), true));
    column->addLayout(head);
    return box;
}

} // namespace

namespace {

// The round badge of a method, painted in box: a circle in its colour with its glyph in white.
struct MethodBadgeLook {
    QColor colour;
    char32_t glyph = 0;
    bool rounded = false;

    // The colour is worked out from the method code's member name, so methods with the same code
    // get the same colour wherever a badge is drawn.
    explicit MethodBadgeLook(const OrderPaymentMethod& method)
        : colour(calculateColorFromString(memberName(method.paymentMethodCode)))
    {
        const EnumIcon i = icon(method);
        glyph = i.symbol.codePoint;
        rounded = i.rounded;
    }

    // Expects a square box, since radius and glyph size come from the width alone. The painter's
    // state is saved and restored, so a caller can go on painting with its own font and pen.
    void paint(QPainter& p, const QRectF& box) const
    {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        // A circle of four quarter arcs, as a box with half its side as corner radius is drawn.
        const qreal r = box.width() / 2;
        // With a square box the straight pieces have no length. For a box of 32 at 0,0 the radius
        // is 16: the path starts at 16,0, the first arc ends at 32,16, and the rest follow
        // clockwise, as a negative sweep does in Qt.
        QPainterPath circle;
        circle.moveTo(box.x() + r, box.y());
        circle.lineTo(box.right() - r, box.y());
        circle.arcTo(box.right() - 2 * r, box.y(), 2 * r, 2 * r, 90, -90);
        circle.lineTo(box.right(), box.bottom() - r);
        circle.arcTo(box.right() - 2 * r, box.bottom() - 2 * r, 2 * r, 2 * r, 0, -90);
        circle.lineTo(box.x() + r, box.bottom());
        circle.arcTo(box.x(), box.bottom() - 2 * r, 2 * r, 2 * r, 270, -90);
        circle.lineTo(box.x(), box.y() + r);
        circle.arcTo(box.x(), box.y(), 2 * r, 2 * r, 180, -90);
        circle.closeSubpath();
        p.fillPath(circle, colour);
        const int size = int(box.width());
        // Three fifths of the side in whole pixels: a badge of 32 gets a glyph of 19, set in by
        // (32 - 19) / 2 = 6 pixels.
        const int glyphSize = size * 3 / 5;
        // Without a symbol font the badge is just the coloured circle.
        if (const std::optional<QFont> font = symbolIconFont(glyphSize, rounded)) {
            p.setRenderHint(QPainter::TextAntialiasing);
            const int at = (size - glyphSize) / 2;
            p.setFont(*font);
            p.setPen(textOnStrongFill());
            const char32_t cp = glyph;
            p.drawText(QRectF(box.x() + at, box.y() + at, glyphSize, glyphSize), Qt::AlignCenter,
                       QString::fromUcs4(&cp, 1));
        }
        p.restore();
    }
};

// The round badge of a method as a widget of its own: no style sheet and no child widget.
class PaymentMethodBadgeWidget final : public QWidget {
public:
    PaymentMethodBadgeWidget(const OrderPaymentMethod& method, int size, QWidget* parent)
        : QWidget(parent), m_look(method), m_size(size)
    {
        setObjectName(QStringLiteral("paymentMethodBadge"));
        setFixedSize(size, size);
        // Clicks on the badge go to the widget below it, so it does not block the tile it sits on.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        m_look.paint(p, QRectF(0, 0, m_size, m_size));
    }

private:
    MethodBadgeLook m_look;
    int m_size;
};

} // namespace

QWidget* paymentMethodBadge(const OrderPaymentMethod& method, int size, QWidget* parent)
{
    return new PaymentMethodBadgeWidget(method, size, parent);
}

namespace {

// What a method tile shows beside its row: the badge, the name over up to two lines of the
// description and the forward mark, painted in one widget (a tile made of labels is styled
// label by label when it is first shown).
class PaymentMethodTileBody final : public QWidget {
public:
    PaymentMethodTileBody(const OrderPaymentMethod& method, QWidget* parent)
        : QWidget(parent), m_badge(method), m_name(method.name), m_description(method.description)
    {
        setObjectName(QStringLiteral("paymentMethodTileBody"));
        // The texts are painted, not held by labels, so a screen reader learns them only from this
        // name.
        setAccessibleName(m_description.isEmpty() ? m_name : m_name + QLatin1Char('\n') + m_description);
        // The row button around the body must get the clicks and the hover, not this widget.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // Only a description can wrap and so make the height depend on the width; a name alone
        // stays on one line and is cut with an ellipsis.
        policy.setHeightForWidth(!m_description.isEmpty());
        setSizePolicy(policy);
        // The wrapped lines were measured in the old font, so they must go before the layout asks
        // for the height again. The repaint is asked for as well, since a change of colour alone
        // need not change the size.
        connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this, [this] {
            m_wrapped.clear();
            updateGeometry();
            update();
        });
    }

    // The preferred width has room for the whole name and the whole description on one line each.
    // With a name of 100 pixels, no description and an arrow of 8, that is 32 + 12 + 100 + 12 + 8
    // = 164.
    QSize sizeHint() const override
    {
        const Fonts f = fonts();
        const QFontMetrics strong(f.strong);
        const QFontMetrics plain(f.plain);
        int textWidth = strong.horizontalAdvance(m_name);
        if (!m_description.isEmpty())
            textWidth = qMax(textWidth, plain.horizontalAdvance(m_description));
        const int width = kBadge + kGap + textWidth + kGap + strong.horizontalAdvance(kArrow);
        return {width, qMax(kBadge, textsHeight(textWidth, f))};
    }
    // Leaves no room for text at all: in a narrow window the tile may shrink until only the badge
    // and the arrow remain, with the name elided, and does not force the list wider.
    QSize minimumSizeHint() const override
    {
        const Fonts f = fonts();
        const QFontMetrics strong(f.strong);
        return {kBadge + kGap + kGap + strong.horizontalAdvance(kArrow), kBadge};
    }
    bool hasHeightForWidth() const override { return !m_description.isEmpty(); }
    int heightForWidth(int width) const override
    {
        // The layout hands in the width of the whole body; the lines wrap in what is left of it
        // after badge, gaps and arrow. The same textWidth is used when painting, so the measured
        // and the painted lines break at the same words.
        const Fonts f = fonts();
        return qMax(kBadge, textsHeight(textWidth(width, f), f));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const Fonts f = fonts();
        QPainter p(this);
        const QRect area = rect();
        m_badge.paint(p, QRectF(0, (area.height() - kBadge) / 2, kBadge, kBadge));
        const QFontMetrics strong(f.strong);
        const int arrowWidth = strong.horizontalAdvance(kArrow);
        p.setFont(f.strong);
        p.setPen(f.colour);
        // QRect::right() is the last pixel inside the rectangle, one less than left plus width,
        // hence the added 1 to bring the arrow flush with the edge.
        p.drawText(QRect(area.right() + 1 - arrowWidth, 0, arrowWidth, area.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   kArrow);
        const int left = kBadge + kGap;
        const int width = textWidth(area.width(), f);
        const int nameHeight = strong.height();
        // A lone name is centred over the full height.
        if (m_description.isEmpty()) {
            p.drawText(QRect(left, 0, width, area.height()), Qt::AlignLeft | Qt::AlignVCenter,
                       strong.elidedText(m_name, Qt::ElideRight, width));
            return;
        }
        // The name and the description share the height as a column of two labels would: each
        // its own height and half of what is left, its text in the middle of it.
        const int descriptionHeight = descriptionLinesHeight(width, f);
        // With a height of 70, a name of 20 and a description of 40, 10 are spare: the name gets
        // 25, the description the other 45 and starts at 25 + 5 / 2 = 27. In a body lower than its
        // texts the spare height counts as 0.
        const int spare = qMax(0, area.height() - nameHeight - descriptionHeight);
        const int nameSlice = nameHeight + spare / 2;
        p.drawText(QRect(left, 0, width, nameSlice), Qt::AlignLeft | Qt::AlignVCenter,
                   strong.elidedText(m_name, Qt::ElideRight, width));
        p.setFont(f.plain);
        const QFontMetrics plain(f.plain);
        int y = nameSlice + (area.height() - nameSlice - descriptionHeight) / 2;
        p.save();
        // Where the body is lower than its texts the lines would run over the name or out of the
        // slice; the clip cuts them off at the slice's edges.
        p.setClipRect(QRect(left, nameSlice, width, area.height() - nameSlice));
        for (const QString& line : descriptionLines(width, f)) {
            // drawText with a point takes the baseline, not the top of the line, so the ascent is
            // added.
            p.drawText(QPoint(left, y + plain.ascent()), line);
            y += plain.lineSpacing();
        }
        p.restore();
    }

private:
    static constexpr int kBadge = 32;
    static constexpr int kGap = 12;
    static inline const QString kArrow = QStringLiteral("›");

    struct Fonts {
        QFont strong;
        QFont plain;
        QColor colour;
    };
    // Read from the theme on each call, so nothing but the wrapped lines can be out of date after
    // a theme change. A text style without a colour of its own takes the palette's high emphasis
    // text colour.
    static Fonts fonts()
    {
        const ThemeManager& t = ThemeManager::instance();
        const TextStyle& body = t.theme().textTheme.bodyLarge;
        return {body.withWeight(600).toFont(), body.toFont(), body.color.isValid() ? body.color : t.palette().textHigh};
    }
    // The room for text in a body of the given width: with an arrow of 8, a body of 300 leaves 300
    // - 32 - 12 - 12 - 8 = 236. Never below 0, however narrow the body.
    int textWidth(int width, const Fonts& f) const
    {
        return qMax(0, width - kBadge - kGap - kGap - QFontMetrics(f.strong).horizontalAdvance(kArrow));
    }
    // The description wrapped at its words into at most two lines, the second cut with an
    // ellipsis where more would follow. Kept per width until the theme changes: the layouts ask
    // the height at the same few widths many times while the list is first laid out.
    const QStringList& descriptionLines(int width, const Fonts& f) const
    {
        // Only the width is the key, not the font: this holds because the theme change clears the
        // whole table. The reference points into the table and is good only until the next insert
        // or clear, so callers use it at once.
        if (const auto it = m_wrapped.constFind(width); it != m_wrapped.cend())
            return *it;
        // Dragging a window edge asks for a new width at almost every step; the table starts over
        // at eight widths, so it cannot grow without end.
        if (m_wrapped.size() >= 8)
            m_wrapped.clear();
        return *m_wrapped.insert(width, wrapDescription(width, f));
    }
    QStringList wrapDescription(int width, const Fonts& f) const
    {
        QStringList lines;
        QTextLayout layout(m_description, f.plain);
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // A body too narrow for text asks for a width of 0; the layout is given at least one
            // pixel to break lines by.
            line.setLineWidth(qMax(1, width));
            if (lines.size() == 1) {
                // The second line takes all the text from its start, not just what fits, so that
                // eliding can tell that more would follow. Line breaks and runs of blanks in that
                // rest become single spaces, since it is drawn as one line.
                lines << QFontMetrics(f.plain).elidedText(m_description.mid(line.textStart()).simplified(),
                                                          Qt::ElideRight, width);
                // Leaves the loop rather than the method, because beginLayout must be matched by
                // endLayout.
                break;
            }
            lines << m_description.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
        return lines;
    }
    int descriptionLinesHeight(int width, const Fonts& f) const
    {
        const QFontMetrics plain(f.plain);
        const qsizetype n = descriptionLines(width, f).size();
        // The first line counts with its height, each further one with the line spacing, the same
        // step the painting takes. With a height of 18 and a spacing of 20, two lines come to 38.
        return n == 0 ? 0 : plain.height() + int(n - 1) * plain.lineSpacing();
    }
    int textsHeight(int width, const Fonts& f) const
    {
        const int name = QFontMetrics(f.strong).height();
        return m_description.isEmpty() ? name : name + descriptionLinesHeight(width, f);
    }

    MethodBadgeLook m_badge;
    QString m_name;
    QString m_description;
    mutable QHash<int, QStringList> m_wrapped;
};

GlobalListItemOptions paymentMethodTileOptions(const OrderPaymentMethod& method, bool autofocus,
                                               std::function<void()> onPressed)
{
    GlobalListItemOptions options;
    // The method is captured by value, so the maker does not depend on the caller's reference
    // still being there when the list item calls it.
    options.makeBody = [method](QWidget* rowButton) { return new PaymentMethodTileBody(method, rowButton); };
    options.autofocus = autofocus;
    options.onTap = std::move(onPressed);
    options.outlined = true;
    options.focusTint = 0.2;
    return options;
}

} // namespace

PaymentMethodListTile::PaymentMethodListTile(const OrderPaymentMethod& method, bool autofocus,
                                             std::function<void()> onPressed, QWidget* parent)
    : GlobalListItem(paymentMethodTileOptions(method, autofocus, std::move(onPressed)), parent)
{
    // The method's uid makes the name unique among the tiles, so that one tile can be found by it.
    setObjectName(QStringLiteral("paymentMethodTile_") + method.storePaymentMethodUid);
    setMinimumHeight(54);
}

// Builds the tile once from the given data. Whether the field can be edited, its sign, its first
// text and the button's label are fixed here; later data is used only for the check on submit. A
// change in the rules or the first text therefore needs a new tile, which the view's entry key
// sees to.
PaymentMethodAmountListTileWidget::PaymentMethodAmountListTileWidget(const PaymentData& data,
                                                                     const OrderPaymentMethod& method, bool autofocus,
                                                                     std::function<void(qint64)> onSubmitted,
                                                                     QWidget* parent)
    : QWidget(parent), m_data(data), m_method(method), m_onSubmitted(std::move(onSubmitted))
{
    setObjectName(QStringLiteral("paymentMethodAmountTile_") + method.storePaymentMethodUid);
    const AppLocalizations& l = AppLocalizations::current();
    auto* frame =
        new PaintedBox([](const ColorTheme& c) { return BoxLook{.border = c.outlineLight, .radius = 8}; }, this);
    frame->setObjectName(QStringLiteral("paymentMethodAmountFrame"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(4);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    column->addLayout(row);
    row->addWidget(paymentMethodBadge(method, 32));
    QLabel* name = methodsText(method.name, true);
    name->setObjectName(QStringLiteral("paymentMethodAmountName"));
    name->setWordWrap(true);
    // At most two lines of the name.
    name->setMaximumHeight(2 * name->fontMetrics().lineSpacing());
    row->addWidget(name, 1);

    const PaymentAmountTileRules r = rules();
    GlobalAmountTextFieldOptions o;
    o.autofocus = autofocus;
    o.initialText = initialText(data, method);
    o.decoration = GlobalTextFieldDecoration{.hint = QStringLiteral("0"),
                                             .prefix = DeviceManager::instance().deviceInfo().currencyCode()};
    o.textAlign = Qt::AlignRight;
    // The field does no checking of its own, here and with validation turned off below; submit
    // applies the rules of the tile instead.
    o.required = false;
    // A refund's amount is below 0: typed digits get their minus sign.
    o.allowNegative = r.negative;
    o.forceNegative = r.negative;
    o.allowPercentageCharacter = r.allowPercentage;
    o.readOnly = !r.editable;
    o.validationMode = FieldValidationMode::disabled;
    // The callbacks are held by the field and the button and may be called while the tile is going
    // away, so they go through a guarded pointer and not through this.
    QPointer<PaymentMethodAmountListTileWidget> self(this);
    o.onSubmitted = [self](const QString&) {
        if (self)
            self->submit();
    };
    o.onFocusChanged = [self](bool focused) {
        if (self)
            self->onFieldFocusChanged(focused);
    };
    m_field = new GlobalAmountTextFieldWidget(o, frame);
    m_field->setObjectName(QStringLiteral("paymentMethodAmountField"));
    m_field->setFixedWidth(168);
    row->addWidget(m_field);
    // Only in touch mode is there a button; otherwise the field's own submit is the way to pay.
    // Both end in submit.
    if (isTouchModeActive()) {
        m_submitButton = new GlobalButton(
            GlobalButtonKind::primary, submitLabel(data, r.remaining),
            [self] {
                if (self)
                    self->submit();
            },
            {}, frame);
        m_submitButton->setObjectName(QStringLiteral("paymentMethodAmountSubmit"));
        nameRowButton(
            m_submitButton, [button = m_submitButton](const AppLocalizations&) { return button->text(); },
            [name = method.name] { return name; });
        // If a press on the button took the focus, the field would lose it, and with it the help
        // line and any error text.
        m_submitButton->setFocusPolicy(Qt::NoFocus);
        row->addWidget(m_submitButton);
    }

    // How a percentage becomes an amount, while the field has the focus.
    m_help = new QLabel(frame);
    m_help->setObjectName(QStringLiteral("paymentMethodAmountHelp"));
    followTextStyle(m_help,
                    [](const TextTheme& t, const ColorTheme& c) { return t.bodySmall.withColor(c.textMedium); });
    m_help->setTextFormat(Qt::RichText);
    m_help->setWordWrap(true);
    // The parts are escaped one by one because the label shows rich text: only the span around the
    // middle part may act as markup.
    m_help->setText(l.paymentMethodAmountInputHelperTextPart1().toHtmlEscaped()
                    + QStringLiteral(" <span style=\"font-weight:600\">")
                    + l.paymentMethodAmountInputHelperTextPart2().toHtmlEscaped() + QStringLiteral("</span> ")
                    + l.paymentMethodAmountInputHelperTextPart3().toHtmlEscaped());
    // No focus change has been reported yet, so the first state follows from whether the tile is
    // to take the focus. An unlinked payment does not show the help here or later.
    m_help->setVisible(autofocus && data.options.type != PaymentTypeENUM::unlinkedPayment);
    column->addWidget(m_help);
}

PaymentMethodAmountListTileWidget::~PaymentMethodAmountListTileWidget()
{
    // The field tells the tile when its focus goes: let it go while the tile is still whole.
    if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
        focus->clearFocus();
}

// The kind of payment is asked before the sign: a pre-payment keeps its own label even where the
// remaining amount is below 0. An amount of exactly 0 reads as paying.
QString PaymentMethodAmountListTileWidget::submitLabel(const PaymentData& data, qint64 remaining)
{
    const AppLocalizations& l = AppLocalizations::current();
    if (data.options.type == PaymentTypeENUM::prePayment)
        return l.prePay();
    if (remaining < 0)
        return l.refundAsVerb();
    return l.pay();
}

void PaymentMethodAmountListTileWidget::onFieldFocusChanged(bool focused)
{
    // Called by the field on both gain and loss of the focus, so the help line comes and goes with
    // it.
    m_help->setVisible(focused && m_data.options.type != PaymentTypeENUM::unlinkedPayment);
    // Errors show only while the field has the focus.
    if (!focused)
        m_field->field()->setErrorText(std::nullopt);
}

// A pre-payment starts empty, since the user decides how much to use; other payments start with
// the amount this method would settle. The view puts the same text in the entry key, so a new
// amount gives a new tile.
QString PaymentMethodAmountListTileWidget::initialText(const PaymentData& data, const OrderPaymentMethod& method)
{
    return data.options.type == PaymentTypeENUM::prePayment
        ? QString()
        : Price::fromInt(data.initialAmountToSettleValue(method)).displayableRaw();
}

// Worked out afresh from the current data at each call. The focus is passed as true, just as
// render does for the entry key, so both get the same rules from the same data.
PaymentAmountTileRules PaymentMethodAmountListTileWidget::rules() const
{
    return paymentAmountTileRules(m_data, m_method, true, DeviceManager::instance().isNorwegianTenant());
}

// Takes one of three ways: a percentage is turned into an amount, a bad text gets an error, and a
// text that passes is handed on as a number.
void PaymentMethodAmountListTileWidget::submit()
{
    const PaymentAmountTileRules r = rules();
    const QString text = m_field->text();
    // A percentage is never paid at once: the amount it comes to replaces the text, and a second
    // submit is needed, so the user sees the sum first. If it cannot be converted the text is left
    // as typed and nothing is handed on.
    if (r.editable && text.trimmed().endsWith(QLatin1Char('%'))) {
        if (const std::optional<QString> converted = convertPaymentAmountPercentage(text, r))
            m_field->field()->setText(*converted);
        return;
    }
    if (const std::optional<QString> error = validatePaymentAmountTile(text, r)) {
        m_field->field()->setErrorText(error);
        // An error is shown only while the field has the focus, so the field must take it, for
        // instance after a press on the button.
        FocusNodeX::requestFocus(m_field->field());
        return;
    }
    // An error from an earlier attempt must not stay beside an amount that now passes.
    m_field->field()->setErrorText(std::nullopt);
    if (m_onSubmitted)
        m_onSubmitted(api::parseStringToApiDecimalValue(text));
}

// Makes its own cubit on the shared session and closes it in the destructor. The flow is reached
// through a weak pointer locked at each use, so this view does not keep it alive.
PaymentMethodsView::PaymentMethodsView(std::shared_ptr<PaymentSessionRepository> session,
                                       std::shared_ptr<PaymentFlowCubit> flow,
                                       std::shared_ptr<OrderPaymentCubit> orderPayment, QWidget* parent)
    : QWidget(parent), m_cubit(PaymentMethodsCubit::create(std::move(session))), m_flow(flow),
      m_orderPayment(orderPayment)
{
    setObjectName(QStringLiteral("paymentMethodsView"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    m_scroll = scroll;
    scroll->setObjectName(QStringLiteral("paymentMethodsScroll"));
    // Not a stop of its own: the methods inside take the keys, the wheel scrolls it.
    scroll->setFocusPolicy(Qt::NoFocus);
    // The content takes the width of the viewport, so tiles stretch with the window and
    // descriptions wrap instead of scrolling sideways.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("paymentMethodsContent"));
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(20, 20, 20, 20);
    m_column->setSpacing(8);
    scroll->setWidget(content);
    // The arrow keys and the autofocus move the focus by setFocus, which scrolls nothing: the list
    // follows the focus itself, and again when its tiles are made anew or it shows again.
    content->installEventFilter(this);
    // The signal belongs to the application and reports each focus change in the program; only
    // changes to a widget inside the list matter here.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && m_scroll->widget()->isAncestorOf(now))
            keepFocusInSightLater();
    });
    connect(m_cubit.get(), &CubitBase::changed, this, &PaymentMethodsView::render);
    // The signal only tells of later changes, so the state the cubit already has is drawn here.
    render();
}

void PaymentMethodsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // While hidden the list does not scroll to the focus, so it has to catch up once it shows
    // again.
    keepFocusInSightLater();
}

bool PaymentMethodsView::eventFilter(QObject* watched, QEvent* event)
{
    // Only watches: the event goes on to the content, which still has to lay itself out.
    if (watched == m_scroll->widget() && event->type() == QEvent::Resize)
        keepFocusInSightLater();
    return QWidget::eventFilter(watched, event);
}

// Waits for the event loop to come round, so that the focus and layout work now under way is done
// first. The timer is bound to this view, so nothing runs once the view is gone.
void PaymentMethodsView::keepFocusInSightLater() { QTimer::singleShot(0, this, &PaymentMethodsView::keepFocusInSight); }

void PaymentMethodsView::keepFocusInSight()
{
    QWidget* focus = QApplication::focusWidget();
    QWidget* content = m_scroll->widget();
    // The focus may have moved elsewhere between the request and this call, and then the list must
    // not scroll.
    if (!focus || !content || !content->isAncestorOf(focus) || !isVisible())
        return;
    // The whole tile, not only its field or row button.
    QWidget* target = focus;
    // The tiles are held by guarded pointers, as one may have been deleted since the last render.
    // Where no tile holds the focus, the focused widget itself is the target.
    for (const QPointer<QWidget>& tile : std::as_const(m_tiles))
        if (tile && (tile == focus || tile->isAncestorOf(focus)))
            target = tile;
    // Positions are still the old ones if the layout is waiting to be redone; bringing it up to
    // date first keeps the scroll from aiming at the wrong place.
    if (content->layout())
        content->layout()->activate();
    // Leaves 8 pixels above and below the tile, the spacing between the tiles.
    m_scroll->ensureWidgetVisible(target, 0, 8);
}

PaymentMethodsView::~PaymentMethodsView()
{
    // A tile's destructor moves the focus while the scroll area is half destroyed.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    m_cubit->close();
}

namespace {

// What one widget of the method list was made from; the same key shows the same.
struct MethodsEntryKey {
    // Every value a widget shows or is built with belongs in the key: one left out would let an
    // old widget stay on the screen with old content. Fields a kind of widget does not use keep
    // their defaults and so compare equal.
    OrderPaymentMethod method{};
    // The focus the widget takes when it is made, were no tile focused.
    bool autofocus = false;
    QString initialText{};
    PaymentAmountTileRules rules{};
    // The sum in the heading of a box: the reservations left, or what remains of the pre-payment.
    qint64 amount = 0;
    QStringList texts{};
    MinimumPaymentAmountList minimums{};
    bool operator==(const MethodsEntryKey&) const = default;
};

// The focus a tile takes when it is made with autofocus.
void methodsFocusTile(QWidget* tile)
{
    // In an amount tile the inner editor must have the focus, as it is what takes the keys.
    if (auto* a = qobject_cast<PaymentMethodAmountListTileWidget*>(tile)) {
        FocusNodeX::requestFocus(a->amountField()->field()->editor());
        return;
    }
    auto* item = qobject_cast<GlobalListItem*>(tile);
    if (!item)
        item = tile->findChild<GlobalListItem*>();
    if (item && item->rowButton())
        FocusNodeX::requestFocus(item->rowButton());
    else
        FocusNodeX::requestFocus(tile);
}

} // namespace

// One widget of the column, remembered from one render to the next. The content widget owns the
// widgets; the guarded pointers turn null if one is deleted, and render then leaves that entry
// out.
struct PaymentMethodsView::Entry {
    // Unique in the list: what the widget is, with the method's uid for tiles.
    QString name;
    MethodsEntryKey key;
    QPointer<QWidget> widget;
    // The tile in the widget (the widget itself, or the tile in a box); null for the rest.
    QPointer<QWidget> tile;
};

// Runs in a fixed order: note the focus, empty the column, place each widget kept or new in the
// order shown, remove what is left over, and last queue the focus requests. The focus has to be
// noted first, because hiding an old tile can move it.
void PaymentMethodsView::render()
{
    const PaymentMethodsState& s = m_cubit->state();
    // A cubit may tell of a change that leaves the state equal; rebuilding then would be work for
    // nothing.
    if (m_shown == s)
        return;
    m_shown = s;
    // Which tile has the focus: it keeps it, or takes it again when made anew.
    QString focusedEntry;
    QWidget* focus = QApplication::focusWidget();
    QHash<QString, std::shared_ptr<Entry>> previous;
    for (const std::shared_ptr<Entry>& e : std::as_const(m_entries)) {
        if (!e->widget)
            continue;
        previous.insert(e->name, e);
        if (focus && e->tile && (e->tile == focus || e->tile->isAncestorOf(focus)))
            focusedEntry = e->name;
    }
    m_entries.clear();
    m_tiles.clear();
    // Deleting a layout item leaves its widget alive as a child of the content, so kept widgets
    // can be added again below.
    while (QLayoutItem* item = m_column->takeAt(0))
        delete item;
    QWidget* content = m_column->parentWidget();
    const AppLocalizations& l = AppLocalizations::current();
    QPointer<PaymentMethodsView> self(this);
    // Only the tile that had the focus takes it again.
    const bool restoreFocus = !focusedEntry.isEmpty();
    // Three cases: a kept tile that should get the autofocus, a new amount tile that may lose its
    // autofocus to an opening dialog, and a new tile standing in for the one that had the focus.
    QList<QPointer<QWidget>> focusLater;
    QList<QPointer<QWidget>> restoreLater;
    QList<QPointer<QWidget>> refocusLater;

    // Keeps the widget of the last render under name when its key is the same, else makes it
    // (make gets the autofocus and answers the widget and its tile).
    auto place = [&](const QString& name, MethodsEntryKey key, auto make) {
        // Taken out of the table, not just looked up: what remains there at the end is no longer
        // in the list and is removed.
        std::shared_ptr<Entry> e = previous.take(name);
        // The key also holds the wanted autofocus, so a tile that gains or loses it is made anew
        // even if all else is the same.
        if (e && e->key == key) {
            if (auto* a = qobject_cast<PaymentMethodAmountListTileWidget*>(e->tile.data()))
                a->setData(s.paymentData);
            if (key.autofocus && !restoreFocus && e->tile)
                focusLater.append(e->tile);
        } else {
            // Made anew from the new order: what was typed in the old tile is dropped.
            if (e) {
                // Hidden at once, since the widget is out of the layout but would stay drawn at
                // its old place. Its deletion waits for the event loop, because this render may
                // have been set off by the very tile that is replaced.
                e->widget->hide();
                e->widget->deleteLater();
            }
            // While another tile is to get its focus back, a new one must not take it by itself.
            const bool autofocus = key.autofocus && !restoreFocus;
            e = std::make_shared<Entry>();
            e->name = name;
            e->key = std::move(key);
            const std::pair<QWidget*, QWidget*> made = make(autofocus);
            e->widget = made.first;
            e->tile = made.second;
            // An amount field takes its focus when it is shown; a dialog opened around a list made
            // before it takes the focus afterwards: the field takes it again then, if shown.
            if (autofocus && qobject_cast<PaymentMethodAmountListTileWidget*>(e->tile.data()))
                refocusLater.append(e->tile);
            if (name == focusedEntry && e->tile)
                restoreLater.append(e->tile);
        }
        // Kept and new widgets are added alike, so the order of the calls to place is the order on
        // the screen.
        m_column->addWidget(e->widget);
        if (e->tile)
            m_tiles.append(e->tile);
        m_entries.append(e);
    };
    const bool norwegian = DeviceManager::instance().isNorwegianTenant();
    auto amountKey = [&](const OrderPaymentMethod& method, bool autofocus) {
        return MethodsEntryKey{.method = method,
                               .autofocus = autofocus,
                               .initialText = PaymentMethodAmountListTileWidget::initialText(s.paymentData, method),
                               .rules = paymentAmountTileRules(s.paymentData, method, true, norwegian)};
    };

    if (const std::optional<AuthorizedPaymentUsage> usage = s.authorizedPaymentUsage()) {
        place(QStringLiteral("authorizedPayment"), MethodsEntryKey{.amount = usage->reservationsLeft}, [&](bool) {
            QWidget* box = paymentMethodsBox(QString(), usage->reservationsLeft);
            ButtonOptions options;
            auto* use = new GlobalButton(
                GlobalButtonKind::secondary, l.useAuthorizedPayment(),
                [self] {
                    if (!self)
                        return;
                    // The flow may be gone by the time the button is pressed, and the press then
                    // does nothing.
                    if (auto flow = self->m_flow.lock())
                        flow->onUseAuthorizedPaymentSelected();
                },
                options, box);
            use->setObjectName(QStringLiteral("useAuthorizedPaymentButton"));
            box->layout()->addWidget(use);
            // The box was made without a parent; from here the content owns it.
            box->setParent(content);
            // The button is given as the tile, so that the focus on it is kept and scrolled to
            // like that of a method.
            return std::pair<QWidget*, QWidget*>(box, use);
        });
    }
    if (const std::optional<OrderPaymentMethod> pre = s.prePaymentMethod()) {
        const OrderPaymentMethod method = *pre;
        MethodsEntryKey key = amountKey(method, false);
        // The heading of the box shows this sum, so a change in it must make the box anew even if
        // the tile inside would stay the same.
        key.amount = s.paymentData.order->settlementTotals.remainingPrePayment;
        place(QStringLiteral("prePayment"), std::move(key), [&](bool) {
            QWidget* box =
                paymentMethodsBox(l.usePrePayment(), s.paymentData.order->settlementTotals.remainingPrePayment);
            box->setParent(content);
            // Takes no autofocus, and its amount goes directly to the flow as finished input,
            // without the requirement check the methods below go through.
            auto* tile = new PaymentMethodAmountListTileWidget(
                s.paymentData, method, false,
                [self, method](qint64 amount) {
                    if (!self)
                        return;
                    if (auto flow = self->m_flow.lock()) {
                        PaymentInputArgs args;
                        args.amountToSettle = amount;
                        flow->onValidPaymentMethodInputSubmitted(args, method);
                    }
                },
                box);
            box->layout()->addWidget(tile);
            return std::pair<QWidget*, QWidget*>(box, tile);
        });
    }
    if (!s.messages().isEmpty()) {
        QStringList texts;
        for (const OrderItemMessage& m : s.messages())
            texts << m.message;
        place(QStringLiteral("messages"), MethodsEntryKey{.texts = texts}, [&](bool) {
            // Messages cannot take the focus, so there is no tile; the same goes for the minimum
            // amounts and the divider.
            return std::pair<QWidget*, QWidget*>(
                new GlobalInfoMessagesBoxWidget(texts, GlobalInfoMessagesBoxTypeENUM::info, content), nullptr);
        });
    }
    if (s.hasPaymentMethodWithMinimumPaymentAmount()) {
        const MinimumPaymentAmountList minimums = s.minimumPaymentAmountList();
        place(QStringLiteral("minimums"), MethodsEntryKey{.minimums = minimums}, [&](bool) {
            return std::pair<QWidget*, QWidget*>(new MinimumPaymentAmountsWidget(minimums, content), nullptr);
        });
    }

    for (const OrderPaymentMethod& method : s.paymentMethodsFeatured()) {
        const bool autofocus = s.autofocusFeaturedPaymentMethod(method);
        // An amount can be typed in the list only when nothing else has to be asked first. A
        // method with parameters, or one with an agreement to choose, gets a plain tile and is
        // selected without an amount.
        if (!method.hasParameters() && !s.paymentData.canChooseAgreement(method)) {
            // The two kinds of tile have different prefixes, so a method that changes from one to
            // the other is never matched with its old widget.
            place(QStringLiteral("amount:") + method.storePaymentMethodUid, amountKey(method, autofocus),
                  [&](bool focusNow) {
                      QWidget* tile = new PaymentMethodAmountListTileWidget(
                          s.paymentData, method, focusNow,
                          [self, method](qint64 amount) {
                              if (self)
                                  self->onPaymentMethodSelected(method, amount);
                          },
                          content);
                      return std::pair<QWidget*, QWidget*>(tile, tile);
                  });
        } else {
            // The listed methods below use the same prefix: a method that moves between the two
            // groups with an equal key keeps its widget.
            place(QStringLiteral("tile:") + method.storePaymentMethodUid,
                  MethodsEntryKey{.method = method, .autofocus = autofocus}, [&](bool focusNow) {
                      QWidget* tile = new PaymentMethodListTile(
                          method, focusNow,
                          [self, method] {
                              if (self)
                                  self->onPaymentMethodSelected(method, std::nullopt);
                          },
                          content);
                      return std::pair<QWidget*, QWidget*>(tile, tile);
                  });
        }
    }
    // Placed with or without featured methods above it. Its key is empty, so the same line is used
    // in each render.
    place(QStringLiteral("divider"), MethodsEntryKey{}, [&](bool) {
        auto* divider = new QFrame(content);
        divider->setObjectName(QStringLiteral("paymentMethodsDivider"));
        divider->setFrameShape(QFrame::HLine);
        divider->setFrameShadow(QFrame::Plain);
        return std::pair<QWidget*, QWidget*>(divider, nullptr);
    });
    const QList<OrderPaymentMethod> listed = s.paymentMethodsListed();
    for (int i = 0; i < listed.size(); ++i) {
        const OrderPaymentMethod method = listed.at(i);
        // The first listed method takes the focus only once the featured ones have completed their
        // settlement; until then the focus is for a featured one to take.
        const bool autofocus = i == 0 && s.hasCompletedSettlementForFeaturedPaymentMethods();
        place(QStringLiteral("tile:") + method.storePaymentMethodUid,
              MethodsEntryKey{.method = method, .autofocus = autofocus}, [&](bool focusNow) {
                  QWidget* tile = new PaymentMethodListTile(
                      method, focusNow,
                      [self, method] {
                          if (self)
                              self->onPaymentMethodSelected(method, std::nullopt);
                      },
                      content);
                  return std::pair<QWidget*, QWidget*>(tile, tile);
              });
    }
    // Takes up the height left over, so the tiles stay at the top; the next render removes it with
    // the other layout items.
    m_column->addStretch(1);
    // These belonged to the last render and were not asked for in this one, such as a method no
    // longer offered.
    for (const std::shared_ptr<Entry>& gone : std::as_const(previous)) {
        if (!gone->widget)
            continue;
        gone->widget->hide();
        gone->widget->deleteLater();
    }

    // A kept tile takes the focus a new one would take; not while another step is over the list
    // (a hidden field that takes the focus takes the keys of the step shown).
    for (const QPointer<QWidget>& target : std::as_const(focusLater))
        QMetaObject::invokeMethod(
            this,
            [target] {
                if (target && target->isVisible())
                    methodsFocusTile(target);
            },
            Qt::QueuedConnection);
    // Not while another step is over the list.
    for (const QPointer<QWidget>& target : std::as_const(refocusLater))
        QMetaObject::invokeMethod(
            this,
            [target] {
                if (target && target->isVisible())
                    methodsFocusTile(target);
            },
            Qt::QueuedConnection);
    // After the new tiles are shown (the layout shows them queued); the new amount is selected
    // whole, so that typing replaces it.
    for (const QPointer<QWidget>& target : std::as_const(restoreLater))
        QTimer::singleShot(0, this, [target] {
            if (!target)
                return;
            methodsFocusTile(target);
            if (auto* a = qobject_cast<PaymentMethodAmountListTileWidget*>(target.data()))
                if (auto* line = qobject_cast<QLineEdit*>(a->amountField()->field()->editor()))
                    line->selectAll();
        });
}

// Starts the requirement check for the chosen method and returns at once; the rest happens when
// the check is done. The amount is none for a plain tile, where it is not typed in the list.
void PaymentMethodsView::onPaymentMethodSelected(OrderPaymentMethod method, std::optional<qint64> amount)
{
    // One selection at a time: a second Enter or click while the check is still waiting on the
    // user is dropped, so the same method cannot be sent on twice.
    if (m_selecting)
        return;
    m_selecting = true;
    QPointer<PaymentMethodsView> self(this);
    std::weak_ptr<PaymentMethodsCubit> weakCubit = m_cubit;
    std::weak_ptr<OrderPaymentCubit> weakOrder = m_orderPayment;
    PaymentRequirementSources sources;
    // A copy from the moment of choosing, used only if the cubit is gone by the time the check
    // asks for data.
    const PaymentData fallback = m_cubit->state().paymentData;
    auto data = [weakCubit, fallback]() -> PaymentData {
        auto c = weakCubit.lock();
        // Read from the session at each call, not once: a customer added during the check is then
        // seen by the steps that follow it.
        return c ? c->session().paymentData() : fallback;
    };
    sources.getCustomer = [data] { return data().customer; };
    sources.getCustomerContact = [data] { return data().customerContact; };
    // A session without an order gives an empty one, so the check need not handle a missing order.
    sources.getOrder = [data] { return data().order.value_or(Order{}); };
    sources.getOrderReceipt = [data] { return data().orderReceipt; };
    sources.isPrePayment = fallback.options.type == PaymentTypeENUM::prePayment;
    sources.onCustomerAdded = [weakOrder](Customer customer) -> QCoro::Task<void> {
        // The locked pointer lives in the coroutine, so the cubit stays alive until its task is
        // done. If it is already gone, the task ends with nothing added.
        if (auto o = weakOrder.lock()) {
            auto task = o->onCustomerAdded(std::move(customer));
            co_await std::move(task);
        }
    };
    sources.onCustomerContactAdded = [weakOrder](CustomerContact contact) -> QCoro::Task<void> {
        if (auto o = weakOrder.lock()) {
            auto task = o->onCustomerContactAdded(std::move(contact));
            co_await std::move(task);
        }
    };
    sources.onRefreshOrderCustomer = [weakOrder]() -> QCoro::Task<void> {
        if (auto o = weakOrder.lock()) {
            auto task = o->onRefreshOrderCustomer();
            co_await std::move(task);
        }
    };
    // Captures nothing and gets all it needs as parameters: a coroutine keeps copies of its
    // parameters, while captures would go with the lambda, which ends before the check does.
    auto run = [](QPointer<PaymentMethodsView> view, PaymentRequirementSources src, OrderPaymentMethod m,
                  std::optional<qint64> a) -> QCoro::Task<void> {
        // The method is copied here and not moved, because it is needed again after the wait.
        auto check = onValidatePaymentMethodRequirements(view, std::move(src), m);
        const bool ok = co_await std::move(check);
        // The view may have been closed during the wait; past this point its members are used, so
        // this has to come first.
        if (!view)
            co_return;
        // Released before the answer is looked at, so that after a refused check the user can
        // choose again.
        view->m_selecting = false;
        if (!ok)
            co_return;
        // The flow is locked only now, after the wait, so the check does not keep it alive; if it
        // has ended meanwhile, the selection is dropped.
        if (auto flow = view->m_flow.lock())
            flow->onValidPaymentMethodSelected(std::move(m), a);
    };
    spawn(run(self, std::move(sources), std::move(method), amount), QStringLiteral("payment method selected"));
}

} // namespace tallyra
