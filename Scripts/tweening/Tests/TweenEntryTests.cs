using System;
using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;
using Object = VemtaEngine.Object;
using Ease = MotionTween.EasingType;
using Axis = MotionTween.AxisType;
using Loop = MotionTween.LoopType;

// The records that the entry points put into the new component: per family the builder and a few
// thin forms, with the defaults read at the moment of the call.
public class TweenEntryTests
{
    static string Flag(bool value) { return value ? "T" : "F"; }

    static string Describe(MotionTween.Arguments a)
    {
        return a.kind + " " + a.duration + "/" + a.startDelay + " " + a.curve +
               " xyz=" + a.x + "," + a.y + "," + a.z + ":" + Flag(a.hasX) + Flag(a.hasY) + Flag(a.hasZ) +
               " swap=" + Flag(a.swapFirst) + " amount=" + Flag(a.byAmount) + " world=" + Flag(a.useWorld) +
               " space=" + a.space + " mult=" + Flag(a.multiplied) + " spread=" + Flag(a.spreadToChildren) +
               " " + a.repeatMode + " rate=" + a.faceRate + " mask=" + a.axisMask +
               " face=" + (a.faceTransform != null ? "transform" : a.facePoint.HasValue ? "point" : "none") +
               " path=" + Flag(a.isPath) + " align=" + Flag(a.alignToPath) +
               " alpha=" + a.alpha + " volume=" + a.volume + " pitch=" + a.pitch +
               " complete=" + (a.completeMessage ?? "-") + " start=" + (a.startMessage ?? "-") + " update=" + (a.updateMessage ?? "-");
    }

    struct Row
    {
        public string call;
        public Action<GameObject> launch;
        public string record;
    }

    static readonly Vector3 kAmount = new Vector3(1f, 2f, 3f);
    static readonly Vector3 kPoint = new Vector3(4f, 5f, 6f);
    const string kPlainTail = " path=F align=T alpha=0 volume=0 pitch=0 complete=- start=- update=-";

