#include "files/csv_lines.h"

#include "files/text_decoding.h"

namespace talvenor {

namespace {

// Whether the first non-blank line separates its fields with full-width
// commas or semicolons and has no ASCII separator.
bool firstLineSeparatesFullWidth(const QString& text)
{
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        if (line.trimmed().isEmpty())
            continue;
        const bool ascii = line.contains(QLatin1Char(',')) || line.contains(QLatin1Char(';'))
                           || line.contains(QLatin1Char('\t'));
        return !ascii && (line.contains(QChar(0xFF0C)) || line.contains(QChar(0xFF1B)));
    }
    return false;
}

}  // namespace

std::optional<QByteArray> csvTextAsUtf8(QByteArrayView bytes, qint64 maxBytes, QStringList* errors,
                                        FullWidthSeparators separators)
{
    if (bytes.size() > maxBytes) {
        *errors << QStringLiteral("文件大于 %1 MB，未读取").arg(maxBytes / (1024 * 1024));
        return std::nullopt;
    }
    std::optional<QString> text = decodeText(bytes);
    if (!text) {
        *errors << QStringLiteral("文件不是文本文件（含有二进制内容），未读取");
        return std::nullopt;
    }
    if (separators == FullWidthSeparators::Everywhere || firstLineSeparatesFullWidth(*text)) {
        text->replace(QChar(0xFF0C), QLatin1Char(','));  // ，
        text->replace(QChar(0xFF1B), QLatin1Char(';'));  // ；
    }
    return text->toUtf8();
}

void appendCsvField(QByteArray& bytes, std::string_view text)
{
    if (text.find_first_of(",;\t\"\r\n") == std::string_view::npos) {
        bytes.append(text.data(), qsizetype(text.size()));
        return;
    }
    bytes += '"';
    for (char c : text) {
        if (c == '"')
            bytes += '"';
        bytes += c;
    }
    bytes += '"';
}

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view s, bool tabIsBlank)
{
    auto blank = [tabIsBlank](char c) { return c == ' ' || (tabIsBlank && c == '\t'); };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

char separatorOf(std::string_view line)
{
    bool inQuotes = false;
    bool semicolon = false;
    for (char c : line) {
        if (c == '"')
            inQuotes = !inQuotes;
        else if (!inQuotes && c == '\t')
            return '\t';
        else if (!inQuotes && c == ';')
            semicolon = true;
    }
    return semicolon ? ';' : ',';
}

}  // namespace

bool CsvLineReader::next()
{
    while (pos_ < text_.size()) {
        const size_t end = text_.find_first_of("\r\n", pos_);
        const size_t lineEnd = end == std::string_view::npos ? text_.size() : end;
        const std::string_view line = text_.substr(pos_, lineEnd - pos_);
        pos_ = lineEnd;
        if (pos_ < text_.size()) {
            if (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n')
                ++pos_;
            ++pos_;
        }
        ++lineNumber_;
        bool blank = true;
        for (char c : line)
            if (!isBlank(c)) {
                blank = false;
                break;
            }
        if (blank)
            continue;
        line_ = line;
        split(line);
        return true;
    }
    return false;
}

void CsvLineReader::split(std::string_view line)
{
    fields_.clear();
    unquoted_.clear();
    quoteLeftOpen_ = false;
    const char separator = separatorOf(line);
    const bool tabIsBlank = separator != '\t';
    size_t k = 0;
    while (true) {
        while (k < line.size() && line[k] == ' ')
            ++k;
        if (k < line.size() && line[k] == '"') {
            // A quoted field, then whatever stands between it and the separator.
            std::string value;
            bool escaped = false;
            size_t start = ++k;
            while (true) {
                const size_t quote = line.find('"', k);
                if (quote == std::string_view::npos) {
                    quoteLeftOpen_ = true;
                    fields_.clear();
                    return;
                }
                if (quote + 1 < line.size() && line[quote + 1] == '"') {
                    value.append(line.substr(k, quote + 1 - k));
                    escaped = true;
                    k = quote + 2;
                    continue;
                }
                value.append(line.substr(k, quote - k));
                k = quote + 1;
                break;
            }
            const size_t sep = line.find(separator, k);
            const std::string_view rest =
                trimmed(line.substr(k, (sep == std::string_view::npos ? line.size() : sep) - k), tabIsBlank);
            if (!escaped && rest.empty()) {
                fields_.push_back(trimmed(line.substr(start, value.size()), tabIsBlank));
            } else {
                value.append(rest);
                unquoted_.push_back(std::move(value));
                fields_.push_back(trimmed(unquoted_.back(), tabIsBlank));
            }
            if (sep == std::string_view::npos)
                return;
            k = sep + 1;
        } else {
            const size_t sep = line.find(separator, k);
            const size_t end = sep == std::string_view::npos ? line.size() : sep;
            fields_.push_back(trimmed(line.substr(k, end - k), tabIsBlank));
            if (sep == std::string_view::npos)
                return;
            k = sep + 1;
        }
    }
}

bool CsvLineReader::hasNoDigit() const
{
    for (size_t k = 0; k < line_.size(); ++k) {
        const char c = line_[k];
        if (c >= '0' && c <= '9')
            return false;
        // Full-width digits U+FF10..U+FF19 are EF BC 90..99 in UTF-8.
        if (c == '\xEF' && k + 2 < line_.size() && line_[k + 1] == '\xBC' &&
            static_cast<unsigned char>(line_[k + 2]) >= 0x90 &&
            static_cast<unsigned char>(line_[k + 2]) <= 0x99)
            return false;
    }
    return true;
}

void CsvErrors::add(int line, const QString& what)
{
    if (list_.size() < kMaxListed)
        list_ << QStringLiteral("第 %1 行：%2").arg(line).arg(what);
    else
        ++more_;
}

QStringList CsvErrors::take()
{
    if (more_ > 0)
        list_ << QStringLiteral("……另有 %1 处错误未列出").arg(more_);
    more_ = 0;
    return std::move(list_);
}

}  // namespace talvenor
