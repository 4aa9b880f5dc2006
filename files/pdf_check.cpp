#include "files/pdf_check.h"

#include <charconv>
#include <string_view>

namespace talvenor {
namespace {

bool isWhite(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }

std::string_view trimmedEnd(std::string_view text)
{
    while (!text.empty() && isWhite(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string_view skipWhite(std::string_view text)
{
    while (!text.empty() && isWhite(text.front()))
        text.remove_prefix(1);
    return text;
}

// A whole number at the start of `text`, moving past it.
bool takeNumber(std::string_view& text, unsigned long long* value)
{
    text = skipWhite(text);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
    if (error != std::errc() || end == text.data())
        return false;
    text.remove_prefix(std::size_t(end - text.data()));
    return true;
}

bool fail(QString* error, const QString& what)
{
    if (error)
        *error = QStringLiteral("生成的 PDF 不完整（%1），未写入").arg(what);
    return false;
}

}  // namespace

bool checkPdf(QByteArrayView pdf, QString* error)
{
    const std::string_view text(pdf.data(), std::size_t(pdf.size()));
    if (!text.starts_with("%PDF-"))
        return fail(error, QStringLiteral("缺少文件头"));
    const std::string_view body = trimmedEnd(text);
    if (!body.ends_with("%%EOF"))
        return fail(error, QStringLiteral("缺少结尾"));
    const std::size_t startxref = body.rfind("startxref");
    if (startxref == std::string_view::npos)
        return fail(error, QStringLiteral("缺少交叉引用表的位置"));
    std::string_view rest = body.substr(startxref + 9);
    unsigned long long xref = 0;
    if (!takeNumber(rest, &xref) || xref >= text.size() || !text.substr(std::size_t(xref)).starts_with("xref"))
        return fail(error, QStringLiteral("交叉引用表的位置不对"));

    // The table's subsections: "first count", then count entries of
    // "offset generation n|f".
    std::string_view table = text.substr(std::size_t(xref) + 4);
    while (true) {
        table = skipWhite(table);
        if (table.starts_with("trailer"))
            return true;
        unsigned long long first = 0, count = 0;
        if (!takeNumber(table, &first) || !takeNumber(table, &count))
            return fail(error, QStringLiteral("交叉引用表不完整"));
        for (unsigned long long k = 0; k < count; ++k) {
            unsigned long long offset = 0, generation = 0;
            if (!takeNumber(table, &offset) || !takeNumber(table, &generation))
                return fail(error, QStringLiteral("交叉引用表不完整"));
            table = skipWhite(table);
            if (table.empty())
                return fail(error, QStringLiteral("交叉引用表不完整"));
            const char kind = table.front();
            table.remove_prefix(1);
            if (kind != 'n')
                continue;
            const std::string object = std::to_string(first + k) + " " + std::to_string(generation) + " obj";
            if (offset >= text.size() || !text.substr(std::size_t(offset)).starts_with(object))
                return fail(error, QStringLiteral("第 %1 个对象不在所记的位置").arg(first + k));
        }
    }
}

}  // namespace talvenor
