/*
 * Ties the reverb settings of a scene object to a kit reverb. The preset number decides where the
 * values come from: GetProperties builds the record, LoadPreset copies it back into the fields,
 * and ApplyProperties sends it to the kit along with position and distances. Init creates the kit
 * reverb on demand, RemoveFromManager only switches it off, and Cleanup releases it. While there
 * is no kit reverb, Update and ApplyProperties do nothing.
 */
#include "Runtime/Audio/AudioReverbZone.h"

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

IMPLEMENT_CLASS(AudioReverbZone)
IMPLEMENT_OBJECT_SERIALIZE(AudioReverbZone)

namespace
{
template <class T>
T Clamp(T value, T low, T high)
{
    // Negated so that NaN, which fails every ordered comparison, ends at low: a NaN decay time
    // becomes 0.1.
    if (!(value >= low))
        return low;
    return value > high ? high : value;
}

bool IsKitPreset(int preset)
{
    return preset >= 0 && preset < AudioReverbZone::kPresetCount;
}
} // namespace

AudioReverbZone::AudioReverbZone(BaseAllocator* allocator)
    : Behaviour(allocator), m_MinDistance(10.0f), m_MaxDistance(15.0f), m_ReverbPreset(1), m_Node(this),
      m_KitReverb(nullptr)
{
    // Fills the room values, which the initializer list leaves unset. The preset must already be
    // in 0 to 26 here; any other number would make GetProperties read those unset fields.
    LoadPreset();
}

AudioReverbZone::~AudioReverbZone()
{
    Cleanup();
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveReverbZone(*this);
    // Without a manager nothing has unlinked the node yet, and a list must not keep a pointer to a
    // destroyed zone.
    m_Node.RemoveFromList();
}

template <class TransferFunction>
void AudioReverbZone::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_MinDistance, "m_MinDistance");
    transfer.Transfer(m_MaxDistance, "m_MaxDistance");
    transfer.Transfer(m_ReverbPreset, "m_ReverbPreset");
    transfer.Transfer(m_Room, "m_Room");
    transfer.Transfer(m_RoomHF, "m_RoomHF");
    transfer.Transfer(m_DecayTime, "m_DecayTime");
    transfer.Transfer(m_DecayHFRatio, "m_DecayHFRatio");
    transfer.Transfer(m_Reflections, "m_Reflections");
    transfer.Transfer(m_ReflectionsDelay, "m_ReflectionsDelay");
    transfer.Transfer(m_Reverb, "m_Reverb");
    transfer.Transfer(m_ReverbDelay, "m_ReverbDelay");
    transfer.Transfer(m_HFReference, "m_HFReference");
    transfer.Transfer(m_RoomRolloffFactor, "m_RoomRolloffFactor");
    transfer.Transfer(m_Diffusion, "m_Diffusion");
    transfer.Transfer(m_Density, "m_Density");
    transfer.Transfer(m_LFReference, "m_LFReference");
    transfer.Transfer(m_RoomLF, "m_RoomLF");
}

void AudioReverbZone::CheckConsistency()
{
    m_MinDistance = Clamp(m_MinDistance, 0.0f, 3.0e38f);
    // Uses the minimum clamped just before, so the order matters: distances 10 and 5 become 10 and
    // 10.
    m_MaxDistance = Clamp(m_MaxDistance, m_MinDistance, 3.0e38f);
    m_Room = Clamp(m_Room, -10000, 0);
    m_RoomHF = Clamp(m_RoomHF, -10000, 0);
    m_RoomLF = Clamp(m_RoomLF, -10000, 0);
    m_DecayTime = Clamp(m_DecayTime, 0.1f, 20.0f);
    m_DecayHFRatio = Clamp(m_DecayHFRatio, 0.1f, 2.0f);
    m_Reflections = Clamp(m_Reflections, -10000, 1000);
    m_ReflectionsDelay = Clamp(m_ReflectionsDelay, 0.0f, 0.3f);
    m_Reverb = Clamp(m_Reverb, -10000, 2000);
    m_ReverbDelay = Clamp(m_ReverbDelay, 0.0f, 0.1f);
    m_HFReference = Clamp(m_HFReference, 1000.0f, 20000.0f);
    m_LFReference = Clamp(m_LFReference, 20.0f, 1000.0f);
    m_RoomRolloffFactor = Clamp(m_RoomRolloffFactor, 0.0f, 10.0f);
    m_Diffusion = Clamp(m_Diffusion, 0.0f, 100.0f);
    m_Density = Clamp(m_Density, 0.0f, 100.0f);
}

