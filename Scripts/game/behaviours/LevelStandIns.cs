using VemtaEngine;

// Least forms of the wave, spawner and camera-facer behaviours that level code already calls;
// their full versions replace this file.

public class SpawnStep : MonoBehaviour
{
    public virtual bool OnChildGone(GameObject child) { return false; }
}

public class EnemyWave
{
    public int waveIndex;
    public virtual bool RemoveEnemy(GameObject enemy) { return false; }
    public virtual void AddExtra(GameObject extra) { }
}

public class CameraFacer : MonoBehaviour
{
    public void SetEuler(Vector3 euler) { }
}
