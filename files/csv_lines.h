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

#include "files/problem_list.h"

namespace talvenor {

// Where full-width commas and semicolons, typed with a Chinese input method,
// separate fields.
enum class FullWidthSeparators {
    Everywhere,       // files of numbers, where they can be nothing else
    OnlyInsteadOfAscii,  // files with texts, where they are punctuation unless
                         // the first line separates with them and with no ASCII one
    InLinesWithoutAscii,  // files of numbers with a text column: separators in a
                          // line with no ASCII separator, punctuation elsewhere
};

// The text of a delimited file as UTF-8 bytes, or nothing (with the reason
// in `errors`) for a file over `maxBytes` or one that is not text. Full-width
// commas and semicolons that separate fields become ASCII ones.
std::optional<QByteArray> csvTextAsUtf8(QByteArrayView bytes, qint64 maxBytes, QStringList* errors,
                                        FullWidthSeparators separators = FullWidthSeparators::Everywhere);

// Appends a field to a CSV line: as it is, or in double quotes (with "" for
// a quote) when it holds a separator, a quote or a line break; CsvLineReader
// takes a line's separator from what stands outside quotes.
void appendCsvField(QByteArray& bytes, std::string_view text, bool alwaysQuoted = false);

// Walks the non-blank records of UTF-8 text and splits each into fields. A
// record is a line, or several where a field in double quotes holds line
// breaks (as spreadsheets write a cell of several lines); a quote opens a
// quoted field only at the field's start. A record's separator is a tab if
// it has one outside quotes (a paste from a spreadsheet), else a semicolon
// if it has one, else a comma. Blanks around fields are dropped; a field in
// double quotes may hold separators, line breaks and "" for a quote. Lines
// end at LF, CR LF or CR and are numbered from 1; a record goes by the
// number of its first line. A quote left open to the end of the text makes
// its own line a record whose quote is left open, and the lines after it
// are read as they are.
class CsvLineReader {
public:
    explicit CsvLineReader(QByteArrayView utf8) : text_(utf8.data(), size_t(utf8.size())) {}

    // Moves to the next non-blank record; false at the end of the text.
    bool next();
    int lineNumber() const { return lineNumber_; }  // the current record's first line
    // The fields of the current record; empty when it has a quote left open.
    const std::vector<std::string_view>& fields() const { return fields_; }
    bool quoteLeftOpen() const { return quoteLeftOpen_; }
    // Whether field k of the current line stood in double quotes.
    bool quoted(size_t k) const { return k < quoted_.size() && quoted_[k]; }
    // Whether the current line has no digit at all (ASCII or full-width),
    // which tells a header row from a data row.
    bool hasNoDigit() const;
    // Whether every field of the current line is empty (",,," as a
    // spreadsheet saves an empty row).
    bool allFieldsEmpty() const;

private:
    void split(std::string_view line);

    std::string_view text_;
    size_t pos_ = 0;
    int lineNumber_ = 0;
    int nextLine_ = 1;  // the line the next record starts on
    std::string_view line_;
    std::vector<std::string_view> fields_;
    std::vector<bool> quoted_;
    std::deque<std::string> unquoted_;  // quoted fields that had to be rewritten
    bool quoteLeftOpen_ = false;
};

// Collects line errors up to kMaxListedProblems (calc/limits.h), so a huge
// file of garbage cannot make a list that outgrows the file; then one line
// says how many more there were.
class CsvErrors {
public:
    void add(int line, const QString& what);
    void addWhole(const QString& what) { list_.add(what); }
    bool empty() const { return list_.empty(); }
    QStringList take() { return list_.take(); }

private:
    ProblemList list_;
};

}  // namespace talvenor
