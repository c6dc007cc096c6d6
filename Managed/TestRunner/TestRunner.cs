using System;
using System.Collections;
using System.Collections.Generic;
using System.Reflection;
using VemtaEngine;

namespace VemtaTesting
{
    // Marks a public method of a public class as a test. The method returns void, or an enumerator
    // that the runner steps as a coroutine: a yielded enumerator runs nested, every other value
    // passes to the engine (a boxed integer waits one frame, a WaitForSeconds that many seconds).
    [AttributeUsage(AttributeTargets.Method)]
    public sealed class TestAttribute : Attribute
    {
    }

    // The behaviour of a test scene: runs every test of the loaded assemblies one after the other,
    // each in frames of its own, prints "FAIL <test>: <reason>" per failure and a final
    // "N passed, N failed", then quits. A test fails when it throws, when it logs an error or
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
            foreach (MethodInfo test in FindTests())
            {
                IEnumerator run = Run(test);
                while (run.MoveNext())
                    yield return run.Current;
            }
            Application.RegisterLogCallback(null);
            Debug.Log(m_Passed + " passed, " + m_Failed + " failed");
            Application.Quit();
        }

        static List<MethodInfo> FindTests()
        {
            List<MethodInfo> tests = new List<MethodInfo>();
            foreach (Assembly assembly in AppDomain.CurrentDomain.GetAssemblies())
            {
                Type[] types;
                try
                {
                    types = assembly.GetTypes();
                }
                catch (ReflectionTypeLoadException)
                {
                    continue;
                }
                foreach (Type type in types)
                {
                    if (!type.IsClass || !type.IsPublic)
                        continue;
                    foreach (MethodInfo method in type.GetMethods(BindingFlags.Public | BindingFlags.Instance | BindingFlags.Static | BindingFlags.DeclaredOnly))
                    {
                        if (method.GetCustomAttributes(typeof(TestAttribute), false).Length > 0)
                            tests.Add(method);
                    }
                }
            }
            tests.Sort((a, b) => string.CompareOrdinal(Name(a), Name(b)));
            return tests;
        }

        static string Name(MethodInfo test)
        {
            return test.DeclaringType.FullName + "." + test.Name;
        }

        IEnumerator Run(MethodInfo test)
        {
            LogCapture.Begin();
            Exception failure = null;
            IEnumerator steps = null;
            try
            {
                object instance = test.IsStatic ? null : Activator.CreateInstance(test.DeclaringType);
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
