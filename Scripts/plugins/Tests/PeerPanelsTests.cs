using System.Collections;
using System.Globalization;
using System.Runtime.InteropServices;
using System.Threading;
using VemtaEngine;
using VemtaTesting;

// The peer demo and test listeners and panels: what a peer's messages do to them, what they refuse,
// that a destroyed listener stops hearing the manager, and that the panels' buttons act.
public class PeerPanelsTests
{
    [DllImport("__Internal", EntryPoint = "QueueObjectMessage")]
    static extern void QueueObjectMessage(string objectName, string methodName, string argument);

    static void ResetManagerLists()
    {
        GameKitManager.connectedPeers.Clear();
        GameKitManager.availablePeers.Clear();
    }

    [Test]
    public void PositionsAreTwoFiniteNumbersInTheInvariantForm()
    {
        object[][] cases = {
            new object[] { "3.5,-2", true, 3.5f, -2f },
            new object[] { "1e3,0.25", true, 1000f, 0.25f },
            new object[] { " 4 ,5", true, 4f, 5f },
            new object[] { "3,5,-2", false, 0f, 0f },  // a decimal comma
            new object[] { "3.5", false, 0f, 0f },
            new object[] { "NaN,1", false, 0f, 0f },
            new object[] { "1,Infinity", false, 0f, 0f },
            new object[] { "1e39,1", false, 0f, 0f },  // beyond float
            new object[] { "a,b", false, 0f, 0f },
            new object[] { ",", false, 0f, 0f },
            new object[] { "", false, 0f, 0f },
            new object[] { null, false, 0f, 0f },
        };
        foreach (object[] test in cases)
        {
            Vector3 position;
            string text = (string)test[0];
            Assert.AreEqual((bool)test[1], PeerPosition.TryParse(text, out position), "accepts '" + text + "'");
            Assert.AreEqual(new Vector3((float)test[2], (float)test[3], 0), position, 0f, "position of '" + text + "'");
        }

        // Written the same whatever culture the thread is in.
        CultureInfo before = Thread.CurrentThread.CurrentCulture;
        try
        {
            Thread.CurrentThread.CurrentCulture = new CultureInfo("de-DE");
            Assert.AreEqual("3.5,-2", PeerPosition.Format(3.5f, -2f), "under a decimal-comma culture");
        }
        finally
        {
            Thread.CurrentThread.CurrentCulture = before;
        }
        Assert.AreEqual("0.1,1E+20", PeerPosition.Format(0.1f, 1e20f), "round trip form");
    }

    [Test]
    public IEnumerator TheDemoListenerShowsMovesAndForgetsTheManagerWhenDestroyed()
    {
        ResetManagerLists();
        Fixture.Create("ManagerUnderTest").AddComponent(typeof(GameKitManager));
        GameObject listenerObject = Fixture.Create("Listener");
        PeerDemoListener listener = (PeerDemoListener)listenerObject.AddComponent(typeof(PeerDemoListener));
        listener.statusText = (GUIText)Fixture.Create("Status").AddComponent(typeof(GUIText));
        listener.messageText = (GUIText)Fixture.Create("Message").AddComponent(typeof(GUIText));
        listener.marker = Fixture.Create("Marker").transform;
        Assert.AreEqual("PeerDemoListener", listenerObject.name, "named after its class on waking");
        yield return null;

        QueueObjectMessage("PeerDemoListener", "ShowMessage", "1.5");
        QueueObjectMessage("PeerDemoListener", "MoveMarker", "3.5,-2");
        yield return null;
        Assert.AreEqual("1.5", listener.MessageLine, "the message text");
        Assert.AreEqual(new Vector3(3.5f, -2f, 0f), listener.marker.position, 0f, "the marker");

        // Garbage leaves the marker where it is, and says so once.
        QueueObjectMessage("PeerDemoListener", "MoveMarker", "3,5,-2");
        QueueObjectMessage("PeerDemoListener", "MoveMarker", "NaN,0");
        yield return null;
        Assert.AreEqual(new Vector3(3.5f, -2f, 0f), listener.marker.position, 0f, "the marker after garbage");
        LogCapture.Take(LogType.Warning, GameNames.Logs.PeerPositionRefused, 1);

        QueueObjectMessage("GameKitManager", "didConnectToPeer", "17");
        yield return null;
        Assert.AreEqual(GameNames.Texts.PeerConnected + "17", listener.StatusLine, "connected status");
        LogCapture.Take(LogType.Log, GameNames.Logs.PeerConnected + "17", 1);
        LogCapture.Take(LogType.Log, GameNames.Logs.TouchMirrorStarted, 1);

        // Another peer shares the running sender, and its leaving leaves it running for the first.
        foreach (string message in new[] { "didConnectToPeer", "peerDidDisconnect", "didConnectToPeer", "peerDidDisconnect" })
        {
            QueueObjectMessage("GameKitManager", message, "16");
            yield return null;
        }
        LogCapture.Take(LogType.Log, GameNames.Logs.PeerConnected + "16", 2);
        LogCapture.Take(LogType.Log, GameNames.Logs.PeerDisconnected + "16", 2);
        Assert.AreEqual(0, LogCapture.Count(LogType.Log, GameNames.Logs.TouchMirrorStarted), "one sender for the session");

        QueueObjectMessage("GameKitManager", "peerDidDisconnect", "17");
        QueueObjectMessage("GameKitManager", "peerPickerDidCancel", "");
        yield return null;
        LogCapture.Take(LogType.Log, GameNames.Logs.PeerDisconnected + "17", 1);
        Assert.AreEqual(GameNames.Texts.PeerPickerCancelled, listener.StatusLine, "cancelled status");
        yield return new WaitForSeconds(0.25f);
        Assert.AreEqual(0, LogCapture.Count(LogType.Log, GameNames.Logs.TouchMirrorEnded),
                        "disconnecting stopped the mirroring at once");

        Object.Destroy(listenerObject);
        yield return null;
        QueueObjectMessage("GameKitManager", "didConnectToPeer", "18");
        QueueObjectMessage("GameKitManager", "peerDidBecameAvailable", "19");
        yield return null;
        Assert.AreEqual(0, LogCapture.Count(LogType.Log, GameNames.Logs.PeerConnected + "18"),
                        "a destroyed listener hears nothing");
        Assert.AreEqual(0, LogCapture.Count(LogType.Log, GameNames.Logs.PeerAvailable + "19"),
                        "a destroyed listener hears nothing");
        ResetManagerLists();
    }

