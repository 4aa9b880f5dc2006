#pragma once

#include <QRectF>
#include <QString>

#include <initializer_list>
#include <optional>
#include <unordered_map>
#include <vector>

namespace talvenor {

// The room the drawing's labels and symbols take, so that a label goes only
// where it covers none of them: the symbols are entered first, then each
// label in the order of its importance at the first of its places that is
// free, or left out where none is.
class LabelSpace {
public:
    // Labels go only wholly inside `bounds` (the drawing's area).
    explicit LabelSpace(const QRectF& bounds) : bounds_(bounds) {}

    // Takes `box` whatever it overlaps (a symbol, a mark).
    void occupy(const QRectF& box);
    bool isFree(const QRectF& box) const;
    // The first of `places` that is free, taken for `text`; none when every
    // one overlaps.
    std::optional<QRectF> place(std::initializer_list<QRectF> places, const QString& text);

    // What the last drawing put where: the symbols and marks entered, and the
    // labels placed (for the tests, which check that none overlaps another).
    const std::vector<QRectF>& symbols() const { return symbols_; }
    const std::vector<QRectF>& labels() const { return labels_; }
    const std::vector<QString>& texts() const { return texts_; }  // of the labels, in order

private:
    void enter(const QRectF& box);

    QRectF bounds_;
    std::vector<QRectF> symbols_;
    std::vector<QRectF> labels_;
    std::vector<QString> texts_;
    // Every box by the columns of the drawing it spans, so that a place is
    // checked against its neighbours only (a long route seen whole has
    // thousands of marks).
    std::unordered_map<int, std::vector<QRectF>> columns_;
};

}  // namespace talvenor
