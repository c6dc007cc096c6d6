using System.Collections;
using System.Collections.Generic;
using VemtaEngine;

// Path tweens: a Move through the waypoints along quadratic segments that meet with the same
// tangent, each segment taking an equal share of the eased progress.
public partial class MotionTween
{
    public static List<BezierPointInfo> BuildPathSegments(List<Vector3> points)
    {
        List<BezierPointInfo> segments = new List<BezierPointInfo>();
        if (points.Count > 2)
        {
            for (int i = 0; i < points.Count - 1; ++i)
            {
                BezierPointInfo segment = new BezierPointInfo();
                segment.start = points[i];
                segment.end = points[i + 1];
                segment.control = i == 0 ? points[1] - (points[2] - points[0]) / 4f
                                         : 2f * points[i] - segments[i - 1].control;
                segments.Add(segment);
            }
        }
        else
        {
            BezierPointInfo segment = new BezierPointInfo();
            segment.start = points[0];
            segment.control = (points[0] + points[1]) / 2f;
            segment.end = points[1];
            segments.Add(segment);
        }
        return segments;
    }

    // The point at eased progress e: every segment takes an equal share of the progress.
    public static Vector3 PathPoint(List<BezierPointInfo> segments, float e)
    {
        int m = segments.Count;
        int k = e <= 0f ? 0 : e >= 1f ? m - 1 : (int)Mathf.Floor(m * e);
        float u = m * e - k;
        BezierPointInfo segment = segments[k];
        return segment.start + u * (2f * (1f - u) * (segment.control - segment.start) + u * (segment.end - segment.start));
    }

    // The path has no duration test before its first step; a duration that is not positive makes
    // the progress jump past the end after that step (also below 0, where it would never end).
    public IEnumerator PathStep()
    {
        List<Vector3> waypoints = args.waypoints;
        waypoints.Insert(0, Position);
        List<BezierPointInfo> segments = BuildPathSegments(waypoints);
        int m = segments.Count;
        EasingFunction ease = EasingFor(args.curve);
        double rate = args.duration > 0f ? 1.0 / args.duration : double.PositiveInfinity;
        float t = 0f;
        while (t < 1f && !stopRequested)
        {
            Vector3 p = PathPoint(segments, ease(0f, 1f, t));

            if (args.facePoint.HasValue || (args.alignToPath && t > 0.01f && t < 0.99f) || HasFaceTransform)
            {
                Vector3 look = HasFaceTransform ? args.faceTransform.position
                             : args.facePoint.HasValue ? args.facePoint.Value : p;
                LookUpdate(gameObject, look, args.faceRate, args.axisMask, !args.useWorld);
                if (args.facePoint.HasValue)
                    cachedTransform.LookAt(args.facePoint.Value, Vector3.up);
            }
            Position = p;
            SendUpdateCallback();
            yield return kNextFrame;
            t = double.IsInfinity(rate) ? float.PositiveInfinity : (float)(t + Time.deltaTime * rate);
        }
        if (stopRequested)
        {
            End();
            yield break;
        }
        Position = segments[m - 1].end;
        SendCompleteCallback();
        bool repeats = args.duration > 0f;
        if (repeats && args.repeatMode == LoopType.Repeat)
        {
            Position = waypoints[0];
            waypoints.RemoveAt(0);
        }
        else if (repeats && args.repeatMode == LoopType.Alternate)
        {
            waypoints.Reverse();
            waypoints.RemoveAt(0);
        }
        FinishRun(repeats && (args.repeatMode == LoopType.Repeat || args.repeatMode == LoopType.Alternate));
    }
}
