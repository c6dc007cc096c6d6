/*
 * Builds the client's database requests and reads the tables that come back. Each request is put
 * together in a BitStream, with table names, passwords and column names compressed, and is handed
 * to the plug-in's peer. DataCell::Write and Read are the shared cell format: row updates and
 * tables both use it, and the cell's type travels outside it. ReadTable parses the layout that
 * DatabaseTable::Write produces, so the two must change together.
 */
#include "Runtime/Network/Kit/LightweightDatabase.h"

#include "Runtime/Network/Kit/BitStream.h"
#include "Runtime/Network/Kit/RakPeerInterface.h"
#include "Runtime/Network/Kit/StringCompressor.h"

namespace
{
const int kTableNameLimit = 32;
const int kPasswordLimit = 32;
const int kColumnNameLimit = 256;
const int kCellColumnLimit = 64;
const int kTextCellLimit = 65535;
// The fewest bits a column, a row and a cell can take in a reply.
const std::size_t kMinColumnBits = 8 + 1;
// A row ID and a cell count, 32 bits each, with no cells.
const std::size_t kMinRowBits = 32 + 32;
// A 32-bit column index and the empty flag, with no value after it.
const std::size_t kMinCellBits = 32 + 1;

void WritePassword(BitStream& stream, const char* password)
{
    // A null and an empty password are sent alike, as a single false bit with no text.
    const bool present = password != nullptr && password[0] != 0;
    stream.Write(present);
    if (present)
        StringCompressor::Instance().EncodeString(password, kPasswordLimit, &stream);
}

bool Send(PluginInterface2& plugin, const BitStream& stream, const SystemAddress& target, bool broadcast)
{
    RakPeerInterface* peer = plugin.GetPeer();
    // A result of 0 from the peer means failure. Every request shares ordering channel 0, so
    // requests to one target arrive in the order they were sent.
    return peer != nullptr && peer->Send(stream, HIGH_PRIORITY, RELIABLE_ORDERED, 0, target, broadcast) != 0;
}

bool HasName(const char* table)
{
    return table != nullptr && table[0] != 0;
}
}

DataCell DataCell::Number(double value)
{
    DataCell cell;
    // The flag has to be cleared, since Write sends nothing after it for an empty cell.
    cell.isEmpty = false;
    cell.type = kDataCellNumeric;
    cell.number = value;
    return cell;
}

DataCell DataCell::Text(const std::string& value)
{
    DataCell cell;
    cell.isEmpty = false;
    cell.type = kDataCellText;
    cell.text = value;
    return cell;
}

DataCell DataCell::Binary(const std::vector<std::uint8_t>& value)
{
    DataCell cell;
    cell.isEmpty = false;
    cell.type = kDataCellBinary;
    cell.binary = value;
    return cell;
}

// Empty cells are equal when their types match, whatever their value fields hold. Otherwise only
// the field that the type selects is compared.
bool DataCell::operator==(const DataCell& other) const
{
    if (isEmpty != other.isEmpty || type != other.type)
        return false;
    if (isEmpty)
        return true;
    switch (type)
    {
    case kDataCellNumeric: return number == other.number;
    case kDataCellText: return text == other.text;
    case kDataCellBinary: return binary == other.binary;
    default: return pointer == other.pointer;
    }
}

// The type is not written here, so the reader has to know it beforehand: a row update sends it
// just ahead of the cell, and a table takes it from the column.
void DataCell::Write(BitStream& stream) const
{
    stream.Write(isEmpty);
    if (isEmpty)
        return;
    switch (type)
    {
    case kDataCellNumeric: stream.Write(number); break;
    case kDataCellText: StringCompressor::Instance().EncodeString(text, kTextCellLimit, &stream); break;
    case kDataCellBinary:
        stream.Write(static_cast<std::uint32_t>(binary.size()));
        stream.WriteAlignedBytes(binary.data(), binary.size());
        break;
    default: stream.Write(pointer); break;
    }
}

