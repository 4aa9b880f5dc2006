#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

namespace talvenor {

// The rows of a long table that never change once made, kept in chunks that
// copies share: a table with a stretch replaced (a drag moves a point, and
// the station rows about it change) shares every chunk the stretch does not
// touch with the table it came from, so the change costs the stretch, not
// the table. Reads like a const random-access sequence.
template <class T>
class ChunkedRows {
public:
    static constexpr std::size_t kChunkRows = 4096;

    ChunkedRows() = default;
    explicit ChunkedRows(std::vector<T> rows)
    {
        if (rows.size() <= kChunkRows) {
            add(std::move(rows));
            return;
        }
        for (std::size_t from = 0; from < rows.size(); from += kChunkRows) {
            const std::size_t to = std::min(rows.size(), from + kChunkRows);
            add(std::vector<T>(std::make_move_iterator(rows.begin() + std::ptrdiff_t(from)),
                               std::make_move_iterator(rows.begin() + std::ptrdiff_t(to))));
        }
    }

    std::size_t size() const { return starts_.empty() ? 0 : starts_.back(); }
    bool empty() const { return size() == 0; }
    const T& operator[](std::size_t k) const
    {
        const std::size_t c = chunkOf(k);
        return (*chunks_[c])[k - starts_[c]];
    }
    const T& front() const { return (*this)[0]; }
    const T& back() const { return (*this)[size() - 1]; }

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;
        const_iterator() = default;
        const_iterator(const ChunkedRows* rows, std::size_t k) : rows_(rows), k_(k) {}
        reference operator*() const { return (*rows_)[k_]; }
        pointer operator->() const { return &(*rows_)[k_]; }
        reference operator[](difference_type n) const { return (*rows_)[std::size_t(difference_type(k_) + n)]; }
        const_iterator& operator++() { ++k_; return *this; }
        const_iterator operator++(int) { auto old = *this; ++k_; return old; }
        const_iterator& operator--() { --k_; return *this; }
        const_iterator operator--(int) { auto old = *this; --k_; return old; }
        const_iterator& operator+=(difference_type n) { k_ = std::size_t(difference_type(k_) + n); return *this; }
        const_iterator& operator-=(difference_type n) { k_ = std::size_t(difference_type(k_) - n); return *this; }
        friend const_iterator operator+(const_iterator i, difference_type n) { return i += n; }
        friend const_iterator operator+(difference_type n, const_iterator i) { return i += n; }
        friend const_iterator operator-(const_iterator i, difference_type n) { return i -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b)
        {
            return difference_type(a.k_) - difference_type(b.k_);
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.k_ == b.k_; }
        friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.k_ <=> b.k_; }
        std::size_t index() const { return k_; }

    private:
        const ChunkedRows* rows_ = nullptr;
        std::size_t k_ = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    // Rows [first, first + removed) give way to `inserted`; the chunks
    // before and after them are shared, not copied.
    ChunkedRows spliced(std::size_t first, std::size_t removed, std::vector<T> inserted) const
    {
        if (chunks_.empty())
            return ChunkedRows(std::move(inserted));
        const std::size_t last = first + removed;  // one past
        const std::size_t firstChunk = first < size() ? chunkOf(first) : chunks_.size() - 1;
        const std::size_t lastChunk = last == 0 ? 0 : chunkOf(std::min(last, size()) - 1);
        // The rows of the touched chunks before and after the stretch, with it.
        std::vector<T> middle;
        const auto& head = *chunks_[firstChunk];
        middle.insert(middle.end(), head.begin(), head.begin() + std::ptrdiff_t(first - starts_[firstChunk]));
        middle.insert(middle.end(), std::make_move_iterator(inserted.begin()), std::make_move_iterator(inserted.end()));
        const std::size_t tailChunk = std::max(lastChunk, firstChunk);
        const auto& tail = *chunks_[tailChunk];
        const std::size_t tailFrom = std::max(last, starts_[tailChunk]) - starts_[tailChunk];
        if (tailFrom < tail.size())
            middle.insert(middle.end(), tail.begin() + std::ptrdiff_t(tailFrom), tail.end());

        ChunkedRows result;
        for (std::size_t c = 0; c < firstChunk; ++c)
            result.share(chunks_[c]);
        for (std::size_t from = 0; from < middle.size(); from += kChunkRows) {
            const std::size_t to = std::min(middle.size(), from + kChunkRows);
            result.add(std::vector<T>(std::make_move_iterator(middle.begin() + std::ptrdiff_t(from)),
                                      std::make_move_iterator(middle.begin() + std::ptrdiff_t(to))));
        }
        for (std::size_t c = tailChunk + 1; c < chunks_.size(); ++c)
            result.share(chunks_[c]);
        return result;
    }

    friend bool operator==(const ChunkedRows& a, const ChunkedRows& b)
    {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }

    // The rows [from, to) as one vector (for an export or a stretch to work on).
    std::vector<T> vector(std::size_t from = 0, std::size_t to = std::size_t(-1)) const
    {
        to = std::min(to, size());
        std::vector<T> rows;
        rows.reserve(to > from ? to - from : 0);
        for (std::size_t k = from; k < to; ++k)
            rows.push_back((*this)[k]);
        return rows;
    }

private:
    std::size_t chunkOf(std::size_t k) const
    {
        return std::size_t(std::upper_bound(starts_.begin() + 1, starts_.end(), k) - (starts_.begin() + 1));
    }
    void add(std::vector<T> rows)
    {
        if (!rows.empty())
            share(std::make_shared<const std::vector<T>>(std::move(rows)));
    }
    void share(std::shared_ptr<const std::vector<T>> chunk)
    {
        if (starts_.empty())
            starts_.push_back(0);
        starts_.push_back(starts_.back() + chunk->size());
        chunks_.push_back(std::move(chunk));
    }

    std::vector<std::shared_ptr<const std::vector<T>>> chunks_;
    std::vector<std::size_t> starts_;  // chunk k holds rows [starts_[k], starts_[k + 1])
};

}  // namespace talvenor
