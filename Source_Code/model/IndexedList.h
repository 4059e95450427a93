#pragma once

#include <climits>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

// What a read of an indexed list gives: the list's count (for an index below 1), an element
// (1 to N, or N + 1 for the spare), or nothing (above N + 1).
//
// Where a number is wanted, count() reads an element or nothing as 0; where an element is
// wanted, get() is null for a count or nothing.
template <class T>
class Indexed {
public:
    // Nothing.
    Indexed() = default;
    static Indexed ofCount(int n) {
        Indexed v;
        v.kind_ = Kind::Count;
        v.count_ = n;
        return v;
    }
    static Indexed ofElement(std::shared_ptr<T> element) {
        Indexed v;
        v.kind_ = Kind::Element;
        v.element_ = std::move(element);
        return v;
    }

    bool isEmpty() const { return kind_ == Kind::Empty; }
    bool isCount() const { return kind_ == Kind::Count; }
    bool isElement() const { return kind_ == Kind::Element; }

    // The count; 0 when this is an element or nothing.
    int count() const { return count_; }
    // The element; null when this is a count or nothing.
    const std::shared_ptr<T>& get() const { return element_; }
    // Only for an element.
    T* operator->() const { return element_.get(); }
    T& operator*() const { return *element_; }
    explicit operator bool() const { return isElement(); }

private:
    enum class Kind { Empty, Count, Element };
    Kind kind_ = Kind::Empty;
    int count_ = 0;
    std::shared_ptr<T> element_;
};

// The model's list of locations, galleries or photos: elements 1 to N and one spare element on
// top (index N + 1) that a caller may fill before appending it. Elements are never removed;
// deleted ones keep their place and are counted.
//
// Slots are stored in a zero-based array of N + 1 slots (slot N the spare) and get a new
// element from the factory when first touched, which then stays there. Elements are shared:
// a caller that holds one keeps it alive after the list lets it go.
template <class T>
class IndexedList {
public:
    using Factory = std::function<std::shared_ptr<T>()>;

    explicit IndexedList(Factory factory)
        : factory_(std::move(factory))
        , slots_(1) {}

    // N, deleted elements included, the spare not.
    int Count() const { return static_cast<int>(slots_.size()) - 1; }

    // lIndex below 1: the count; 1 to N: that element; N + 1: the spare; above: nothing.
    Indexed<T> at(int lIndex) {
        if (lIndex < 1)
            return Indexed<T>::ofCount(Count());
        if (lIndex > Count() + 1)
            return {};
        return Indexed<T>::ofElement(slot(lIndex - 1));
    }

    // Element lIndex (1 to N + 1), made when first touched.
    const std::shared_ptr<T>& element(int lIndex) { return slot(lIndex - 1); }

    // Turns the spare into element N + 1 (with whatever it was given) and puts a new spare on
    // top. Returns N + 1, or -1 with the list unchanged when it cannot grow.
    int append() {
        if (Count() >= INT_MAX - 2)
            return -1;
        try {
            slots_.emplace_back();
        } catch (const std::bad_alloc&) {
            return -1;
        } catch (const std::length_error&) {
            return -1;
        }
        return Count();
    }

    // Replaces the list by n fresh elements and a spare; n below 0 counts as 0.
    void reset(int n) {
        std::vector<std::shared_ptr<T>> fresh(static_cast<size_t>(n > 0 ? n : 0) + 1);
        slots_.swap(fresh);
    }

    // Replaces the list by these slots (elements, then the spare); an empty vector gives an
    // empty list. Null slots are filled when touched.
    void assign(std::vector<std::shared_ptr<T>> slots) {
        if (slots.empty())
            slots.emplace_back();
        slots_ = std::move(slots);
    }

    // Every slot, the spare included, each made when missing.
    const std::vector<std::shared_ptr<T>>& slots() {
        for (size_t i = 0; i < slots_.size(); ++i)
            slot(static_cast<int>(i));
        return slots_;
    }

private:
    const std::shared_ptr<T>& slot(int i) {
        std::shared_ptr<T>& s = slots_[static_cast<size_t>(i)];
        if (!s)
            s = factory_();
        return s;
    }

    Factory factory_;
    std::vector<std::shared_ptr<T>> slots_;
};
