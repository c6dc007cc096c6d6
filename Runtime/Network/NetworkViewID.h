#pragma once
// NetworkViewID: how every peer names a network view: a level prefix, an ID and a kind (1 scene
// view, 0 allocated); all zero is unassigned. Travels in a compact form of 16 or 32 bits.

#include <cstdint>
#include <string>

class BitStream;

struct NetworkViewID
{
    std::uint32_t levelPrefix = 0;
    std::uint32_t id = 0;
    std::uint32_t type = 0;  // 1: scene view ID, 0: allocated
    // Level prefixes the compact form can carry: 0 to this, less one.
    static const std::uint32_t kLevelPrefixLimit = 32768;

    static NetworkViewID Allocated(std::uint32_t id) { return NetworkViewID{0, id, 0}; }
    static NetworkViewID Scene(std::uint32_t id, std::uint32_t levelPrefix) { return NetworkViewID{levelPrefix, id, 1}; }

    bool operator==(const NetworkViewID& other) const
    {
        return levelPrefix == other.levelPrefix && id == other.id && type == other.type;
    }
    bool operator!=(const NetworkViewID& other) const { return !(*this == other); }
    bool IsUnassigned() const { return levelPrefix == 0 && id == 0 && type == 0; }

    // Stored with a scene: the ID and the kind; the level prefix is not.
    static const char* GetTypeString() { return "NetworkViewID"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(id, "m_ID");
        transfer.Transfer(type, "m_Type");
    }

    // "SceneID: %d Level Prefix: %d" for scene view IDs, else "AllocatedID: %d".
    std::string ToString() const;
    // The compact form; an ID outside the ranges it can carry writes nothing, is logged and answers
    // false (its message must not be sent).
    bool Write(BitStream& stream) const;
    // False, leaving the unassigned ID, when too few bits remain.
    bool Read(BitStream& stream);

private:
    bool WriteCompact(BitStream& stream) const;
};
