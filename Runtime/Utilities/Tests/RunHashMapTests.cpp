#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Utilities/RunHashMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <vector>

namespace
{
struct IntKeyTraits
{
    static int EmptyKey() { return -1; }
    static int DeletedKey() { return -2; }
    static std::uint32_t RunBits(int key) { return static_cast<std::uint32_t>(key); }
};
typedef RunHashMap<int, int, IntKeyTraits> SmallMap;

template <class Map, class Reference>
void ExpectSameContents(const Map& map, const Reference& reference)
{
    typedef std::map<int, typename Reference::mapped_type> Ordered;
    ASSERT_EQ(reference.size(), map.size());
    Ordered seen;
    for (const typename Map::value_type& entry : map)
        EXPECT_TRUE(seen.insert(std::make_pair(entry.first, entry.second)).second) << "key " << entry.first << " twice";
    EXPECT_TRUE(seen == Ordered(reference.begin(), reference.end()));
}
} // namespace

// Random inserts, erases and lookups over key sets that hash badly in different ways (long runs,
// strides of large powers of two, both signs), checked against std::map throughout.
TEST(RunHashMap, AgreesWithAnOrderedMapUnderMixedOperations)
{
    struct Case
    {
        const char* name;
        std::function<int(int)> key;  // the key for slot i of the key pool
    };
    const Case cases[] = {
        {"persistent IDs", [](int i) { return 10002 + 2 * i; }},
        {"runtime IDs", [](int i) { return -12 - 2 * i; }},
        {"stride 2^17", [](int i) { return (i + 1) << 17; }},
        {"stride 2^20 both signs", [](int i) { return (i % 2 == 0 ? 1 : -1) * ((i / 2 + 1) << 20); }},
        {"scattered", [](int i) { return static_cast<int>((static_cast<std::uint32_t>(i) + 1) * 2654435761u) | 4; }},
    };
    const int kPool = 3000;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SmallMap map(8);
        std::map<int, int> reference;
        std::mt19937 random(7);
        for (int step = 0; step < 40000; ++step)
        {
            const int key = c.key(static_cast<int>(random() % kPool));
            // Phases that mostly fill and mostly empty the map, so it grows and shrinks.
            const bool filling = (step / 5000) % 2 == 0;
            const unsigned roll = random() % 10;
            if (roll < (filling ? 6u : 2u))
            {
                const bool inserted = map.insert(SmallMap::value_type(key, step)).second;
                EXPECT_EQ(reference.insert(std::make_pair(key, step)).second, inserted);
            }
            else if (roll < 8)
            {
                EXPECT_EQ(reference.erase(key), map.erase(key));
            }
            else
            {
                SmallMap::const_iterator found = map.find(key);
                std::map<int, int>::const_iterator expected = reference.find(key);
                ASSERT_EQ(expected == reference.end(), found == map.end());
                if (found != map.end())
                {
                    EXPECT_EQ(expected->second, found->second);
                }
            }
            if (step % 2500 == 0)
                ExpectSameContents(map, reference);
        }
        ExpectSameContents(map, reference);
    }
}

TEST(RunHashMap, ReservedKeysAreNeverFound)
{
    InstanceIDMap map;
    map.insert(InstanceIDMap::value_type(2, nullptr));
    for (int key : {0, -1, -2})
    {
        EXPECT_TRUE(map.find(key) == map.end());
        EXPECT_EQ(0u, map.count(key));
        EXPECT_EQ(0u, map.erase(key));
    }
    EXPECT_EQ(1u, map.size());
}

