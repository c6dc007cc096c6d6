#pragma once
// How a message is sent: its priority in the send queue (0 first; never on the wire) and its
// reliability kind (3 bits on the wire).

enum PacketPriority
{
    IMMEDIATE_PRIORITY = 0,
    HIGH_PRIORITY = 1,
    MEDIUM_PRIORITY = 2,
    LOW_PRIORITY = 3,
    LOWEST_PRIORITY = 4,
};
enum { kNumberOfPriorities = 5 };

enum PacketReliability
{
    UNRELIABLE = 0,
    UNRELIABLE_SEQUENCED = 1,
    RELIABLE = 2,
    RELIABLE_ORDERED = 3,
    RELIABLE_SEQUENCED = 4,
};

inline bool IsReliableKind(int reliability)
{
    return reliability == RELIABLE || reliability == RELIABLE_ORDERED || reliability == RELIABLE_SEQUENCED;
}
inline bool IsSequencedKind(int reliability)
{
    return reliability == UNRELIABLE_SEQUENCED || reliability == RELIABLE_SEQUENCED;
}
inline bool HasOrderingFields(int reliability)
{
    return reliability == UNRELIABLE_SEQUENCED || reliability == RELIABLE_ORDERED || reliability == RELIABLE_SEQUENCED;
}
