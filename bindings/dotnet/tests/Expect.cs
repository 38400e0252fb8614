using System;
using System.Collections;
using System.Linq;
using System.Runtime.CompilerServices;

static class Expect
{
    public static void That(bool holds, string otherwise = "false", [CallerLineNumber] int line = 0)
    {
        if (!holds)
            throw new Exception($"line {line}: {otherwise}");
    }

    public static void Equal(object actual, object expected, string what = "", [CallerLineNumber] int line = 0) =>
        That(Equals(actual, expected), $"{what} is <{actual ?? "null"}>, not <{expected ?? "null"}>", line);

    public static void Elements(IEnumerable actual, IEnumerable expected, [CallerLineNumber] int line = 0) =>
        Equal(Listed(actual), Listed(expected), "the list", line);

    public static void Contains(string text, string part, [CallerLineNumber] int line = 0) =>
        That(text.Contains(part), $"<{text}> lacks <{part}>", line);

    static string Listed(IEnumerable items) => string.Join(", ", items.Cast<object>());
}
