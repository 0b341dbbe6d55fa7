// The node's reader and writer: property-list lines in, property-list lines
// (or the dump's text) out.

#include "plist/linesource.h"
#include "plist/plistdict.h"
#include "plist/plistentry.h"
#include "text/textvalue.h"

namespace velk {

using namespace plistentry;

namespace {

// A value element's name that the writer can put back between angle
// brackets; anything else (comments, processing instructions, attributes, a
// stray key or plist tag) is passed over.
bool isValueTag(const QString &text)
{
    const auto letter = [](char16_t c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
    };
    // Comments, processing instructions and end tags fail here, as they begin with "!", "?" or
    // "/".
    if (text.isEmpty() || !letter(text.front().unicode()))
        return false;
    // A space or a quote fails too, which rules out a tag with attributes.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (!letter(u) && !(u >= u'0' && u <= u'9') && u != u'.' && u != u'-')
            return false;
    }
    // These two pass the character test but hold no value.
    return !sameText(text, QStringLiteral("key")) && !sameText(text, QStringLiteral("plist"));
}

// Cuts a prepared line into pieces: between ">" and a following "<" that
// does not begin a closing tag.
QStringList pieces(const QString &line)
{
    if (!line.contains(QLatin1StringView("><")))
        return {line};
    QStringList out;
    QString current;
    for (qsizetype i = 0; i < line.size(); ++i) {
        current.append(line.at(i));
        // "<key>a</key><string>b</string>" becomes two pieces, while "<string></string>" stays
        // whole because its second "<" begins a closing tag.
        if (line.at(i) == u'>' && i + 1 < line.size() && line.at(i + 1) == u'<' &&
            !(i + 2 < line.size() && line.at(i + 2) == u'/')) {
            out.append(current);
            current.clear();
        }
    }
    out.append(current);
    return out;
}

} // namespace

// ---------------------------------------------------------------------------
// Reader

QString plistDict::StripAll(const QString &text)
{
    qsizetype i = 0;
    // Only leading control characters such as tabs go; spaces and the end of the line are kept.
    while (i < text.size() && text.at(i).unicode() < 32)
        ++i;
    return text.mid(i);
}

QString plistDict::CodeToBrackets(const QString &text)
{
    if (!text.contains(u'&'))
        return text;
    static const std::pair<QLatin1StringView, QChar> entities[] = {
        {QLatin1StringView("&lt;"), u'<'},    {QLatin1StringView("&gt;"), u'>'},
        {QLatin1StringView("&amp;"), u'&'},   {QLatin1StringView("&quot;"), u'"'},
        {QLatin1StringView("&apos;"), u'\''},
    };
    // One pass, so that "&amp;lt;" gives back "&lt;" and not "<".
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        bool replaced = false;
        if (text.at(i) == u'&') {
            for (const auto &[entity, ch] : entities) {
                if (QStringView(text).mid(i).startsWith(entity)) {
                    out.append(ch);
                    i += entity.size();
                    replaced = true;
                    break;
                }
            }
        }
        // An "&" that begins none of the five entities is copied as it stands, so "&#65;" comes
        // through unchanged.
        if (!replaced)
            out.append(text.at(i++));
    }
    return out;
}

void plistDict::Load(LineSource *in, const QString &name, bool isArray, plistDict *parent,
                     plist *doc, bool read)
{
    m_values.clear();
    m_types.clear();
    m_searched.clear();
    // Destroys the old subtree, and each destroyed node clears the document's search hit if it was
    // the one found. The index still holds bare pointers until the next line empties it.
    m_children.clear();
    m_childIndex.clear();
    m_name = name;
    m_parent = parent;
    m_rootClass = doc;
    m_isArray = isArray;
    indexOf = -1;
    // Without reading, the node is left empty but placed, which serves for self-closing containers
    // and for the detached node of child().
    if (!read || in == nullptr)
        return;
    readBody(in, in->depth);
}

