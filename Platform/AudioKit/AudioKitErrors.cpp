/*
 * Turns a result code into a fixed English sentence. The texts are string literals, so the pointer
 * stays valid for the whole run, must not be freed, and the call needs neither a system nor its
 * lock.
 */
#include "Platform/AudioKit/AudioKit.h"

namespace AudioKit
{
const char* GetErrorText(int result)
{
    switch (result)
    {
    case kOK: return "No errors.";
    case kErrUninitialized: return "The audio system has not been initialized.";
    case kErrInitialized: return "The audio system is already initialized; this can only be done before.";
    case kErrInvalidParameter: return "An invalid parameter was passed.";
    case kErrFileNotFound: return "The sound's file was not found.";
    case kErrFileBad: return "The sound's file could not be read, or the range given lies outside it.";
    case kErrMemory: return "Not enough memory for the sound.";
    case kErrOutputInit: return "The audio output device could not be opened.";
    case kErrChannelAlloc: return "No channel is free and every playing one is more important.";
    case kErrFormat: return "Unsupported file or audio format.";
    case kErrInvalidHandle: return "An invalid object handle was used.";
    // Catches every code without a case above, so callers get a printable text and never null.
    default: return "Unknown error.";
    }
}
} // namespace AudioKit
