#pragma once

#include <QRectF>

#include <initializer_list>
#include <optional>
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
    // The first of `places` that is free, taken; none when every one overlaps.
    std::optional<QRectF> place(std::initializer_list<QRectF> places);

    // What the last drawing put where: the symbols and marks entered, and the
    // labels placed (for the tests, which check that none overlaps another).
    const std::vector<QRectF>& symbols() const { return symbols_; }
    const std::vector<QRectF>& labels() const { return labels_; }

private:
    QRectF bounds_;
    std::vector<QRectF> symbols_;
    std::vector<QRectF> labels_;
};

}  // namespace talvenor
