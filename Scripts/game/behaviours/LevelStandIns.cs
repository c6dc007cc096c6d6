using VemtaEngine;

// Least form of the revive-pad behaviour that level code already calls; its full version replaces
// this file.

public class RevivePad : MonoBehaviour
{
    public void SetPlayer(GameObject player) { }
    public void SetRewardPrefabs(GameObject[] rewards) { }
    public void SetSlotIndex(int slot) { }
}
