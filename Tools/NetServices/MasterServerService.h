#pragma once
// A master server for local play and tests: one lightweight-database table per game type. A game
// server adds its row with a row update (76) and gets the row's identifier back (200); later
// updates naming that identifier, or a new registration from the same peer, replace its cells; a removal (77) drops it. A table query (75)
// is answered with the whole table (78): four columns of the master server's own (row identifier,
// owner address, owner port, 0), the eight host columns in their order, and the owner's kit GUID
// as text; or 79 for a game type nobody registered. A row belongs
// to the peer that added it: nobody else may update or remove it.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Network/Kit/LightweightDatabase.h"
#include "Tools/NetServices/KitService.h"

class MasterServerService : public KitService
{
public:
    // Rows one peer may hold over all game types; game types listed at once.
    enum { kMaxRowsPerPeer = 16, kMaxTables = 1024 };

    explicit MasterServerService(const RakPeerSettings& settings);

    std::size_t GetRowCount(const std::string& gameType) const;

private:
    struct Row
    {
        std::uint32_t id;
        SystemAddress owner;
        std::uint64_t ownerGuid;
        std::vector<RowUpdateCell> cells;
    };

    void Handle(Packet& packet) override;
    void UpdateRow(Packet& packet);
    void RemoveRow(Packet& packet);
    void AnswerQuery(Packet& packet);
    void ForgetPeer(const SystemAddress& peer);

    std::map<std::string, std::vector<Row>> m_Tables;  // by game type
    std::uint32_t m_NextRowID = 1;
};
