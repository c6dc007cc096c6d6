/*
 * Keeps a list of game servers in memory, as rows grouped by game type, and serves it to clients.
 * Each message is parsed in full before m_Tables is changed, so a malformed one leaves the list as
 * it was. Ownership goes by the sender's address: it decides who may change a row, how many rows a
 * peer holds and which rows vanish when its connection ends. A table is kept only while it has
 * rows, so the limit on game types counts those with a server listed.
 */
#include "Tools/NetServices/MasterServerService.h"

#include "Runtime/Network/Kit/BitStream.h"
#include "Runtime/Network/Kit/KitMessageIdentifiers.h"
#include "Runtime/Network/Kit/Packet.h"
#include "Runtime/Network/Kit/StringCompressor.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>

namespace
{
// The database messages' text limits, as the client writes them.
const int kTableNameLimit = 32;
const int kPasswordLimit = 32;
const int kColumnNameLimit = 256;
const int kCellColumnLimit = 64;

// The columns a game server's row carries, as the master server client lists them.
struct HostColumn
{
    const char* name;
    int type;
};
// The order here is part of the reply's layout: a column's index, added to kFirstHostColumn, is
// the number its cells are sent under. "Game name" has index 1 and so becomes column 5.
const HostColumn kHostColumns[] = {
    {"NAT", kDataCellNumeric},          {"Game name", kDataCellText}, {"Connected players", kDataCellNumeric},
    {"Player limit", kDataCellNumeric}, {"Password protected", kDataCellNumeric},
    {"IP address", kDataCellBinary},    {"Port", kDataCellNumeric},   {"Comment", kDataCellText},
};
const std::uint32_t kHostColumnCount = sizeof(kHostColumns) / sizeof(kHostColumns[0]);
const std::uint32_t kFirstHostColumn = 4;

bool ReadText(BitStream& in, int limit, std::string* text)
{
    return StringCompressor::Instance().DecodeString(text, limit, &in);
}

// Skips the password; this master server asks for none.
bool SkipPassword(BitStream& in)
{
    bool present = false;
    std::string password;
    // A password that is present must be decoded although its text is dropped, since that moves
    // the stream on to the next field.
    return in.Read(&present) && (!present || ReadText(in, kPasswordLimit, &password));
}
}

MasterServerService::MasterServerService(const RakPeerSettings& settings) : KitService(settings, "Master server") {}

std::size_t MasterServerService::GetRowCount(const std::string& gameType) const
{
    const auto table = m_Tables.find(gameType);
    return table == m_Tables.end() ? 0 : table->second.size();
}

void MasterServerService::Handle(Packet& packet)
{
    switch (packet.data[0])
    {
    case ID_DATABASE_UPDATE_ROW: UpdateRow(packet); return;
    case ID_DATABASE_REMOVE_ROW: RemoveRow(packet); return;
    case ID_DATABASE_QUERY_REQUEST: AnswerQuery(packet); return;
    case ID_DISCONNECTION_NOTIFICATION:
    case ID_CONNECTION_LOST: ForgetPeer(packet.systemAddress); return;
    default: return;
    }
}

