using System.Collections.Generic;
using VemtaEngine;

// One registered enemy of the director.
public class EnemyRecord
{
    public GameObject enemy;
    // The enemy's transform, looked up once: the brain reads it for every enemy every frame.
    public Transform body;
    public GameObject target;
    public Transform targetTransform;
    public EnemyController controller;
    public float targetDistance = 9999f;
    public float nextThink;
    public bool pathQueued;
    public float nextAttack;
    public float nextPathCheck;
    public bool sidestepping;
    public float sidestepUntil;
    // An enemy that blasts attacks from as far as its blast reaches; any other from here.
    public float attackRange = 10f;
    public float lastPathTime;
    public float nextStuckCheck;
    public Vector3 lastPosition;
    // Cleared when the director drops the record: a record still waiting in the path queue then
    // asks for nothing, even when its enemy has been registered again under a new record.
    public bool registered = true;
    // Half the width of the enemy's body, and how far apart its centre and its target's are when
    // the two bodies touch.
    public float bodyRadius;
    public float touchDistance;
    // Where and since when the enemy has stood (within a small stir), and whether it closes in on
    // its target for standing too long.
    public Vector3 stillPlace;
    public float stillSince;
    public bool closingIn;

    public EnemyRecord(GameObject enemy)
    {
        this.enemy = enemy;
        nextStuckCheck = Time.time + 0.4f;
        if (enemy == null)
            return;
        body = enemy.transform;
        lastPosition = body.position;
        stillPlace = lastPosition;
        stillSince = Time.time;
        controller = enemy.GetComponent<EnemyController>();
        AreaAttack area = controller != null ? enemy.GetComponent<AreaAttack>() : null;
        if (area != null)
            attackRange = area.Reach();
        bodyRadius = HalfWidth(enemy);
        touchDistance = bodyRadius;
    }

    public void SetTarget(GameObject player)
    {
        target = player;
        targetTransform = player.transform;
        touchDistance = bodyRadius + HalfWidth(player);
    }

    // Bodies stand upright: the wider of the collider's two ground extents; zero without one.
    static float HalfWidth(GameObject body)
    {
        Collider shape = body.GetComponent<Collider>();
        if (shape == null)
            return 0f;
        Vector3 extents = shape.bounds.extents;
        return Mathf.Max(extents.x, extents.z);
    }
}

// The match's enemy registry: the records of the live enemies, the list of those on screen and
// the pause switch. Its brain (EnemyDirectorBrain.cs) drives every registered enemy.
public partial class EnemyDirector : MonoBehaviour
{
    public List<EnemyRecord> records = new List<EnemyRecord>(100);
    public MatchClient matchClient;
    public Queue<EnemyRecord> pathQueue = new Queue<EnemyRecord>(500);
    public List<GameObject> visible = new List<GameObject>(35);
    public bool recordsChanged;
    public bool paused;

    void Start()
    {
        if (matchClient == null)
            matchClient = MatchClient.Find();
        GameAssert.Check(matchClient != null);
    }

    public void AddEnemy(GameObject enemy)
    {
        recordsChanged = true;
        records.Add(new EnemyRecord(enemy));
    }

    // True when a record of the enemy was removed.
    public bool RemoveEnemy(GameObject enemy)
    {
        recordsChanged = true;
        visible.Remove(enemy);
        for (int i = 0; i < records.Count; ++i)
        {
            if (records[i].enemy == enemy)
            {
                records[i].registered = false;
                records.RemoveAt(i);
                return true;
            }
        }
        return false;
    }

    // Listed once however often it is reported: one hide must take it off the list.
    public void AddVisible(GameObject enemy)
    {
        if (!visible.Contains(enemy))
            visible.Add(enemy);
    }

    public void RemoveVisible(GameObject enemy)
    {
        visible.Remove(enemy);
    }

    public List<GameObject> Visible()
    {
        return visible;
    }

    public void Pause()
    {
        paused = true;
    }

    public void Resume()
    {
        paused = false;
    }
}
