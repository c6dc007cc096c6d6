using System;
using System.Collections;
using System.Collections.Generic;
using VemtaEngine;
using Random = VemtaEngine.Random;

// Decides what enemies and drop points leave behind. A wave-sequence match plans all its drops at
// the start, scattering a fixed share of rare and uncommon drops so that no two of a kind touch;
// an endless match draws each drop. An assist drop may replace a common drop, the more likely the
// more hit points the team has lost.
public class DropDirector : MonoBehaviour
{
    // Far beyond any level's waves; a plan this long means broken wave data.
    const int MaxPlanLength = 100000;
    // All of a request's drops land in one frame, on one ring: more would bury the spot.
    public const int MaxDropsAtOnce = 16;
    static bool s_DropsCutLogged;
    const int PlanMargin = 2;
    // The planned drops of a boss (its prefab's drop point), the one enemy a boss wave is sure to bring.
    const int BossDrops = 5;

    public MatchClient matchClient;
    public WaveSequence waveSequence;
    public EndlessWaves endlessWaves;
    public ProgressMeter progressMeter;
    public DropKind[] plan;
    public int planCursor;
    public int planLength;
    public int rareCount;
    public int uncommonCount;
    public float assistChance = 1f;
    public float uncommonShare = 0.1f;
    public float rareShare = 0.02f;

    readonly List<int> candidates = new List<int>();
    int[] candidateAt = new int[0];
    // The plan entry the last drop kind came from, -1 when it came from elsewhere.
    int lastPlanEntry = -1;

    void Awake()
    {
        if (matchClient == null)
            matchClient = MatchClient.Find();
        GameAssert.Check(matchClient != null);
        if (progressMeter == null)
            progressMeter = matchClient.GetComponent<ProgressMeter>();
        GameAssert.Check(progressMeter != null);
        GameObject runner = GameObject.Find(GameNames.Objects.WaveRunner);
        if (runner == null)
            return;
        if (waveSequence == null)
            waveSequence = runner.GetComponent<WaveSequence>();
        if (waveSequence == null && endlessWaves == null)
            endlessWaves = runner.GetComponent<EndlessWaves>();
    }

    // The player factor of enemy counts and drops.
    public static float PlayerFactor(int players)
    {
        switch (players)
        {
            case 2: return 1.2f;
            case 3: return 1.4f;
            case 4: return 1.5f;
            default: return 1f;
        }
    }

    // The count scaled by the factor as a 32-bit float, rounded up; a negative count is none.
    static long Scaled(float factor, int count)
    {
        return count > 0 ? (long)Math.Ceiling((float)(factor * count)) : 0;
    }

    // Built at every match start: a replayed level starts its plan from the beginning.
    public void BuildDropPlan()
    {
        Debug.Log(GameNames.Logs.DropPlanned);
        planCursor = 0;
        if (waveSequence == null)
            return;
        MatchController match = matchClient != null ? matchClient.GetController() : null;
        float m = PlayerFactor(match != null ? match.playerCount : 1);
        long length = 0;
        WaveSpec[] waves = waveSequence.waves ?? new WaveSpec[0];
        foreach (WaveSpec s in waves)
        {
            if (s == null)
                continue;
            length += SureDrops(s, m);
            if (length > MaxPlanLength)
                break;
        }
        if (length > MaxPlanLength)
        {
            Debug.LogError(GameNames.Logs.DropPlanTooLong + length);
            length = MaxPlanLength;
        }
        planLength = (int)length;
        rareCount = ShareOf(planLength, rareShare);
        uncommonCount = ShareOf(planLength, uncommonShare);
        plan = new DropKind[planLength];
        for (int i = 0; i < planLength; ++i)
            plan[i] = DropKind.Common;
        Place(DropKind.Uncommon, uncommonCount);
        Place(DropKind.Rare, rareCount);
        Debug.Log(GameNames.Logs.DropPlanLaidOut + planLength + " at" + PlannedSpecials());
    }

