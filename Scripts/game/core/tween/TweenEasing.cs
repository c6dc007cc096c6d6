// The easing kinds of FTweener; any other value leaves a tween's value where it was.
public static class TweenEasing
{
    public const int Linear = 0;
    public const int QuadInOut = 1;
    public const int QuadIn = 2;
    public const int QuadOut = 3;
    public const int CubicInOut = 4;
    public const int BounceOut = 5;
    public const int BackIn = 6;
    public const int BackOut = 7;
    public const int BackInOut = 8;
    public const int ElasticOut = 9;
}
