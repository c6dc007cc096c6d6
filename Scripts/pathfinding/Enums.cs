namespace AstarClasses
{
    public enum LinkKind
    {
        Connect = 0,
        MakeUnwalkable = 1,
        MakeWalkable = 2
    }

    public enum GraphKind
    {
        Grid = 0,
        Texture = 1,
        Mesh = 2,
        ColliderCorners = 3,
        Points = 4,
        None = 5
    }

    public enum PathSimplification
    {
        None = 0,
        DirectionChanges = 1,
        LineOfSight = 2
    }

    public enum CostMode
    {
        Sum = 0,
        HeuristicOnly = 1,
        CostOnly = 2
    }

    public enum NodeDebugColor
    {
        Area = 0,
        Slope = 1,
        Heuristic = 2,
        CostFromStart = 3,
        TotalCost = 4
    }

    // A Connect marker joins the node at start to the node at end (and back unless oneWay); the
    // other kinds set the walkability of the node at start.
    public class LinkMarker
    {
        public VemtaEngine.Vector3 start;
        public VemtaEngine.Vector3 end;
        public LinkKind kind;
        public bool oneWay;
    }
}
