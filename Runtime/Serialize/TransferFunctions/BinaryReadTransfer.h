#pragma once
// BinaryReadTransfer: runs a class's transfer routine to read its fields back from the binary
// encoding through a block reader confined to the object's byte range. Counts the range cannot
// hold are refused (the reader logs the data as corrupted and the value reads empty); arrays may
// instead live in one of the file's resource images, as a range checked against that image.

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Runtime/Serialize/BinaryFieldEncoding.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions/TransferNamedFields.h"

class FileFormIDConverter;

// Where a streamed field's data lies: a range of the streaming resource image.
struct StreamingInfo
{
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
    std::string path;
};

class BinaryReadTransfer : public TransferNamedFields<BinaryReadTransfer>
{
public:
    enum ResourceImageKind
    {
        kGPUResourceImage,
        kResourceImage,
        kStreamingResourceImage,
    };

    // images: the resource images of the file being read, or null.
    BinaryReadTransfer(CacheBlockReader& reader, TransferInstructionFlags options,
                       const ResourceImageSet* images = nullptr);

    static constexpr bool IsReading() { return true; }
    static constexpr bool IsWriting() { return false; }
    static constexpr bool IsTypeTreeTransfer() { return false; }
    static constexpr bool IsRemapPPtrTransfer() { return false; }
    TransferInstructionFlags GetFlags() const { return m_Options; }
    CacheBlockReader& GetReader() { return *m_Reader; }
    // True once the reader left the object's range or refused a count: the object is corrupt.
    bool HasFailed() const { return m_Reader->IsOutOfRange(); }
    // Converts references when the options ask for file form; null: the persistent manager.
    void SetFileFormIDConverter(FileFormIDConverter* converter) { m_Converter = converter; }

    // Resource images. A class routine names the image the next string or array lives in; that
    // read takes the "ri_size"/"ri_offset" form and clears the pending image. When the file lacks
    // the named image, the range is read and refused like one outside the image.
    const ResourceImageSet* GetResourceImages() const { return m_Images; }
    void SetPendingResourceImage(ResourceImageKind kind);
    void ClearPendingResourceImage();
    bool HasPendingResourceImage() const { return m_ImagePending; }
    // The address of count elements of elementSize bytes at offset in the pending image; null
    // (logged) when there is no such image or the range does not lie inside it.
    const void* GetResourceImageData(std::int32_t offset, std::int32_t count, std::uint32_t elementSize);
    // With a pending image: reads "ri_size" and "ri_offset" into info (offset, size, the image's
    // path) and keeps the image pending; false with nothing read when no image is pending, false
    // (logged) when the file lacks the image or the values are negative.
    bool ReadStreamingInfo(StreamingInfo& info);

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
    // Untyped bytes: the count (0 when refused), then the bytes into buffer (skipped when buffer
    // is null) and alignment. Size the buffer from the count the first call answered.
    void TransferUntypedBlockSize(std::uint32_t& size, const char* name = "", TransferMetaFlags flags = kNoTransferFlags);
    void TransferUntypedBlockBytes(std::uint32_t count, void* buffer);
    void Align() { m_Reader->Align(); }
    void SetVersion(int) {}
    void AddMetaFlag(TransferMetaFlags) {}
    void ReadBytes(void* buffer, std::uint32_t size) { m_Reader->Read(buffer, size); }

