// The reverb presets: one record per kind of space, in the kit's order, then the template of a
// zone's own values. The generic room (record 1) has the values a new zone starts with; the
// others are this engine's own choices for their spaces.

#include "Runtime/Audio/AudioReverbZone.h"

namespace
{
struct PresetValues
{
    int room;
    int roomHF;
    float decayTime;
    float decayHFRatio;
    int reflections;
    float reflectionsDelay;
    int reverb;
    float reverbDelay;
    float diffusion;
    float density;
};

const PresetValues kPresets[AudioReverbZone::kUserPreset + 1] = {
    // room  roomHF decay  HFratio refl   reflDelay reverb revDelay diff   density
    {-10000, -10000, 1.00f, 1.00f, -10000, 0.000f, -10000, 0.000f, 0.0f, 0.0f},   // off
    {-1000, -100, 1.49f, 0.83f, -2602, 0.007f, 200, 0.011f, 100.0f, 100.0f},     // generic
    {-1000, -6000, 0.20f, 0.10f, -1200, 0.001f, 200, 0.002f, 100.0f, 100.0f},    // padded cell
    {-1000, -400, 0.40f, 0.85f, -1600, 0.002f, 150, 0.003f, 100.0f, 100.0f},     // room
    {-1000, -1200, 1.50f, 0.55f, -350, 0.007f, 1000, 0.011f, 100.0f, 60.0f},     // bathroom
    {-1000, -6000, 0.50f, 0.10f, -1350, 0.003f, -1000, 0.004f, 100.0f, 100.0f},  // living room
    {-1000, -300, 2.30f, 0.65f, -700, 0.012f, 100, 0.017f, 100.0f, 100.0f},      // stone room
    {-1000, -470, 4.30f, 0.60f, -1100, 0.020f, -300, 0.030f, 100.0f, 100.0f},    // auditorium
    {-1000, -500, 3.90f, 0.70f, -1250, 0.020f, -200, 0.029f, 100.0f, 100.0f},    // concert hall
    {-1000, 0, 2.90f, 1.30f, -600, 0.015f, -300, 0.022f, 100.0f, 100.0f},        // cave
    {-1000, -700, 7.20f, 0.33f, -1400, 0.020f, -100, 0.030f, 100.0f, 100.0f},    // arena
    {-1000, -1000, 10.00f, 0.23f, -600, 0.020f, 200, 0.030f, 100.0f, 100.0f},    // hangar
    {-1000, -4000, 0.30f, 0.10f, -1800, 0.002f, -1600, 0.030f, 100.0f, 100.0f},  // carpeted hallway
    {-1000, -300, 1.50f, 0.60f, -1200, 0.007f, 400, 0.011f, 100.0f, 100.0f},     // hallway
    {-1000, -250, 2.70f, 0.80f, -1200, 0.013f, 250, 0.020f, 100.0f, 100.0f},     // stone corridor
    {-1000, -250, 1.50f, 0.85f, -1200, 0.007f, -200, 0.011f, 30.0f, 100.0f},     // alley
    {-1000, -3000, 1.50f, 0.55f, -2500, 0.160f, -2000, 0.090f, 80.0f, 100.0f},   // forest
    {-1000, -800, 1.50f, 0.65f, -2300, 0.007f, -1700, 0.011f, 50.0f, 100.0f},    // city
    {-1000, -2500, 12.00f, 0.20f, -2800, 0.300f, -2000, 0.100f, 25.0f, 100.0f},  // mountains
    {-1000, -1000, 1.50f, 0.80f, -10000, 0.060f, 500, 0.025f, 100.0f, 100.0f},   // quarry
    {-1000, -2000, 1.50f, 0.20f, -2500, 0.180f, -2400, 0.100f, 20.0f, 100.0f},   // plain
    {-1000, 0, 1.70f, 1.20f, -1400, 0.008f, -1100, 0.012f, 100.0f, 100.0f},      // parking lot
    {-1000, -1000, 2.80f, 0.15f, 400, 0.014f, 1000, 0.021f, 80.0f, 60.0f},       // sewer pipe
    {-1000, -4000, 1.50f, 0.10f, -450, 0.007f, 1700, 0.011f, 100.0f, 100.0f},    // underwater
    {-1000, 0, 8.40f, 1.40f, -100, 0.002f, 500, 0.030f, 50.0f, 100.0f},          // drugged
    {-1000, -400, 17.00f, 0.60f, -1600, 0.020f, -900, 0.030f, 60.0f, 100.0f},    // dizzy
    {-1000, -150, 7.60f, 0.90f, -600, 0.020f, 100, 0.030f, 50.0f, 100.0f},       // psychotic
    {-10000, -10000, 1.00f, 1.00f, -10000, 0.000f, -10000, 0.000f, 0.0f, 0.0f},  // the zone's own values
};

AudioKit::ReverbProperties MakeRecord(int index)
{
    const PresetValues& v = kPresets[index];
    AudioKit::ReverbProperties record = {};
    record.environment = index < AudioReverbZone::kPresetCount ? index - 1 : -1;
    record.environmentSize = 7.5f;
    record.environmentDiffusion = 1.0f;
    record.room = v.room;
    record.roomHF = v.roomHF;
    record.roomLF = 0;
    record.decayTime = v.decayTime;
    record.decayHFRatio = v.decayHFRatio;
    record.decayLFRatio = 1.0f;
    record.reflections = v.reflections;
    record.reflectionsDelay = v.reflectionsDelay;
    record.reverb = v.reverb;
    record.reverbDelay = v.reverbDelay;
    record.echoTime = 0.25f;
    record.modulationTime = 0.25f;
    record.airAbsorptionHF = -5.0f;
    record.hfReference = 5000.0f;
    record.lfReference = 250.0f;
    record.roomRolloffFactor = 0.0f;
    record.diffusion = v.diffusion;
    record.density = v.density;
    return record;
}

struct PresetTable
{
    PresetTable()
    {
        for (int i = 0; i <= AudioReverbZone::kUserPreset; ++i)
            records[i] = MakeRecord(i);
    }
    AudioKit::ReverbProperties records[AudioReverbZone::kUserPreset + 1];
};
} // namespace

const AudioKit::ReverbProperties& GetReverbPreset(int index)
{
    static const PresetTable table;
    if (index < 0 || index > AudioReverbZone::kUserPreset)
        index = AudioReverbZone::kUserPreset;
    return table.records[index];
}