    // The planned drops a wave leaves whatever happens in it: one for each enemy, two for a nest.
    // A boss wave brings only its boss for sure: its counts come as reinforcements while the boss
    // lives, a batch every 15 s, so a team that kills the boss sooner never meets them. Planned,
    // they would leave the plan's tail, and any uncommon or rare drop placed there, unspent; their
    // drops fall through to the plain common or assist choice instead.
    static long SureDrops(WaveSpec s, float m)
    {
        if (s.bossFlag != 0)
            return s.bossFlag == 1 ? BossDrops : 0;
        return Scaled(m, s.countA) + Scaled(m, s.countF) + Scaled(m, s.countB) + Scaled(m, s.countC)
               + 2 * Scaled(m, s.countD);
    }

    // The uncommon and rare entries of the plan, as " U2 R18 ...", in plan order.
    string PlannedSpecials()
    {
        var text = new System.Text.StringBuilder();
        for (int i = 0; i < planLength; ++i)
        {
            if (plan[i] == DropKind.Uncommon)
                text.Append(" U").Append(i);
            else if (plan[i] == DropKind.Rare)
                text.Append(" R").Append(i);
        }
        return text.ToString();
    }

    // The share of the plan as a 32-bit float product, rounded half to even. A share that gives
    // no count a plan could hold is refused.
    static int ShareOf(int length, float share)
    {
        float product = (float)(length * share);
        if (float.IsNaN(product) || product < 0f || product > length)
        {
            Debug.LogError(GameNames.Logs.DropShareRefused + share);
            return 0;
        }
        return (int)Math.Round((double)product, MidpointRounding.ToEven);
    }

    // Each placement picks uniformly among the common slots inside the plan's margins whose
    // neighbours are not of the kind, which is what drawing until such a slot comes up would
    // pick, but ends when none is left instead of drawing for ever. The slots are listed once;
    // a placement takes itself and its two neighbours off the list, so a plan costs its length.
    void Place(DropKind kind, int count)
    {
        candidates.Clear();
        if (candidateAt.Length < planLength)
            candidateAt = new int[planLength];
        for (int i = 0; i < planLength; ++i)
            candidateAt[i] = -1;
        for (int i = PlanMargin; i < planLength - PlanMargin; ++i)
        {
            if (plan[i] == DropKind.Common && plan[i - 1] != kind && plan[i + 1] != kind)
            {
                candidateAt[i] = candidates.Count;
                candidates.Add(i);
            }
        }
        for (int placed = 0; placed < count; ++placed)
        {
            if (candidates.Count == 0)
            {
                Debug.Log(GameNames.Logs.DropPlanCrowded + kind + " " + placed + "/" + count);
                return;
            }
            int slot = candidates[Random.Range(0, candidates.Count)];
            plan[slot] = kind;
            Unlist(slot - 1);
            Unlist(slot);
            Unlist(slot + 1);
        }
    }

    void Unlist(int slot)
    {
        int at = slot >= 0 && slot < planLength ? candidateAt[slot] : -1;
        if (at < 0)
            return;
        int last = candidates[candidates.Count - 1];
        candidates[at] = last;
        candidateAt[last] = at;
        candidates.RemoveAt(candidates.Count - 1);
        candidateAt[slot] = -1;
    }

    public void SpawnDelayed(float delay, DropKind[] kinds, object extra, Vector3 position, Quaternion rotation)
    {
        // A delay past any level's length would lose the drops, planned ones too: they fall at once.
        delay = SceneRules.DropPointDelay.Checked(delay, DropPoint.DefaultDelay);
        if (kinds != null && kinds.Length > MaxDropsAtOnce)
        {
            int kept = SceneCount.Capped(kinds.Length, 0, MaxDropsAtOnce, GameNames.Logs.DropKindsCut,
                                         ref s_DropsCutLogged);
            System.Array.Resize(ref kinds, kept);
        }
        UpdateAssistChance();
        StartCoroutine(SpawnWave(delay, kinds, position, rotation));
    }

    public GameObject NextDrop(bool allowAssist)
    {
        return PrefabOf(NextDropKind(allowAssist));
    }

