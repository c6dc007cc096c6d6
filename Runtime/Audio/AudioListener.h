#pragma once
// AudioListener: the ears of the scene. Once per pass it gives the kit the listener's position,
// velocity and orientation, and keeps its position for the sources' distance curves; the DSP units
// of the filters on its game object act on the whole wet mix.

#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/IntrusiveList.h"

class AudioListener : public AudioBehaviour
{
    REGISTER_DERIVED_CLASS(AudioListener, AudioBehaviour, 81)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit AudioListener(BaseAllocator* allocator);
    ~AudioListener() override;

    static void InitializeClass();
    static void CleanupClass() {}

    void Update() override;
    void FixedUpdate() override;
    void UpdateAttributes();
    void ApplyFilters();
    void DestroyFilters();

    // The world position at the last pass.
    const Vector3f& GetPosition() const { return m_Position; }
    ListNode<AudioListener>& GetListNode() { return m_Node; }

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    void DecideVelocityUpdateMode();

    Vector3f m_Position;
    VelocityUpdateMode m_VelocityUpdateMode;
    ListNode<AudioListener> m_Node;
};

DECLARE_REGISTER_CLASS(AudioListener);