bool DataCell::Read(BitStream& stream, int cellType)
{
    *this = DataCell();
    // Set before the empty flag is read, so an empty cell still carries its column's type.
    type = cellType;
    if (!stream.Read(&isEmpty))
        return false;
    if (isEmpty)
        return true;
    switch (cellType)
    {
    case kDataCellNumeric: return stream.Read(&number);
    case kDataCellText: return StringCompressor::Instance().DecodeString(&text, kTextCellLimit, &stream);
    case kDataCellBinary:
    {
        std::uint32_t size = 0;
        // The length is held against the fixed limit here and against the remaining bytes below,
        // both before the resize, so a false length is turned down without allocating for it.
        if (!stream.Read(&size) || size > kMaxBinaryCellBytes)
            return false;
        stream.AlignReadToByteBoundary();
        if (size > stream.GetNumberOfUnreadBits() / 8)
            return false;
        binary.resize(size);
        return stream.ReadAlignedBytes(binary.data(), size);
    }
    case kDataCellPointer: return stream.Read(&pointer);
    // The size of an unknown type's value cannot be told, so reading stops. An empty cell of such
    // a type has already been accepted above.
    default: return false;
    }
}

// Searches the cells in order and gives the first match, or null when the row has no cell for that
// column. The pointer refers into the row and lasts only as long as its cells stay unchanged.
const DataCell* DatabaseTable::Row::Cell(std::uint32_t column) const
{
    for (const auto& cell : cells)
        if (cell.first == column)
            return &cell.second;
    return nullptr;
}

void DatabaseTable::Write(BitStream& stream) const
{
    // Columns go first because a reader needs their types to make sense of the cells.
    stream.Write(static_cast<std::uint32_t>(columns.size()));
    for (const Column& column : columns)
    {
        StringCompressor::Instance().EncodeString(column.name, kTableNameLimit, &stream);
        stream.Write(static_cast<std::uint8_t>(column.type));
    }
    stream.Write(static_cast<std::uint32_t>(rows.size()));
    for (const Row& row : rows)
    {
        stream.Write(row.rowID);
        stream.Write(static_cast<std::uint32_t>(row.cells.size()));
        for (const auto& cell : row.cells)
        {
            // Each cell names its column, so a row may leave columns out.
            stream.Write(cell.first);
            cell.second.Write(stream);
        }
    }
}

bool LightweightDatabaseClient::SendRowUpdate(const std::uint8_t marker[3], const char* table, const char* password,
                                              std::uint8_t updateMode, bool hasRowID, std::uint32_t rowID,
                                              const RowUpdateCell* cells, std::uint8_t cellCount,
                                              const SystemAddress& target, bool broadcast)
{
    // An update needs a table name, a peer and at least one cell; otherwise nothing is sent and
    // the result is false.
    if (!HasName(table) || GetPeer() == nullptr || cellCount == 0 || cells == nullptr)
        return false;
    BitStream stream;
    stream.Write(static_cast<std::uint8_t>(ID_DATABASE_UPDATE_ROW));
    stream.WriteBytes(marker, 3);
    StringCompressor::Instance().EncodeString(table, kTableNameLimit, &stream);
    WritePassword(stream, password);
    stream.Write(updateMode);
    // The flag tells the receiver whether a row ID follows; without one, the 32 bits are left out.
    stream.Write(hasRowID);
    if (hasRowID)
        stream.Write(rowID);
    stream.Write(cellCount);
    for (std::uint8_t i = 0; i < cellCount; ++i)
    {
        StringCompressor::Instance().EncodeString(cells[i].columnName, kCellColumnLimit, &stream);
        // This message has no column list, so every cell brings its own type byte.
        stream.Write(static_cast<std::uint8_t>(cells[i].cell.type));
        cells[i].cell.Write(stream);
    }
    return Send(*this, stream, target, broadcast);
}

// Sends the table name, the password and the row ID. Unlike the update and the query, this message
// has no marker bytes.
bool LightweightDatabaseClient::SendRowRemoval(const char* table, const char* password, std::uint32_t rowID,
                                               const SystemAddress& target, bool broadcast)
{
    if (!HasName(table) || GetPeer() == nullptr)
        return false;
    BitStream stream;
    stream.Write(static_cast<std::uint8_t>(ID_DATABASE_REMOVE_ROW));
    StringCompressor::Instance().EncodeString(table, kTableNameLimit, &stream);
    WritePassword(stream, password);
    stream.Write(rowID);
    return Send(*this, stream, target, broadcast);
}

