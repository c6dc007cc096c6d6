/*
 * Gathers one step's contacts as runs of points, each run tied to an actor pair, then regroups
 * them so that an actor pair's shape pairs lie side by side. A step goes Clear, then PairFor,
 * BeginShapePair and AddPoint as contacts are met, then Finish. The results point into the
 * collector's own vectors, so they hold only until it is next cleared or filled.
 */
#include "Platform/PhysicsKit/KitContactTables.h"

namespace PhysicsKit
{
void ContactCollector::Clear()
{
    m_Pairs.clear();
    m_Index.clear();
    m_Runs.clear();
    m_ShapePairs.clear();
    m_Points.clear();
}

std::uint32_t ContactCollector::PairFor(std::uint64_t key, Actor& actor0, Actor& actor1)
{
    auto found = m_Index.find(key);
    if (found != m_Index.end())
        return found->second;
    const std::uint32_t index = static_cast<std::uint32_t>(m_Pairs.size());
    m_Index.emplace(key, index);
    m_Pairs.push_back(StepPair{key, {&actor0, &actor1}, nullptr, 0});
    return index;
}

void ContactCollector::BeginShapePair(std::uint32_t pair, Shape* shape0, Shape* shape1)
{
    // Runs keep an index because m_Points may reallocate as it grows; Finish turns it into a
    // pointer.
    m_Runs.push_back(Run{pair, {shape0, shape1}, static_cast<std::uint32_t>(m_Points.size()), 0});
}

void ContactCollector::AddPoint(const ContactPoint& point)
{
    m_Points.push_back(point);
    ++m_Runs.back().pointCount;
}

void ContactCollector::Finish()
{
    // A counting sort of the runs by pair keeps each pair's runs in the order they were found.
    m_RunCounts.assign(m_Pairs.size() + 1, 0);
    for (const Run& run : m_Runs)
        ++m_RunCounts[run.pair + 1];
    // Counts become start positions: runs for pairs 0, 1, 0 give 0, 2, 1 and then 0, 2, 3.
    for (std::size_t i = 1; i < m_RunCounts.size(); ++i)
        m_RunCounts[i] += m_RunCounts[i - 1];
    m_ShapePairs.resize(m_Runs.size());
    // Must precede the next loop, which advances each start as it places runs.
    for (std::size_t i = 0; i < m_Pairs.size(); ++i)
        m_Pairs[i].shapePairCount = m_RunCounts[i + 1] - m_RunCounts[i];
    for (const Run& run : m_Runs)
    {
        ContactShapePair& out = m_ShapePairs[m_RunCounts[run.pair]++];
        out.shapes[0] = run.shapes[0];
        out.shapes[1] = run.shapes[1];
        out.flags = (run.shapes[0] == nullptr ? kShape0Deleted : 0u) | (run.shapes[1] == nullptr ? kShape1Deleted : 0u);
        out.points = &m_Points[run.firstPoint];
        out.pointCount = run.pointCount;
    }
    std::uint32_t first = 0;
    for (StepPair& pair : m_Pairs)
    {
        pair.shapePairs = pair.shapePairCount != 0 ? &m_ShapePairs[first] : nullptr;
        first += pair.shapePairCount;
    }
}
} // namespace PhysicsKit
