/*
 * Turns template bytes into text and an element tree, and writes a tree back out as XML. decode
 * drops three leading marker bytes when present and tries strict UTF-8. Only when that yields
 * replacement characters does it walk the bytes, keeping each valid UTF-8 sequence and taking any
 * other byte as the character of equal code. read runs decode, strips the XML declaration and
 * builds the tree with a stack of open elements. write emits an element recursively: attributes in
 * stored order, then its text, then its children.
 */
#include "Fr3Xml.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace Reports::Fr3Xml {

namespace {

// Length of the valid UTF-8 sequence at i, 0 when the bytes there are not one.
int utf8Sequence(const QByteArray &b, qsizetype i)
{
    const auto c = uchar(b[i]);
    // The lead byte gives the length: below 0x80 one byte, 110xxxxx two, 1110xxxx three, 11110xxx
    // four; a continuation byte (10xxxxxx) or 0xF8 and up gives 0.
    int len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    // Lead bytes 0xC0 and 0xC1 are refused, and so is a sequence that would run past the end: a
    // lone 0xE4 as the last byte yields 0.
    if (len == 0 || (len == 2 && c < 0xC2) || i + len > b.size())
        return 0;
    // Each following byte must be a continuation byte: 0xC3 0x41 fails here, so the caller takes
    // 0xC3 alone and 0x41 next.
    for (int k = 1; k < len; ++k)
        if ((uchar(b[i + k]) & 0xC0) != 0x80)
            return 0;
    return len;
}

}  // namespace

QString decode(const QByteArray &bytes)
{
    QByteArray b = bytes;
    if (b.startsWith("\xEF\xBB\xBF"))
        b.remove(0, 3);
    const QString whole = QString::fromUtf8(b);
    // A file that really contains U+FFFD also takes the slow path, which gives the same text
    // because every valid sequence is kept as it is.
    if (!whole.contains(QChar::ReplacementCharacter))
        return whole;
    QString out;
    // Each sequence of 1 to 4 bytes becomes at most 2 UTF-16 units, so the output never needs more
    // units than there are input bytes.
    out.reserve(b.size());
    qsizetype i = 0;
    while (i < b.size()) {
        const int len = utf8Sequence(b, i);
        if (len > 0) {
            out += QString::fromUtf8(b.constData() + i, len);
            i += len;
        } else {
            // A byte that starts no valid sequence becomes the character of the same code: 0x43
            // 0x61 0x66 0xE9 gives "Café", since 0xE9 would need two more bytes.
            out += QChar(uchar(b[i]));
            ++i;
        }
    }
    return out;
}

bool read(const QByteArray &bytes, XmlElement &root, QString *error)
{
    QString text = decode(bytes);
    // The text is decoded already: the declaration's encoding no longer applies.
    if (text.startsWith(QLatin1String("<?xml"))) {
        const qsizetype end = text.indexOf(QLatin1String("?>"));
        // Without a closing "?>" the text is left as it is, and the stream reader reports whatever
        // it finds.
        if (end > 0)
            text.remove(0, end + 2);
    }
    QXmlStreamReader r(text);
    QVector<XmlElement *> stack;
    bool sawRoot = false;
    while (!r.atEnd()) {
        const auto tok = r.readNext();
        if (tok == QXmlStreamReader::StartElement) {
            XmlElement *e;
            if (stack.isEmpty()) {
                // Only the first top-level element is kept; a second one ends the loop without an
                // error, so read still returns true with the first.
                if (sawRoot)
                    break;
                sawRoot = true;
                root = XmlElement();
                e = &root;
            } else {
                // The pointers on the stack stay valid: appending reallocates only the current
                // element's children, and its earlier children are already closed and off the
                // stack.
                stack.last()->children.append(XmlElement());
                e = &stack.last()->children.last();
            }
            e->tag = r.name().toString();
            const QXmlStreamAttributes a = r.attributes();
            e->attrs.reserve(a.size());
            for (const QXmlStreamAttribute &x : a)
                e->attrs.append({x.qualifiedName().toString(), x.value().toString()});
            stack.append(e);
        } else if (tok == QXmlStreamReader::EndElement) {
            if (!stack.isEmpty())
                stack.removeLast();
        } else if (tok == QXmlStreamReader::Characters && !r.isWhitespace() && !stack.isEmpty()) {
            stack.last()->text += r.text();
        }
    }
    if (r.hasError()) {
        if (error)
            *error = QStringLiteral("报表模板格式错误（第 %1 行）：%2").arg(r.lineNumber()).arg(r.errorString());
        return false;
    }
    // Input with no element at all is not an error: the root is reset and true is returned.
    if (!sawRoot) {
        root = XmlElement();
        if (error)
            error->clear();
    }
    return true;
}

void write(QXmlStreamWriter &w, const XmlElement &e)
{
    // Text that lay between children in the source is written before all of them, because read
    // joined it into one string.
    w.writeStartElement(e.tag);
    for (const auto &a : e.attrs)
        w.writeAttribute(a.first, a.second);
    if (!e.text.isEmpty())
        w.writeCharacters(e.text);
    for (const XmlElement &c : e.children)
        write(w, c);
    w.writeEndElement();
}

}  // namespace Reports::Fr3Xml
