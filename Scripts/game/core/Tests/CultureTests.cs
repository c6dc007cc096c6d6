using System.Globalization;
using System.Threading;
using VemtaTesting;

// Scripts read and write numbers the same way on every machine. The test scene is played under a
// comma-decimal locale, in which the runtime's own default would read "1.5" as fifteen.
class CultureTests
{
    [Test]
    void NumbersUseThePointUnderACommaDecimalLocale()
    {
        string locale = System.Environment.GetEnvironmentVariable("LC_ALL");
        Assert.IsTrue(locale != null && locale.StartsWith("de_DE"), "the scene runs under a comma-decimal locale, not " + locale);
        Assert.AreEqual(1.5f, float.Parse("1.5"), "float.Parse");
        Assert.AreEqual(2.25, double.Parse("2.25"), "double.Parse");
        Assert.AreEqual("1.5", (1.5f).ToString(), "ToString");
        Assert.AreEqual("0.5 and 3.75", string.Format("{0} and {1}", 0.5, 3.75), "Format");

        CultureInfo onThread = null;
        Thread thread = new Thread(() => onThread = CultureInfo.CurrentCulture);
        thread.Start();
        thread.Join();
        Assert.AreEqual(CultureInfo.InvariantCulture.Name, CultureInfo.CurrentCulture.Name, "main thread");
        Assert.AreEqual(CultureInfo.InvariantCulture.Name, onThread.Name, "a thread a script starts");
    }
}
