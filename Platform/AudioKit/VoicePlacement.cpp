// Where a 3D voice sits for the listener: its attenuation (from the rolloff callback, held to
// [0, 1]), its cone, its pan across the speakers with the spread, and its doppler shift. Worked out
// on the thread that calls System::Update; the mixer only reads the results.

#include "Platform/AudioKit/AudioKitObjects.h"

#include <cmath>

namespace AudioKit
{
namespace
{
const float kSpeedOfSound = 340.0f;  // units per second at distance factor 1
const float kMinDoppler = 0.1f;
const float kMaxDoppler = 10.0f;

Vector Sub(const Vector& a, const Vector& b)
{
    return Vector{a.x - b.x, a.y - b.y, a.z - b.z};
}

float Dot(const Vector& a, const Vector& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vector Cross(const Vector& a, const Vector& b)
{
    return Vector{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Length(const Vector& v)
{
    return std::sqrt(Dot(v, v));
}

Vector Normalized(const Vector& v)
{
    const float length = Length(v);
    if (!(length > 1e-6f))
        return Vector{0, 0, 0};
    return Vector{v.x / length, v.y / length, v.z / length};
}

float Clamp(float value, float low, float high)
{
    if (!(value == value))
        return low;
    return value < low ? low : (value > high ? high : value);
}

// The attenuation when no callback answers: inverse distance from the minimum distance on.
float InverseRolloff(float minDistance, float maxDistance, float distance)
{
    const float d = Clamp(distance, minDistance, maxDistance);
    return d > 0.0f ? minDistance / d : 1.0f;
}

float ConeGain(const Voice& voice, const Vector& toListener)
{
    if (voice.coneOutside >= 360.0f && voice.coneInside >= 360.0f)
        return 1.0f;
    const Vector axis = Normalized(voice.coneOrientation);
    const Vector direction = Normalized(toListener);
    if (Dot(axis, axis) == 0.0f || Dot(direction, direction) == 0.0f)
        return 1.0f;
    const float degrees = std::acos(Clamp(Dot(axis, direction), -1.0f, 1.0f)) * 57.29578f;
    const float inside = voice.coneInside * 0.5f;
    const float outside = voice.coneOutside * 0.5f;
    if (degrees <= inside)
        return 1.0f;
    if (degrees >= outside || outside <= inside)
        return voice.coneOutsideVolume;
    const float t = (degrees - inside) / (outside - inside);
    return 1.0f + (voice.coneOutsideVolume - 1.0f) * t;
}
} // namespace

void SystemObject::PlaceVoice(std::size_t index)
{
    std::unique_lock<std::recursive_mutex> guard(lock);
    if (index >= voices.size() || !voices[index].inUse)
        return;
    const std::uint32_t handle = HandleOf(index);
    const Voice voice = voices[index];
    const Listener heard = listener;
    const RolloffCallback callback = rolloffCallback;
    const float dopplerFactor = dopplerScale;
    const float speed = kSpeedOfSound * distanceFactor;

    const Vector offset = Sub(voice.position3D, heard.position);
    const float distance = Length(offset);

    float gain;
    if ((voice.mode & kModeCustomRolloff3D) != 0 && callback != nullptr)
    {
        // The callback is the caller's code: it runs without the lock (unless the caller holds it).
        guard.unlock();
        gain = callback(Channel(this, handle), distance);
        guard.lock();
    }
    else
    {
        gain = InverseRolloff(voice.minDistance, voice.maxDistance, distance);
    }
    gain = Clamp(gain, 0.0f, 1.0f) * ConeGain(voice, Sub(heard.position, voice.position3D));

    // Pan: the side of the listener the voice is on, narrowed by its spread (180 degrees: both
    // speakers alike; 360: the sides swapped).
    const Vector forward = Normalized(heard.forward);
    const Vector right = Normalized(Cross(Normalized(heard.up), forward));
    const Vector direction = Normalized(offset);
    const float spreadRadians = voice.spread * static_cast<float>(M_PI) / 180.0f;
    const float pan = Clamp(Dot(direction, right) * std::cos(spreadRadians * 0.5f), -1.0f, 1.0f);

    // Doppler: approaching raises the pitch, receding lowers it.
    float doppler = 1.0f;
    const float scale = dopplerFactor * voice.dopplerLevel;
    if (scale > 0.0f && distance > 1e-6f)
    {
        const float listenerSpeed = Dot(heard.velocity, direction) * scale;
        const float sourceSpeed = Dot(voice.velocity3D, direction) * scale;
        const float toward = speed + listenerSpeed;
        const float away = speed + sourceSpeed;
        doppler = away > 0.1f * speed ? toward / away : kMaxDoppler;
        doppler = Clamp(doppler, kMinDoppler, kMaxDoppler);
    }

    Voice* current = FindVoice(handle);
    if (current == nullptr)
        return;
    current->gain3D = gain;
    current->pan3D = pan;
    current->doppler = doppler;
    current->placed = true;
}
} // namespace AudioKit
