/*
 * Received makes up to three seeded draws for a datagram and puts its copy in the ready queue, in
 * the held queue or nowhere. Next hands out ready datagrams only. Held ones join the ready queue
 * behind the next datagram that is not held, or when Flush is called.
 */
#include "Runtime/Network/Kit/SocketShim.h"

std::atomic<std::uint64_t> SocketShim::s_RefusedOutsideLoopback{0};

bool SocketShim::AllowSend(const SystemAddress& target)
{
    if (target.IsLoopback())
        return true;
    ++s_RefusedOutsideLoopback;
    return false;
}

void SocketShim::Received(const std::uint8_t* data, std::size_t length, const SystemAddress& from)
{
    if (m_Random.Chance(m_Settings.dropPercent))
    {
        ++m_Dropped;
        return;
    }
    Datagram datagram{std::vector<std::uint8_t>(data, data + length), from};
    // Drawn before the reorder chance on both paths, since the order of the draws decides what a
    // given seed does.
    const bool duplicate = m_Random.Chance(m_Settings.duplicatePercent);
    if (m_Random.Chance(m_Settings.reorderPercent))
    {
        // Held back until the next datagram has gone ahead of it.
        ++m_Reordered;
        m_Held.push_back(datagram);
        if (duplicate)
        {
            ++m_Duplicated;
            m_Held.push_back(datagram);
        }
        return;
    }
    m_Ready.push_back(datagram);
    if (duplicate)
    {
        ++m_Duplicated;
        m_Ready.push_back(datagram);
    }
    Flush();
}

void SocketShim::Flush()
{
    while (!m_Held.empty())
    {
        m_Ready.push_back(std::move(m_Held.front()));
        m_Held.pop_front();
    }
}

bool SocketShim::Next(Datagram* out)
{
    if (m_Ready.empty())
        return false;
    *out = std::move(m_Ready.front());
    m_Ready.pop_front();
    return true;
}
