// The kinds of pooled objects; each value names a prefab (a resource path), not a behaviour.
public enum PoolableType
{
    Enemy0 = 0,
    Enemy1 = 1,
    Enemy2 = 2,
    Enemy3 = 3,
    MinionNest = 4,
    HeatShot = 5,
    HeatTwinShot = 6,
    Pellet = 7,
    Spare = 8,
    WeaponShot = 9,
    PelletShell = 10,
    HeatShell = 11,
    Boss = 12,
    PelletLevel1 = 13,
    PelletLevel2 = 14,
    HeatShotLevel1 = 15,
    HeatShotLevel2 = 16,
    Minion = 17,
    Enemy18 = 18,
}

// A handed-out object: its kind, and its slot in the kind's pool (or, when the pools are off, the
// running number under which the object is kept).
public struct PoolTicket
{
    public PoolableType type;
    public int index;

    public PoolTicket(PoolableType type, int index)
    {
        this.type = type;
        this.index = index;
    }

    public override string ToString()
    {
        return (int)type + "/" + index;
    }
}
