#pragma once
// AudioClip: the asset that holds one piece of encoded audio and turns it into a kit sound:
// decoded into memory, kept compressed, or streamed from memory or from its file's streaming
// resource image. Streams get one sound per playback at a time; sources ask the clip for paused
// channels.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/BaseClasses/NamedObject.h"

class AudioClip : public NamedObject
{
    REGISTER_DERIVED_CLASS(AudioClip, NamedObject, 83)
    DECLARE_OBJECT_SERIALIZE()
public:
    // m_Stream values.
    enum
    {
        kDecompressOnLoad = 0,
        kCompressedInMemory = 1,
        kStreamFromResource = 2,
    };

    explicit AudioClip(BaseAllocator* allocator);
    ~AudioClip() override;

    void Awake(int awakeMode) override;
    void ThreadAwake() override;

    std::uint32_t GetSoundMode() const;
    AudioKit::CreateSoundExInfo FillSoundInfo() const;
    AudioKit::Sound* CreateSoundForClip();
    bool LoadSound();
    // A paused channel that is not audible yet, or null.
    AudioKit::Channel CreateChannel();
    void Cleanup();
    void ReloadAndLoadSound();

    float GetLength() const;
    int GetFrequency() const { return m_Frequency; }
    bool Is3D() const { return m_3D; }
    AudioKit::Sound* GetSound() const { return m_Sound; }
    int GetStreamInstanceCount() const { return static_cast<int>(m_StreamInstances.size()); }

    // What a clip made at run time or by a data build holds.
    void SetAudioData(const std::vector<std::uint8_t>& bytes, int type, int stream, bool is3D, bool useHardware = false);
    const std::vector<std::uint8_t>& GetAudioData() const { return m_AudioData; }
    int GetType() const { return m_Type; }
    int GetStream() const { return m_Stream; }
    const std::string& GetResourcePath() const { return m_ResourcePath; }
    std::uint32_t GetResourceOffset() const { return m_ResourceOffset; }
    std::uint32_t GetResourceSize() const { return m_ResourceSize; }

private:
    bool IsStreamedFromResource() const { return !m_ResourcePath.empty(); }
    // A new sound from the resource range or the bytes, with a freshly filled record.
    AudioKit::Sound* CreateNewSound(std::uint32_t mode);
    // False (logged, naming the clip and the file) when the recorded range lies outside the file.
    bool CheckResourceRange() const;
    template <class TransferFunction>
    void TransferAudioData(TransferFunction& transfer);

    int m_Frequency;
    int m_Type;
    int m_Format;
    int m_Channels;
    bool m_3D;
    bool m_UseHardware;
    std::vector<std::uint8_t> m_AudioData;
    int m_Stream;
    std::uint32_t m_ResourceOffset;
    std::uint32_t m_ResourceSize;
    std::string m_ResourcePath;
    AudioKit::Sound* m_Sound;
    std::vector<std::pair<AudioKit::Sound*, AudioKit::Channel>> m_StreamInstances;
};

DECLARE_REGISTER_CLASS(AudioClip);
