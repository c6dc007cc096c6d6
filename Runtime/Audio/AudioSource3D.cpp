// The 3D pass of audio sources: every live channel follows its game object (position, velocity,
// cone, and the pan, spread and low-pass curves by the listener's distance), ended channels are
// dropped; and the rolloff callback, which the kit asks for each 3D channel's gain.

#include "Runtime/Audio/AudioSource.h"

#include <cstdint>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioLowPassFilter.h"
#include "Runtime/Audio/RigidbodyVelocity.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/TimeManager.h"

namespace
{
const int kRigidbodyClassID = 54;
// A low-pass curve value v gives a cutoff of 22000 - 21990 * v: 0 leaves 22000 and 1 gives 10.
const float kHighestCutoff = 22000.0f;
const float kCutoffSpan = 21990.0f;

float Clamp(float value, float low, float high)
{
    // Written as a negated test so that a NaN value also comes back as low.
    if (!(value >= low))
        return low;
    return value > high ? high : value;
}

// A curve of one key answers that key's value; otherwise it is evaluated at the distance held to
// its key range.
float EvaluateAtDistance(AnimationCurve& curve, float distance)
{
    if (curve.GetKeyCount() == 1)
        return curve.GetKey(0).value;
    // Returns before GetRange, so an empty curve is not asked for a key range it does not have.
    if (curve.GetKeyCount() == 0)
        return 0.0f;
    const std::pair<float, float> range = curve.GetRange();
    return curve.Evaluate(Clamp(distance, range.first, range.second));
}

AudioKit::Vector ToKit(const Vector3f& v)
{
    return AudioKit::Vector{v.x, v.y, v.z};
}
} // namespace

void AudioSource::DecideVelocityUpdateMode()
{
    // Once the manager answers fixed or dynamic, that mode is kept, so a Rigidbody added later
    // does not change the pass that moves this source.
    if (m_VelocityUpdateMode == kVelocityUpdateModeAuto && GetGameObjectPtr() != nullptr)
        m_VelocityUpdateMode = AudioManager::GetVelocityUpdateMode(GetGameObject());
}

// Update and FixedUpdate test the same mode for different values, so a source moves its channels
// in just one of the two passes.
void AudioSource::Update()
{
    DecideVelocityUpdateMode();
    if (m_VelocityUpdateMode == kVelocityUpdateModeDynamic)
        UpdateChannels();
}

void AudioSource::FixedUpdate()
{
    DecideVelocityUpdateMode();
    if (m_VelocityUpdateMode == kVelocityUpdateModeFixed)
        UpdateChannels();
}

bool AudioSource::GetPositionAndVelocity(Vector3f& position, Vector3f& velocity)
{
    GameObject* go = GetGameObjectPtr();
    Transform* transform = go != nullptr ? go->QueryComponent<Transform>() : nullptr;
    // On false neither output has been written, so a caller must check the result before it uses
    // them.
    if (transform == nullptr)
        return false;
    position = transform->GetPosition();
    if (Component* rigidbody = go->QueryComponentByClassID(kRigidbodyClassID))
    {
        velocity = GetRigidbodyVelocity(*rigidbody);
    }
    else
    {
        const TimeManager* time = GetTimeManagerPtr();
        // Movement since the last pass divided by the time step: 1 unit at 60 passes a second
        // gives 60 units a second. Without a time manager it is just the movement of one pass.
        velocity = (position - m_LastPosition) * (time != nullptr ? time->GetInvDeltaTime() : 1.0f);
    }
    return true;
}

// One velocity per pass serves every channel of the source: with one last position shared by the
// channels, only the first one updated would otherwise see the movement.
void AudioSource::UpdateChannels()
{
    Vector3f position, velocity;
    const bool placed = GetPositionAndVelocity(position, velocity);

    // The index advances only past a one-shot that is kept, since erasing one moves the next into
    // its place. A one-shot is also dropped when the game object has no transform.
    for (std::size_t i = 0; i < m_OneShots.size();)
    {
        OneShot* oneShot = m_OneShots[i];
        // Starts true, so if the query fails without writing it, the handle check in
        // UpdateChannel3D decides.
        bool playing = true;
        oneShot->channel.IsPlaying(&playing);
        if (playing && placed && UpdateChannel3D(oneShot->channel, position, velocity))
        {
            ++i;
            continue;
        }
        // The channel stops before its record is deleted, because its user data points at that
        // record and AudioRolloffCallback reads the source through it.
        oneShot->channel.Stop();
        delete oneShot;
        m_OneShots.erase(m_OneShots.begin() + static_cast<std::ptrdiff_t>(i));
    }

    if (!m_Channel.IsNull())
    {
        bool paused = false;
        // Only an invalid handle clears m_Channel. A paused channel is kept but not moved.
        const AudioKit::Result result = m_Channel.GetPaused(&paused);
        if (result == AudioKit::kErrInvalidHandle)
            m_Channel = AudioKit::Channel();
        else if (!paused && placed)
            UpdateChannel3D(m_Channel, position, velocity);
    }
    // Stored even when nothing is playing or the channel is paused, so the first pass after a
    // start or a resume measures one pass of movement and not the whole way since the last sound.
    if (placed)
        m_LastPosition = position;
}

