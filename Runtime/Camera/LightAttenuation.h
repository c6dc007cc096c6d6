#pragma once
// The light falloff over a normalized squared distance x = distance² / range²: 1 / (1 + 25x) up to
// x = 0.64, fading linearly to 0 at x = 1, and 0 beyond.

float LightAttenuateNormalized(float x);