void MasterServerService::UpdateRow(Packet& packet)
{
    BitStream in(packet.data, packet.length, false);
    in.IgnoreBits(8 + 24);  // the ID and the client's 3 marker bytes
    std::string gameType;
    std::uint8_t mode = 0, cellCount = 0;
    bool hasRowID = false;
    std::uint32_t rowID = 0;
    // The conditions run in the order of the fields, and the first failed read ends the chain. A
    // row identifier is in the stream only when hasRowID is set, and mode is read just to get past
    // it. An update without cells is refused too.
    if (!ReadText(in, kTableNameLimit, &gameType) || gameType.empty() || !SkipPassword(in) || !in.Read(&mode) ||
        !in.Read(&hasRowID) || (hasRowID && !in.Read(&rowID)) || !in.Read(&cellCount) || cellCount == 0)
    {
        Refuse("row update that cannot be read", packet.systemAddress);
        return;
    }
    // The count is a single byte, so one message can ask for at most 255 cells here.
    std::vector<RowUpdateCell> cells(cellCount);
    for (RowUpdateCell& cell : cells)
    {
        std::uint8_t type = 0;
        if (!ReadText(in, kCellColumnLimit, &cell.columnName) || !in.Read(&type) || type > kDataCellPointer ||
            !cell.cell.Read(in, type))
        {
            Refuse("row update with a cell that cannot be read", packet.systemAddress);
            return;
        }
    }

    auto table = m_Tables.find(gameType);
    if (table == m_Tables.end())
    {
        // The limit stops new game types only; with 1024 listed, servers can still join or update
        // the existing ones.
        if (m_Tables.size() >= kMaxTables)
        {
            Refuse("row update for a game type past the number listed", packet.systemAddress);
            return;
        }
        table = m_Tables.emplace(gameType, std::vector<Row>()).first;
    }
    std::vector<Row>& rows = table->second;
    // A registration without identifier from a peer that has a row in the table is that row again
    // (the client registers anew when its connection comes back).
    auto row = std::find_if(rows.begin(), rows.end(), [&](const Row& r) {
        // A lookup by identifier leaves the owner out on purpose: another peer's row must be found
        // here so that the next check can refuse it, instead of the update passing for a new
        // registration.
        return hasRowID ? r.id == rowID : r.owner == packet.systemAddress;
    });
    if (row != rows.end() && row->owner != packet.systemAddress)
    {
        Refuse("update of another peer's row", packet.systemAddress);
        return;
    }
    // This is also reached when the update names an identifier that the table does not hold. The
    // row is then added under a fresh identifier, not the one named, and the reply tells the
    // sender which.
    if (row == rows.end())
    {
        // Rows are counted over every game type, so a peer with 10 rows in one table and 6 in
        // another has reached the limit of 16.
        std::size_t owned = 0;
        for (const auto& listed : m_Tables)
            owned += static_cast<std::size_t>(std::count_if(listed.second.begin(), listed.second.end(),
                                                            [&](const Row& r) { return r.owner == packet.systemAddress; }));
        if (owned >= kMaxRowsPerPeer)
        {
            Refuse("row update past the rows one peer may hold", packet.systemAddress);
            // The table may have been created a few lines up for this very update, and must not
            // stay behind empty. The ownership refusal above needs no such step, as it requires a
            // row to be there already.
            if (rows.empty())
                m_Tables.erase(table);
            return;
        }
        // One counter serves all game types. Adding the row may move the vector's storage, so the
        // iterator is taken anew afterwards.
        rows.push_back(Row{m_NextRowID++, packet.systemAddress, packet.guid.g, {}});
        row = rows.end() - 1;
    }
    // The whole set is replaced, not merged: a column that the update leaves out disappears from
    // the row.
    row->cells = cells;

    // Sent for every accepted update, not just the first, so a peer that registers anew learns its
    // existing identifier again.
    BitStream reply;
    reply.Write(static_cast<std::uint8_t>(MasterServerInterface::ID_MASTER_SERVER_SET_ID));
    reply.Write(row->id);
    m_Peer.Send(reply, HIGH_PRIORITY, RELIABLE_ORDERED, 0, packet.systemAddress, false);
}

void MasterServerService::RemoveRow(Packet& packet)
{
    BitStream in(packet.data, packet.length, false);
    // A removal has only its ID to skip; the 3 marker bytes of updates and queries are not
    // expected here.
    in.IgnoreBits(8);
    std::string gameType;
    std::uint32_t rowID = 0;
    if (!ReadText(in, kTableNameLimit, &gameType) || !SkipPassword(in) || !in.Read(&rowID))
    {
        Refuse("row removal that cannot be read", packet.systemAddress);
        return;
    }
    // An unknown game type or identifier is passed over without a refusal, so removing a row twice
    // does no harm.
    const auto table = m_Tables.find(gameType);
    if (table == m_Tables.end())
        return;
    std::vector<Row>& rows = table->second;
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return r.id == rowID; });
    if (row == rows.end())
        return;
    if (row->owner != packet.systemAddress)
    {
        Refuse("removal of another peer's row", packet.systemAddress);
        return;
    }
    rows.erase(row);
    if (rows.empty())
        m_Tables.erase(table);
}

