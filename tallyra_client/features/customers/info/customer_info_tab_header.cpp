#include "features/customers/info/customer_info_tab_header.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/keyboard/field_shortcuts.h"
#include "core/ui/focus_node.h"
#include "widgets/styled_text.h"

namespace tallyra {

CustomerInfoTabHeader::CustomerInfoTabHeader(Options options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options))
{
    setObjectName(QStringLiteral("customerInfoTabHeader"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 20);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(20);
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(4);
    m_title = styledLabel(m_options.title, [](const TextTheme& t, const ColorTheme&) { return t.titleMedium; });
    m_title->setObjectName(QStringLiteral("customerInfoTabTitle"));
    texts->addWidget(m_title);
    if (m_options.subtitle) {
        QLabel* subtitle = plainLabel(*m_options.subtitle, true);
        subtitle->setObjectName(QStringLiteral("customerInfoTabSubtitle"));
        texts->addWidget(subtitle);
    }
    row->addLayout(texts, 1);
    auto* actionsBox = new QWidget;
    auto* actions = new QHBoxLayout(actionsBox);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(12);
    for (QWidget* a : m_options.actions)
        actions->addWidget(a);
    row->addWidget(actionsBox, 0, Qt::AlignTop);
    outer->addLayout(row);
    new FieldShortcutAttachment(actionsBox,
                                {{ShortcutConfig{Qt::Key_Left, false},
                                  [this] {
                                      if (!m_options.onLeave)
                                          return false;
                                      m_options.onLeave();
                                      return true;
                                  }},
                                 {ShortcutConfig{Qt::Key_Down, false},
                                  [this] { return m_options.downTarget && m_options.downTarget->requestFocus(); }}});
}

} // namespace tallyra
