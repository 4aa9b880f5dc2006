#include "files/xml_tokens.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

#include "calc/limits.h"

namespace talvenor {
namespace {

// Bytes handed to the reader at a time.
constexpr qsizetype kPiece = 64 * 1024;

// The reader's own messages (English, and not translated in any Qt we run
// on) and what they say in Chinese; %1 and %2 stand for what the message
// quotes.
struct KnownMessage {
    const char* english;
    const char* chinese;
};
constexpr KnownMessage kKnownMessages[] = {
    {"Opening and ending tag mismatch.", "开始标签与结束标签不匹配"},
    {"Entity '%1' not declared.", "引用了未声明的实体“&%1;”"},
    {"Reference to unparsed entity '%1'.", "引用了外部实体“%1”"},
    {"Reference to external entity '%1' in attribute value.", "属性值中引用了外部实体“%1”"},
    {"Invalid XML character.", "含有 XML 中不允许的字符"},
    {"Invalid XML name.", "元素或属性的名称不合 XML 规则"},
    {"Unexpected '%1'.", "此处不应出现“%1”"},
    {"Expected %1, but got '%2'.", "此处应为 %1，却是“%2”"},
    {"Expected character data.", "此处应为文字内容"},
    {"Start tag expected.", "此处应为开始标签"},
    {"Extra content at end of document.", "根元素结束后还有多余的内容"},
    {"Attribute '%1' redefined.", "属性“%1”出现了两次"},
    {"Invalid character reference.", "字符引用无效"},
    {"Invalid entity value.", "实体的值无效"},
    {"Encountered incorrectly encoded content.", "文字的编码有误，与文件声明的编码不符"},
    {"%1 is an invalid encoding name.", "“%1”不是有效的编码名称"},
    {"Encoding %1 is unsupported", "不支持 %1 编码"},
    {"XML declaration not at start of document.", "XML 声明不在文件开头"},
    {"Invalid XML version string.", "XML 版本号无效"},
    {"Unsupported XML version.", "不支持该 XML 版本"},
    {"Standalone accepts only yes or no.", "XML 声明中的 standalone 只能是 yes 或 no"},
    {"Invalid attribute in XML declaration.", "XML 声明中有无效的属性"},
    {"Namespace prefix '%1' not declared", "命名空间前缀“%1”未声明"},
    {"Illegal namespace declaration.", "命名空间声明有误"},
    {"Sequence ']]>' not allowed in content.", "内容中不允许出现“]]>”"},
    {"Invalid processing instruction name.", "处理指令的名称无效"},
    {"Invalid document.", "不是有效的 XML 文档"},
    {"NDATA in parameter entity declaration.", "参数实体声明中不允许 NDATA"},
    {"Unexpected character '%1' in public id literal.", "公共标识符中有不允许的字符“%1”"},
};

// The reader's message in Chinese; a message not known keeps the reader's
// own text in brackets after the Chinese.
QString chineseReason(const QString& message)
{
    for (const KnownMessage& known : kKnownMessages) {
        // The English with what it quotes as groups, the rest taken literally.
        static const QRegularExpression placeholder(QStringLiteral("%[12]"));
        const QString english = QString::fromLatin1(known.english);
        QString pattern;
        qsizetype from = 0;
        for (auto it = placeholder.globalMatch(english); it.hasNext();) {
            const QRegularExpressionMatch at = it.next();
            pattern += QRegularExpression::escape(english.mid(from, at.capturedStart() - from)) + QStringLiteral("(.*)");
            from = at.capturedEnd();
        }
        pattern += QRegularExpression::escape(english.mid(from));
        const QRegularExpression expression(QLatin1Char('^') + pattern + QLatin1Char('$'),
                                            QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpressionMatch match = expression.match(message);
        if (!match.hasMatch())
            continue;
        QString text = QString::fromUtf8(known.chinese);
        for (int k = 1; k <= match.lastCapturedIndex(); ++k)
            text = text.arg(quotedExcerpt(match.capturedView(k), 40));
        return text;
    }
    return QStringLiteral("XML 格式错误（%1）").arg(quotedExcerpt(message, 120));
}

}  // namespace

std::optional<double> xmlNumber(QStringView text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString landXmlRootProblem(const XmlTokens& xml)
{
    const QStringView element = xml.reader().name();
    if (element == QLatin1StringView("LandXML"))
        return {};
    return QStringLiteral("第 %1 行：根元素是 <%2>，不是 LandXML 文件").arg(xml.lineNumber()).arg(quotedExcerpt(element, 40));
}

QString quotedExcerpt(QStringView text, qsizetype limit)
{
    if (text.size() <= limit)
        return text.toString();
    return text.first(limit).toString() + QStringLiteral("…");
}

XmlTokens::XmlTokens(QByteArrayView bytes, int maxDepth) : bytes_(bytes), maxDepth_(maxDepth)
{
    feed();
}

bool XmlTokens::feed()
{
    if (fed_ >= bytes_.size())
        return false;
    const qsizetype size = std::min(kPiece, bytes_.size() - fed_);
    xml_.addData(QByteArray(bytes_.data() + fed_, size));
    fed_ += size;
    return true;
}

void XmlTokens::fail(qint64 line, const QString& what)
{
    if (error_.isEmpty())
        error_ = QStringLiteral("第 %1 行：%2").arg(line).arg(what);
}

QXmlStreamReader::TokenType XmlTokens::next()
{
    if (failed() || ended_)
        return QXmlStreamReader::Invalid;
    while (true) {
        const QXmlStreamReader::TokenType token = xml_.readNext();
        if (token == QXmlStreamReader::Invalid) {
            if (xml_.error() == QXmlStreamReader::PrematureEndOfDocumentError && feed())
                continue;
            if (xml_.error() == QXmlStreamReader::PrematureEndOfDocumentError)
                fail(xml_.lineNumber(), QStringLiteral("文件不完整，XML 在此提前结束"));
            else if (xml_.error() != QXmlStreamReader::NoError)
                fail(xml_.lineNumber(), chineseReason(xml_.errorString()));
            else
                ended_ = true;
            return QXmlStreamReader::Invalid;
        }
        switch (token) {
        case QXmlStreamReader::StartElement:
            if (++depth_ > maxDepth_) {
                fail(xml_.lineNumber(), QString::fromStdString(xmlTooDeepText()) + QStringLiteral("，不予读取"));
                return QXmlStreamReader::Invalid;
            }
            break;
        case QXmlStreamReader::EndElement:
            --depth_;
            break;
        case QXmlStreamReader::EndDocument:
            ended_ = true;
            break;
        case QXmlStreamReader::DTD: {
            // The token ends where the declaration does; its text, after the
            // blanks before it, spans the lines back to where it begins.
            const QStringView text = xml_.text();
            const qsizetype begins = std::find_if(text.begin(), text.end(), [](QChar c) { return !c.isSpace(); }) - text.begin();
            const qint64 lines = text.sliced(begins).count(QLatin1Char('\n'));
            fail(xml_.lineNumber() - lines, QStringLiteral("文件含有文档类型定义（DOCTYPE），出于安全不予读取"));
            return QXmlStreamReader::Invalid;
        }
        case QXmlStreamReader::EntityReference:
            fail(xml_.lineNumber(), QStringLiteral("文件含有实体引用“&%1;”，不予读取").arg(quotedExcerpt(xml_.name(), 40)));
            return QXmlStreamReader::Invalid;
        default:
            break;
        }
        return token;
    }
}

bool XmlTokens::nextChildElement()
{
    while (true) {
        switch (next()) {
        case QXmlStreamReader::StartElement: return true;
        case QXmlStreamReader::EndElement:
        case QXmlStreamReader::Invalid: return false;
        default: break;
        }
    }
}

void XmlTokens::skipElement()
{
    int open = 1;
    while (open > 0) {
        switch (next()) {
        case QXmlStreamReader::StartElement: ++open; break;
        case QXmlStreamReader::EndElement: --open; break;
        case QXmlStreamReader::Invalid: return;
        default: break;
        }
    }
}

}  // namespace talvenor
