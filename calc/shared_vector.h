#pragma once

#include <memory>
#include <vector>

namespace talvenor {

// A vector that never changes once made, shared by every copy: a job, its
// snapshot for a background task and the solution built from it hold the
// same points without copying them. Reads like a const std::vector; a change
// is a new vector assigned whole.
template <class T>
class SharedVector {
public:
    SharedVector() : items_(none()) {}
    SharedVector(std::vector<T> items) : items_(std::make_shared<const std::vector<T>>(std::move(items))) {}

    SharedVector& operator=(std::initializer_list<T> items) { return *this = SharedVector(std::vector<T>(items)); }

    const std::vector<T>& vector() const { return *items_; }
    operator const std::vector<T>&() const { return *items_; }

    std::size_t size() const { return items_->size(); }
    bool empty() const { return items_->empty(); }
    const T& operator[](std::size_t k) const { return (*items_)[k]; }
    const T& front() const { return items_->front(); }
    const T& back() const { return items_->back(); }
    auto begin() const { return items_->begin(); }
    auto end() const { return items_->end(); }

    // Whether both are the very same vector (so equal without looking).
    bool sameAs(const SharedVector& other) const { return items_ == other.items_; }
    friend bool operator==(const SharedVector& a, const SharedVector& b)
    {
        return a.sameAs(b) || *a.items_ == *b.items_;
    }

private:
    static const std::shared_ptr<const std::vector<T>>& none()
    {
        static const auto none = std::make_shared<const std::vector<T>>();
        return none;
    }
    std::shared_ptr<const std::vector<T>> items_;
};

}  // namespace talvenor