    // Operations the serialize traits call.
    template <class T>
    void TransferBasicData(T& data)
    {
        ReadBinaryValue(*m_Reader, data);
    }
    template <class String>
    void TransferStringData(String& data)
    {
        if (m_ImagePending)
        {
            // The string keeps its value; only the image range is checked.
            ReadResourceImageRange(1);
        }
        else
        {
            std::int32_t count = 0;
            ReadBinaryArraySize(*m_Reader, count, 1);
            const std::uint8_t* bytes = count > 0 ? m_Reader->ReadInPlace(static_cast<std::uint32_t>(count)) : nullptr;
            if (bytes != nullptr)
            {
                data.assign(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count));
            }
            else
            {
                data.resize(static_cast<size_t>(count));
                if (count > 0)
                    m_Reader->Read(&data[0], static_cast<std::uint32_t>(count));
            }
        }
        m_Reader->Align();
    }
    // Standard containers: the counted form fills them; the resource-image form leaves them as
    // they were.
    template <class Container>
    void TransferSTLStyleArray(Container& data)
    {
        typedef typename Container::value_type Element;
        if (m_ImagePending)
            ReadResourceImageRange(sizeof(Element));
        else
            ReadCountedElements(data);
        if (SerializeTraits<Element>::kIsBasicType && sizeof(Element) == 1)
            m_Reader->Align();
    }
    // DynamicArray: the resource-image form makes it a view of the image, which it keeps alive.
    template <class Element>
    void TransferSTLStyleArray(DynamicArray<Element>& data)
    {
        if (m_ImagePending)
        {
            std::shared_ptr<ResourceImage> image = m_PendingImage;
            std::int32_t count = 0;
            const void* address = ReadResourceImageRange(sizeof(Element), &count);
            if (address != nullptr)
                data.assign_external(static_cast<Element*>(const_cast<void*>(address)), static_cast<size_t>(count),
                                     std::move(image));
            else
                data.clear();
        }
        else
        {
            ReadCountedElements(data);
        }
        if (SerializeTraits<Element>::kIsBasicType && sizeof(Element) == 1)
            m_Reader->Align();
    }
    template <class Map>
    void TransferSTLStyleMap(Map& data)
    {
        data.clear();
        std::int32_t count = 0;
        typedef std::pair<typename Map::key_type, typename Map::mapped_type> Element;
        ReadBinaryArraySize(*m_Reader, count, SerializeTraits<Element>::kMinimumSerializedSize);
        for (std::int32_t i = 0; i < count && !HasFailed(); ++i)
        {
            Element element;
            Transfer(element, "data");
            data.insert(std::move(element));
        }
    }
    template <class Reference>
    void TransferPPtr(Reference& data)
    {
        std::int32_t words[2];
        ReadBinaryValue(*m_Reader, words[0]);
        ReadBinaryValue(*m_Reader, words[1]);
        data.SetInstanceID(FromFileForm(words[0], words[1]));
    }

private:
    template <class Container>
    struct IsStdVector : std::false_type
    {
    };
    template <class Element, class Allocator>
    struct IsStdVector<std::vector<Element, Allocator>> : std::true_type
    {
    };

    template <class Container>
    void ReadCountedElements(Container& data)
    {
        typedef typename Container::value_type Element;
        std::int32_t count = 0;
        ReadBinaryArraySize(*m_Reader, count, SerializeTraits<Element>::kMinimumSerializedSize);
        if constexpr (SerializeTraits<Element>::kIsBasicType && !std::is_same<Element, bool>::value)
        {
            if constexpr (sizeof(Element) == 1 && IsStdVector<Container>::value)
            {
                // Bytes that lie in the current block are copied into the vector as it is sized,
                // without clearing its storage first.
                const std::uint8_t* bytes = count > 0 ? m_Reader->ReadInPlace(static_cast<std::uint32_t>(count)) : nullptr;
                if (bytes != nullptr)
                {
                    const Element* first = reinterpret_cast<const Element*>(bytes);
                    data.assign(first, first + count);
                    return;
                }
            }
            data.resize(static_cast<size_t>(count));
            if (count > 0)
                m_Reader->Read(data.data(), static_cast<std::uint32_t>(count * sizeof(Element)));
            for (Element& element : data)
                ConvertLittleEndianInPlace(element);
            return;
        }
        // Element by element, so that memory grows only with the data actually present.
        data.clear();
        for (std::int32_t i = 0; i < count && !HasFailed(); ++i)
        {
            data.push_back(Element());
            Transfer(data.back(), "data");
        }
    }
    // Reads "ri_size" and "ri_offset", checks the range against the pending image and clears it;
    // the address (null when refused) and, when asked, the element count.
    const void* ReadResourceImageRange(std::uint32_t elementSize, std::int32_t* countOut = nullptr);
    int FromFileForm(std::int32_t first, std::int32_t second);

    CacheBlockReader* m_Reader;
    // The named image; null while pending when the file does not have it.
    std::shared_ptr<ResourceImage> m_PendingImage;
    bool m_ImagePending;
    const ResourceImageSet* m_Images;
    TransferInstructionFlags m_Options;
    FileFormIDConverter* m_Converter;
};