// Reads lines until this node's closing tag. The key and any open multi-line value carry over from
// one line to the next, so the variables below live outside the loop. Nested containers recurse
// through Load on the same line source, and this node goes on with the lines the child has not
// taken.
void plistDict::readBody(LineSource *in, int depth)
{
    const QString closing = m_isArray ? QStringLiteral("</array>") : QStringLiteral("</dict>");
    QString key;
    QString piece;
    QString openType;
    QString tagText;
    QString accumulated;
    bool multiLine = false;

    while (!in->atEnd() && !sameText(piece, closing) &&
           !sameText(piece, QStringLiteral("<dict/>"))) {
        // In an array each line begins the next element, unless it continues an open value. The
        // closing line counts too, so two one-line elements leave indexOf at 2.
        if (m_isArray && !multiLine) {
            ++indexOf;
            key = QString::number(indexOf);
        }
        const QString line = StripAll(in->readLine());
        for (const QString &p : pieces(line)) {
            // A nested node may have stopped the source over the depth limit; the rest of this
            // line is then dropped as well.
            if (in->stopped())
                return;
            piece = p;
            if (p.startsWith(QLatin1StringView("<key>"), Qt::CaseInsensitive)) {
                QString rest = p.mid(5);
                if (rest.endsWith(QLatin1StringView("</key>"), Qt::CaseInsensitive))
                    rest.chop(6);
                key = CodeToBrackets(rest);
                piece = rest;
                continue;
            }
            // piece keeps the closing tag, which ends the outer loop if nothing follows on the
            // line.
            if (sameText(p, closing))
                continue;
            const QString closeTag = multiLine ? QStringLiteral("</") + tagText + u'>' : QString();
            // Inside an open value a piece is text, perhaps with the closing tag at its end:
            // "abc</string>" adds "abc" and closes the value. A closing tag alone on its line goes
            // on to the end-tag branch below.
            if (multiLine && !sameText(p, closeTag)) {
                QString text = p;
                const qsizetype at = p.indexOf(closeTag, 0, Qt::CaseInsensitive);
                const bool closed = at >= 0;
                if (closed) {
                    text = p.left(at);
                    multiLine = false;
                }
                accumulated += text;
                // Data lines are joined with nothing between them, since line breaks mean nothing
                // in base64; other types keep each break as a carriage return.
                if (!sameText(tagText, kData))
                    accumulated += u'\r';
                if (closed)
                    setValueText(key, CodeToBrackets(accumulated));
                continue;
            }
            // Outside an open value, a piece without ">" is stray text and is ignored.
            const qsizetype gt = p.indexOf(u'>');
            if (gt < 0)
                continue;
            tagText = p.left(gt);
            if (tagText.startsWith(u'<'))
                tagText.remove(0, 1);
            if (sameText(tagText, QStringLiteral("false/")) ||
                sameText(tagText, QStringLiteral("true/"))) {
                // The type must be set before the value, as setValueText ignores a key that has no
                // scalar type yet.
                setEntryType(key, kBoolean);
                setValueText(key, sameText(tagText, QStringLiteral("true/"))
                                      ? QStringLiteral("true")
                                      : QStringLiteral("false"));
                openType = kBoolean;
                continue;
            }
            if (sameText(tagText, QStringLiteral("/") + openType) ||
                sameText(tagText, QStringLiteral("/key"))) {
                // A value whose closing tag stands on its own line is stored here, from the lines
                // gathered so far.
                if (multiLine) {
                    multiLine = false;
                    setValueText(key, CodeToBrackets(accumulated));
                }
                accumulated.clear();
                continue;
            }
            // A start tag.
            QString type = tagText;
            // "string/" is read as type "string" with an empty value.
            const bool empty = type.endsWith(u'/');
            if (empty)
                type.chop(1);
            if (!isValueTag(type))
                continue;
            openType = type;
            if (!isContainer(type)) {
                setEntryType(key, type);
                if (empty) {
                    // A self-closing scalar is an empty value.
                    setValueText(key, QString());
                    continue;
                }
                piece = p.mid(gt + 1);
                // For "<string>abc</string>" the text after the start tag is "abc</string>"; the
                // closing tag is found at 3, so "abc" is stored without waiting for another line.
                const qsizetype end =
                    piece.indexOf(QStringLiteral("</") + type, 0, Qt::CaseInsensitive);
                if (end >= 0) {
                    accumulated = piece.left(end);
                    setValueText(key, CodeToBrackets(accumulated));
                } else {
                    multiLine = true;
                    // The following lines build the closing tag they look for from tagText.
                    tagText = type;
                    if (!piece.contains(u'>')) {
                        accumulated = piece;
                        if (!sameText(type, kData))
                            accumulated += u'\r';
                    } else {
                        accumulated.clear();
                    }
                }
                continue;
            }
            // A nested dict or array, read by its own node from the same lines.
            if (depth >= maxDepth) {
                // Each nested container takes another level of recursion, so the limit bounds the
                // stack. A node at the deepest level may still hold scalars. Stopping the source
                // ends the reading of the outer nodes too, instead of passing over one branch.
                SetError(true,
                         QStringLiteral("The settings nest deeper than %1 levels").arg(maxDepth));
                in->stop();
                return;
            }
            // Entries read from the file carry no search mark.
            plistDict &node = addChildNode(key, sameText(type, kArray), true);
            // Load takes its level from the line source, so it is raised for the child and put
            // back for the entries that follow.
            in->depth = depth + 1;
            node.Load(in, key, sameText(type, kArray), this, m_rootClass, !empty);
            in->depth = depth;
            // Left in place, a nested "<dict/>" would meet the outer loop's end condition and
            // finish this node early.
            if (empty && sameText(type, kDict))
                piece.clear();
        }
    }
    // A file cut off part-way ends inside this node: what follows the cut
    // is lost, so the document must not pass for whole.
    if (multiLine || !(sameText(piece, closing) || sameText(piece, QStringLiteral("<dict/>"))))
        in->cutOff = true;
}

