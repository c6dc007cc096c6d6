using System.Collections.Generic;
using VemtaEngine;

// The score table at the end of a match: one row per player, highest score first, each with the
// player's picture, the score padded to eight digits, and a badge on the rows of marked players.
// Everything hangs under one entity of the caller's entity manager; nothing runs per frame.
public class ScoreWidget
{
    public struct PlayerPicScore
    {
        public int player;
        public int score;
        public FFrame picture;

        public PlayerPicScore(int player, int score, FFrame picture)
        {
            this.player = player;
            this.score = score;
            this.picture = picture;
        }
    }

    public const int MaxShown = 999999999;
    const int PaddedDigits = 8;
    const int PictureLayer = 3;
    const int BadgeLayer = 5;
    const int BadgeFrame = 74;
    const float BadgeTilt = -25f;
    const float TextScale = 0.45f;
    const float TextColumn = 45f;
    const int TextAlignLeft = 0;
    const int TextAlignCentre = 4;

    public Dictionary<int, bool> marks;
    public PlayerPicScore[] entries;
    public EntityManager entities;
    public SpriteBatch batch;
    public SpriteLayer textLayer;
    public float rowSpacing;
    public int count;
    public int used;
    public int entity;
    public Vector3 position;

    public ScoreWidget(int count, int entity, EntityManager entities, SpriteBatch batch, SpriteLayer textLayer,
                       Vector3 position, bool large)
    {
        marks = new Dictionary<int, bool>();
        marks[1] = false;
        marks[0] = false;
        marks[2] = false;
        marks[3] = false;
        entries = new PlayerPicScore[count];
        this.count = count;
        this.entity = entity;
        this.entities = entities;
        this.batch = batch;
        this.textLayer = textLayer;
        this.position = position;
        used = 0;
        rowSpacing = large ? 50f : 39f;
    }

    public void Add(int player, FFrame picture, int score)
    {
        entries[used] = new PlayerPicScore(player, score, picture);
        ++used;
    }

    public void Build()
    {
        // An exchange sort: equal scores keep only the order this leaves them in.
        for (int i = 0; i < count; ++i)
        {
            for (int j = i; j < count; ++j)
            {
                if (entries[i].score < entries[j].score)
                {
                    PlayerPicScore swap = entries[i];
                    entries[i] = entries[j];
                    entries[j] = swap;
                }
            }
        }

        for (int i = 0; i < count; ++i)
        {
            Vector3 rowOffset = position + new Vector3(0f, -rowSpacing * i, 0f);
            int picture = entities.AttachSprite(entity, batch, rowOffset, entries[i].picture);
            if (picture >= 0)
                batch.SetLayer(picture, PictureLayer, false);

            int text = textLayer.AddText(ScoreText(entries[i].score), position.x + TextColumn, rowOffset.y, rowOffset.z,
                                         TextScale, TextAlignLeft, TextAlignCentre);
            if (text >= 0)
            {
                textLayer.batch.SetLayer(text, PictureLayer, false);
                entities.LinkSprite(entity, text, textLayer.batch);
            }

            bool marked;
            if (marks.TryGetValue(entries[i].player, out marked) && marked)
            {
                int badge = entities.AttachSprite(entity, batch, FrameTable.badgeOffset + rowOffset,
                                                  FrameTable.GetFrame(BadgeFrame));
                if (badge >= 0)
                {
                    batch.SetLayer(badge, BadgeLayer, false);
                    batch.SetRotation(badge, new Vector3(0f, 0f, BadgeTilt));
                }
            }
        }
        ClearMarks();
    }

    public void ClearMarks()
    {
        marks[1] = false;
        marks[2] = false;
        marks[0] = false;
        marks[3] = false;
    }

    public void ReleaseEntries()
    {
        entries = null;
    }

    // The prefix, then padding to eight digits, then the score (at most 999999999). A negative
    // score is padded by its magnitude, its sign before the padding.
    public static string ScoreText(int score)
    {
        long shown = score;
        string sign = string.Empty;
        if (shown < 0)
        {
            sign = "-";
            shown = -shown;
        }
        if (shown > MaxShown)
            shown = MaxShown;
        string digits = shown.ToString(System.Globalization.CultureInfo.InvariantCulture);
        System.Text.StringBuilder text = new System.Text.StringBuilder(GameNames.Texts.ScorePrefix);
        text.Append(sign);
        for (int k = digits.Length; k < PaddedDigits; ++k)
            text.Append(GameNames.Texts.ScorePadding);
        text.Append(digits);
        return text.ToString();
    }
}
