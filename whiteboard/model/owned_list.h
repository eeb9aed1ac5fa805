// TOwnedList: an ordered list that owns its objects, keeps their addresses stable, and
// tells a listener about every object before it is freed (so that lists holding plain
// references to those objects can drop them).
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <vector>

template <class T> class TOwnedList {
  public:
    // Called with the objects about to be freed, in list order, while they still exist.
    using RemovalHook = std::function<void(const std::vector<const T*>&)>;

    TOwnedList() = default;
    TOwnedList(const TOwnedList&) = delete;
    TOwnedList& operator=(const TOwnedList&) = delete;
    ~TOwnedList() { FItems.clear(); } // no notice: whoever holds references goes down with the owner

    int Count() const { return static_cast<int>(FItems.size()); }
    bool IsEmpty() const { return FItems.empty(); }

    // The object at index; throws std::out_of_range for a bad index, like the list class it replaces.
    T* operator[](int index) const { return FItems.at(CheckedIndex(index)).get(); }
    T* Items(int index) const { return (*this)[index]; }
    T* First() const { return FItems.empty() ? nullptr : FItems.front().get(); }
    T* Last() const { return FItems.empty() ? nullptr : FItems.back().get(); }
    int IndexOf(const T* item) const {
        for (size_t i = 0; i < FItems.size(); ++i)
            if (FItems[i].get() == item) return static_cast<int>(i);
        return -1;
    }

    // Appends and returns the object, now owned by the list.
    T* Add(std::unique_ptr<T> item) {
        FItems.push_back(TItem(item.release(), TDeleter{}));
        return FItems.back().get();
    }
    // Appends the objects in order. They share one block of memory, freed with the last of them
    // that leaves the list: a list read from a file holds hundreds of thousands of points, and an
    // allocation for each made reading and freeing it many times slower than reading the file.
    void AddAll(std::vector<T> items) {
        static_assert(std::is_trivially_destructible_v<T>,
                      "objects of a block are destroyed with the block, not when they leave the list");
        if (items.empty()) return;
        auto* block = new TBlock{std::move(items), 0};
        block->Live = block->Items.size();
        FItems.reserve(FItems.size() + block->Items.size());
        for (T& item : block->Items)
            FItems.push_back(TItem(&item, TDeleter{block}));
    }
    T* Add(T value) { return Add(std::make_unique<T>(std::move(value))); }
    // Appends Other's objects in order; Other is left empty, without notice (nothing is freed).
    void TakeAll(TOwnedList& Other) {
        if (&Other == this) return;
        FItems.insert(FItems.end(), std::make_move_iterator(Other.FItems.begin()),
                      std::make_move_iterator(Other.FItems.end()));
        Other.FItems.clear();
    }
    // Appends a copy of each of Other's objects, in order.
    void AddCopiesOf(const TOwnedList& Other) {
        if constexpr (std::is_trivially_destructible_v<T>) {
            std::vector<T> copies;
            copies.reserve(Other.FItems.size());
            for (const TItem& item : Other.FItems)
                copies.push_back(*item);
            AddAll(std::move(copies));
        } else {
            FItems.reserve(FItems.size() + Other.FItems.size());
            for (const TItem& item : Other.FItems)
                Add(std::make_unique<T>(*item));
        }
    }
    T* Insert(int index, std::unique_ptr<T> item) {
        const size_t at = static_cast<size_t>(std::clamp(index, 0, Count()));
        return FItems
            .insert(FItems.begin() + static_cast<std::ptrdiff_t>(at), TItem(item.release(), TDeleter{}))
            ->get();
    }

    // Takes the object at CurIndex out and puts it back at NewIndex.
    void Move(int CurIndex, int NewIndex) {
        const size_t from = CheckedIndex(CurIndex), to = CheckedIndex(NewIndex);
        if (from < to)
            std::rotate(FItems.begin() + from, FItems.begin() + from + 1, FItems.begin() + to + 1);
        else if (to < from)
            std::rotate(FItems.begin() + to, FItems.begin() + from, FItems.begin() + from + 1);
    }

    // Frees the object at index.
    void Delete(int index) {
        const size_t at = CheckedIndex(index);
        Notify({FItems[at].get()});
        FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(at));
    }
    // Frees the objects from index to the end.
    void DeleteFrom(int index) {
        const size_t at = static_cast<size_t>(std::clamp(index, 0, Count()));
        if (at == FItems.size()) return;
        if (FOnRemove) {
            std::vector<const T*> gone;
            gone.reserve(FItems.size() - at);
            for (size_t i = at; i < FItems.size(); ++i)
                gone.push_back(FItems[i].get());
            Notify(gone);
        }
        FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(at), FItems.end());
    }
    void Clear() { DeleteFrom(0); }

    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

    void SetRemovalHook(RemovalHook hook) { FOnRemove = std::move(hook); }

  private:
    // The objects added together by AddAll, and how many of them are still in the list. A list
    // is changed by one thread at a time, so the count needs no lock.
    struct TBlock {
        std::vector<T> Items;
        size_t Live;
    };
    struct TDeleter {
        TBlock* Block = nullptr; // null: an object of its own
        void operator()(T* item) const {
            if (!Block)
                delete item;
            else if (--Block->Live == 0)
                delete Block;
        }
    };
    using TItem = std::unique_ptr<T, TDeleter>;

    size_t CheckedIndex(int index) const {
        if (index < 0 || index >= Count()) throw std::out_of_range("list index out of bounds");
        return static_cast<size_t>(index);
    }
    void Notify(const std::vector<const T*>& gone) {
        if (FOnRemove && !gone.empty()) FOnRemove(gone);
    }

    std::vector<TItem> FItems;
    RemovalHook FOnRemove;
};