    static readonly Row[] kRows =
    {
        new Row { call = "MoveTween(amount)", launch = t => MotionTween.MoveTween(t, 2f, null, kAmount),
                  record = "Move 2/0 CubicInOut xyz=1,2,3:TTT swap=F amount=F world=F space=1 mult=F spread=F Once rate=8 mask=XYZ face=none" + kPlainTail },
        new Row { call = "MoveTweenAlias(amount)", launch = t => MotionTween.MoveTweenAlias(t, 2f, null, kAmount),
                  record = "Move 2/0 CubicInOut xyz=1,2,3:TTT swap=F amount=F world=F space=1 mult=F spread=F Once rate=8 mask=XYZ face=none" + kPlainTail },
        new Row { call = "MoveTween(x only, repeat)", launch = t => MotionTween.MoveTween(t, null, 1f, 7f, null, null, Loop.Repeat),
                  record = "Move 1/1 CubicInOut xyz=7,0,0:TFF swap=F amount=F world=F space=1 mult=F spread=F Repeat rate=8 mask=XYZ face=none" + kPlainTail },
        new Row { call = "MoveTween builder with a face point",
                  launch = t => MotionTween.MoveTween(t, 1f, 0f, 1f, 2f, 3f, Ease.Linear, kPoint, Axis.X, 2f, "C", null, null, "S", null, null, "U", null, null),
                  record = "Move 1/0 Linear xyz=1,2,3:TTT swap=F amount=F world=F space=1 mult=F spread=F Once rate=2 mask=X face=point path=F align=T alpha=0 volume=0 pitch=0 complete=C start=S update=U" },
        new Row { call = "MoveTween(amount, face transform)",
                  launch = t => MotionTween.MoveTween(t, 1f, 0f, kAmount, Ease.Linear, t.transform, Axis.X, 2f, null, null, null, null, null, null, null, null, null),
                  record = "Move 1/0 Linear xyz=1,2,3:TTT swap=F amount=F world=F space=1 mult=F spread=F Once rate=2 mask=X face=transform" + kPlainTail },
        new Row { call = "MoveTweenOffsetWorld(amount)", launch = t => MotionTween.MoveTweenOffsetWorld(t, 1f, 0f, kAmount),
                  record = "Move 1/0 CubicInOut xyz=1,2,3:TTT swap=F amount=T world=T space=0 mult=F spread=F Once rate=8 mask=XYZ face=none" + kPlainTail },
        new Row { call = "MoveTweenReversedLocal(x, y, z, curve)", launch = t => MotionTween.MoveTweenReversedLocal(t, 1f, 0f, 1f, null, 3f, Ease.Bounce),
                  record = "Move 1/0 Bounce xyz=1,0,3:TFT swap=T amount=F world=F space=1 mult=F spread=F Once rate=8 mask=XYZ face=none" + kPlainTail },
        new Row { call = "FaceTween(point)", launch = t => MotionTween.FaceTween(t, null, null, kPoint),
                  record = "Face 1/0 CubicInOut xyz=0,0,0:FFF swap=F amount=F world=F space=1 mult=F spread=F Once rate=1 mask=XYZ face=point" + kPlainTail },
        new Row { call = "FaceTweenReversed(point, plain mask)", launch = t => MotionTween.FaceTweenReversed(t, 1f, 0f, kPoint, Axis.Y),
                  record = "Face 1/0 CubicInOut xyz=0,0,0:FFF swap=T amount=F world=F space=1 mult=F spread=F Once rate=1 mask=Y face=point" + kPlainTail },
        new Row { call = "RotateTweenTurnsLocal(amount)", launch = t => MotionTween.RotateTweenTurnsLocal(t, 2f, 2f, new Vector3(0f, 1f, 0f)),
                  record = "Rotate 2/2 CubicInOut xyz=0,1,0:TTT swap=F amount=T world=F space=1 mult=T spread=F Once rate=1 mask=XYZ face=none" + kPlainTail },
        new Row { call = "RotateTweenOffsetWorld(x, y, z)", launch = t => MotionTween.RotateTweenOffsetWorld(t, 1f, 0f, 1f, 2f, 3f),
                  record = "Rotate 1/0 CubicInOut xyz=1,2,3:TTT swap=F amount=T world=T space=0 mult=F spread=F Once rate=1 mask=XYZ face=none" + kPlainTail },
        new Row { call = "RotateTweenWorld(x, y, z, curve, repeat)", launch = t => MotionTween.RotateTweenWorld(t, 1f, 0f, null, 90f, null, Ease.Spring, Loop.Alternate),
                  record = "Rotate 1/0 Spring xyz=0,90,0:FTF swap=F amount=F world=T space=0 mult=F spread=F Alternate rate=1 mask=XYZ face=none" + kPlainTail },
        new Row { call = "ScaleTweenFactor(amount)", launch = t => MotionTween.ScaleTweenFactor(t, 1f, 0f, kAmount),
                  record = "Scale 1/0 CubicInOut xyz=1,2,3:TTT swap=F amount=T world=T space=0 mult=T spread=F Once rate=1 mask=XYZ face=none" + kPlainTail },
        new Row { call = "ScaleTween(amount, curve, complete, repeat)", launch = t => MotionTween.ScaleTween(t, 1f, 0f, kAmount, null, "C", null, Loop.Repeat),
                  record = "Scale 1/0 CubicInOut xyz=1,2,3:TTT swap=F amount=F world=F space=1 mult=F spread=F Repeat rate=1 mask=XYZ face=none path=F align=T alpha=0 volume=0 pitch=0 complete=C start=- update=-" },
        new Row { call = "TintTween(colour)", launch = t => MotionTween.TintTween(t, 1f, 0f, new Color(0.25f, 0.5f, 0.75f, 0f)),
                  record = "Tint 1/0 Linear xyz=0.25,0.5,0.75:TTT swap=F amount=F world=F space=1 mult=F spread=T Once rate=1 mask=XYZ face=none" + kPlainTail },
        new Row { call = "TintTweenReversed builder without spreading",
                  launch = t => MotionTween.TintTweenReversed(t, 1f, 0f, 1f, 1f, 1f, null, null, null, null, false, null, null, null, null, null, null),
                  record = "Tint 1/0 Linear xyz=1,1,1:TTT swap=T amount=F world=F space=1 mult=F spread=F Once rate=1 mask=XYZ face=none" + kPlainTail },
        new Row { call = "ImpulsePositionTweenWorld(amount)", launch = t => MotionTween.ImpulsePositionTweenWorld(t, null, null, kAmount),
                  record = "ImpulsePosition 1/0 ExponentialIn xyz=1,2,3:TTT swap=F amount=F world=T space=0 mult=F spread=F Once rate=1 mask=XYZ face=none" + kPlainTail },
        new Row { call = "JitterTweenLocal(x, y, z, complete)", launch = t => MotionTween.JitterTweenLocal(t, 0.5f, null, 1f, null, null, "C", null),
                  record = "Jitter 0.5/0 ExponentialIn xyz=1,0,0:TFF swap=F amount=F world=F space=1 mult=F spread=F Once rate=1 mask=XYZ face=none path=F align=T alpha=0 volume=0 pitch=0 complete=C start=- update=-" },
        new Row { call = "AlphaTween(alpha absent)", launch = t => MotionTween.AlphaTween(t, null, null, null),
                  record = "Alpha 1/0 Linear xyz=0,0,0:FFF swap=F amount=F world=F space=1 mult=F spread=T Once rate=0 mask=XYZ face=none" + kPlainTail },
        new Row { call = "AlphaTweenReversed(alpha, curve)", launch = t => MotionTween.AlphaTweenReversed(t, 2f, 1f, 0.5f, Ease.SineIn),
                  record = "Alpha 2/1 SineIn xyz=0,0,0:FFF swap=T amount=F world=F space=1 mult=F spread=T Once rate=0 mask=XYZ face=none path=F align=T alpha=0.5 volume=0 pitch=0 complete=- start=- update=-" },
        new Row { call = "AudioTween(volume, pitch)", launch = t => MotionTween.AudioTween(t, null, null, 0.5f, 1.5f),
                  record = "Audio 1/0 Linear xyz=0,0,0:FFF swap=F amount=F world=F space=1 mult=F spread=F Once rate=0 mask=XYZ face=none path=F align=T alpha=0 volume=0.5 pitch=1.5 complete=- start=- update=-" },
        new Row { call = "PathTweenLocal(list, curve)", launch = t => MotionTween.PathTweenLocal(t, null, null, new List<Vector3> { kPoint }, (Ease?)null),
                  record = "Move 1/0 CubicInOut xyz=0,0,0:FFF swap=F amount=F world=F space=1 mult=F spread=F Once rate=8 mask=XYZ face=none path=T align=T alpha=0 volume=0 pitch=0 complete=- start=- update=-" },
        new Row { call = "PathTweenWorld(array, face point)",
                  launch = t => MotionTween.PathTweenWorld(t, 1f, 0f, null, null, null, null, Loop.Alternate, true, kPoint, new[] { kPoint }),
                  record = "Move 1/0 CubicInOut xyz=0,0,0:FFF swap=F amount=F world=T space=0 mult=F spread=F Alternate rate=8 mask=XYZ face=point path=T align=F alpha=0 volume=0 pitch=0 complete=- start=- update=-" },
        new Row { call = "PlayClip(volume, pitch)", launch = t => MotionTween.PlayClip(t, null, 0.5f, 2f, null),
                  record = "PlayClip 1/0 ExponentialIn xyz=0,0,0:FFF swap=F amount=F world=F space=1 mult=F spread=F Once rate=0 mask=XYZ face=none path=F align=T alpha=0 volume=0.5 pitch=2 complete=- start=- update=-" },
    };

