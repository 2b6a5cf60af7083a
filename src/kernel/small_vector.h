#pragma once
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

namespace orvanel {

/// Inline-or-heap vector: up to N elements live inside the object; the (N+1)-th element moves
/// everything into a heap std::vector (capacity 4 at least), which is then kept for the rest of
/// the vector's life. Layout: count, heap pointer (null while inline), N inline slots.
template <class T, std::size_t N>
class SmallVector {
public:
    SmallVector() noexcept = default;
    SmallVector(const SmallVector&) = delete;
    SmallVector& operator=(const SmallVector&) = delete;
    SmallVector(SmallVector&& o) noexcept { take(o); }
    SmallVector& operator=(SmallVector&& o) noexcept {
        if (this != &o) {
            clear();
            take(o);
        }
        return *this;
    }
    ~SmallVector() { clear(); }

    T* begin() noexcept { return heap_ ? heap_->data() : inline_ptr(); }
    const T* begin() const noexcept { return heap_ ? heap_->data() : inline_ptr(); }
    T* end() noexcept { return begin() + count_; }
    const T* end() const noexcept { return begin() + count_; }
    std::size_t size() const noexcept { return static_cast<std::size_t>(count_); }
    bool empty() const noexcept { return count_ == 0; }
    T& operator[](std::size_t i) noexcept { return begin()[i]; }
    const T& operator[](std::size_t i) const noexcept { return begin()[i]; }
    const T& front() const noexcept { return begin()[0]; }
    const T& back() const noexcept { return begin()[count_ - 1]; }

    /// Appends one element (moves inline elements to the heap when the inline slots are full).
    void push_back(T v) {
        if (heap_) {
            heap_->push_back(std::move(v));
        } else if (count_ < N) {
            new (inline_ptr() + count_) T(std::move(v));
        } else {
            auto* h = new std::vector<T>();
            h->reserve(N + 2 > 4 ? N + 2 : 4);
            for (std::size_t i = 0; i < N; ++i) h->push_back(std::move(inline_ptr()[i]));
            destroy_inline();
            h->push_back(std::move(v));
            heap_ = h;
        }
        ++count_;
    }

    /// Clears, then takes the source: more than N elements are adopted whole as the heap vector,
    /// fewer are appended one by one.
    void assign(std::vector<T>&& src) {
        clear();
        if (src.size() > N) {
            heap_ = new std::vector<T>(std::move(src));
            count_ = heap_->size();
        } else {
            for (auto& v : src) push_back(std::move(v));
            src.clear();
        }
    }

    /// Elements the heap vector has room for (N while inline).
    std::size_t capacity() const noexcept { return heap_ ? heap_->capacity() : N; }
    /// Gives back the heap vector's room when more than a quarter of its elements and more than
    /// 16 are spare (a list built with room to spare that is kept for long).
    void trim() {
        if (!heap_) return;
        const std::size_t spare = heap_->capacity() - heap_->size();
        if (spare > 16 && spare > heap_->size() / 4) heap_->shrink_to_fit();
    }

    /// Destroys every element and the heap vector; count becomes 0.
    void clear() noexcept {
        if (heap_) {
            delete heap_;
            heap_ = nullptr;
        } else {
            destroy_inline();
        }
        count_ = 0;
    }

private:
    T* inline_ptr() noexcept { return std::launder(reinterpret_cast<T*>(storage_)); }
    const T* inline_ptr() const noexcept { return std::launder(reinterpret_cast<const T*>(storage_)); }
    void destroy_inline() noexcept {
        if (!heap_)
            for (std::uint64_t i = 0; i < count_; ++i) inline_ptr()[i].~T();
    }
    void take(SmallVector& o) noexcept {
        count_ = o.count_;
        heap_ = o.heap_;
        if (!heap_)
            for (std::uint64_t i = 0; i < count_; ++i) {
                new (inline_ptr() + i) T(std::move(o.inline_ptr()[i]));
                o.inline_ptr()[i].~T();
            }
        o.heap_ = nullptr;
        o.count_ = 0;
    }

    std::uint64_t count_ = 0;
    std::vector<T>* heap_ = nullptr;
    alignas(T) unsigned char storage_[N * sizeof(T)];
};

}  // namespace orvanel