// ---------------------------------------------------------------------------
// Writer and dump

QString plistDict::BracketsToCode(const QString &text)
{
    QString out = text;
    // The ampersand goes first: done last, it would escape the others again and turn "<" into
    // "&amp;lt;".
    out.replace(u'&', QStringLiteral("&amp;"));
    out.replace(u'<', QStringLiteral("&lt;"));
    out.replace(u'>', QStringLiteral("&gt;"));
    return out;
}

void plistDict::Write(QString &out, int depth) const
{
    writeEntries(out, depth, false);
}

QString plistDict::DumpText(int depth) const
{
    QString out;
    writeEntries(out, depth, true);
    return out;
}

void plistDict::writeEntries(QString &out, int depth, bool dump) const
{
    const QString indent(qMax(depth, 0), u'\t');
    const QChar end = dump ? QChar(u'\r') : QChar(u'\n');
    for (qsizetype i = 0; i < m_types.count(); ++i) {
        const QString &key = m_types.keyAt(i);
        const QString &type = m_types.valueAt(i);
        // Array elements are written without their keys, so their order in the type table alone
        // carries the positions, and the reader numbers them afresh.
        if (!m_isArray) {
            // The dump shows keys as they are; the file escapes them.
            out += indent + QStringLiteral("<key>") + (dump ? key : BracketsToCode(key)) +
                   QStringLiteral("</key>") + end;
            // The mark counts by its presence in the table; its stored value is not looked at.
            if (dump)
                out += indent +
                       (m_searched.hasKey(key) ? QStringLiteral("<search/>")
                                               : QStringLiteral("<nosearch/>")) +
                       end;
        }
        if (isContainer(type)) {
            // Type names match in any letter case, so the tag is written in one fixed spelling.
            const QString tag = sameText(type, kArray) ? kArray : kDict;
            const plistDict *node = findChild(key);
            // An entry without its node still writes a container, so the
            // file stays valid and array positions do not shift.
            if (!node || node->count() < 1) {
                out += indent + u'<' + tag + QStringLiteral("/>") + end;
            } else {
                out += indent + u'<' + tag + u'>' + end;
                node->writeEntries(out, depth + 1, dump);
                out += indent + QStringLiteral("</") + tag + u'>' + end;
            }
            continue;
        }
        // Values are escaped in the dump as well, unlike keys.
        const QString value = BracketsToCode(m_values.lookup(key));
        if (sameText(type, kData)) {
            // The text stands on a line of its own; on reading, StripAll takes the tabs off again
            // and the value comes back without them.
            out += indent + QStringLiteral("<data>") + end + indent + value + end + indent +
                   QStringLiteral("</data>") + end;
        } else if (sameText(type, kBoolean)) {
            // Any text other than "true", an empty one included, is written as false.
            out += indent +
                   (sameText(value, QStringLiteral("true")) ? QStringLiteral("<true/>")
                                                            : QStringLiteral("<false/>")) +
                   end;
        } else {
            // The type name goes back between the brackets as it was read, which is why the reader
            // accepts only plain tag names.
            out += indent + u'<' + type + u'>' + value + QStringLiteral("</") + type + u'>' + end;
        }
    }
}

} // namespace velk
