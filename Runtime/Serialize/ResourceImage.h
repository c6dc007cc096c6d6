#pragma once
// In-memory copy of a serialized file's side file (".gpuResourceImage", ".resourceImage"); the
// streaming image (".streamingResourceImage") is only named, its data streams from disk later.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ResourceImage
{
public:
    // Reads the whole file unless streaming. A file that cannot be read completely is logged and
    // leaves the image empty, so every reference into it fails its range check.
    ResourceImage(const std::string& path, bool streaming);

    const std::uint8_t* GetData() const { return m_Data.empty() ? nullptr : m_Data.data(); }
    std::uint32_t GetLength() const { return m_Length; }
    const std::string& GetPath() const { return m_Path; }

    // The address of [offset, offset + count * elementSize) inside the image; false (and a logged
    // error naming the image) when the range is negative or does not lie inside it.
    bool GetRange(std::int32_t offset, std::int32_t count, std::uint32_t elementSize,
                  const std::uint8_t*& data) const;

private:
    std::vector<std::uint8_t> m_Data;
    std::uint32_t m_Length;
    std::string m_Path;
};

// The resource images of one serialized file; each may be absent.
struct ResourceImageSet
{
    std::shared_ptr<ResourceImage> gpuImage;
    std::shared_ptr<ResourceImage> image;
    std::shared_ptr<ResourceImage> streamingImage;
};
