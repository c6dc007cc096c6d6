// The match's keyed sounds; the clip player limits some of them to one at a time.
public enum SoundKey
{
    Start = 0,
    Countdown = 1,
    Taunt = 2,
    WaveStart = 3,
    WaveCleared = 4,
    Pickup = 5,
    Cheer = 6,
    Hit = 7,
    Revive = 8,
    Finish = 9,
}