// Erasing leaves every other entry where it was, so a walk that erases as it goes still visits
// each entry exactly once, and the table only shrinks at a later insert.
TEST(RunHashMap, ErasingWhileIteratingVisitsEveryEntryOnce)
{
    SmallMap map(8);
    std::set<int> keys;
    for (int i = 0; i < 500; ++i)
    {
        map.insert(SmallMap::value_type(i * 3, i));
        keys.insert(i * 3);
    }
    const size_t bucketsBefore = map.bucket_count();
    std::set<int> visited;
    for (SmallMap::iterator it = map.begin(); it != map.end();)
    {
        EXPECT_TRUE(visited.insert(it->first).second);
        SmallMap::iterator current = it++;
        if (current->first % 2 == 0 || current->first % 5 == 0)
            map.erase(current);
    }
    EXPECT_EQ(keys, visited);
    EXPECT_EQ(bucketsBefore, map.bucket_count());
    for (int key : keys)
        EXPECT_EQ(key % 2 != 0 && key % 5 != 0, map.count(key) == 1) << key;
}

// Grows past half full; shrinks when an insert finds it below a fifth full, never below the minimum.
TEST(RunHashMap, ResizesAtHalfAndAFifthButKeepsItsMinimum)
{
    SmallMap map(64);
    std::vector<int> keys;
    int nextKey = 0;
    struct Step
    {
        int eraseDownTo;  // erase the newest keys until this many are left (-1: erase none)
        int insertUpTo;   // then insert new keys until this many
        size_t buckets;
    };
    const Step steps[] = {
        {-1, 32, 64}, {-1, 33, 128}, {-1, 64, 128}, {-1, 65, 256},
        {52, 53, 256},  // 52 of 256 is not below a fifth
        {51, 52, 128},  // 51 is
        {0, 0, 128},    // erasing alone never resizes
        {0, 1, 64},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(testing::Message() << step.eraseDownTo << " " << step.insertUpTo);
        while (step.eraseDownTo >= 0 && static_cast<int>(keys.size()) > step.eraseDownTo)
        {
            EXPECT_EQ(1u, map.erase(keys.back()));
            keys.pop_back();
        }
        while (static_cast<int>(keys.size()) < step.insertUpTo)
        {
            keys.push_back(nextKey++);
            EXPECT_TRUE(map.insert(SmallMap::value_type(keys.back(), 0)).second);
        }
        EXPECT_EQ(step.buckets, map.bucket_count());
        EXPECT_EQ(keys.size(), map.size());
    }

    // Reserving sizes the table for what will come and settles a shrink an erase left pending.
    struct ReserveCase
    {
        int eraseDownTo;  // -1: erase none
        size_t reserve;
        size_t buckets;
    };
    const ReserveCase reserves[] = {
        {-1, 31, 64}, {-1, 32, 128}, {-1, 100, 256},
        {10, 40, 128},  // an erase left a shrink pending: the reserve settles it at what it needs
        {-1, 5, 128},   // a smaller reserve keeps the table
        {0, 12, 64},    // never below the minimum
    };
    for (const ReserveCase& c : reserves)
    {
        SCOPED_TRACE(testing::Message() << c.eraseDownTo << " " << c.reserve);
        while (c.eraseDownTo >= 0 && static_cast<int>(keys.size()) > c.eraseDownTo)
        {
            map.erase(keys.back());
            keys.pop_back();
        }
        map.reserve(c.reserve);
        EXPECT_EQ(c.buckets, map.bucket_count());
        while (keys.size() < c.reserve)
        {
            keys.push_back(nextKey++);
            map.insert(SmallMap::value_type(keys.back(), 0));
        }
        EXPECT_EQ(c.buckets, map.bucket_count());
        for (int key : keys)
            EXPECT_EQ(1u, map.count(key)) << key;
    }

    // The instance-ID map keeps its preallocated buckets when a level's objects are gone.
    InstanceIDMap ids;
    EXPECT_EQ(131072u, ids.bucket_count());
    for (int i = 1; i <= 70000; ++i)
        ids.insert(InstanceIDMap::value_type(2 * i, nullptr));
    EXPECT_EQ(262144u, ids.bucket_count());
    for (int i = 1; i <= 70000; ++i)
        ids.erase(2 * i);
    ids.insert(InstanceIDMap::value_type(2, nullptr));
    EXPECT_EQ(131072u, ids.bucket_count());
}