bool LightweightDatabaseClient::SendTableQuery(const std::uint8_t marker[3], const char* table, const char* password,
                                               const std::vector<std::string>& columns,
                                               const std::vector<std::uint32_t>& rowIDs, const SystemAddress& target,
                                               bool broadcast)
{
    // Both counts travel as one byte, so 256 entries would go out as 0. Empty lists are allowed
    // and are sent as a count of 0.
    if (!HasName(table) || GetPeer() == nullptr || columns.size() > 255 || rowIDs.size() > 255)
        return false;
    BitStream stream;
    stream.Write(static_cast<std::uint8_t>(ID_DATABASE_QUERY_REQUEST));
    stream.WriteBytes(marker, 3);
    StringCompressor::Instance().EncodeString(table, kTableNameLimit, &stream);
    WritePassword(stream, password);
    stream.Write(static_cast<std::uint8_t>(columns.size()));
    for (const std::string& column : columns)
        StringCompressor::Instance().EncodeString(column, kColumnNameLimit, &stream);
    stream.Write(static_cast<std::uint8_t>(0));  // no filters
    stream.Write(static_cast<std::uint8_t>(rowIDs.size()));
    for (std::uint32_t id : rowIDs)
        stream.Write(id);
    return Send(*this, stream, target, broadcast);
}

bool LightweightDatabaseClient::ReadTable(const std::uint8_t* data, std::size_t length, DatabaseTable& result)
{
    // A table that fails is handed back empty, never half read.
    result = DatabaseTable();
    // Everything is parsed into this local table, so an early return leaves the caller's result as
    // cleared above.
    DatabaseTable table;
    BitStream in(data, length, false);
    std::uint32_t columnCount = 0;
    // The count must also be possible for the data left: a column takes at least 9 bits, so 90
    // unread bits allow at most 10. This stops a false count before the loop starts.
    if (!in.Read(&columnCount) || columnCount > kMaxTableColumns ||
        columnCount > in.GetNumberOfUnreadBits() / kMinColumnBits)
        return false;
    for (std::uint32_t i = 0; i < columnCount; ++i)
    {
        DatabaseTable::Column column;
        std::uint8_t type = 0;
        if (!StringCompressor::Instance().DecodeString(&column.name, kTableNameLimit, &in) || !in.Read(&type))
            return false;
        column.type = type;
        table.columns.push_back(column);
    }
    std::uint32_t rowCount = 0;
    // The same test with 64 bits a row: 640 unread bits allow at most 10 rows.
    if (!in.Read(&rowCount) || rowCount > kMaxTableRows || rowCount > in.GetNumberOfUnreadBits() / kMinRowBits)
        return false;
    for (std::uint32_t r = 0; r < rowCount; ++r)
    {
        DatabaseTable::Row row;
        std::uint32_t cellCount = 0;
        // Cells have no fixed limit, only the bound of 33 bits each. The test is repeated for
        // every row, against what the earlier rows have left unread.
        if (!in.Read(&row.rowID) || !in.Read(&cellCount) || cellCount > in.GetNumberOfUnreadBits() / kMinCellBits)
            return false;
        for (std::uint32_t c = 0; c < cellCount; ++c)
        {
            std::uint32_t column = 0;
            DataCell cell;
            // The order matters: the column index must be read and found in range before it picks
            // the type used to read the cell. A column that appears twice in a row is kept twice,
            // and Row::Cell returns the first.
            if (!in.Read(&column) || column >= table.columns.size() || !cell.Read(in, table.columns[column].type))
                return false;
            row.cells.emplace_back(column, std::move(cell));
        }
        table.rows.push_back(std::move(row));
    }
    // Reached only when every column and row was read. Data after the last row is ignored.
    result = std::move(table);
    return true;
}
