namespace AstarClasses
{
    // The open list: a 1-based binary min-heap of nodes ordered by TotalCost. It grows when full
    // rather than dropping an open node, and moves a node up when its cost falls.
    public class NodeHeap
    {
        public PathNode[] items;
        public int next = 1;

        public NodeHeap(int capacity)
        {
            items = new PathNode[System.Math.Max(capacity, 2)];
        }

        public int Count
        {
            get { return next - 1; }
        }

        public void Clear()
        {
            for (int i = 1; i < next; ++i)
                items[i].heapSlot = 0;
            next = 1;
        }

        // Puts back nodes that were taken out in heap order (slot 1 first) into an empty heap.
        internal void Refill(PathNode[] ordered)
        {
            if (ordered.Length + 1 > items.Length)
                System.Array.Resize(ref items, ordered.Length + 1);
            for (int i = 0; i < ordered.Length; ++i)
            {
                items[i + 1] = ordered[i];
                ordered[i].heapSlot = i + 1;
            }
            next = ordered.Length + 1;
        }

        public bool Holds(PathNode node)
        {
            return node.heapSlot > 0 && node.heapSlot < next && items[node.heapSlot] == node;
        }

        public void Add(PathNode node)
        {
            if (Holds(node))
            {
                SiftUp(node.heapSlot);
                return;
            }
            if (next == items.Length)
                System.Array.Resize(ref items, items.Length * 2);
            items[next] = node;
            node.heapSlot = next;
            ++next;
            SiftUp(next - 1);
        }

        // Restores the order after the node's cost fell while it was in the heap.
        public void Decreased(PathNode node)
        {
            if (Holds(node))
                SiftUp(node.heapSlot);
        }

        public PathNode RemoveFirst()
        {
            if (next <= 1)
                return null;
            PathNode first = items[1];
            first.heapSlot = 0;
            --next;
            if (next > 1)
            {
                items[1] = items[next];
                items[1].heapSlot = 1;
                SiftDown(1);
            }
            items[next] = null;
            return first;
        }

        void SiftUp(int k)
        {
            while (k > 1)
            {
                int p = k / 2;
                if (items[k].Rank() > items[p].Rank())
                    break;
                Swap(k, p);
                k = p;
            }
        }

        void SiftDown(int v)
        {
            int count = next - 1;
            while (true)
            {
                int u = v;
                if (2 * u + 1 <= count)
                {
                    if (items[u].Rank() >= items[2 * u].Rank())
                        v = 2 * u;
                    if (items[v].Rank() >= items[2 * u + 1].Rank())
                        v = 2 * u + 1;
                }
                else if (2 * u <= count)
                {
                    if (items[u].Rank() >= items[2 * u].Rank())
                        v = 2 * u;
                }
                if (u == v)
                    return;
                Swap(u, v);
            }
        }

        void Swap(int a, int b)
        {
            PathNode t = items[a];
            items[a] = items[b];
            items[b] = t;
            items[a].heapSlot = a;
            items[b].heapSlot = b;
        }
    }
}