    [Test]
    public IEnumerator TheTestListenerMovesItselfAndForgetsTheManagerWhenDestroyed()
    {
        ResetManagerLists();
        Fixture.Create("ManagerUnderTest").AddComponent(typeof(GameKitManager));
        GameObject listenerObject = Fixture.Create(GameNames.Objects.PeerListener);
        PeerTestListener listener = (PeerTestListener)listenerObject.AddComponent(typeof(PeerTestListener));
        listener.statusText = (GUIText)Fixture.Create("Status").AddComponent(typeof(GUIText));
        yield return null;

        QueueObjectMessage(GameNames.Objects.PeerListener, "MoveMarker", "-1.25,8");
        QueueObjectMessage(GameNames.Objects.PeerListener, "ShowMessage", "hello");
        yield return null;
        Assert.AreEqual(new Vector3(-1.25f, 8f, 0f), listenerObject.transform.position, 0f, "moved to the point");
        Assert.AreEqual("hello", listener.ShownLine, "the text");
        QueueObjectMessage(GameNames.Objects.PeerListener, "MoveMarker", "1,2,3");
        yield return null;
        Assert.AreEqual(new Vector3(-1.25f, 8f, 0f), listenerObject.transform.position, 0f, "three numbers refused");
        LogCapture.Take(LogType.Warning, GameNames.Logs.PeerPositionRefused, 1);

        // One touch mirror for the session: peers that come and go while another stays share it,
        // and a peer that connects after everyone left starts a new one.
        QueueObjectMessage("GameKitManager", "didConnectToPeer", "17");
        yield return null;
        LogCapture.Take(LogType.Log, GameNames.Logs.PeerConnected + "17", 1);
        LogCapture.Take(LogType.Log, GameNames.Logs.TouchMirrorStarted, 1);
        foreach (string message in new[] { "didConnectToPeer", "peerDidDisconnect", "didConnectToPeer", "peerDidDisconnect" })
        {
            QueueObjectMessage("GameKitManager", message, "16");
            yield return null;
        }
        LogCapture.Take(LogType.Log, GameNames.Logs.PeerConnected + "16", 2);
        LogCapture.Take(LogType.Log, GameNames.Logs.PeerDisconnected + "16", 2);
        Assert.AreEqual(0, LogCapture.Count(LogType.Log, GameNames.Logs.TouchMirrorStarted), "one sender for the session");
        QueueObjectMessage("GameKitManager", "peerDidDisconnect", "17");
        yield return null;
        LogCapture.Take(LogType.Log, GameNames.Logs.PeerDisconnected + "17", 1);
        QueueObjectMessage("GameKitManager", "didConnectToPeer", "18");
        yield return null;
        LogCapture.Take(LogType.Log, GameNames.Logs.PeerConnected + "18", 1);
        LogCapture.Take(LogType.Log, GameNames.Logs.TouchMirrorStarted, 1);
        QueueObjectMessage("GameKitManager", "peerDidDisconnect", "18");
        yield return null;
        LogCapture.Take(LogType.Log, GameNames.Logs.PeerDisconnected + "18", 1);
        Assert.AreEqual(0, LogCapture.Count(LogType.Log, GameNames.Logs.TouchMirrorEnded),
                        "disconnecting stopped the mirroring at once");

        Object.Destroy(listenerObject);
        yield return null;
        QueueObjectMessage("GameKitManager", "peerDidBecameUnavailable", "21");
        yield return null;
        Assert.AreEqual(0, LogCapture.Count(LogType.Log, GameNames.Logs.PeerUnavailable + "21"),
                        "a destroyed listener hears nothing");
        ResetManagerLists();
    }

    [Test]
    public void TouchMirroringEndsAtOnceWithoutPeers()
    {
        ResetManagerLists();
        IEnumerator sender = RemoteTouchSender.Run(GameNames.Objects.PeerDemoListener, GameNames.Messages.MoveMarker);
        Assert.IsFalse(sender.MoveNext(), "no wait without peers");
        LogCapture.Take(LogType.Log, GameNames.Logs.TouchMirrorStarted, 1);
        LogCapture.Take(LogType.Log, GameNames.Logs.TouchMirrorEnded, 1);
    }
}
