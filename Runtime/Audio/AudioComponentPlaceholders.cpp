/*
 * Supplies the class implementation of the three silent audio components.
 */
#include "Runtime/Audio/AudioComponentPlaceholders.h"

IMPLEMENT_CLASS(AudioBehaviour)
IMPLEMENT_CLASS(AudioSource)
IMPLEMENT_CLASS(AudioListener)
