/*
 * Supplies the class implementation of AudioBehaviour, which has no logic itself.
 */
#include "Runtime/Audio/AudioBehaviour.h"

IMPLEMENT_CLASS(AudioBehaviour)
