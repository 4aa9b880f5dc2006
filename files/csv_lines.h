#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talvenor {

// Where full-width commas and semicolons, typed with a Chinese input method,
// separate fields.
enum class FullWidthSeparators {
    Everywhere,       // files of numbers, where they can be nothing else
    OnlyInsteadOfAscii,  // files with texts, where they are punctuation unless
                         // the first line separates with them and with no ASCII one
};

// The text of a delimited file as UTF-8 bytes, or nothing (with the reason
// in `errors`) for a file over `maxBytes` or one that is not text. Full-width
// commas and semicolons that separate fields become ASCII ones.
std::optional<QByteArray> csvTextAsUtf8(QByteArrayView bytes, qint64 maxBytes, QStringList* errors,
                                        FullWidthSeparators separators = FullWidthSeparators::Everywhere);

// Appends a field to a CSV line: as it is, or in double quotes (with "" for
// a quote) when it holds a separator, a quote or a line break; CsvLineReader
// takes a line's separator from what stands outside quotes.
void appendCsvField(QByteArray& bytes, std::string_view text);

// Walks the non-blank lines of UTF-8 text and splits each into fields. A
// line's separator is a tab if it has one outside quotes (a paste from a
// spreadsheet), else a semicolon if it has one, else a comma. Blanks around
// fields are dropped; a field in double quotes may hold separators and ""
// for a quote. Lines end at LF, CR LF or CR and are numbered from 1.
class CsvLineReader {
public:
    explicit CsvLineReader(QByteArrayView utf8) : text_(utf8.data(), size_t(utf8.size())) {}

    // Moves to the next non-blank line; false at the end of the text.
    bool next();
    int lineNumber() const { return lineNumber_; }
    // The fields of the current line; empty when it has a quote left open.
    const std::vector<std::string_view>& fields() const { return fields_; }
    bool quoteLeftOpen() const { return quoteLeftOpen_; }
    // Whether the current line has no digit at all (ASCII or full-width),
    // which tells a header row from a data row.
    bool hasNoDigit() const;

private:
    void split(std::string_view line);

    std::string_view text_;
    size_t pos_ = 0;
    int lineNumber_ = 0;
    std::string_view line_;
    std::vector<std::string_view> fields_;
    std::deque<std::string> unquoted_;  // quoted fields that had to be rewritten
    bool quoteLeftOpen_ = false;
};

// Collects line errors up to a bound, so a huge file of garbage cannot make
// a list that outgrows the file; then one line says how many more there were.
class CsvErrors {
public:
    void add(int line, const QString& what);
    void addWhole(const QString& what) { list_ << what; }
    bool empty() const { return list_.isEmpty() && more_ == 0; }
    QStringList take();

private:
    static constexpr int kMaxListed = 100;
    QStringList list_;
    int more_ = 0;
};

}  // namespace talvenor
