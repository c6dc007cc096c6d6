// Stand-in for the match's fixed-capacity slot table until the screens land: slots are taken in
// order from a free list and returned to it; a marked slot runs the release hook when released.
public class SlotAllocator
{
    public int[] values;
    public bool[] inUse;
    public bool[] marked;
    public VemtaEngine.Vector3[] positions;
    public bool enabled = true;
    // Slots released while marked, in order: what the release hook would act on.
    public System.Collections.Generic.List<int> releasedMarked = new System.Collections.Generic.List<int>();

    public SlotAllocator(int capacity)
    {
        values = new int[capacity];
        inUse = new bool[capacity];
        marked = new bool[capacity];
        positions = new VemtaEngine.Vector3[capacity];
    }

    public int AllocateEmpty()
    {
        return Allocate(0);
    }

    // -1 when full.
    public int Allocate(int value)
    {
        for (int i = 0; i < inUse.Length; ++i)
        {
            if (inUse[i])
                continue;
            inUse[i] = true;
            values[i] = value;
            return i;
        }
        return -1;
    }

    public int AllocateMarked(int kind, VemtaEngine.Vector3 position)
    {
        int slot = Allocate(kind);
        if (slot >= 0)
            marked[slot] = true;
        return slot;
    }

    // The world position the slot's icon points at, kept while the slot is in use.
    public void UpdateSlot(int slot, VemtaEngine.Vector3 position)
    {
        if (slot >= 0 && slot < inUse.Length && inUse[slot])
            positions[slot] = position;
    }

    public void Free(int slot)
    {
        if (slot < 0 || slot >= inUse.Length)
            return;
        inUse[slot] = false;
        marked[slot] = false;
    }

    public void Release(int slot)
    {
        if (!enabled || slot < 0 || slot >= inUse.Length || !inUse[slot])
            return;
        if (marked[slot])
            releasedMarked.Add(slot);
        Free(slot);
    }
}
