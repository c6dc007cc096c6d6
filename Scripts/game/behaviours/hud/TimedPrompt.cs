using System.Collections;
using VemtaEngine;

// A full-screen prompt: one text (or two, turned towards the two long screen edges when two
// players share the device), a ring of 60 segments that fills as its time runs out, and a touch
// circle covering the screen. A tap confirms (the confirm event); a full ring times out (the
// event the prompt was made with). Either way the prompt closes and its texts fade out and go.
public class TimedPrompt : HostedEntityBehaviour
{
    public const int EventKey = 4;
    const int PromptKind = 9;
    const int RingKind = 3;
    const float PromptSortKey = 100000f;
    const int SegmentCount = 360 / 6;
    const float SegmentDegrees = 6f;
    const int SegmentFrame = 73;
    const int SegmentLayer = 1000;
    const float SegmentScale = 0.85f;
    static readonly Vector3 SegmentOffset = new Vector3(0f, 2f, 0f);
    const int AlphaTween = 5;
    const float FadeTime = 0.15f;
    const int AlignCentre = 4;
    const int OnePlayerMode = 1;
    const int TwoSidedMode = 4;
    const int ReleasedOver = 1;

    public string timeoutEvent;
    public GameObject runner;
    public MonoBehaviour coroutineHost;
    public AudioSource audio;
    public MatchController controller;
    public EntityManager entities;
    public SpriteBatch batch;
    public SpriteLayer layer;
    public float timeout;
    public int textA;
    public int textB;
    public int ringEntity;
    // Set by the first close: a second one would destroy entities that may be someone else's by then.
    public bool closed;

    public TimedPrompt(object host, EntityManager entities, SpriteBatch batch, SpriteLayer layer, string timeoutEvent)
        : base(host)
    {
        timeout = 0.5f;
        ringEntity = -1;
        textA = -1;
        textB = -1;
        owner = entities;
        this.entities = entities;
        this.batch = batch;
        this.layer = layer;
        this.timeoutEvent = timeoutEvent;
        controller = host as MatchController;
        Open();
    }

    public override void OnTouch(int touchEvent, bool pressed, int touchIndex)
    {
        if (touchEvent == ReleasedOver && pressed)
            Confirm();
    }

    public void Confirm()
    {
        if (closed)
            return;
        EventBus.Send(EventKey, GameNames.Events.DeselectEvent);
        SoundChannels.PlayPooled(Resources.Load(GameNames.Sounds.PromptConfirm) as AudioClip);
        Close();
    }

    public void TimeOut()
    {
        if (closed)
            return;
        EventBus.Send(EventKey, timeoutEvent);
        Close();
    }

    public void Open()
    {
        entityIndex = entities.CreateEntity(PromptKind);
        if (entityIndex >= 0)
        {
            entities.AttachBehaviour(entityIndex, this);
            entities.SetSortKey(entityIndex, PromptSortKey);
            entities.SetTouchRadius(entityIndex, Screen.width, true);
        }

        runner = new GameObject(GameNames.Objects.PromptRunner);
        coroutineHost = (MonoBehaviour)runner.AddComponent(typeof(PromptCountdownHost));
        if (controller != null)
            controller.PreparePlayView();
        ShowTexts();

        audio = (AudioSource)runner.AddComponent(typeof(AudioSource));
        audio.clip = Resources.Load(GameNames.Sounds.PromptTick) as AudioClip;
        audio.loop = false;
        audio.Play();

        coroutineHost.StartCoroutine(SweepDial());
    }

    // The texts start empty; the screen fills them.
    void ShowTexts()
    {
        int mode = controller != null ? controller.playerMode : TwoSidedMode;
        if (mode == OnePlayerMode)
        {
            textA = AddFadingText(new Vector3(0f, 200f, 0f), 1f, 0f);
        }
        else
        {
            textA = AddFadingText(new Vector3(0f, 200f, 0f), 0.7f, 270f);
            textB = AddFadingText(new Vector3(0f, -200f, 0f), 0.7f, 90f);
        }
    }

    int AddFadingText(Vector3 at, float scale, float turn)
    {
        int text = layer.AddText(string.Empty, at.x, at.y, at.z, scale, AlignCentre, AlignCentre);
        if (text < 0)
            return -1;
        if (turn != 0f)
        {
            layer.batch.SetPivotRotation(text, new Vector3(0f, 0f, turn));
            layer.batch.RotateBy(text, new Vector3(0f, 0f, turn));
        }
        layer.batch.AddTween(text, AlphaTween, 0, Vector3.zero, Vector3.right, FadeTime, 0f);
        return text;
    }

    // The countdown: one ring segment per step. A step waits timeout / 60 seconds but at least a
    // frame, so at ordinary frame rates the ring grows a segment a frame.
    public IEnumerator SweepDial()
    {
        float tick = timeout / SegmentCount;
        Debug.Log(GameNames.Logs.PromptCountdown + tick + " " + timeout);
        ringEntity = entities.CreateEntity(RingKind);
        for (int i = 0; i < SegmentCount; ++i)
        {
            if (controller != null)
                AddRingSegment(i);
            yield return new WaitForSeconds(tick);
        }
        TimeOut();
        yield return 0;
    }

    void AddRingSegment(int i)
    {
        if (ringEntity < 0)
            return;
        int segment = entities.AttachSprite(ringEntity, batch, SegmentOffset, FrameTable.GetFrame(SegmentFrame));
        if (segment < 0)
            return;
        batch.SetRotation(segment, new Vector3(0f, 0f, -SegmentDegrees * i));
        batch.SetLayer(segment, SegmentLayer, false);
        batch.SetScale(segment, SegmentScale);
    }

    // The texts fade out and leave the layer at the end of the fade, so that prompts opened
    // later find room for theirs.
    public void Close()
    {
        if (closed)
            return;
        closed = true;
        if (audio != null)
            audio.Stop();
        if (coroutineHost != null)
            coroutineHost.StopAllCoroutines();
        if (ringEntity != -1)
        {
            entities.DestroyEntity(ringEntity);
            ringEntity = -1;
        }
        FadeOut(textA);
        FadeOut(textB);
        if (controller != null)
            controller.ResetSprite();
        Object.Destroy(runner);
        if (entityIndex >= 0)
            entities.DestroyEntity(entityIndex);
    }

    void FadeOut(int text)
    {
        if (text >= 0)
            layer.batch.AddTween(text, AlphaTween, 0, Vector3.right, Vector3.zero, FadeTime, 0f, true);
    }
}
