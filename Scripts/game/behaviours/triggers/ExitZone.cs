using System.Collections;
using System.Collections.Generic;
using VemtaEngine;

// The level's exit: a player who walks in is drawn onto it, sinks into it and leaves the match
// with the zone's finishing value.
public class ExitZone : MonoBehaviour
{
    const float MoveTime = 2f;
    const float SinkDepth = 1f;

    public MatchClient matchClient;
    public const int NoFollowUp = 0;
    public int finishValue = NoFollowUp;
    // A player's second collider, or a second entry while it sinks, must not finish it again.
    readonly List<GameObject> finished = new List<GameObject>(4);

    // A level the game does not have would leave the match nowhere to go once all are through.
    void Awake()
    {
        finishValue = SceneRules.ExitZoneFinishValue.Checked(finishValue, NoFollowUp);
    }

    void Start()
    {
        matchClient = PlayerTouch.FindMatchClient(matchClient);
    }

    void OnTriggerEnter(Collider other)
    {
        if (other.tag != GameNames.Tags.Player)
            return;
        GameObject player = other.gameObject;
        if (finished.Contains(player))
            return;
        finished.Add(player);
        Vector3 e = transform.position;
        MotionTween.MoveTween(player, MoveTime, null, e);
        MotionTween.RotateTweenTurnsWorld(player, MoveTime, MoveTime, new Vector3(0f, 1f, 0f));
        MotionTween.MoveTween(player, MoveTime, MoveTime, new Vector3(e.x, e.y - SinkDepth, e.z));
        player.SendMessage(GameNames.Messages.OnLeave, SendMessageOptions.DontRequireReceiver);
        matchClient.MarkPlayerDone(player, finishValue);
        StartCoroutine(HideAfterDelay(player));
        matchClient.RecordPlayerEvent(9, player);
        EventBus.Send(2, GameNames.Events.PlayerExited);
    }

    // The player is hidden once it has sunk: hiding it when the sink starts would stop the sink
    // (its tweens run on the player) and leave it standing on the exit.
    IEnumerator HideAfterDelay(GameObject player)
    {
        Debug.Log(GameNames.Logs.ExitStarted + player.name);
        yield return new WaitForSeconds(MoveTime);
        Debug.Log(GameNames.Logs.ExitFinished + player.name);
        yield return new WaitForSeconds(MoveTime);
        if (player != null)
            player.SetActiveRecursively(false);
    }
}
