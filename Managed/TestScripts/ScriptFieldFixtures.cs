// Script classes with every kind of serialized field, for the field serialization tests and the
// script-field fixture level. Start reports every value so that a played level can be checked.
using System;
using System.Collections.Generic;
using System.Globalization;
using System.Text;
using VemtaEngine;

public enum FieldIntEnum { Zero, One, Answer = 42 }
public enum FieldByteEnum : byte { Low, High = 200 }
public enum FieldShortEnum : short { A, B }

public struct FieldUserStruct
{
    public int a;
}

[Serializable]
public class FieldInner
{
    public int count;
    public string label;
    public Transform target;
    public int notTouched = 77;
}

[Serializable]
public class FieldWithOwnType
{
    public int value;
    public FieldWithOwnType self;
    public FieldWithOwnType[] children;
}

// A chain nine classes deep below the script.
[Serializable] public class Chain1 { public int value = 1; public Chain2 next; public int after = 101; }
[Serializable] public class Chain2 { public int value = 2; public Chain3 next; public int after = 102; }
[Serializable] public class Chain3 { public int value = 3; public Chain4 next; public int after = 103; }
[Serializable] public class Chain4 { public int value = 4; public Chain5 next; public int after = 104; }
[Serializable] public class Chain5 { public int value = 5; public Chain6 next; public int after = 105; }
[Serializable] public class Chain6 { public int value = 6; public Chain7 next; public int after = 106; }
[Serializable] public class Chain7 { public int value = 7; public Chain8 next; public int after = 107; }
[Serializable] public class Chain8 { public int value = 8; public Chain9 next; public int after = 108; }
[Serializable] public class Chain9 { public int value = 9; public int after = 109; }

public class FieldNotSerializable
{
    public int value;
}

public class FieldBase : MonoBehaviour
{
    public int baseValue;
    private int basePrivate;
}

[SerializePrivateVariables]
public class FieldPrivateBase : MonoBehaviour
{
    private int privateInBase;
}

public class FieldPrivateDerived : FieldPrivateBase
{
    private int privateInDerived;
    [SerializeField] private int markedInDerived;
    public int publicInDerived;
}

public class AllFieldKinds : FieldBase
{
    public bool flag;
    public int number;
    public byte small;
    public float ratio;
    public double precise;
    public string title;
    public FieldIntEnum mode;
    public FieldByteEnum tiny;
    public FieldShortEnum unsupported;
    public Vector2 v2;
    public Vector3 v3;
    public Vector4 v4;
    public Rect rect;
    public Quaternion rotation;
    public Matrix4x4 matrix;
    public Color tint;
    public LayerMask mask;
    public Transform target;
    public GameObject other;
    public AllFieldKinds peer;
    public AnimationCurve curve;
    public FieldInner inner;
    public FieldInner[] inners;
    public List<FieldInner> innerList;
    public int[] numbers;
    public List<Vector3> points;
    public string[] names;
    public bool[] toggles;
    public byte[] bytes;
    public Transform[] targets;
    public List<GameObject> objects;
    public FieldIntEnum[] modes;
    public FieldShortEnum[] unsupportedArray;
    private int hidden;
    [SerializeField] private int shown;
    public static int ignoredStatic;
    public readonly int ignoredReadonly;
    [NonSerialized] public int ignoredNonSerialized;
    [SerializeField] public static int ignoredStaticMarked;
    public long ignoredLong;
    public char ignoredChar;
    public FieldUserStruct ignoredStruct;
    public double[] ignoredDoubles;
    public object ignoredObject;
    public FieldNotSerializable ignoredClass;
    public Dictionary<int, int> ignoredGeneric;
    public int[,] ignoredGrid;
    public Chain1 chain;

    public void SetPrivate(int hiddenValue, int shownValue)
    {
        hidden = hiddenValue;
        shown = shownValue;
    }

