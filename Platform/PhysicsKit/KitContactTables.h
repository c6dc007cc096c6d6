#pragma once
// The kit's memory of pairs from step to step (which actor pairs touch, which trigger pairs
// overlap) and the collector that groups one step's contact points by actor pair and shape pair.
// Both keep their capacity between steps; both keep pairs in the order they were first seen.

#include "Platform/PhysicsKit/PhysicsKit.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace PhysicsKit
{
inline std::uint64_t PairKey(std::uint32_t first, std::uint32_t second)
{
    return (static_cast<std::uint64_t>(first) << 32) | second;
}

// Entry needs the members key and stamp.
template <class Entry>
class KnownPairs
{
public:
    enum TouchResult
    {
        kNew,            // not known before: added
        kKnown,          // known from an earlier step
        kAlreadyTouched, // touched before in this step
    };

    Entry& Touch(std::uint64_t key, TouchResult& result)
    {
        auto found = m_Index.find(key);
        if (found != m_Index.end())
        {
            Entry& entry = m_Entries[found->second];
            result = entry.stamp == m_Stamp ? kAlreadyTouched : kKnown;
            entry.stamp = m_Stamp;
            return entry;
        }
        result = kNew;
        m_Index.emplace(key, static_cast<std::uint32_t>(m_Entries.size()));
        m_Entries.emplace_back();
        m_Entries.back().key = key;
        m_Entries.back().stamp = m_Stamp;
        return m_Entries.back();
    }

    void NextStep() { ++m_Stamp; }

    // Calls f for every entry not touched in this step, then drops those.
    template <class F>
    void EndStep(F f)
    {
        RemoveIf([&](Entry& entry) {
            if (entry.stamp == m_Stamp)
                return false;
            f(entry);
            return true;
        });
    }

    // Drops the entries the predicate picks, keeping the others' order.
    template <class Predicate>
    void RemoveIf(Predicate pick)
    {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < m_Entries.size(); ++i)
        {
            if (pick(m_Entries[i]))
                continue;
            if (kept != i)
                m_Entries[kept] = m_Entries[i];
            ++kept;
        }
        if (kept == m_Entries.size())
            return;
        m_Entries.resize(kept);
        m_Index.clear();
        for (std::size_t i = 0; i < kept; ++i)
            m_Index.emplace(m_Entries[i].key, static_cast<std::uint32_t>(i));
    }

    std::size_t Size() const { return m_Entries.size(); }

private:
    std::vector<Entry> m_Entries;
    std::unordered_map<std::uint64_t, std::uint32_t> m_Index;
    std::uint32_t m_Stamp = 1;
};

// One step's contact points by actor pair and, within it, by shape pair.
class ContactCollector
{
public:
    struct StepPair
    {
        std::uint64_t key;
        Actor* actors[2];
        const ContactShapePair* shapePairs;
        std::uint32_t shapePairCount;
    };

    void Clear();
    // The step's entry for an actor pair; key names the pair, actors in the pair's order.
    std::uint32_t PairFor(std::uint64_t key, Actor& actor0, Actor& actor1);
    // Starts a run of points between two shapes of the pair.
    void BeginShapePair(std::uint32_t pair, Shape* shape0, Shape* shape1);
    void AddPoint(const ContactPoint& point);
    // Groups the shape pairs by actor pair; the pairs are then complete.
    void Finish();

    const std::vector<StepPair>& Pairs() const { return m_Pairs; }

private:
    struct Run
    {
        std::uint32_t pair;
        Shape* shapes[2];
        std::uint32_t firstPoint;
        std::uint32_t pointCount;
    };

    std::vector<StepPair> m_Pairs;
    std::unordered_map<std::uint64_t, std::uint32_t> m_Index;
    std::vector<Run> m_Runs;
    std::vector<ContactShapePair> m_ShapePairs;
    std::vector<ContactPoint> m_Points;
    std::vector<std::uint32_t> m_RunCounts;
};
} // namespace PhysicsKit
