/*
 * Turns catalogue patterns into a tree of pieces and writes such a tree back as text. The parser
 * is recursive descent over one shared position: a list of pieces hands each '{' to the
 * placeholder reader, which calls back for the contents of every plural or select case. The first
 * error is stored in the parser and makes the loops stop, so nested calls unwind without
 * exceptions. Writing follows the same nesting and escapes literals so that they parse back
 * unchanged.
 */
#include "l10n/message_syntax.h"

namespace tallyra::l10n {

// Compares selectors exactly and returns null when none matches; falling back to "other" is left
// to the caller. The pointer leads into this node's own branches, so it is valid only while they
// stay unchanged.
const MessagePieces* MessageNode::branch(QStringView selector) const
{
    for (const auto& b : branches) {
        if (b.selector == selector)
            return &b.pieces;
    }
    return nullptr;
}

namespace {

class Parser {
public:
    explicit Parser(QStringView s) : m_s(s) {}

    MessageParseResult run()
    {
        MessageParseResult r;
        r.pieces = pieces(false);
        if (m_error.isEmpty() && m_pos < m_s.size())
            fail(QStringLiteral("unexpected '}'"));
        r.error = m_error;
        return r;
    }

private:
    // Only a view: the pattern's characters must outlive the parser.
    QStringView m_s;
    qsizetype m_pos = 0;
    QString m_error;

    bool atEnd() const { return m_pos >= m_s.size(); }
    // At the end this gives a null character, which equals none of the expected delimiters, so
    // callers can test for '}' or ',' without a separate end check.
    QChar peek() const { return atEnd() ? QChar() : m_s[m_pos]; }

    void fail(const QString& what)
    {
        // Later failures are usually consequences of the first, so only the first is kept. The
        // position counts UTF-16 units from zero: "a}" gives "unexpected '}' at position 1".
        if (m_error.isEmpty())
            m_error = QStringLiteral("%1 at position %2").arg(what).arg(m_pos);
    }

    void skipBlanks()
    {
        while (!atEnd() && peek().isSpace())
            ++m_pos;
    }

    QString identifier()
    {
        const qsizetype start = m_pos;
        // Digits are accepted in first place too, since compiled patterns name arguments by
        // number, as in {0}. The result is empty if nothing fits, which callers must check.
        while (!atEnd() && (peek().isLetterOrNumber() || peek() == u'_' || peek() == u'='))
            ++m_pos;
        return m_s.mid(start, m_pos - start).toString();
    }

    // Reads pieces up to an unescaped '}' (left unread) or the end.
    MessagePieces pieces(bool nested)
    {
        MessagePieces out;
        QString literal;
        auto flush = [&] {
            if (!literal.isEmpty()) {
                MessageNode n;
                n.text = literal;
                out.push_back(std::move(n));
                literal.clear();
            }
        };
        while (!atEnd() && m_error.isEmpty()) {
            const QChar c = peek();
            if (c == u'\\') {
                ++m_pos;
                if (atEnd()) {
                    fail(QStringLiteral("a lone '\\' at the end"));
                    break;
                }
                const QChar e = peek();
                ++m_pos;
                if (e == u'n')
                    literal += u'\n';
                else if (e == u's')
                    literal += u' ';
                else if (e == u'{' || e == u'}' || e == u'\\')
                    literal += e;
                else
                    fail(QStringLiteral("unknown escape '\\%1'").arg(e));
            } else if (c == u'{') {
                // The text collected so far must go out before the placeholder, or the pieces
                // would change order.
                flush();
                ++m_pos;
                out.push_back(placeholder());
            } else if (c == u'}') {
                if (!nested)
                    fail(QStringLiteral("unexpected '}'"));
                // Inside a case the '}' stays unread, because placeholder() checks for it and
                // steps over it.
                break;
            } else {
                literal += c;
                ++m_pos;
            }
        }
        flush();
        return out;
    }

