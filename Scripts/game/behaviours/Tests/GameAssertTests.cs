using System.Collections;
using VemtaEngine;
using VemtaTesting;

// A failed check ends the script invocation that made it, and the engine logs it.
public class GameAssertTests
{
    public class CheckingBehaviour : MonoBehaviour
    {
        public bool condition;
        public int checksPassed;

        void Update()
        {
            GameAssert.Check(condition);
            checksPassed += 1;
        }
    }

    [Test]
    public IEnumerator AFalseCheckEndsTheCallerAndIsLogged()
    {
        CheckingBehaviour passing = Fixture.Create("passing").AddComponent<CheckingBehaviour>();
        passing.condition = true;
        CheckingBehaviour failing = Fixture.Create("failing").AddComponent<CheckingBehaviour>();
        yield return null;
        yield return null;
        Assert.IsTrue(passing.checksPassed > 0, "a true check lets the caller go on");
        Assert.AreEqual(0, failing.checksPassed, "nothing after a false check runs");
        Assert.IsTrue(LogCapture.Count(LogType.Exception, GameNames.Logs.AssertFailed) > 0, "the engine logged it");
        LogCapture.Take(LogType.Exception, GameNames.Logs.AssertFailed, LogCapture.Count(LogType.Exception, GameNames.Logs.AssertFailed));
        Object.Destroy(failing);
    }
}
