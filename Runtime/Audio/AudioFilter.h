#pragma once
// AudioFilter: the base of components that own one kit DSP unit. Sources and listeners move the
// units of the filters on their game object into their own channel group; a disabled filter's
// unit stays where it is but is bypassed. The filter classes are not in the start-up class table,
// so no asset file or script makes one; they work wherever code builds them.

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/GameCode/Behaviour.h"

class AudioFilter : public Behaviour
{
    REGISTER_DERIVED_ABSTRACT_CLASS(AudioFilter, Behaviour, 181)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit AudioFilter(BaseAllocator* allocator) : Behaviour(allocator), m_DSPType(0), m_DSP(nullptr) {}
    ~AudioFilter() override;

    // The Behaviour awake, then the parameters pushed to the unit.
    void Awake(int awakeMode) override;

    void CreateDSP();
    // The unit, made when it is missing (null without an audio system).
    AudioKit::DSP* GetDSP();
    // Releases the unit.
    void Cleanup();

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

    int m_DSPType;
    AudioKit::DSP* m_DSP;
};

class GameObject;

// Calls visit for every AudioFilter among the game object's components, in component order.
template <class Visit>
void ForEachAudioFilter(GameObject& go, Visit visit);

DECLARE_REGISTER_CLASS(AudioFilter);

#include "Runtime/BaseClasses/GameObject.h"

template <class Visit>
void ForEachAudioFilter(GameObject& go, Visit visit)
{
    for (int i = 0; i < go.GetComponentCount(); ++i)
    {
        if (!Object::IsDerivedFromClassID(go.GetComponentClassIDAtIndex(i), AudioFilter::GetClassIDStatic()))
            continue;
        if (Component* component = go.GetComponentPtrAtIndex(i))
            visit(static_cast<AudioFilter&>(*component));
    }
}
