// TOwnedList: an ordered list that owns its objects, keeps their addresses stable, and
// tells a listener about every object before it is freed (so that lists holding plain
// references to those objects can drop them).
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <vector>

template <class T> class TOwnedList {
  public:
    // Called with the objects about to be freed, in list order, while they still exist.
    using RemovalHook = std::function<void(const std::vector<const T*>&)>;

    // One entry of the walk over the list: the object's address, read like an owning pointer
    // (->, *, get()) without owning anything.
    class TEntry {
      public:
        T* get() const { return FPtr; }
        T* operator->() const { return FPtr; }
        T& operator*() const { return *FPtr; }
        explicit operator bool() const { return FPtr != nullptr; }

      private:
        friend class TOwnedList;
        explicit TEntry(T* ptr) : FPtr(ptr) {}
        T* FPtr;
    };

    TOwnedList() = default;
    TOwnedList(const TOwnedList&) = delete;
    TOwnedList& operator=(const TOwnedList&) = delete;
    // No notice: whoever holds references goes down with the owner.
    ~TOwnedList() { FreeRange(0); }

    int Count() const { return static_cast<int>(FItems.size()); }
    bool IsEmpty() const { return FItems.empty(); }

    // The object at index; throws std::out_of_range for a bad index, like the list class it replaces.
    T* operator[](int index) const { return FItems[CheckedIndex(index)].get(); }
    T* Items(int index) const { return (*this)[index]; }
    T* First() const { return FItems.empty() ? nullptr : FItems.front().get(); }
    T* Last() const { return FItems.empty() ? nullptr : FItems.back().get(); }
    int IndexOf(const T* item) const {
        const auto it =
            std::find_if(FItems.begin(), FItems.end(), [item](const TEntry& e) { return e.get() == item; });
        return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
    }

    // Appends and returns the object, now owned by the list.
    T* Add(std::unique_ptr<T> item) {
        FItems.push_back(TEntry(item.get()));
        ++FSingles;
        return item.release();
    }
    // Appends the objects in order. They share one block of memory, freed with the last of them
    // that leaves the list: a list read from a file holds hundreds of thousands of points, and an
    // allocation (or an owning pointer) for each made reading and freeing it many times slower
    // than reading the file.
    void AddAll(std::vector<T> items) {
        static_assert(std::is_trivially_destructible_v<T>,
                      "objects of a block are destroyed with the block, not when they leave the list");
        if (items.empty()) return;
        // Room first: once the block is in the table, nothing below may throw.
        ReserveItems(items.size());
        FBlocks.reserve(FBlocks.size() + 1);
        auto block = std::make_unique<TBlock>(TBlock{std::move(items), 0});
        block->Live = block->Items.size();
        TBlock* added = block.get();
        FBlocks.insert(std::upper_bound(FBlocks.begin(), FBlocks.end(), added->Items.data(), BlockBefore),
                       std::move(block));
        for (T& item : added->Items)
            FItems.push_back(TEntry(&item));
    }
    T* Add(T value) { return Add(std::make_unique<T>(std::move(value))); }
    // Appends Other's objects in order; Other is left empty, without notice (nothing is freed).
    void TakeAll(TOwnedList& Other) {
        if (&Other == this) return;
        // Room first: the objects and their blocks change owner together or not at all.
        ReserveItems(Other.FItems.size());
        FBlocks.reserve(FBlocks.size() + Other.FBlocks.size());
        FItems.insert(FItems.end(), Other.FItems.begin(), Other.FItems.end());
        for (auto& block : Other.FBlocks) {
            const auto at =
                std::upper_bound(FBlocks.begin(), FBlocks.end(), block->Items.data(), BlockBefore);
            FBlocks.insert(at, std::move(block));
        }
        FSingles += Other.FSingles;
        Other.FItems.clear();
        Other.FBlocks.clear();
        Other.FSingles = 0;
        Other.FLastFreed = nullptr;
    }
    // Appends a copy of each of Other's objects, in order.
    void AddCopiesOf(const TOwnedList& Other) {
        if constexpr (std::is_trivially_destructible_v<T>) {
            std::vector<T> copies;
            copies.reserve(Other.FItems.size());
            for (const TEntry& item : Other.FItems)
                copies.push_back(*item);
            AddAll(std::move(copies));
        } else {
            ReserveItems(Other.FItems.size());
            for (const TEntry& item : Other.FItems)
                Add(std::make_unique<T>(*item));
        }
    }
    T* Insert(int index, std::unique_ptr<T> item) {
        const size_t at = static_cast<size_t>(std::clamp(index, 0, Count()));
        FItems.insert(FItems.begin() + static_cast<std::ptrdiff_t>(at), TEntry(item.get()));
        ++FSingles;
        return item.release();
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
        T* item = FItems[at].get();
        Notify({item});
        FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(at));
        Free(item);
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
        FreeRange(at);
    }
    void Clear() { DeleteFrom(0); }

    // Walks the objects in order.
    auto begin() const { return FItems.cbegin(); }
    auto end() const { return FItems.cend(); }

    void SetRemovalHook(RemovalHook hook) { FOnRemove = std::move(hook); }

  private:
    // The objects added together by AddAll, and how many of them are still in the list. A list
    // is changed by one thread at a time, so the count needs no lock.
    struct TBlock {
        std::vector<T> Items;
        size_t Live;
    };
    using TBlockPtr = std::unique_ptr<TBlock>;

    static bool BlockBefore(const T* item, const TBlockPtr& block) {
        return std::less<const T*>()(item, block->Items.data());
    }

    // Room for More entries; a list that grows by many small steps still grows by doubling.
    void ReserveItems(size_t More) {
        const size_t need = FItems.size() + More;
        if (need > FItems.capacity()) FItems.reserve(std::max(need, 2 * FItems.capacity()));
    }
    size_t CheckedIndex(int index) const {
        if (index < 0 || index >= Count()) throw std::out_of_range("list index out of bounds");
        return static_cast<size_t>(index);
    }
    void Notify(const std::vector<const T*>& gone) {
        if (FOnRemove && !gone.empty()) FOnRemove(gone);
    }

    // The index in FBlocks of the block holding item, or FBlocks.size() for an object of its own.
    size_t BlockOf(const T* item) const {
        const auto after = std::upper_bound(FBlocks.begin(), FBlocks.end(), item, BlockBefore);
        if (after == FBlocks.begin()) return FBlocks.size();
        const TBlock& block = **(after - 1);
        const T* begin = block.Items.data();
        if (std::less<const T*>()(item, begin + block.Items.size()))
            return static_cast<size_t>(after - 1 - FBlocks.begin());
        return FBlocks.size();
    }
    // Frees one object that has already left FItems: its block goes with the last of its objects.
    void Free(T* item) {
        TBlock* last = FLastFreed;
        if (last && !std::less<const T*>()(item, last->Items.data()) &&
            std::less<const T*>()(item, last->Items.data() + last->Items.size())) {
            if (--last->Live == 0) DropBlock(BlockOf(item));
            return;
        }
        const size_t b = BlockOf(item);
        if (b == FBlocks.size()) {
            --FSingles;
            delete item;
            return;
        }
        FLastFreed = FBlocks[b].get();
        if (--FBlocks[b]->Live == 0) DropBlock(b);
    }
    void DropBlock(size_t b) {
        if (FBlocks[b].get() == FLastFreed) FLastFreed = nullptr;
        FBlocks.erase(FBlocks.begin() + static_cast<std::ptrdiff_t>(b));
    }
    // Frees the objects from index at to the end and takes them out of FItems.
    void FreeRange(size_t at) {
        if (at == 0 && FSingles == 0) {
            // Only blocks: they go whole, without a look at each of their objects.
            FBlocks.clear();
            FLastFreed = nullptr;
        } else {
            for (size_t i = at; i < FItems.size(); ++i)
                Free(FItems[i].get());
        }
        FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(at), FItems.end());
    }

    std::vector<TEntry> FItems;
    // The blocks of AddAll, ordered by address, so that an object is told from its address.
    std::vector<TBlockPtr> FBlocks;
    // How many objects in FItems were allocated on their own.
    size_t FSingles = 0;
    // The block of the last object freed: objects of one block tend to leave together.
    TBlock* FLastFreed = nullptr;
    RemovalHook FOnRemove;
};