bool AudioSource::UpdateChannel3D(AudioKit::Channel channel, const Vector3f& position, const Vector3f& velocity)
{
    bool playing = false;
    // Only the result code counts here: a channel that is valid but not playing is still moved.
    // False tells UpdateChannels to drop a one-shot.
    if (channel.IsNull() || channel.IsPlaying(&playing) == AudioKit::kErrInvalidHandle)
        return false;
    Transform* transform = QueryComponent<Transform>();
    if (transform == nullptr)
        return false;

    const AudioKit::Vector forward = ToKit(NormalizeSafe(transform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f))));
    channel.Set3DConeOrientation(&forward);
    const AudioKit::Vector kitPosition = ToKit(position), kitVelocity = ToKit(velocity);
    channel.Set3DAttributes(&kitPosition, &kitVelocity);

    AudioManager* manager = GetAudioManagerPtr();
    AudioListener* listener = manager != nullptr ? manager->GetFirstListener() : nullptr;
    // The channel has been moved, so this is a success: answering false would make UpdateChannels
    // drop every one-shot while there is no listener.
    if (listener == nullptr)
        return true;
    const float distance = Magnitude(position - listener->GetPosition());
    channel.Set3DPanLevel(EvaluateAtDistance(m_PanLevelCustomCurve, distance));
    // The curve holds a fraction of the full circle: 0.5 becomes 180 degrees.
    if (GetAudioClip() != nullptr)
        channel.Set3DSpread(EvaluateAtDistance(m_SpreadCustomCurve, distance) * 360.0f);
    if (AudioLowPassFilter* lowPass = QueryComponent<AudioLowPassFilter>())
    {
        AnimationCurve& curve = lowPass->GetLowpassLevelCustomCurve();
        // Unlike pan and spread, a curve of one key is not applied, so the cutoff set on the
        // filter stands. With more keys, a value of 0.5 gives 22000 - 10995 = 11005.
        if (curve.GetKeyCount() > 1)
        {
            lowPass->SetCutoffFrequency(kHighestCutoff - kCutoffSpan * EvaluateAtDistance(curve, distance));
            lowPass->Update();
        }
    }
    return true;
}

float AudioRolloffCallback(AudioKit::Channel channel, float distance)
{
    void* userData = nullptr;
    // An ended channel or one without a source is silent.
    if (channel.GetUserData(&userData) != AudioKit::kOK || userData == nullptr)
        return 0.0f;
    // Sources and one-shot records are both aligned to more than one byte, so bit 0 of their
    // addresses is free to tell them apart. It must be cleared before the record is read.
    const std::uintptr_t word = reinterpret_cast<std::uintptr_t>(userData);
    AudioSource* source = (word & 1) != 0 ? reinterpret_cast<AudioSource::OneShot*>(word & ~std::uintptr_t(1))->source
                                          : static_cast<AudioSource*>(userData);
    const AudioManager* manager = GetAudioManagerPtr();
    const float rolloffScale = manager != nullptr ? manager->GetRolloffScale() : 1.0f;
    const float minDistance = source->GetMinDistance();
    const float maxDistance = source->GetMaxDistance();

    switch (source->GetRolloffMode())
    {
    case AudioSource::kRolloffLinear:
    {
        const float range = maxDistance - minDistance;
        // Equal or reversed distances would divide by zero or turn the slope round, so they give
        // full gain.
        if (!(range > 0.0f))
            return 1.0f;
        // With distances 1 and 11, 6 gives 5 / 10 = 0.5 and 21 gives -1.
        return (maxDistance - distance) / range;
    }
    case AudioSource::kRolloffCustom:
    {
        AnimationCurve& curve = source->GetRolloffCustomCurve();
        const std::pair<float, float> range = curve.GetRange();
        return curve.Evaluate(curve.GetKeyCount() > 0 ? Clamp(distance, range.first, range.second) : distance);
    }
    case AudioSource::kRolloffLogarithmic:
    {
        float d = distance;
        // The scale stretches only the part beyond the minimum distance: with minimum 2 and scale
        // 2, a distance of 4 becomes 2 + 2 * 2 = 6, and the gain 2 / 6.
        if (d > minDistance && rolloffScale != 1.0f)
            d = minDistance + rolloffScale * (d - minDistance);
        // Keeps the division finite at the listener's own position.
        if (d < 0.000001f)
            d = 0.000001f;
        return minDistance / d;
    }
    default: return 1.0f;
    }
}
