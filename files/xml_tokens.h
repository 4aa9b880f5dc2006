#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QXmlStreamReader>

#include <optional>

namespace talvenor {

// The tokens of an XML file for the LandXML readers, under the rules they
// share. The reader is fed the bytes a piece at a time, so that the file is
// never held a second time as decoded text. Reading stops, with one Chinese
// message naming the line, at the first of: a malformed document, a
// document type definition (DOCTYPE, named at the line where it begins), an
// entity reference, or elements nested deeper than kMaxXmlDepth
// (calc/limits.h).
class XmlTokens {
public:
    // `maxDepth`: the deepest nesting taken (kMaxXmlDepth unless a caller bounds it tighter).
    XmlTokens(QByteArrayView bytes, int maxDepth);

    // The next token; Invalid at the end of the document or once reading
    // has stopped (failed() tells which).
    QXmlStreamReader::TokenType next();
    // Reads on to the next element inside the current one: true at its
    // start, false at the current element's end or when reading stops.
    bool nextChildElement();
    // Reads past the end of the current element.
    void skipElement();
    // Hands the text of the current element to `take(QStringView)` piece by
    // piece, up to its end; an element inside it is passed over and makes
    // the result false. Also false when reading stops.
    template <typename Take>
    bool readText(Take take);

    // The reader, for the current token's name, attributes and text.
    const QXmlStreamReader& reader() const { return xml_; }
    qint64 lineNumber() const { return xml_.lineNumber(); }
    bool atEnd() const { return ended_; }
    bool failed() const { return !error_.isEmpty(); }
    // Why reading stopped, in Chinese with the line; empty when it did not.
    QString error() const { return error_; }

private:
    void fail(qint64 line, const QString& what);
    bool feed();

    QByteArrayView bytes_;
    qsizetype fed_ = 0;
    QXmlStreamReader xml_;
    int depth_ = 0;
    int maxDepth_;
    bool ended_ = false;
    QString error_;
};

template <typename Take>
bool XmlTokens::readText(Take take)
{
    bool onlyText = true;
    while (true) {
        switch (next()) {
        case QXmlStreamReader::Characters:
            take(xml_.text());
            break;
        case QXmlStreamReader::StartElement:
            onlyText = false;
            skipElement();
            break;
        case QXmlStreamReader::EndElement:
            return onlyText;
        case QXmlStreamReader::Invalid:
            return false;
        default:
            break;
        }
    }
}

// A number as an attribute or an element's text gives it: a finite double,
// blanks around it allowed; nothing for anything else.
std::optional<double> xmlNumber(QStringView text);

// Why the element the tokens stand at, a file's first, is not a LandXML
// root, naming its line; empty where it is one.
QString landXmlRootProblem(const XmlTokens& xml);

// A text of the file as a message quotes it: at most `limit` characters,
// with an ellipsis where it was cut.
QString quotedExcerpt(QStringView text, qsizetype limit = 60);

// Numbers of a PntList2D, whose text may come in pieces: each item between
// blanks as it completes, the last one when the text ends.
class NumberItems {
public:
    static constexpr qsizetype kMaxItemChars = 1000;  // far longer than any number

    template <typename Take>
    void add(QStringView piece, Take take)
    {
        qsizetype k = 0;
        while (k < piece.size()) {
            const qsizetype start = k;
            while (k < piece.size() && !piece[k].isSpace())
                ++k;
            if (k == piece.size()) {
                // Maybe cut: kept until the next piece or the end.
                carry_ += piece.sliced(start);
                if (carry_.size() > kMaxItemChars)
                    carry_.truncate(kMaxItemChars);  // far too long to be a number
                return;
            }
            if (carry_.isEmpty()) {
                if (k > start)
                    take(piece.sliced(start, k - start));
            } else {
                carry_ += piece.sliced(start, k - start);
                take(QStringView(carry_));
                carry_.clear();
            }
            while (k < piece.size() && piece[k].isSpace())
                ++k;
        }
    }
    template <typename Take>
    void finish(Take take)
    {
        if (!carry_.isEmpty())
            take(QStringView(carry_));
        carry_.clear();
    }

private:
    QString carry_;
};


}  // namespace talvenor