    public string Report()
    {
        StringBuilder b = new StringBuilder();
        CultureInfo c = CultureInfo.InvariantCulture;
        b.Append("base=").Append(baseValue).Append(";flag=").Append(flag).Append(";number=").Append(number);
        b.Append(";small=").Append(small).Append(";ratio=").Append(ratio.ToString("R", c));
        b.Append(";precise=").Append(precise.ToString("R", c)).Append(";title=").Append(title);
        b.Append(";mode=").Append(mode).Append(";tiny=").Append(tiny).Append(";unsupported=").Append(unsupported);
        b.Append(";v2=").Append(v2.x.ToString(c)).Append(",").Append(v2.y.ToString(c));
        b.Append(";v3=").Append(v3.x.ToString(c)).Append(",").Append(v3.y.ToString(c)).Append(",").Append(v3.z.ToString(c));
        b.Append(";v4w=").Append(v4.w.ToString(c));
        b.Append(";rect=").Append(rect.x.ToString(c)).Append(",").Append(rect.y.ToString(c)).Append(",")
            .Append(rect.width.ToString(c)).Append(",").Append(rect.height.ToString(c));
        b.Append(";rotation=").Append(rotation.w.ToString(c));
        b.Append(";m01=").Append(matrix.m01.ToString(c)).Append(",m10=").Append(matrix.m10.ToString(c));
        b.Append(";tint=").Append(tint.g.ToString(c)).Append(";mask=").Append(mask.value);
        b.Append(";target=").Append(target != null ? target.name : "null");
        b.Append(";other=").Append(other != null ? other.name : "null");
        b.Append(";peer=").Append(peer != null ? peer.number.ToString() : "null");
        b.Append(";curve=").Append(curve != null ? "set" : "null");
        b.Append(";inner=").Append(inner != null ? inner.count + "/" + inner.label + "/" + (inner.target != null ? inner.target.name : "null") : "null");
        b.Append(";inners=").Append(inners != null ? inners.Length.ToString() : "null");
        if (inners != null)
            foreach (FieldInner i in inners)
                b.Append(",").Append(i != null ? i.count.ToString() : "null");
        b.Append(";innerList=").Append(innerList != null ? innerList.Count.ToString() : "null");
        b.Append(";numbers=").Append(numbers != null ? string.Join(",", Array.ConvertAll(numbers, x => x.ToString())) : "null");
        b.Append(";points=").Append(points != null ? points.Count.ToString() : "null");
        if (points != null && points.Count > 0)
            b.Append(",").Append(points[points.Count - 1].z.ToString(c));
        b.Append(";names=").Append(names != null ? string.Join(",", names) : "null");
        b.Append(";toggles=").Append(toggles != null ? toggles.Length.ToString() : "null");
        b.Append(";bytes=").Append(bytes != null ? bytes.Length.ToString() : "null");
        b.Append(";targets=").Append(targets != null ? targets.Length.ToString() : "null");
        if (targets != null)
            foreach (Transform t in targets)
                b.Append(",").Append(t != null ? t.name : "null");
        b.Append(";objects=").Append(objects != null ? objects.Count.ToString() : "null");
        b.Append(";modes=").Append(modes != null ? modes.Length.ToString() : "null");
        b.Append(";hidden=").Append(hidden).Append(";shown=").Append(shown);
        b.Append(";chain=").Append(chain != null ? chain.value.ToString() : "null");
        return b.ToString();
    }

    void Start()
    {
        Debug.Log("ScriptFields " + gameObject.name + " " + Report());
    }
}

// A script whose level loads another level asynchronously once it starts.
public class FieldLevelLoader : MonoBehaviour
{
    public int levelToLoad = 1;
    public string reason;

    System.Collections.IEnumerator Start()
    {
        Debug.Log("ScriptFields loading level " + levelToLoad + " because " + reason);
        AsyncOperation load = Application.LoadLevelAsync(levelToLoad);
        yield return load;
        Debug.Log("ScriptFields level " + levelToLoad + " loaded");
    }
}

// Reference fields whose objects live in other files of the build: the built-in resources and a
// shared-assets file. Start reports the name of each object, or null.
public class ExternalFieldReport : MonoBehaviour
{
    public Material builtinMaterial;
    public Mesh builtinMesh;
    public Material sharedMaterial;
    public Texture2D sharedTexture;
    public VemtaEngine.Object[] mixed;

    static string Describe(VemtaEngine.Object o)
    {
        return o != null ? o.name : "null";
    }

    void Start()
    {
        StringBuilder b = new StringBuilder("ExternalFields " + gameObject.name + " ");
        b.Append(Describe(builtinMaterial)).Append(';').Append(Describe(builtinMesh)).Append(';');
        b.Append(Describe(sharedMaterial)).Append(';').Append(Describe(sharedTexture)).Append(";mixed=");
        if (mixed == null)
            b.Append("null");
        else
            for (int i = 0; i < mixed.Length; ++i)
                b.Append(i > 0 ? "," : "").Append(Describe(mixed[i]));
        Debug.Log(b.ToString());
    }
}

// A small class for the golden type tree.
public class TypeTreeProbe : MonoBehaviour
{
    public bool flag;
    public int number;
    public Vector3 position;
    public Color tint;
    public Transform target;
    public FieldInner[] inners;
    public List<bool> toggles;
    public string title;
}

// A field list that a stored body written for AllFieldKinds does not match.
public class FieldOtherList : MonoBehaviour
{
    public string[] names;
    public FieldInner[] inners;
    public int[] numbers;
}

public class ValueLayoutProbe : MonoBehaviour
{
    public Matrix4x4 matrix;
    public List<Vector3> points;
}

