using VemtaEngine;

// Short texts shown across the screen during a match: queued, then shown one at a time by the
// match's update as banners that glide in, stay and glide out. With more than one player a
// banner is shown twice, each copy turned towards one long side of the device.
public partial class MatchController
{
    public const float BannerOffset = 100f;
    public const float BannerFar = 9000f;
    public const float BannerGlideSeconds = 0.3f;
    // The glide-out starts when the glide-in and the stay are over.
    public const float BannerExitDelay = 2.3f;
    const float SingleBannerScale = 1f;
    const float PairBannerScale = 0.7f;
    const float FirstCopyTurn = 270f;
    const float SecondCopyTurn = 90f;
    const int BannerTweenPosition = 0;
    const int BannerEaseIn = 3;
    const int BannerEaseOut = 2;
    const int BannerAlignCentre = 4;

    public void Announce(string text)
    {
        if (text != null)
            announcements.Enqueue(text);
    }

    public void ShowAnnouncement(string text)
    {
        ShowBanner(text, BannerOffset);
    }

    public void ShowBanner(string text, float offset)
    {
        if (textLayer == null)
            return;
        if (playerCount == 1)
        {
            Banner(text, SingleBannerScale, 0f, new Vector3(BannerFar, 0f, 0f), Vector3.zero,
                   new Vector3(-BannerFar, 0f, 0f));
            return;
        }
        Banner(text, PairBannerScale, FirstCopyTurn, new Vector3(offset, BannerFar, 0f), new Vector3(offset, 0f, 0f),
               new Vector3(offset, -BannerFar, 0f));
        Banner(text, PairBannerScale, SecondCopyTurn, new Vector3(-offset, -BannerFar, 0f),
               new Vector3(-offset, 0f, 0f), new Vector3(-offset, BannerFar, 0f));
    }

    // One banner copy: made off screen, glides to its place, stays, glides off the other way and
    // is removed. The exit is queued first; both run from the same moment.
    void Banner(string text, float scale, float turn, Vector3 from, Vector3 shown, Vector3 to)
    {
        int sprite = textLayer.AddText(text, from.x, from.y, from.z, scale, BannerAlignCentre, BannerAlignCentre);
        if (sprite < 0)
            return;
        if (turn != 0f)
            textLayer.SetAngle(sprite, turn);
        SpriteBatch batch = textLayer.batch;
        batch.AddTween(sprite, BannerTweenPosition, BannerEaseOut, shown, to, BannerGlideSeconds, BannerExitDelay, true);
        batch.AddTween(sprite, BannerTweenPosition, BannerEaseIn, from, shown, BannerGlideSeconds, 0f);
    }

    public void AnnounceLevelStart()
    {
        if (survival)
            Announce(GameNames.Texts.SurvivalStart);
        else
            Announce(GameNames.Texts.RoundPrefix + rounds +
                     (rounds == 1 ? GameNames.Texts.RoundSingularEnd : GameNames.Texts.RoundPluralEnd));
    }

    public void AnnounceRound(int n)
    {
        wave = n + 1;
        if (n == rounds - 1)
            Announce(GameNames.Texts.LastRound);
        else
            Announce((n + 1) + GameNames.Texts.RoundSeparator + rounds + GameNames.Texts.RoundSuffix);
    }
}
