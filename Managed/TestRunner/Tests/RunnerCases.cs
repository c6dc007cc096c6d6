using System.Collections;
using VemtaTesting;

// Tests the runner must find wherever they are declared. The scene's check expects exactly the
// failures named here and "7 passed, 3 failed".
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