public static class ScriptFieldFixtures
{
    public static void FillValueLayout(ValueLayoutProbe probe)
    {
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                SetMatrix(ref probe.matrix, row, column, row * 10 + column);
        probe.points = ThreePointsInCapacityEight();
    }

    static void SetMatrix(ref Matrix4x4 m, int row, int column, float value)
    {
        switch (row * 4 + column)
        {
            case 0: m.m00 = value; break; case 1: m.m01 = value; break; case 2: m.m02 = value; break; case 3: m.m03 = value; break;
            case 4: m.m10 = value; break; case 5: m.m11 = value; break; case 6: m.m12 = value; break; case 7: m.m13 = value; break;
            case 8: m.m20 = value; break; case 9: m.m21 = value; break; case 10: m.m22 = value; break; case 11: m.m23 = value; break;
            case 12: m.m30 = value; break; case 13: m.m31 = value; break; case 14: m.m32 = value; break; default: m.m33 = value; break;
        }
    }

    // Every serialized field gets a value that differs from its default.
    public static void FillAll(AllFieldKinds a, Transform target, GameObject other, AllFieldKinds peer)
    {
        a.baseValue = 5;
        a.flag = true;
        a.number = 42;
        a.small = 7;
        a.ratio = 0.25f;
        a.precise = 1.0 / 3.0;
        a.title = "Grüße";
        a.mode = FieldIntEnum.Answer;
        a.tiny = FieldByteEnum.High;
        a.unsupported = FieldShortEnum.B;
        a.v2 = new Vector2(1f, 2f);
        a.v3 = new Vector3(3f, 4f, 5f);
        a.v4 = new Vector4(6f, 7f, 8f, 9f);
        a.rect = new Rect(1f, 2f, 3f, 4f);
        a.rotation = new Quaternion(0f, 0f, 0.6f, 0.8f);
        a.matrix = Matrix4x4.identity;
        a.matrix.m01 = 2f;
        a.matrix.m10 = 3f;
        a.tint = new Color(0.1f, 0.2f, 0.3f, 0.4f);
        a.mask.value = 0x50;
        a.target = target;
        a.other = other;
        a.peer = peer;
        a.curve = new AnimationCurve();
        a.inner = new FieldInner();
        a.inner.count = 3;
        a.inner.label = "inner";
        a.inner.target = target;
        a.inners = new FieldInner[] { new FieldInner(), null };
        a.inners[0].count = 11;
        a.innerList = new List<FieldInner>();
        a.innerList.Add(new FieldInner());
        a.numbers = new int[] { 1, 2, 3 };
        a.points = ThreePointsInCapacityEight();
        a.names = new string[] { "a", null, "c" };
        a.toggles = new bool[] { true, false, true };
        a.bytes = new byte[] { 1, 2, 3, 4, 5 };
        a.targets = new Transform[] { target, null };
        a.objects = new List<GameObject>();
        a.objects.Add(other);
        a.modes = new FieldIntEnum[] { FieldIntEnum.One };
        a.unsupportedArray = new FieldShortEnum[] { FieldShortEnum.B };
        a.SetPrivate(13, 14);
        a.chain = FullChain();
    }

    public static List<Vector3> ThreePointsInCapacityEight()
    {
        List<Vector3> points = new List<Vector3>(8);
        points.Add(new Vector3(1f, 2f, 3f));
        points.Add(new Vector3(4f, 5f, 6f));
        points.Add(new Vector3(7f, 8f, 9f));
        return points;
    }

    public static Chain1 FullChain()
    {
        Chain1 c1 = new Chain1();
        c1.next = new Chain2(); c1.next.next = new Chain3(); c1.next.next.next = new Chain4();
        c1.next.next.next.next = new Chain5(); c1.next.next.next.next.next = new Chain6();
        c1.next.next.next.next.next.next = new Chain7(); c1.next.next.next.next.next.next.next = new Chain8();
        c1.next.next.next.next.next.next.next.next = new Chain9();
        return c1;
    }
}

// Stored by an older version of the script, which had only the first three fields. Start reports
// what it read; the bools are compared with a true variable, which sees a stored byte other than
// 0 or 1 that was not read as true.
public class GainedFieldReporter : MonoBehaviour
{
    public int kept = 1;
    public bool flag;
    public bool[] flags;
    public int addedLater = 3;
    public string addedName = "fresh";

    void Start()
    {
        bool yes = true;
        string flagsText = "";
        foreach (bool each in flags)
            flagsText += (each == yes) + ",";
        Debug.Log("GainedFields " + gameObject.name + " kept=" + kept + ";flag=" + (flag == yes) + ";flags=" + flagsText +
                  "addedLater=" + addedLater + ";addedName=" + addedName);
    }
}
