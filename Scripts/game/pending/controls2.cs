// Declarations another share of the game defines; removed when both land.
using VemtaEngine;

public partial class MatchController
{
    public PlayerSlot FindSlotById(int objectId)
    {
        foreach (PlayerSlot slot in slots)
        {
            if (slot.avatar != null && slot.avatar.GetInstanceID() == objectId)
                return slot;
        }
        return null;
    }
}
