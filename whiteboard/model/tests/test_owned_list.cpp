// The owning list behind every event list: objects added one by one and in blocks, taken over
// by another list, copied, moved and freed; each object freed once, after its notice, and the
// others left where they were. (Run under the sanitizers, a block freed too early or never
// shows as a read of freed memory or a leak.)
#include "whiteboard/model/event_types.h"
#include "whiteboard/model/owned_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// An object that counts the live ones, to see each one added on its own freed exactly once.
struct TCounted {
    static inline int Live = 0;
    int Id = 0;
    explicit TCounted(int id) : Id(id) { ++Live; }
    TCounted(const TCounted& o) : Id(o.Id) { ++Live; }
    ~TCounted() { --Live; }
};

std::vector<TFreePenPoints> Block(int First, int Count) {
    std::vector<TFreePenPoints> b(static_cast<size_t>(Count));
    for (int i = 0; i < Count; ++i)
        b[size_t(i)].EventID = uint16_t(First + i);
    return b;
}

std::vector<int> Ids(const TOwnedList<TFreePenPoints>& L) {
    std::vector<int> out;
    for (const auto& p : L)
        out.push_back(p->EventID);
    return out;
}

// Every object the list holds, read through its address: a freed one is read after free.
int SumOfIds(const TOwnedList<TFreePenPoints>& L) {
    int sum = 0;
    for (int i = 0; i < L.Count(); ++i)
        sum += L[i]->EventID;
    return sum;
}

} // namespace

// Two lists with blocks and single points each become one; the points then leave in every way
// (one by one from either block, the tail, the rest), and the listener hears of each while it
// still exists; the points that stay keep their addresses and values.
TEST(OwnedList, BlocksTakenOverAndFreedInEveryOrder) {
    struct Case {
        const char* name;
        std::function<void(TOwnedList<TFreePenPoints>&)> remove;
        std::vector<int> left;
    };
    // Built below: 900 | 100 101 102 | 950 | 200 201 202 203 (the second list's block and single).
    const std::vector<Case> cases = {
        {"each from the front",
         [](auto& L) {
             while (L.Count() > 1)
                 L.Delete(0);
         },
         {203}},
        {"each from the back",
         [](auto& L) {
             while (L.Count() > 1)
                 L.Delete(L.Count() - 1);
         },
         {900}},
        {"the tail", [](auto& L) { L.DeleteFrom(3); }, {900, 100, 101}},
        {"one of each block, then the tail",
         [](auto& L) {
             L.Delete(5); // 200
             L.Delete(2); // 101
             L.DeleteFrom(4);
         },
         {900, 100, 102, 950}},
        {"all", [](auto& L) { L.Clear(); }, {}},
        {"moved first",
         [](auto& L) {
             L.Move(8, 0);
             L.Move(1, 8);
             L.DeleteFrom(2);
         },
         {203, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TOwnedList<TFreePenPoints> L, other;
        TFreePenPoints single;
        single.EventID = 900;
        L.Add(single);
        L.AddAll(Block(100, 3));
        single.EventID = 950;
        other.Add(single);
        other.AddAll(Block(200, 4));
        L.TakeAll(other);
        L.TakeAll(L); // nothing to take
        EXPECT_TRUE(other.IsEmpty());
        ASSERT_EQ(Ids(L), (std::vector<int>{900, 100, 101, 102, 950, 200, 201, 202, 203}));

        std::vector<const TFreePenPoints*> before;
        for (const auto& p : L)
            before.push_back(p.get());
        std::vector<int> told;
        L.SetRemovalHook([&](const std::vector<const TFreePenPoints*>& gone) {
            for (const TFreePenPoints* p : gone)
                told.push_back(p->EventID); // still there to read
        });
        c.remove(L);
        EXPECT_EQ(Ids(L), c.left);
        EXPECT_EQ(int(told.size()) + L.Count(), 9) << "each point that left was told of once";
        for (const auto& p : L)
            EXPECT_NE(std::find(before.begin(), before.end(), p.get()), before.end());
        int sum = 0;
        for (int id : c.left)
            sum += id;
        EXPECT_EQ(SumOfIds(L), sum);

        // The emptied list takes new points and frees them like any other.
        other.AddAll(Block(300, 2));
        other.Add(single);
        other.Delete(0);
        EXPECT_EQ(Ids(other), (std::vector<int>{301, 950}));
    }
}

// Objects that are not blocks (a master's name is a string) are copied, freed with the list, at
// Clear and one at a time, each exactly once; copies of points are points of their own.
TEST(OwnedList, SinglesAreFreedOnceAndCopiesStandApart) {
    {
        TOwnedList<TCounted> L;
        for (int i = 0; i < 4; ++i)
            L.Add(std::make_unique<TCounted>(i));
        L.Insert(-3, std::make_unique<TCounted>(10)); // clamped to the front
        L.Insert(99, std::make_unique<TCounted>(11)); // and to the end
        EXPECT_EQ(L[0]->Id, 10);
        EXPECT_EQ(L.Last()->Id, 11);
        EXPECT_EQ(L.IndexOf(L[3]), 3);
        EXPECT_EQ(L.IndexOf(nullptr), -1);
        TOwnedList<TCounted> copy;
        copy.AddCopiesOf(L);
        EXPECT_EQ(TCounted::Live, 12);
        L.Delete(2);
        EXPECT_EQ(TCounted::Live, 11);
        TOwnedList<TCounted> taker;
        taker.TakeAll(L);
        EXPECT_EQ(TCounted::Live, 11) << "taking frees nothing";
        taker.DeleteFrom(3);
        EXPECT_EQ(TCounted::Live, 9);
        EXPECT_EQ(copy.Count(), 6);
        EXPECT_EQ(copy[5]->Id, 11);
    }
    EXPECT_EQ(TCounted::Live, 0) << "the rest go with their lists";

    TOwnedList<TFreePenPoints> points, copy;
    points.AddAll(Block(1, 3));
    copy.AddCopiesOf(points);
    points[1]->mP = TMyPoint{7, 7};
    points.Clear();
    EXPECT_EQ(Ids(copy), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(copy[1]->mP, (TMyPoint{}));
}

// A bad index throws and changes nothing: no object is freed and no one is told.
TEST(OwnedList, BadIndexesThrowAndLeaveTheListAsItWas) {
    TOwnedList<TFreePenPoints> L;
    L.AddAll(Block(1, 2));
    L.Add(TFreePenPoints{});
    int told = 0;
    L.SetRemovalHook([&](const std::vector<const TFreePenPoints*>&) { ++told; });
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"[-1]", [&] { (void)L[-1]; }},          {"[Count]", [&] { (void)L[3]; }},
        {"Items", [&] { (void)L.Items(7); }},    {"Delete(-1)", [&] { L.Delete(-1); }},
        {"Delete(Count)", [&] { L.Delete(3); }}, {"Move from", [&] { L.Move(3, 0); }},
        {"Move to", [&] { L.Move(0, -1); }},
    };
    for (const auto& [name, call] : calls)
        EXPECT_THROW(call(), std::out_of_range) << name;
    L.DeleteFrom(3); // past the end: nothing to free
    EXPECT_EQ(told, 0);
    EXPECT_EQ(Ids(L), (std::vector<int>{1, 2, 0}));
    TOwnedList<TFreePenPoints> empty;
    EXPECT_EQ(empty.First(), nullptr);
    EXPECT_EQ(empty.Last(), nullptr);
    EXPECT_THROW((void)empty[0], std::out_of_range);
}
