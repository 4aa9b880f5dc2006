#include "files/csv_lines.h"

#include <algorithm>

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

bool isAsciiSeparator(QChar c) { return c == QLatin1Char(',') || c == QLatin1Char(';') || c == QLatin1Char('\t'); }

// Full-width commas and semicolons become ASCII ones in the lines that have
// no ASCII separator.
void separateLinesWithoutAscii(QString& text)
{
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        bool ascii = false;
        while (end < text.size() && text[end] != QLatin1Char('\n') && text[end] != QLatin1Char('\r')) {
            ascii = ascii || isAsciiSeparator(text[end]);
            ++end;
        }
        if (!ascii) {
            for (qsizetype k = start; k < end; ++k) {
                if (text[k] == QChar(0xFF0C))
                    text[k] = QLatin1Char(',');
                else if (text[k] == QChar(0xFF1B))
                    text[k] = QLatin1Char(';');
            }
        }
        start = end + 1;
    }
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
    if (separators == FullWidthSeparators::InLinesWithoutAscii) {
        separateLinesWithoutAscii(*text);
    } else if (separators == FullWidthSeparators::Everywhere || firstLineSeparatesFullWidth(*text)) {
        text->replace(QChar(0xFF0C), QLatin1Char(','));  // ，
        text->replace(QChar(0xFF1B), QLatin1Char(';'));  // ；
    }
    return text->toUtf8();
}

void appendCsvField(QByteArray& bytes, std::string_view text, bool alwaysQuoted)
{
    if (!alwaysQuoted && text.find_first_of(",;\t\"\r\n") == std::string_view::npos) {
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

// Where the record that starts at `pos` ends: at the first line break
// outside quotes. A quote opens a quoted field only where a field starts
// (after blanks at the line's start or after a separator of any kind), as
// spreadsheets write them, so that 12" in a field is a character; within
// quotes "" is a quote and line breaks belong to the field. Nothing when a
// quote is left open to the end of the text.
std::optional<size_t> recordEnd(std::string_view text, size_t pos)
{
    bool inQuotes = false;
    bool fieldStart = true;
    for (size_t k = pos; k < text.size(); ++k) {
        const char c = text[k];
        if (inQuotes) {
            if (c == '"') {
                if (k + 1 < text.size() && text[k + 1] == '"')
                    ++k;
                else
                    inQuotes = false;
            }
            continue;
        }
        if (c == '\r' || c == '\n')
            return k;
        if (c == '"' && fieldStart) {
            inQuotes = true;
            fieldStart = false;
        } else if (c == ',' || c == ';' || c == '\t') {
            fieldStart = true;
        } else if (c != ' ') {
            fieldStart = false;
        }
    }
    if (inQuotes)
        return std::nullopt;
    return text.size();
}

// The line breaks in a text, CR LF as one.
int lineBreaks(std::string_view text)
{
    int breaks = 0;
    for (size_t k = 0; k < text.size(); ++k) {
        if (text[k] == '\n' || (text[k] == '\r' && (k + 1 == text.size() || text[k + 1] != '\n')))
            ++breaks;
    }
    return breaks;
}

}  // namespace

bool CsvLineReader::next()
{
    while (pos_ < text_.size()) {
        // A record of several lines when a quoted field holds line breaks; a
        // quote left open to the end of the text leaves its own line alone,
        // so that one message names it and the lines after it are read.
        const size_t end = recordEnd(text_, pos_).value_or(std::min(text_.find_first_of("\r\n", pos_), text_.size()));
        const std::string_view record = text_.substr(pos_, end - pos_);
        lineNumber_ = nextLine_;
        nextLine_ += 1 + lineBreaks(record);
        pos_ = end;
        if (pos_ < text_.size()) {
            if (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n')
                ++pos_;
            ++pos_;
        }
        if (std::all_of(record.begin(), record.end(), isBlank))
            continue;
        line_ = record;
        split(record);
        return true;
    }
    return false;
}

void CsvLineReader::split(std::string_view line)
{
    fields_.clear();
    quoted_.clear();
    unquoted_.clear();
    quoteLeftOpen_ = false;
    const char separator = separatorOf(line);
    const bool tabIsBlank = separator != '\t';
    size_t k = 0;
    while (true) {
        while (k < line.size() && (line[k] == ' ' || (tabIsBlank && line[k] == '\t')))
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
                quoted_.push_back(true);
            } else {
                value.append(rest);
                unquoted_.push_back(std::move(value));
                fields_.push_back(trimmed(unquoted_.back(), tabIsBlank));
                quoted_.push_back(true);
            }
            if (sep == std::string_view::npos)
                return;
            k = sep + 1;
        } else {
            const size_t sep = line.find(separator, k);
            const size_t end = sep == std::string_view::npos ? line.size() : sep;
            fields_.push_back(trimmed(line.substr(k, end - k), tabIsBlank));
            quoted_.push_back(false);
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

bool CsvLineReader::allFieldsEmpty() const
{
    return !quoteLeftOpen_ && std::all_of(fields_.begin(), fields_.end(), [](std::string_view f) { return f.empty(); });
}

void CsvErrors::add(int line, const QString& what)
{
    if (list_.full())
        list_.add(QString());  // counted, never formatted
    else
        list_.add(QStringLiteral("第 %1 行：%2").arg(line).arg(what));
}

}  // namespace talvenor
