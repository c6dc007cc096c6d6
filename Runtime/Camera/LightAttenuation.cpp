/*
 * Computes falloff that reaches the range without a jump: at x = 0.82, half of 1 / 21.5 remains.
 */
#include "Runtime/Camera/LightAttenuation.h"

float LightAttenuateNormalized(float x)
{
    const float kFadeStart = 0.64000005f;
    const float kFadeLength = 0.35999995f;
    const float attenuation = 1.0f / (1.0f + 25.0f * x);
    if (x < kFadeStart)
        return attenuation;
    if (x > 1.0f)
        return 0.0f;
    return attenuation * (1.0f - (x - kFadeStart) / kFadeLength);
}
