using System.Collections.Generic;
using VemtaEngine;

// An item action: heavy damage to every enemy on screen.
public class ScreenBomb : MonoBehaviour, IItemAction
{
    const float BombDamage = -100f;

    public MatchClient matchClient;
    public AudioSource source;
    public AudioClip clip;

    void Start()
    {
        matchClient = MatchClient.Find();
        GameAssert.Check(matchClient != null);
        source = gameObject.AddComponent<AudioSource>();
        GameAssert.Check(source != null);
        clip = Resources.Load(GameNames.Sounds.ScreenBomb) as AudioClip;
    }

    // The enemies on screen are the director's visible list; it is copied first because an enemy
    // the bomb kills leaves that list.
    public void Activate()
    {
        Debug.Log(GameNames.Logs.ScreenBombUsed);
        List<GameObject> visible = matchClient != null ? matchClient.VisibleEnemies() : null;
        GameObject[] targets = visible != null ? visible.ToArray() : new GameObject[0];
        for (int i = targets.Length - 1; i >= 0; i--)
        {
            GameObject enemy = targets[i];
            if (enemy == null || !enemy.CompareTag(GameNames.Tags.Enemy))
                continue;
            if (enemy.GetComponentInChildren<Renderer>() == null)
            {
                Debug.Log(GameNames.Logs.ScreenBombNoRenderer + enemy.name);
                continue;
            }
            enemy.SendMessage(GameNames.Messages.ChangeHealth, BombDamage, SendMessageOptions.DontRequireReceiver);
        }
        if (source != null && clip != null)
            source.PlayOneShot(clip);
    }
}
