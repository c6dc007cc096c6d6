#pragma once
// The lightweight database's messages: cells, row updates, removals and table queries sent by the
// client plug-in, and the table a query reply carries. The master server keeps its host list in
// such a table; the client adds and refreshes this host's row and asks for the rows of a game type.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Network/Kit/PluginInterface2.h"

class BitStream;

enum DataCellType
{
    kDataCellNumeric = 0,
    kDataCellText = 1,
    kDataCellBinary = 2,
    kDataCellPointer = 3,
};

struct DataCell
{
    bool isEmpty = true;
    int type = kDataCellNumeric;
    double number = 0.0;
    std::string text;
    std::vector<std::uint8_t> binary;
    std::uint32_t pointer = 0;

    static DataCell Number(double value);
    static DataCell Text(const std::string& value);
    static DataCell Binary(const std::vector<std::uint8_t>& value);
    bool operator==(const DataCell& other) const;
    void Write(BitStream& stream) const;
    // Reads a cell of the type; false when the stream cannot hold it.
    bool Read(BitStream& stream, int cellType);
};

struct RowUpdateCell
{
    std::string columnName;
    DataCell cell;
};

struct DatabaseTable
{
    struct Column
    {
        std::string name;
        int type = kDataCellNumeric;
    };
    struct Row
    {
        std::uint32_t rowID = 0;
        std::vector<std::pair<std::uint32_t, DataCell>> cells;  // (column index, cell)
        const DataCell* Cell(std::uint32_t column) const;
    };
    std::vector<Column> columns;
    std::vector<Row> rows;

    void Write(BitStream& stream) const;
};

// Limits a reply table must keep.
const std::uint32_t kMaxTableColumns = 10000;
const std::uint32_t kMaxTableRows = 100000;
const std::uint32_t kMaxBinaryCellBytes = 10000000;

enum LightweightDatabaseMessageID : std::uint8_t
{
    ID_DATABASE_QUERY_REQUEST = 75,
    ID_DATABASE_UPDATE_ROW = 76,
    ID_DATABASE_REMOVE_ROW = 77,
    ID_DATABASE_QUERY_REPLY = 78,
    ID_DATABASE_UNKNOWN_TABLE = 79,
    ID_DATABASE_INCORRECT_PASSWORD = 80,
};

class LightweightDatabaseClient : public PluginInterface2
{
public:
    // Each answers whether the message went out: it needs a table name, an attached peer and (for
    // an update) a cell.
    bool SendRowUpdate(const std::uint8_t marker[3], const char* table, const char* password, std::uint8_t updateMode,
                       bool hasRowID, std::uint32_t rowID, const RowUpdateCell* cells, std::uint8_t cellCount,
                       const SystemAddress& target, bool broadcast);
    bool SendRowRemoval(const char* table, const char* password, std::uint32_t rowID, const SystemAddress& target,
                        bool broadcast);
    bool SendTableQuery(const std::uint8_t marker[3], const char* table, const char* password,
                        const std::vector<std::string>& columns, const std::vector<std::uint32_t>& rowIDs,
                        const SystemAddress& target, bool broadcast);
    // The table after the ID byte of a reply; false when any field cannot be read, a count passes
    // its limit or what is left of the bytes, or a cell names a column that does not exist.
    static bool ReadTable(const std::uint8_t* data, std::size_t length, DatabaseTable& table);
};
