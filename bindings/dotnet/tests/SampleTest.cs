using System;
using System.Diagnostics;
using System.IO;

static class SampleTest
{
    public static void PrintsTheHeadlines()
    {
        string runtime = Process.GetCurrentProcess().MainModule.FileName;
        string sample = Path.Combine(AppDomain.CurrentDomain.BaseDirectory, "Headlines.exe");
        using (var program = new Program(runtime, sample, Runner.InCheckout("examples/sample-feed.xml")))
        {
            Expect.Equal(program.Output.ReadToEnd(),
                         "2024-10-14  It’s herring season\n" +
                         "2024-10-09  Ropes & knots: a \"bowline\" in < 5 seconds\n" +
                         "2024-10-01  The quay café opens again ⚓\n");
            Expect.Equal(program.ExitCode(), 0);
        }
    }

    public static void TheReadmeListsItAsItStands()
    {
        string sample = File.ReadAllText(Runner.InCheckout("bindings/dotnet/sample/Headlines.cs"));
        Expect.That(File.ReadAllText(Runner.InCheckout("README.md")).Contains($"```csharp\n{sample}```\n"),
                    "README.md lacks the present text of Headlines.cs");
    }
}