    static MotionTween.Arguments Launched(Action<GameObject> launch)
    {
        GameObject target = Fixture.Clone("Plain");
        launch(target);
        Component[] tweens = target.GetComponents(typeof(MotionTween));
        Assert.AreEqual(1, tweens.Length, "one tween launched");
        MotionTween tween = (MotionTween)tweens[0];
        // Only the record matters here: the tween goes before it starts.
        Object.Destroy(tween);
        return tween.args;
    }

    [Test]
    public void EntryPointsFillTheRecordTheirFamilySays()
    {
        foreach (Row row in kRows)
            Assert.AreEqual(row.record, Describe(Launched(row.launch)), row.call);
    }

    [Test]
    public void DefaultsAreReadAtTheMomentOfTheCall()
    {
        float saved = MotionTween.rotateDefaultDuration;
        try
        {
            MotionTween.rotateDefaultDuration = 3f;
            MotionTween.Arguments first = Launched(t => MotionTween.RotateTweenOffsetLocal(t, null, null, kAmount));
            MotionTween.rotateDefaultDuration = 5f;
            MotionTween.Arguments second = Launched(t => MotionTween.RotateTweenOffsetLocal(t, null, null, kAmount));
            Assert.AreEqual(3f, first.duration, "the first call's default");
            Assert.AreEqual(5f, second.duration, "the second call's default");
        }
        finally
        {
            MotionTween.rotateDefaultDuration = saved;
        }
    }

    [Test]
    public void APathRecordHoldsTheCallersList()
    {
        List<Vector3> points = new List<Vector3> { kPoint };
        MotionTween.Arguments record = Launched(t => MotionTween.PathTweenLocal(t, 1f, 0f, Loop.Once, points));
        Assert.IsTrue(ReferenceEquals(points, record.waypoints), "the very list object");
    }

    [Test]
    public void RotateFamiliesRefuseGuiElementsWhileScaleLaunches()
    {
        foreach (string name in new[] { "Label", "Panel" })
        {
            GameObject target = Fixture.Clone(name);
            MotionTween.RotateTweenTurnsLocal(target, 1f, 0f, kAmount);
            MotionTween.RotateTweenWorld(target, 1f, 0f, kAmount);
            Assert.AreEqual(0, MotionTween.Count(target), name + ": no rotation launched");
            LogCapture.Take(LogType.Error, "cannot turn a GUI", 2);
            MotionTween.ScaleTween(target, 1f, 0f, kAmount);
            Assert.AreEqual(1, MotionTween.Count(target), name + ": a scale launches");
        }
    }
}
