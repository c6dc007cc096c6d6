using VemtaEngine;

// Declarations another share of the game defines; removed when both land.

public class EnemyController : MonoBehaviour
{
    public bool active;
    public int enemyType;
    public float interval = 1f;
    public int brainMode;

    public void SetMoveDirection(Vector3 dir) { }
    public void Stop() { }
    public void SetTarget(GameObject g) { }
    public void ClearTarget() { }
    public void SetTargetEuler(Vector3 e) { }
    public void FaceTowards(Vector3 point) { }
    public void ApplyMotionNow() { }
    public void RequestPath(Vector3 target) { }
    public void FrameStep() { }
    public void FixedStep() { }
    public void OnBodyVisible() { }
    public void OnBodyHidden() { }
}

public class AreaAttack : MonoBehaviour
{
    public Vector3 offset = new Vector3(2f, 0.1f, 0f);
    public float radius = 6f;
}

public class WaveSpec
{
    public int countA, countB, countC, countD, countE, countF;
    public int bossFlag;
}

public class WaveSequence : MonoBehaviour
{
    public WaveSpec[] waves;
    public void StartRun() { }
}

public class EndlessWaves : MonoBehaviour
{
    public WaveSpec[] waves;
    public void StartRun() { }
}

public class ProgressMeter : MonoBehaviour
{
    public float collected;
    public float dropped;
}

public class ScorePickup : MonoBehaviour
{
    public int value;
}

public class ItemBag : MonoBehaviour
{
    public int[] counts = new int[2];
    public MatchClient matchClient;
    public bool TryUse(int kind)
    {
        if (counts[kind] < 1)
            return false;
        counts[kind] -= 1;
        return true;
    }
    public void Add(int kind) { counts[kind] += 1; }
    public int GetCount(int kind) { return counts[kind]; }
}

public class BonusCounter : MonoBehaviour
{
    public void Add(int amount) { }
}
