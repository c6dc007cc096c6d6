#pragma once
// AudioReverbZone: a kit 3D reverb placed in the scene, with one of the kit's reverb presets or
// its own room values. The kit keeps a zone's values but does not apply them to the mix.

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Utilities/IntrusiveList.h"

class AudioReverbZone : public Behaviour
{
    REGISTER_DERIVED_CLASS(AudioReverbZone, Behaviour, 167)
    DECLARE_OBJECT_SERIALIZE()
public:
    // Presets 0 to 26; from 27 on (and below 0) the zone's own values.
    enum
    {
        kPresetCount = 27,
        kUserPreset = 27,
    };

    explicit AudioReverbZone(BaseAllocator* allocator);
    ~AudioReverbZone() override;

    void Awake(int awakeMode) override;
    void CheckConsistency() override;
    void Update() override;

    AudioKit::ReverbProperties GetProperties(int preset) const;
    void LoadPreset();
    void Init();
    void ApplyProperties();
    void Cleanup();

    ListNode<AudioReverbZone>& GetListNode() { return m_Node; }
    AudioKit::Reverb* GetKitReverb() const { return m_KitReverb; }

    // The room values, as their fields are named.
    float m_MinDistance;
    float m_MaxDistance;
    int m_ReverbPreset;
    int m_Room;
    int m_RoomHF;
    int m_RoomLF;
    float m_DecayTime;
    float m_DecayHFRatio;
    int m_Reflections;
    float m_ReflectionsDelay;
    int m_Reverb;
    float m_ReverbDelay;
    float m_HFReference;
    float m_LFReference;
    float m_RoomRolloffFactor;
    float m_Diffusion;
    float m_Density;

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    ListNode<AudioReverbZone> m_Node;
    AudioKit::Reverb* m_KitReverb;
};

// The preset records, 0 to 26 in the kit's order, and record 27 (the template of a zone's own
// values, equal to record 0).
const AudioKit::ReverbProperties& GetReverbPreset(int index);

DECLARE_REGISTER_CLASS(AudioReverbZone);
