using VemtaEngine;

// The pre-made objects of one kind. Whenever available > 0, free[next] is true.
public class SinglePool
{
    public GameObject[] objects;
    public PooledObject[] members;
    public bool[] free;
    public int capacity;
    public int next;
    public int available;
    // Spawns refused for want of a free object since the pool was built or last reported.
    public int refused;

    public SinglePool(int capacity)
    {
        this.capacity = capacity;
        available = capacity;
        objects = new GameObject[capacity];
        members = new PooledObject[capacity];
        free = new bool[capacity];
    }
}