    // Called with the position just after '{'; on success it ends just after the matching '}'.
    // After a failure the node is incomplete.
    MessageNode placeholder()
    {
        MessageNode n;
        skipBlanks();
        n.text = identifier();
        if (n.text.isEmpty()) {
            fail(QStringLiteral("a placeholder without a name"));
            return n;
        }
        skipBlanks();
        if (peek() == u'}') {
            ++m_pos;
            n.kind = MessageNode::Kind::Argument;
            return n;
        }
        if (peek() != u',') {
            fail(QStringLiteral("expected ',' or '}' after '%1'").arg(n.text));
            return n;
        }
        ++m_pos;
        skipBlanks();
        const QString type = identifier();
        skipBlanks();
        if (type == u"number") {
            n.kind = MessageNode::Kind::Number;
            if (peek() != u'}')
                fail(QStringLiteral("expected '}' after 'number'"));
            else
                ++m_pos;
            return n;
        }
        if (type == u"plural")
            n.kind = MessageNode::Kind::Plural;
        else if (type == u"select")
            n.kind = MessageNode::Kind::Select;
        else {
            fail(QStringLiteral("unknown placeholder type '%1'").arg(type));
            return n;
        }
        if (peek() != u',') {
            fail(QStringLiteral("expected ',' after '%1'").arg(type));
            return n;
        }
        ++m_pos;
        // Input that ends here cannot loop forever: the case name comes back empty and that sets
        // the error.
        while (m_error.isEmpty()) {
            skipBlanks();
            if (peek() == u'}') {
                ++m_pos;
                break;
            }
            MessageBranch b;
            b.selector = identifier();
            if (b.selector.isEmpty()) {
                fail(QStringLiteral("expected a case name"));
                break;
            }
            skipBlanks();
            if (peek() != u'{') {
                fail(QStringLiteral("expected '{' after case '%1'").arg(b.selector));
                break;
            }
            ++m_pos;
            b.pieces = pieces(true);
            if (peek() != u'}') {
                fail(QStringLiteral("case '%1' is not closed").arg(b.selector));
                break;
            }
            ++m_pos;
            // Checked before the move below, which empties b.
            for (const auto& other : n.branches) {
                if (other.selector == b.selector)
                    fail(QStringLiteral("case '%1' given twice").arg(b.selector));
            }
            n.branches.push_back(std::move(b));
        }
        // Only an empty list is refused here; a missing "other" passes, and the generator checks
        // for it.
        if (m_error.isEmpty() && n.branches.empty())
            fail(QStringLiteral("a %1 without cases").arg(type));
        return n;
    }
};

} // namespace

// On failure the result may still hold pieces read before the error, so look at error first.
MessageParseResult parseMessage(QStringView pattern) { return Parser(pattern).run(); }

QString escapeMessageText(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        // A line break is copied as it is, not as \n; the parser takes a raw one as literal text,
        // so it still reads back the same.
        if (c == u'{' || c == u'}' || c == u'\\')
            out += u'\\';
        out += c;
    }
    return out;
}

// Spacing is normalised: "{ n ,plural, one{x} }" parses and comes back as "{n, plural, one {x}}".
QString writeMessage(const MessagePieces& pieces)
{
    QString out;
    for (const auto& n : pieces) {
        switch (n.kind) {
        case MessageNode::Kind::Text:
            out += escapeMessageText(n.text);
            break;
        case MessageNode::Kind::Argument:
            out += u'{' + n.text + u'}';
            break;
        case MessageNode::Kind::Number:
            out += u'{' + n.text + QStringLiteral(", number}");
            break;
        case MessageNode::Kind::Plural:
        case MessageNode::Kind::Select:
            out += u'{' + n.text
                + (n.kind == MessageNode::Kind::Plural ? QStringLiteral(", plural,") : QStringLiteral(", select,"));
            for (const auto& b : n.branches)
                out += u' ' + b.selector + QStringLiteral(" {") + writeMessage(b.pieces) + u'}';
            out += u'}';
            break;
        }
    }
    return out;
}

} // namespace tallyra::l10n