// A preset gives its record; anything else (from 27 on, and negative numbers, which name no
// preset) gives the template with the zone's own values written in.
AudioKit::ReverbProperties AudioReverbZone::GetProperties(int preset) const
{
    if (IsKitPreset(preset))
        return GetReverbPreset(preset);
    // A copy, since the template is shared by all zones. Fields the zone has no value for, such as
    // environmentSize and echoTime, keep the template's.
    AudioKit::ReverbProperties record = GetReverbPreset(kUserPreset);
    record.room = m_Room;
    record.roomHF = m_RoomHF;
    record.roomLF = m_RoomLF;
    record.decayTime = m_DecayTime;
    record.decayHFRatio = m_DecayHFRatio;
    record.reflections = m_Reflections;
    record.reflectionsDelay = m_ReflectionsDelay;
    record.reverb = m_Reverb;
    record.reverbDelay = m_ReverbDelay;
    record.hfReference = m_HFReference;
    record.lfReference = m_LFReference;
    record.roomRolloffFactor = m_RoomRolloffFactor;
    record.diffusion = m_Diffusion;
    record.density = m_Density;
    return record;
}

void AudioReverbZone::LoadPreset()
{
    // A preset from 0 to 26 overwrites the room values: preset 1 sets the decay time to 1.49. For
    // other numbers GetProperties returns the zone's own values, so the copy changes nothing. The
    // distances are not part of the record.
    const AudioKit::ReverbProperties record = GetProperties(m_ReverbPreset);
    m_Room = record.room;
    m_RoomHF = record.roomHF;
    m_RoomLF = record.roomLF;
    m_DecayTime = record.decayTime;
    m_DecayHFRatio = record.decayHFRatio;
    m_Reflections = record.reflections;
    m_ReflectionsDelay = record.reflectionsDelay;
    m_Reverb = record.reverb;
    m_ReverbDelay = record.reverbDelay;
    m_HFReference = record.hfReference;
    m_LFReference = record.lfReference;
    m_RoomRolloffFactor = record.roomRolloffFactor;
    m_Diffusion = record.diffusion;
    m_Density = record.density;
}

void AudioReverbZone::Init()
{
    // A reverb kept from an earlier activation is used again instead of creating a second one.
    if (m_KitReverb == nullptr)
    {
        AudioManager* manager = GetAudioManagerPtr();
        if (manager == nullptr || manager->GetSystem() == nullptr)
            return;
        const AudioKit::Result result = manager->GetSystem()->CreateReverb(&m_KitReverb);
        if (result != AudioKit::kOK)
        {
            // The other methods take null to mean that there is no kit reverb, so it is restored
            // whatever the failed call wrote.
            m_KitReverb = nullptr;
            ErrorStringObject(AudioKit::GetErrorText(result), GetInstanceID());
            return;
        }
    }
    m_KitReverb->SetActive(true);
    ApplyProperties();
}

void AudioReverbZone::ApplyProperties()
{
    if (m_KitReverb == nullptr)
        return;
    // Position and distances are not in the record; they reach the kit through Update.
    Update();
    const AudioKit::ReverbProperties record = GetProperties(m_ReverbPreset);
    m_KitReverb->SetProperties(&record);
}

void AudioReverbZone::Awake(int awakeMode)
{
    Behaviour::Awake(awakeMode);
    // Loaded room values give way here to those of a chosen preset. The call after it has no
    // effect until Init has created the kit reverb.
    LoadPreset();
    ApplyProperties();
}

void AudioReverbZone::AddToManager()
{
    Init();
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AddReverbZone(*this);
}

void AudioReverbZone::RemoveFromManager()
{
    // Kept rather than released, so that Init can switch it on again.
    if (m_KitReverb != nullptr)
        m_KitReverb->SetActive(false);
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveReverbZone(*this);
    else
        m_Node.RemoveFromList();
}

void AudioReverbZone::Update()
{
    if (m_KitReverb == nullptr)
        return;
    Transform* transform = QueryComponent<Transform>();
    const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f::zero;
    const AudioKit::Vector kitPosition = {position.x, position.y, position.z};
    m_KitReverb->Set3DAttributes(&kitPosition, m_MinDistance, m_MaxDistance);
}

void AudioReverbZone::Cleanup()
{
    if (m_KitReverb != nullptr)
        m_KitReverb->Release();
    m_KitReverb = nullptr;
}
