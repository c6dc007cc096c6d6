/*
 * Feeds the listener's position, velocity and axes to the kit, and places its game object's filter
 * units in the wet group. Enabling records a starting position, joins the manager's list and
 * applies the filters. After that the manager calls both Update and FixedUpdate, and the velocity
 * mode lets just one of them do the work.
 */
#include "Runtime/Audio/AudioListener.h"

#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

IMPLEMENT_CLASS_HAS_INIT(AudioListener)
IMPLEMENT_OBJECT_SERIALIZE(AudioListener)

namespace
{
void OnDidAddComponent(Object* receiver, int, MessageData&)
{
    static_cast<AudioListener*>(receiver)->ApplyFilters();
}
} // namespace

AudioListener::AudioListener(BaseAllocator* allocator)
    : AudioBehaviour(allocator), m_Position(Vector3f::zero), m_VelocityUpdateMode(kVelocityUpdateModeAuto), m_Node(this)
{
}

AudioListener::~AudioListener()
{
    // Unlinks the node here too, so the manager's list cannot keep a pointer to a destroyed
    // listener.
    m_Node.RemoveFromList();
}

void AudioListener::InitializeClass()
{
    GameObject::RegisterMessageHandler(GetClassIDStatic(), kOnDidAddComponent, &OnDidAddComponent,
                                       Component::GetClassIDStatic());
}

template <class TransferFunction>
void AudioListener::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

void AudioListener::AddToManager()
{
    // Without this starting position, the first pass would read the distance from the old position
    // as one huge velocity.
    if (Transform* transform = QueryComponent<Transform>())
        m_Position = transform->GetPosition();
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AddListener(*this);
    ApplyFilters();
}

void AudioListener::RemoveFromManager()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveListener(*this);
    else
        m_Node.RemoveFromList();
}

// Decides once, at the first pass with a game object, and is not repeated: a Rigidbody added later
// does not change the mode.
void AudioListener::DecideVelocityUpdateMode()
{
    if (m_VelocityUpdateMode == kVelocityUpdateModeAuto && GetGameObjectPtr() != nullptr)
        m_VelocityUpdateMode = AudioManager::GetVelocityUpdateMode(GetGameObject());
}

void AudioListener::Update()
{
    DecideVelocityUpdateMode();
    if (m_VelocityUpdateMode == kVelocityUpdateModeDynamic)
        UpdateAttributes();
}

void AudioListener::FixedUpdate()
{
    DecideVelocityUpdateMode();
    if (m_VelocityUpdateMode == kVelocityUpdateModeFixed)
        UpdateAttributes();
}

void AudioListener::UpdateAttributes()
{
    Transform* transform = QueryComponent<Transform>();
    AudioManager* manager = GetAudioManagerPtr();
    if (transform == nullptr || manager == nullptr)
        return;
    const Vector3f position = transform->GetPosition();
    const TimeManager* time = GetTimeManagerPtr();
    const float inverseDelta = time != nullptr ? time->GetInvDeltaTime() : 1.0f;
    // Moving from x = 2 to x = 2.5 with an inverse delta of 60 gives 30 units per second.
    // m_Position must still hold the previous pass's value here, so it is overwritten last.
    const Vector3f velocity = (position - m_Position) * inverseDelta;
    const Vector3f up = NormalizeSafe(transform->TransformDirection(Vector3f(0.0f, 1.0f, 0.0f)));
    const Vector3f forward = NormalizeSafe(transform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f)));
    manager->Set3DListenerAttributes(position, velocity, up, forward);
    m_Position = position;
}

void AudioListener::ApplyFilters()
{
    AudioManager* manager = GetAudioManagerPtr();
    GameObject* go = GetGameObjectPtr();
    if (manager == nullptr || manager->GetWetParentGroup() == nullptr || go == nullptr)
        return;
    ForEachAudioFilter(*go, [manager](AudioFilter& filter) {
        if (AudioKit::DSP* dsp = filter.GetDSP())
        {
            // Detaching first lets this run again whenever a component is added, without the unit
            // staying in its earlier place.
            dsp->Remove();
            manager->GetWetParentGroup()->AddDSP(dsp);
        }
    });
}

void AudioListener::DestroyFilters()
{
    if (GameObject* go = GetGameObjectPtr())
        ForEachAudioFilter(*go, [](AudioFilter& filter) { filter.Cleanup(); });
}
