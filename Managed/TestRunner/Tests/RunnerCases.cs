using System.Collections;
using VemtaTesting;

// Tests the runner must find wherever they are declared. The scene's check expects exactly the
// failures named here and "8 passed, 4 failed".
class InternalCases
{
    [Test]
    public void PublicMethodOfAnInternalClassRuns()
    {
    }

    [Test]
    void PrivateMethodRuns()
    {
    }

    [Test]
    static IEnumerator PrivateStaticCoroutineRuns()
    {
        yield return 0;
    }
}

public class OuterCases
{
    public class Nested
    {
        [Test]
        public void NestedClassFailsOnPurpose()
        {
            Assert.Fail("the nested class ran");
        }
    }

    class PrivateNested
    {
        [Test]
        public void PrivateNestedClassRuns()
        {
        }
    }

    [Test]
    public void TakesAValue(int value)
    {
    }

    [Test]
    public int ReturnsANumber()
    {
        return 1;
    }
}

// Its field's type lives in an assembly that the data folder leaves out (and that the folder the
// player starts in holds): the class fails by name and the other tests still run.
class CasesOfAClassThatCannotLoad
{
    NavGridCell cell;

    [Test]
    public void NeverRuns()
    {
        Assert.Fail("a class that cannot load ran: " + cell);
    }
}

// The run stores a value, so that the player writes its preferences when it quits.
class StoringCases
{
    [Test]
    public void StoresAValue()
    {
        VemtaEngine.PlayerPrefs.SetInt("TestRunner.Ran", 1);
    }
}
