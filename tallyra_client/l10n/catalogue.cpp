/*
 * Turns a catalogue key and its arguments into finished text. The catalogue class looks the key up
 * in its tables; formatPattern parses the pattern on each call and walks the pieces recursively,
 * appending to a single output string. Plural and select pieces pick a branch by name and render
 * it with the same arguments, so a nested branch can use them too.
 */
#include "l10n/catalogue.h"

#include <QLocale>

#include "l10n/message_syntax.h"

namespace tallyra::l10n {

QString AppLocale::toString() const { return countryCode.isEmpty() ? languageCode : languageCode + u'_' + countryCode; }

// The C locale keeps the decimal point whatever language the message is in, so 2.5 reads "2.5" in
// German too.
MessageObject::MessageObject(double value) : m_text(QLocale::c().toString(value, 'g', QLocale::FloatingPointShortest))
{}

namespace {

// Number data for the catalogue's locales; Nynorsk has none of its own and takes Norwegian's.
QLocale numberLocale(QStringView localeName)
{
    // Two letters decide, so "nb_NO" reads as "nb"; an unlisted language ends at US English.
    const QStringView language = localeName.left(2);
    if (language == u"da")
        return QLocale(QLocale::Danish, QLocale::Denmark);
    if (language == u"de")
        return QLocale(QLocale::German, QLocale::Germany);
    if (language == u"fi")
        return QLocale(QLocale::Finnish, QLocale::Finland);
    if (language == u"nb" || language == u"nn" || language == u"no")
        return QLocale(QLocale::NorwegianBokmal, QLocale::Norway);
    if (language == u"sv")
        return QLocale(QLocale::Swedish, QLocale::Sweden);
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

// Cardinal plural category of a whole count. Danish, German, English, Finnish, Norwegian and
// Swedish say one for 1 and other for the rest; a locale without a rule says other always.
bool categoryIsOne(QStringView localeName, qint64 count)
{
    static const QStringView withOne[] = {u"da", u"de", u"en", u"fi", u"nb", u"no", u"sv"};
    const QStringView language =
        localeName.left(localeName.indexOf(u'_') < 0 ? localeName.size() : localeName.indexOf(u'_'));
    for (QStringView l : withOne) {
        if (l == language)
            return count == 1;
    }
    return false;
}

// Null for a position that is not a number, is negative or lies past the list: "2" with two
// arguments gives null. The pointer aims into args and holds only while that list is unchanged.
const MessageArg* argAt(const QList<MessageArg>& args, const QString& position)
{
    bool ok = false;
    const int i = position.toInt(&ok);
    if (!ok || i < 0 || i >= args.size())
        return nullptr;
    return &args[i];
}

void render(QStringView localeName, const MessagePieces& pieces, const QList<MessageArg>& args, QString& out)
{
    for (const auto& n : pieces) {
        if (n.kind == MessageNode::Kind::Text) {
            out += n.text;
            continue;
        }
        const MessageArg* arg = argAt(args, n.text);
        // A missing argument drops the whole piece, including the branches of a plural or select.
        if (!arg)
            continue;
        switch (n.kind) {
        case MessageNode::Kind::Text:
            break;
        case MessageNode::Kind::Argument:
            out += arg->text;
            break;
        case MessageNode::Kind::Number:
            out += formatMessageNumber(localeName, arg->number);
            break;
        case MessageNode::Kind::Plural: {
            // Arguments made from text or objects carry number 0, so a plural over them counts
            // zero, even for the text "5".
            const QString form =
                choosePluralForm(localeName, arg->number, n.branch(u"zero") != nullptr, n.branch(u"one") != nullptr);
            if (const MessagePieces* p = n.branch(form))
                render(localeName, *p, args, out);
            break;
        }
        case MessageNode::Kind::Select: {
            QStringList cases;
            for (const auto& b : n.branches)
                cases.append(b.selector);
            // The chosen name can be "other" when no such branch exists; then nothing is appended.
            if (const MessagePieces* p = n.branch(chooseSelectCase(cases, arg->text)))
                render(localeName, *p, args, out);
            break;
        }
        }
    }
}

} // namespace

QString formatMessageNumber(QStringView localeName, qint64 value)
{
    QLocale locale = numberLocale(localeName);
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    return locale.toString(value);
}

QString choosePluralForm(QStringView localeName, qint64 count, bool hasZero, bool hasOne)
{
    // The message's own forms decide first: 0 without a zero form gives "other", and 1 takes "one"
    // even for "nn", which categoryIsOne does not list.
    if (count == 0 && hasZero)
        return QStringLiteral("zero");
    if (count == 1 && hasOne)
        return QStringLiteral("one");
    if (categoryIsOne(localeName, count) && hasOne)
        return QStringLiteral("one");
    return QStringLiteral("other");
}

QString chooseSelectCase(const QStringList& cases, const QString& value)
{
    if (cases.contains(value))
        return value;
    // "OrderState.paid" with a case "paid" gives "paid". The exact name was tried first, so a
    // selector containing a dot still matches whole.
    const qsizetype dot = value.lastIndexOf(u'.');
    if (dot >= 0) {
        const QString tail = value.mid(dot + 1);
        if (cases.contains(tail))
            return tail;
    }
    return QStringLiteral("other");
}

QString formatPattern(QStringView localeName, QStringView pattern, const QList<MessageArg>& args)
{
    const MessageParseResult parsed = parseMessage(pattern);
    if (!parsed.error.isEmpty())
        return pattern.toString(); // the generator refuses such patterns; never seen in practice
    QString out;
    render(localeName, parsed.pieces, args, out);
    return out;
}

QString AppLocalizationsBase::plain(int key) const { return QString::fromUtf16(m_texts[key]); }

QString AppLocalizationsBase::format(int key, std::initializer_list<MessageArg> args) const
{
    return formatPattern(m_localeName, QString::fromUtf16(m_texts[key]), QList<MessageArg>(args));
}

QString AppLocalizationsBase::render(int key, const QList<MessageArg>& args) const
{
    // Text that is no pattern skips the parser, so characters with a meaning in pattern syntax
    // come out as written. The key indexes both tables directly and must be in range.
    if (!m_isPattern[key])
        return plain(key);
    return formatPattern(m_localeName, QString::fromUtf16(m_texts[key]), args);
}

} // namespace tallyra::l10n
