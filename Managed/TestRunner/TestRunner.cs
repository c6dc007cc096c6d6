using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using System.Reflection;
using VemtaEngine;

namespace VemtaTesting
{
    // Marks a method as a test. The method returns void, or an enumerator
    // that the runner steps as a coroutine: a yielded enumerator runs nested, every other value
    // passes to the engine (a boxed integer waits one frame, a WaitForSeconds that many seconds).
    [AttributeUsage(AttributeTargets.Method)]
    public sealed class TestAttribute : Attribute
    {
    }

    // The behaviour of a test scene: runs every test of the loaded assemblies one after the other,
    // each in frames of its own, prints "FAIL <test>: <reason>" per failure and a final
    // "N passed, N failed", then quits. Each test starts with the random numbers seeded with
    // TestHooks.RandomSeed. A test fails when it throws, when it logs an error or
    // exception that it did not expect, or when it runs longer than frameLimit frames.
    public class TestRunner : MonoBehaviour
    {
        public int frameLimit = 1800;

        int m_Passed;
        int m_Failed;

        IEnumerator Start()
        {
            Application.RegisterLogCallback(LogCapture.Record);
            // The scene's own objects start in the first frame; tests begin in the next.
            yield return 0;
            List<KeyValuePair<string, string>> unrunnable = new List<KeyValuePair<string, string>>();
            List<MethodInfo> tests = FindTests(unrunnable);
            foreach (KeyValuePair<string, string> test in unrunnable)
            {
                ++m_Failed;
                Debug.Log("FAIL " + test.Key + ": cannot be run: " + test.Value);
            }
            foreach (MethodInfo test in tests)
            {
                IEnumerator run = Run(test);
                while (run.MoveNext())
                    yield return run.Current;
            }
            Application.RegisterLogCallback(null);
            Debug.Log(m_Passed + " passed, " + m_Failed + " failed");
            Application.Quit();
        }

        // Every [Test] method of every class, nested or not public included; the ones that cannot
        // be run fail with the reason instead of being left out, and so does every type of the
        // played assemblies that cannot be loaded (a missing assembly, say), while the rest run.
        static List<MethodInfo> FindTests(List<KeyValuePair<string, string>> unrunnable)
        {
            List<MethodInfo> tests = new List<MethodInfo>();
            const BindingFlags all = BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Instance |
                                     BindingFlags.Static | BindingFlags.DeclaredOnly;
            string classLibraries = Path.GetDirectoryName(typeof(object).Assembly.Location);
            foreach (Assembly assembly in AppDomain.CurrentDomain.GetAssemblies())
            {
                // The runtime's own class libraries hold no tests.
                if (assembly.GlobalAssemblyCache || (assembly.Location.Length != 0 &&
                                                     Path.GetDirectoryName(assembly.Location) == classLibraries))
                    continue;
                Type[] types;
                try
                {
                    types = assembly.GetTypes();
                }
                catch (ReflectionTypeLoadException e)
                {
                    types = e.Types;
                    foreach (Exception problem in e.LoaderExceptions)
                    {
                        if (problem != null)
                            unrunnable.Add(new KeyValuePair<string, string>(assembly.GetName().Name, "one of its types cannot be loaded: " + problem.Message));
                    }
                }
                foreach (Type type in types)
                {
                    if (type == null)
                        continue;
                    try
                    {
                        // Fields are laid out, and their types loaded, on first use.
                        if (type.IsClass && type.GetFields(all) != null)
                            AddTests(type.GetMethods(all), tests, unrunnable);
                    }
                    catch (Exception e)
                    {
                        unrunnable.Add(new KeyValuePair<string, string>(type.FullName, "its class cannot be loaded: " + e.Message));
                    }
                }
            }
            tests.Sort((a, b) => string.CompareOrdinal(Name(a), Name(b)));
            unrunnable.Sort((a, b) => string.CompareOrdinal(a.Key, b.Key));
            return tests;
        }

        static void AddTests(MethodInfo[] methods, List<MethodInfo> tests, List<KeyValuePair<string, string>> unrunnable)
        {
            foreach (MethodInfo method in methods)
            {
                if (method.GetCustomAttributes(typeof(TestAttribute), false).Length == 0)
                    continue;
                string why = WhyNotRunnable(method);
                if (why == null)
                    tests.Add(method);
                else
                    unrunnable.Add(new KeyValuePair<string, string>(Name(method), why));
            }
        }

        static string WhyNotRunnable(MethodInfo method)
        {
            Type type = method.DeclaringType;
            if (method.GetParameters().Length > 0)
                return "a test takes no parameters";
            if (method.ContainsGenericParameters || type.ContainsGenericParameters)
                return "a test is neither generic nor in a generic class";
            if (method.ReturnType != typeof(void) && !typeof(IEnumerator).IsAssignableFrom(method.ReturnType))
                return "a test returns void or an enumerator";
            if (!method.IsStatic && (type.IsAbstract ||
                                     type.GetConstructor(BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Instance,
                                                         null, Type.EmptyTypes, null) == null))
                return "the class of an instance test needs a constructor without parameters";
            return null;
        }

        static string Name(MethodInfo test)
        {
            return test.DeclaringType.FullName + "." + test.Name;
        }

        IEnumerator Run(MethodInfo test)
        {
            LogCapture.Begin();
            TestHooks.SeedRandom(TestHooks.RandomSeed);
            Exception failure = null;
            IEnumerator steps = null;
            try
            {
                object instance = test.IsStatic ? null : Activator.CreateInstance(test.DeclaringType, true);
                steps = test.Invoke(instance, null) as IEnumerator;
            }
            catch (TargetInvocationException e)
            {
                failure = e.InnerException;
            }
            catch (Exception e)
            {
                failure = e;
            }

            // A yielded enumerator runs nested, as a step of its own, before the test goes on.
            Stack<IEnumerator> running = new Stack<IEnumerator>();
            if (steps != null)
                running.Push(steps);
            int frames = 0;
            while (failure == null && running.Count > 0)
            {
                IEnumerator top = running.Peek();
                bool more;
                try
                {
                    more = top.MoveNext();
                }
                catch (Exception e)
                {
                    failure = e;
                    break;
                }
                if (!more)
                {
                    running.Pop();
                    continue;
                }
                IEnumerator nested = top.Current as IEnumerator;
                if (nested != null)
                {
                    running.Push(nested);
                    continue;
                }
                if (++frames > frameLimit)
                {
                    failure = new AssertionException("still running after " + frameLimit + " frames");
                    break;
                }
                yield return top.Current;
            }

            List<LogCapture.Entry> unexpected = LogCapture.End();
            if (failure == null && unexpected.Count > 0)
                failure = new AssertionException("unexpected " + unexpected[0].type + " in the log: " + unexpected[0].message);
            Fixture.DestroyClones();
            if (failure == null)
            {
                ++m_Passed;
            }
            else
            {
                ++m_Failed;
                string where = failure is AssertionException ? "" : " (" + failure.GetType().Name + ")\n" + failure.StackTrace;
                Debug.Log("FAIL " + Name(test) + ": " + failure.Message + where);
            }
            // Destruction takes effect before the next test starts.
            yield return 0;
        }
    }
}
