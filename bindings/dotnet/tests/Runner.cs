using System;
using System.IO;
using System.Linq;
using System.Reflection;

/// Tests.exe CHECKOUT CLASS: runs each public static method of the class. One that throws has failed.
static class Runner
{
    static string s_checkout;

    public static string InCheckout(string path) => Path.Combine(s_checkout, path);

    static int Main(string[] args)
    {
        s_checkout = args[0];
        MethodInfo[] tests = Type.GetType(args[1], throwOnError: true)
            .GetMethods(BindingFlags.Public | BindingFlags.Static);
        int failures = tests.Count(test => !Passes(test));
        return tests.Length > 0 && failures == 0 ? 0 : 1;
    }

    static bool Passes(MethodInfo test)
    {
        try
        {
            test.Invoke(null, null);
            Console.WriteLine($"passed: {test.Name}");
            return true;
        }
        catch (TargetInvocationException failure)
        {
            Console.WriteLine($"FAILED: {test.Name}: {failure.InnerException}");
            return false;
        }
    }
}