    // The kind of the next drop: Assist, Rare, Uncommon or Common. Without a plan (none built yet,
    // or an endless match) the plan counts as empty. An assist takes the place of a planned common
    // drop and uses its entry up, so the plan ends with the enemies it was made for; a planned
    // uncommon or rare drop falls whatever the assist draw says.
    public DropKind NextDropKind(bool allowAssist)
    {
        lastPlanEntry = -1;
        bool assist = allowAssist && Random.value < assistChance;
        if (waveSequence != null && plan != null && planCursor < plan.Length)
        {
            DropKind k = plan[planCursor];
            lastPlanEntry = planCursor;
            planCursor += 1;
            if (k == DropKind.Rare || k == DropKind.Uncommon)
                return k;
            return assist ? DropKind.Assist : DropKind.Common;
        }
        if (assist)
            return DropKind.Assist;
        if (endlessWaves != null)
        {
            float r = Random.value;
            if (r < rareShare)
                return DropKind.Rare;
            if (r < uncommonShare)
                return DropKind.Uncommon;
        }
        return DropKind.Common;
    }

    public static GameObject PrefabOf(DropKind kind)
    {
        string path;
        switch (kind)
        {
            case DropKind.Assist: path = GameNames.Prefabs.DropAssist; break;
            case DropKind.Uncommon: path = GameNames.Prefabs.DropUncommon; break;
            case DropKind.Common: path = GameNames.Prefabs.DropCommon; break;
            default: path = GameNames.Prefabs.DropRare; break;
        }
        return Resources.Load(path) as GameObject;
    }

    // The kind a requested element resolves to; unknown values drop the rare prefab.
    public DropKind Resolve(DropKind requested)
    {
        switch (requested)
        {
            case DropKind.Planned: return NextDropKind(true);
            case DropKind.PlannedWithoutAssist: return NextDropKind(false);
            case DropKind.Uncommon:
            case DropKind.Common:
            case DropKind.Assist: return requested;
            default: return DropKind.Rare;
        }
    }

    // Drops one item per element, all in one frame: a single one at the position, several on a
    // ring of one unit around it.
    IEnumerator SpawnWave(float delay, DropKind[] kinds, Vector3 position, Quaternion rotation)
    {
        yield return new WaitForSeconds(delay);
        int n = kinds != null ? kinds.Length : 0;
        for (int i = 0; i < n; ++i)
        {
            lastPlanEntry = -1;
            DropKind kind = Resolve(kinds[i]);
            GameObject prefab = PrefabOf(kind);
            Vector3 place = RingPlace(position, i, n);
            if (prefab == null)
            {
                Debug.Log(GameNames.Logs.DropMissing + (int)kinds[i]);
                continue;
            }
            if (kind != DropKind.Common)
                Debug.Log(GameNames.Logs.DropFalls + kind + (lastPlanEntry >= 0 ? " at " + lastPlanEntry : "")
                          + (kind == DropKind.Assist ? ", chance " + assistChance : ""));
            // A score pickup counts itself as dropped when it enters the level.
            Instantiate(prefab, place, rotation);
        }
        yield return null;
    }

    // Where element i of n lands: the centre for a single drop, else evenly around it, one unit
    // out, starting ahead (+z) and turning clockwise seen from above.
    public static Vector3 RingPlace(Vector3 centre, int i, int n)
    {
        return n == 1 ? centre : centre + Quaternion.Euler(0f, i * 360f / n, 0f) * Vector3.forward;
    }

    // Nothing in the game lowers the gauge, so the chance follows the team's hit points wherever
    // the match has a team; the gauge only counts without one.
    public void UpdateAssistChance()
    {
        float team = matchClient != null ? matchClient.TeamHealthFraction() : -1f;
        float f = team >= 0f ? team : matchClient != null ? matchClient.GaugeFraction() : 1f;
        if (f < 0.2f)
            assistChance = 0.5f;
        else if (f < 0.4f)
            assistChance = 0.3f;
        else if (f < 0.6f)
            assistChance = 0.25f;
        else if (f < 0.9f)
            assistChance = 0.2f;
        else
            assistChance = 0f;
    }
}
