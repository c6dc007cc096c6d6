using AstarClasses;
using VemtaEngine;
using VemtaTesting;

public class MatrixTests
{
    [Test]
    public void TheMeshMatrixScalesMirrorsAndMovesVertices()
    {
        PathfindingManager manager = GraphTestSupport.NewManager();
        NodeGrid grid = new NodeGrid(20f);
        grid.nodeSize = 2f;
        grid.offset = new Vector3(10f, 0f, 5f);
        object[][] cases =
        {
            new object[] { 1, new Vector3(12f, 2f, 7f) },
            new object[] { 0, new Vector3(8f, -2f, 3f) },
            new object[] { -1, new Vector3(12f, 2f, 7f) },
        };
        foreach (object[] c in cases)
        {
            manager.meshScaleSign = (int)c[0];
            manager.BuildMeshMatrix(grid);
            Assert.AreEqual((Vector3)c[1], manager.meshMatrix.TransformPoint(new Vector3(1f, 1f, 1f)), 0f, "scale sign " + c[0]);
        }

        // Rotations apply X, then Y, then Z outermost-first: a vertex on x turned 90 degrees
        // about y lands on -z before the offset is added.
        manager.meshScaleSign = 1;
        manager.meshRotation = new Vector3(0f, 90f, 0f);
        manager.BuildMeshMatrix(grid);
        Assert.AreEqual(new Vector3(10f, 0f, 3f), manager.meshMatrix.TransformPoint(new Vector3(1f, 0f, 0f)), 1e-5f, "turned about y");
    }

    [Test]
    public void RotationsAreRightHandedAndProductsKeepTheirOrder()
    {
        object[][] cases =
        {
            new object[] { GridMatrix.RotationY(90f), new Vector3(1f, 0f, 0f), new Vector3(0f, 0f, -1f) },
            new object[] { GridMatrix.RotationX(90f), new Vector3(0f, 1f, 0f), new Vector3(0f, 0f, 1f) },
            new object[] { GridMatrix.RotationZ(90f), new Vector3(1f, 0f, 0f), new Vector3(0f, 1f, 0f) },
            new object[] { GridMatrix.RotationZ(-90f), new Vector3(1f, 0f, 0f), new Vector3(0f, -1f, 0f) },
            new object[] { GridMatrix.Scale(2f, 3f, 4f), new Vector3(1f, 1f, 1f), new Vector3(2f, 3f, 4f) },
            // Scale first, then translate: a b applies b to the point first.
            new object[] { GridMatrix.Multiply(GridMatrix.Translation(1f, 2f, 3f), GridMatrix.Scale(2f)), new Vector3(1f, 1f, 1f), new Vector3(3f, 4f, 5f) },
            new object[] { GridMatrix.Multiply(GridMatrix.Scale(2f), GridMatrix.Translation(1f, 2f, 3f)), new Vector3(1f, 1f, 1f), new Vector3(4f, 6f, 8f) },
        };
        for (int i = 0; i < cases.Length; ++i)
        {
            GridMatrix m = (GridMatrix)cases[i][0];
            Assert.AreEqual((Vector3)cases[i][2], m.TransformPoint((Vector3)cases[i][1]), 1e-6f, "case " + i);
        }
        Assert.AreEqual(0f, GridMatrix.RotationY(0f).m[2], "angle 0 is the exact identity");
    }

    [Test]
    public void SetTranslationReplacesAndIdentityGetsANewArray()
    {
        GridMatrix m = GridMatrix.Translation(5f, 6f, 7f);
        Assert.IsTrue(m.SetTranslation(1f, 2f, 3f) == m, "the same matrix comes back");
        Assert.AreEqual(new Vector3(1f, 2f, 3f), m.TransformPoint(Vector3.zero), 0f, "only the new translation");

        float[] before = m.m;
        m.SetIdentity();
        Assert.IsTrue(m.m != before, "a new array");
        Assert.AreEqual(1f, before[12], "the old array is left as it was");
        Assert.AreEqual(Vector3.zero, m.TransformPoint(Vector3.zero), 0f, "identity");
    }
}
