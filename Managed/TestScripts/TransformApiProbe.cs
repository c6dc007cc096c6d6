// Played in a fixture level: turns and moves the level's objects through the managed transform API
// and logs every step as "TransformProbe <step> <numbers>", the state before and after, so that a
// test can recompute each step with the engine's own transform math.
using System;
using System.Globalization;
using System.Text;
using VemtaEngine;
using Object = VemtaEngine.Object;

public class ProbeHandle : NativeHandleObject
{
}

public class TransformApiProbe : MonoBehaviour
{
    Transform m_Subject;
    Transform m_Target;
    bool m_Done;
    StringBuilder m_Line;

    void Start()
    {
        m_Subject = GameObject.Find("Subject").transform;
        Transform relative = GameObject.Find("Relative").transform;
        Transform target = GameObject.Find("Target").transform;

        Step("translateSelf", new Vector3(1f, 2f, 3f));
        m_Subject.Translate(1f, 2f, 3f);
        End();

        Step("translateWorld", new Vector3(1f, 0f, 0f));
        m_Subject.Translate(new Vector3(1f, 0f, 0f), TransformSpace.World);
        End();

        Step("translateRelative", new Vector3(0f, 0f, 1f));
        Add(relative.rotation);
        m_Subject.Translate(new Vector3(0f, 0f, 1f), relative);
        End();

        Step("rotateSelf", new Vector3(10f, 20f, 30f));
        Add(m_Subject.localRotation);
        m_Subject.Rotate(10f, 20f, 30f);
        Add(m_Subject.localRotation);
        End();

        Step("rotateWorld", new Vector3(5f, 6f, 7f));
        m_Subject.Rotate(new Vector3(5f, 6f, 7f), TransformSpace.World);
        End();

        Step("rotateAxisSelf", new Vector3(0f, 1f, 1f));
        m_Subject.Rotate(new Vector3(0f, 1f, 1f), 40f);
        End();

        Step("rotateAxisWorld", new Vector3(1f, 0f, 1f));
        m_Subject.Rotate(new Vector3(1f, 0f, 1f), 40f, TransformSpace.World);
        End();

        Step("rotateAround", new Vector3(2f, 0f, -1f));
        m_Subject.RotateAround(new Vector3(2f, 0f, -1f), new Vector3(0f, 1f, 0f), 75f);
        End();

        Step("forward", new Vector3(1f, 1f, 0f));
        m_Subject.forward = new Vector3(1f, 1f, 0f);
        Add(m_Subject.forward);
        End();

        Step("up", new Vector3(0f, 0f, 1f));
        m_Subject.up = new Vector3(0f, 0f, 1f);
        Add(m_Subject.up);
        End();

        Step("right", new Vector3(0f, 1f, 1f));
        m_Subject.right = new Vector3(0f, 1f, 1f);
        Add(m_Subject.right);
        End();

        m_Target = target;
        Object.Destroy(target.gameObject);
    }

    // The target is gone once the frame's queued destructions have run.
    void Update()
    {
        if ((object)m_Target == null || m_Target || m_Done)
            return;
        m_Done = true;
        Transform target = m_Target;
        Step("lookAtDestroyed", Vector3.zero);
        m_Subject.LookAt(target);
        End();

        Step("translateDestroyedRelative", new Vector3(0f, 3f, 0f));
        m_Subject.Translate(new Vector3(0f, 3f, 0f), target);
        End();

        string children = "";
        foreach (Transform child in m_Subject)
            children += child.name + ",";
        string detached = "";
        foreach (Transform child in m_Subject)
        {
            detached += child.name + ",";
            child.parent = null;
        }
        ProbeHandle handle = new ProbeHandle();
        bool handleTrue = handle;
        Debug.Log("TransformProbe children " + children + " " + detached + " " + (handle == null) + " " + handleTrue + " " +
                  (null == handle) + " " + handle.Equals(null));
    }

    void Step(string name, Vector3 argument)
    {
        m_Line = new StringBuilder("TransformProbe " + name);
        Add(argument);
        Add(m_Subject.position);
        Add(m_Subject.rotation);
    }

    void End()
    {
        Add(m_Subject.position);
        Add(m_Subject.rotation);
        Debug.Log(m_Line.ToString());
    }

    void Add(Vector3 v)
    {
        Add(v.x); Add(v.y); Add(v.z);
    }

    void Add(Quaternion q)
    {
        Add(q.x); Add(q.y); Add(q.z); Add(q.w);
    }

    void Add(float f)
    {
        m_Line.Append(' ').Append(f.ToString("R", CultureInfo.InvariantCulture));
    }
}
