// Declarations another share of the game defines; removed when both land.
using System.Collections.Generic;
using VemtaEngine;

public enum PoolableType
{
    HeatShot = 5,
    HeatTwinShot = 6,
    Pellet = 7,
    WeaponShot = 9,
    PelletShell = 10,
    HeatShell = 11,
    PelletLevel1 = 13,
    PelletLevel2 = 14,
    HeatShotLevel1 = 15,
    HeatShotLevel2 = 16,
}

public struct PoolTicket
{
    public PoolableType type;
    public int index;
}

public static class ObjectPool
{
    public static GameObject Spawn(PoolableType type, Vector3 position, Quaternion rotation) { return null; }
}

public class PooledObject : MonoBehaviour
{
    public void ReturnToPool() { }
}

public static class GameAssert
{
    public static void Check(bool condition)
    {
        if (!condition)
            throw new System.InvalidOperationException("Assertion failed");
    }
}

public class RendererFlash : MonoBehaviour
{
    public void FlashWhite() { }
    public void FlashTowards(Color towards) { }
    public void Restore() { }
}

public class RevivePad : MonoBehaviour
{
    public void SetPlayer(GameObject player) { }
    public void SetRewardPrefabs(GameObject[] rewards) { }
    public void SetSlotIndex(int slot) { }
}

// The level-side hub; its forwarding operations pass the call on to the match controller.
public class MatchClient : MonoBehaviour
{
    public MatchController controller;
    public Vector3 focusPoint;
    public Quaternion screenRotation = Quaternion.identity;
    public float[] reachSeen = { 10f, 5f };
    public List<GameObject> visible = new List<GameObject>();

    public static MatchClient Find()
    {
        GameObject central = GameObject.Find(GameNames.Objects.CentralObject);
        return central != null ? central.GetComponent<MatchClient>() : null;
    }

    public MatchController GetController() { return controller; }
    public bool IsRunning() { return controller != null && controller.running; }
    public int PlayerCount() { return controller != null ? controller.players.Count : 0; }
    public float CameraYaw() { return 0f; }
    public List<GameObject> VisibleEnemies() { return visible; }
    public void AddToSlot(GameObject player, int value) { if (controller != null) controller.Record("AddToSlot", value); }
    public void NotifyController(object value) { if (controller != null) controller.Record("NotifyController", (int)value); }
    public void NotifyObject(GameObject value) { if (controller != null) controller.Record("NotifyObject", 0); }
    public void PlayerGone(GameObject player) { if (controller != null) controller.Record("PlayerGone", 0); }
}
