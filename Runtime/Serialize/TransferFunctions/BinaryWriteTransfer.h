#pragma once
// BinaryWriteTransfer: runs a class's transfer routine to write its fields, in visit order, as
// the binary encoding (little-endian scalars, counted strings and arrays, aligned where the
// format says) through a block writer.

#include <cstdint>
#include <utility>
#include <vector>

#include "Runtime/Serialize/BinaryFieldEncoding.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions/TransferNamedFields.h"

class FileFormIDConverter;

class BinaryWriteTransfer : public TransferNamedFields<BinaryWriteTransfer>
{
public:
    // Every write of the player targets this platform value.
    enum { kDefaultTargetPlatform = -2 };

    BinaryWriteTransfer(CacheBlockWriter& writer, TransferInstructionFlags options,
                        int targetPlatform = kDefaultTargetPlatform);

    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return true; }
    static constexpr bool IsTypeTreeTransfer() { return false; }
    static constexpr bool IsRemapPPtrTransfer() { return false; }
    TransferInstructionFlags GetFlags() const { return m_Options; }
    int GetTargetPlatform() const { return m_TargetPlatform; }
    CacheBlockWriter& GetWriter() { return *m_Writer; }
    // Converts references when the options ask for file form; null: the persistent manager.
    void SetFileFormIDConverter(FileFormIDConverter* converter) { m_Converter = converter; }
    // Where fields kept in the file's streaming resource image put their bytes (a data build sets
    // it); while null, such fields are written inline.
    void SetStreamingResourceImage(std::vector<std::uint8_t>* image) { m_StreamingImage = image; }
    std::vector<std::uint8_t>* GetStreamingResourceImage() const { return m_StreamingImage; }

    // Field operations used by class routines.
    template <class T>
    void Transfer(T& data, const char*, TransferMetaFlags = kNoTransferFlags)
    {
        SerializeTraits<T>::Transfer(data, *this);
    }
    template <class T>
    void TransferWithTypeString(T& data, const char*, const char*, TransferMetaFlags = kNoTransferFlags)
    {
        SerializeTraits<T>::Transfer(data, *this);
    }
    // Untyped bytes: the count, then the bytes followed by alignment.
    void TransferUntypedBlockSize(std::uint32_t& size, const char* name = "", TransferMetaFlags flags = kNoTransferFlags);
    void TransferUntypedBlockBytes(std::uint32_t count, void* buffer);
    void Align() { m_Writer->Align(); }
    void SetVersion(int) {}
    void AddMetaFlag(TransferMetaFlags) {}
    void Write4Bytes(const void* data) { m_Writer->Write(data, 4); }

    // Operations the serialize traits call.
    template <class T>
    void TransferBasicData(T& data)
    {
        WriteBinaryValue(*m_Writer, data);
    }
    template <class String>
    void TransferStringData(String& data)
    {
        WriteBinaryValue(*m_Writer, static_cast<std::int32_t>(data.size()));
        m_Writer->Write(data.data(), static_cast<std::uint32_t>(data.size()));
        m_Writer->Align();
    }
    template <class Container>
    void TransferSTLStyleArray(Container& data)
    {
        typedef typename Container::value_type Element;
        const std::int32_t size = static_cast<std::int32_t>(data.size());
        WriteBinaryValue(*m_Writer, size);
        if constexpr (SerializeTraits<Element>::kIsBasicType && (kHostIsLittleEndian || sizeof(Element) == 1))
        {
            if (size != 0)
                m_Writer->Write(data.data(), static_cast<std::uint32_t>(size * sizeof(Element)));
        }
        else
        {
            for (Element& element : data)
                Transfer(element, "data");
        }
        if (SerializeTraits<Element>::kIsBasicType && sizeof(Element) == 1)
            m_Writer->Align();
    }
    template <class Map>
    void TransferSTLStyleMap(Map& data)
    {
        WriteBinaryValue(*m_Writer, static_cast<std::int32_t>(data.size()));
        for (auto& entry : data)
        {
            std::pair<typename Map::key_type, typename Map::mapped_type> element(entry.first, entry.second);
            Transfer(element, "data");
        }
    }
    template <class Reference>
    void TransferPPtr(Reference& data)
    {
        std::int32_t words[2];
        ToFileForm(data.GetInstanceID(), words[0], words[1]);
        WriteBinaryValue(*m_Writer, words[0]);
        WriteBinaryValue(*m_Writer, words[1]);
    }

private:
    // (m_FileID, m_PathID) with file form, else (instance ID, 0).
    void ToFileForm(int instanceID, std::int32_t& first, std::int32_t& second);

    CacheBlockWriter* m_Writer;
    TransferInstructionFlags m_Options;
    int m_TargetPlatform;
    FileFormIDConverter* m_Converter;
    std::vector<std::uint8_t>* m_StreamingImage = nullptr;
};