void MasterServerService::AnswerQuery(Packet& packet)
{
    BitStream in(packet.data, packet.length, false);
    in.IgnoreBits(8 + 24);
    std::string gameType;
    std::uint8_t columnCount = 0;
    bool read = ReadText(in, kTableNameLimit, &gameType) && SkipPassword(in) && in.Read(&columnCount);
    // The column names are decoded only to check that the message is whole, and the answer does
    // not depend on them. The byte index cannot wrap: with the largest count, 255, the loop ends
    // when i reaches 255.
    for (std::uint8_t i = 0; read && i < columnCount; ++i)
    {
        std::string column;
        read = ReadText(in, kColumnNameLimit, &column);
    }
    if (!read)
    {
        Refuse("table query that cannot be read", packet.systemAddress);
        return;
    }
    // Filters and row selections are not read: every query gets the whole table.
    const auto found = m_Tables.find(gameType);
    if (found == m_Tables.end() || found->second.empty())
    {
        const std::uint8_t unknown = ID_DATABASE_UNKNOWN_TABLE;
        m_Peer.Send(&unknown, 1, HIGH_PRIORITY, RELIABLE_ORDERED, 0, packet.systemAddress, false);
        return;
    }
    DatabaseTable table;
    // The order of these three steps fixes the column numbers used for the cells below: 0 to 3 for
    // the server's own, 4 to 11 for the host columns and 12 for the GUID.
    for (const char* own : {"id", "sys", "port", "reserved"})
        table.columns.push_back(DatabaseTable::Column{own, kDataCellNumeric});
    for (const HostColumn& column : kHostColumns)
        table.columns.push_back(DatabaseTable::Column{column.name, column.type});
    table.columns.push_back(DatabaseTable::Column{"GUID", kDataCellText});
    for (const Row& row : found->second)
    {
        DatabaseTable::Row out;
        out.rowID = row.id;
        out.cells.emplace_back(0, DataCell::Number(row.id));
        out.cells.emplace_back(1, DataCell::Number(row.owner.binaryAddress));
        out.cells.emplace_back(2, DataCell::Number(row.owner.port));
        out.cells.emplace_back(3, DataCell::Number(0));
        // Cells carry their column number, so a row may be sparse: a host column that the game
        // server did not send, or sent with the wrong type, is left out of the row. Names that
        // match no host column are dropped.
        for (const RowUpdateCell& cell : row.cells)
            for (std::uint32_t i = 0; i < kHostColumnCount; ++i)
                // A cell of another type than its column's would be read as the column's type.
                if (cell.columnName == kHostColumns[i].name && cell.cell.type == kHostColumns[i].type)
                    out.cells.emplace_back(kFirstHostColumn + i, cell.cell);
        out.cells.emplace_back(kFirstHostColumn + kHostColumnCount, DataCell::Text(std::to_string(row.ownerGuid)));
        table.rows.push_back(out);
    }
    BitStream reply;
    reply.Write(static_cast<std::uint8_t>(ID_DATABASE_QUERY_REPLY));
    table.Write(reply);
    m_Peer.Send(reply, HIGH_PRIORITY, RELIABLE_ORDERED, 0, packet.systemAddress, false);
}

void MasterServerService::ForgetPeer(const SystemAddress& peer)
{
    // The loop header has no increment because erasing a table already yields the next one;
    // stepping again would skip a table.
    for (auto table = m_Tables.begin(); table != m_Tables.end();)
    {
        std::vector<Row>& rows = table->second;
        rows.erase(std::remove_if(rows.begin(), rows.end(), [&](const Row& r) { return r.owner == peer; }), rows.end());
        table = rows.empty() ? m_Tables.erase(table) : std::next(table);
    }
}

