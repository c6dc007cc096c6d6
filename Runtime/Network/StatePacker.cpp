/*
 * Writes values to a bit stream or reads them back, optionally as differences from an earlier
 * state. In delta mode a value fetches its old bytes from the previous baseline, settles a change
 * flag, travels only if that flag is set, and is then appended to the fresh baseline. Baselines
 * carry no field names, so both ends must make the same Serialize calls in the same order. Bools
 * send their bit regardless, and raw bytes bypass the baseline. The changed flag is raised only
 * while writing, and the read flag, once cleared, stays cleared.
 */
#include "Runtime/Network/StatePacker.h"

#include "Runtime/Network/Kit/BitStream.h"

#include <cmath>
#include <cstring>

StatePacker::StatePacker(BitStream& stream, std::vector<std::uint8_t>* fresh, const std::uint8_t* previous,
                         std::size_t previousLength, bool reading)
    : m_Stream(stream), m_PreviousOffset(0), m_Previous(previous), m_PreviousLength(previous != nullptr ? previousLength : 0),
      m_Fresh(fresh), m_Changed(false), m_Reading(reading), m_ReadOk(true)
{
}

void StatePacker::TakePrevious(void* out, std::size_t size)
{
    std::memset(out, 0, size);
    // A value is copied whole or not at all. With 6 previous bytes, a first float takes bytes 0 to
    // 3, and a second gets zeros because 4 + 4 > 6.
    if (m_PreviousOffset + size <= m_PreviousLength)
        std::memcpy(out, m_Previous + m_PreviousOffset, size);
    // The offset moves even when nothing was copied; otherwise a later, smaller value would pick
    // up bytes belonging to this one.
    m_PreviousOffset += size;
}

void StatePacker::AppendFresh(const void* bytes, std::size_t size)
{
    const std::uint8_t* begin = static_cast<const std::uint8_t*>(bytes);
    m_Fresh->insert(m_Fresh->end(), begin, begin + size);
}

bool StatePacker::WriteOrReadFlag(bool changed)
{
    if (!m_Reading)
    {
        m_Stream.Write(changed);
        return changed;
    }
    bool flag = false;
    if (!m_Stream.Read(&flag))
    {
        m_ReadOk = false;
        return false;
    }
    return flag;
}

// Values compared byte for byte: char, int and view IDs (whose wire form differs from memory).
template <class T>
void StatePacker::SerializeExact(T& value)
{
    // Without a baseline there is no flag: the value itself is sent, and every write counts as a
    // change.
    if (m_Fresh == nullptr)
    {
        // The read comes first in the condition, so it still happens after an earlier failure.
        if (m_Reading)
            m_ReadOk = m_Stream.Read(&value) && m_ReadOk;
        else
        {
            m_Stream.Write(value);
            m_Changed = true;
        }
        return;
    }
    T old;
    TakePrevious(&old, sizeof(T));
    if (!m_Reading)
    {
        const bool changed = std::memcmp(&old, &value, sizeof(T)) != 0;
        if (WriteOrReadFlag(changed))
        {
            m_Stream.Write(value);
            m_Changed = true;
        }
        // Here both pointers hold equal bytes when nothing changed; the choice matters in the
        // float version.
        AppendFresh(changed ? &value : &old, sizeof(T));
        return;
    }
    // When reading, the argument is ignored and the flag comes from the stream.
    if (WriteOrReadFlag(false))
    {
        if (!m_Stream.Read(&value))
            m_ReadOk = false;
    }
    else
        value = old;
    AppendFresh(&value, sizeof(T));
}

void StatePacker::Serialize(bool& value)
{
    // The value bit travels in every mode; only a flip counts as a change.
    if (m_Reading)
    {
        if (!m_Stream.Read(&value))
            m_ReadOk = false;
    }
    else
        m_Stream.Write(value);
    if (m_Fresh == nullptr)
    {
        m_Changed = m_Changed || !m_Reading;
        return;
    }
    std::uint8_t old = 0;
    TakePrevious(&old, 1);
    const std::uint8_t now = value ? 1 : 0;
    // A missing baseline byte reads as 0, so in a first state true counts as a change and false
    // does not.
    if (!m_Reading && now != old)
        m_Changed = true;
    AppendFresh(&now, 1);
}

void StatePacker::Serialize(std::uint8_t& value)
{
    SerializeExact(value);
}

void StatePacker::Serialize(std::int32_t& value)
{
    SerializeExact(value);
}

void StatePacker::Serialize(float& value, float precision)
{
    if (m_Fresh == nullptr)
    {
        SerializeExact(value);
        return;
    }
    float old;
    TakePrevious(&old, sizeof(float));
    // The comparison is negated so that a NaN difference, which is not less than anything, counts
    // as changed and is sent.
    if (!m_Reading)
    {
        // Drift is measured against the value last put on the wire, which stays in the baseline.
        const bool changed = !(std::fabs(value - old) < precision);
        if (WriteOrReadFlag(changed))
        {
            m_Stream.Write(value);
            m_Changed = true;
        }
        // Keeping the old value lets slow drift add up. With precision 0.01 and a baseline of 1.0,
        // 1.006 is not sent and 1.0 stays; a later 1.012 differs by 0.012 and is sent.
        AppendFresh(changed ? &value : &old, sizeof(float));
        return;
    }
    if (WriteOrReadFlag(false))
    {
        if (!m_Stream.Read(&value))
            m_ReadOk = false;
    }
    else
        value = old;
    AppendFresh(&value, sizeof(float));
}

void StatePacker::Serialize(Vector3f& value, float precision)
{
    Serialize(value.x, precision);
    Serialize(value.y, precision);
    Serialize(value.z, precision);
}

void StatePacker::Serialize(Quaternionf& value, float precision)
{
    // Each component has its own flag, so a reader may combine new components with baseline ones;
    // nothing here renormalises the result.
    Serialize(value.x, precision);
    Serialize(value.y, precision);
    Serialize(value.z, precision);
    Serialize(value.w, precision);
}

void StatePacker::Serialize(NetworkViewID& value)
{
    // The baseline holds these three words, 12 bytes, whatever form the ID takes on the wire.
    std::uint32_t words[3] = {value.levelPrefix, value.id, value.type};
    bool sendValue = true;
    if (m_Fresh != nullptr)
    {
        std::uint32_t old[3];
        TakePrevious(old, sizeof(old));
        if (!m_Reading)
        {
            const bool changed = std::memcmp(old, words, sizeof(old)) != 0;
            WriteOrReadFlag(changed);
            AppendFresh(changed ? words : old, sizeof(old));
            sendValue = changed;
        }
        else
        {
            sendValue = WriteOrReadFlag(false);
            if (!sendValue)
                value = NetworkViewID{old[0], old[1], old[2]};
        }
    }
    if (sendValue)
    {
        if (m_Reading)
        {
            if (!value.Read(m_Stream))
                m_ReadOk = false;
        }
        else
        {
            value.Write(m_Stream);
            m_Changed = true;
        }
    }
    // The reader appends last because the ID is known only once it has been read or restored from
    // the old words.
    if (m_Fresh != nullptr && m_Reading)
    {
        const std::uint32_t now[3] = {value.levelPrefix, value.id, value.type};
        AppendFresh(now, sizeof(now));
    }
}

void StatePacker::SerializeBytes(std::uint8_t* bytes, std::size_t count)
{
    if (m_Reading)
    {
        if (!m_Stream.ReadBytes(bytes, count))
            m_ReadOk = false;
        return;
    }
    m_Stream.WriteBytes(bytes, count);
    m_Changed = true;
}
