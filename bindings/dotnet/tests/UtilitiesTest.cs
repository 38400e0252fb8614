using System;
using System.Runtime.InteropServices;
using Velmora;

static class UtilitiesTest
{
    public static void TextGoesIntoANativeStringAndBack()
    {
        IntPtr text = (IntPtr)CallNative("textFromAnsi", IntPtr.Zero);
        foreach (string each in new[] { "é \U0001F41F", null, "x", "", "before\0after" })
        {
            VlMarshal.StringToX(each, text);
            Expect.Equal(VlMarshal.XToString(text), (each ?? "").Split('\0')[0]);
        }
        Expect.Equal(Marshal.PtrToStringUni((IntPtr)CallNative("unitsOf", text), 12), "before\0after");
        CallNative("deleteText", text);

        VlMarshal.StringToX("nowhere", IntPtr.Zero);
        Expect.Equal(VlMarshal.XToString(IntPtr.Zero), "");
    }

    public static void AnsiTextIsReadInCodePage1252()
    {
        int count = 0;
        IntPtr ansi = VlMarshal.ManagedToUnmanaged(new byte[] { 0x80, 0x20, 0xE9, 0, 0x41 }, ref count);
        Expect.Equal(VlMarshal.AnsiToString(ansi), "€ é");
        VlMarshal.free(ansi);
        Expect.Equal(VlMarshal.AnsiToString(IntPtr.Zero), "");
    }

    public static void BytesAreCopiedUpToTheCount()
    {
        byte[] all = { 1, 2, 3 }, none = {};
        var cases = new[]
        {
            new { bytes = all, count = 2, copied = new byte[] { 1, 2 } },
            new { bytes = all, count = 0, copied = all },
            new { bytes = all, count = 9, copied = all },
            new { bytes = all, count = -1, copied = none },
            new { bytes = none, count = 1, copied = none },
            new { bytes = (byte[])null, count = 1, copied = none },
        };
        foreach (var each in cases)
        {
            int count = each.count;
            IntPtr block = VlMarshal.ManagedToUnmanaged(each.bytes, ref count);
            Expect.Equal(count, each.copied.Length);
            Expect.Equal(block == IntPtr.Zero, count == 0);
            Expect.Elements(VlMarshal.UnmanagedToManaged(block, count), each.copied);
            VlMarshal.free(block);
        }
        Expect.Elements(VlMarshal.UnmanagedToManaged(IntPtr.Zero, 4), none);
    }

    public static void AHashedObjectEqualsWhateverHasItsHashCode()
    {
        object hashed = Activator.CreateInstance(Internal("Zandrel.HashedObject"), 42);
        Expect.Equal(hashed.GetHashCode(), 42);
        Expect.That(hashed.Equals(42) && !hashed.Equals(43) && !hashed.Equals(null));
    }

    static Type Internal(string name) => typeof(VlMarshal).Assembly.GetType(name, throwOnError: true);

    static object CallNative(string name, IntPtr argument) =>
        Internal("Velmora.Native").GetMethod(name).Invoke(null, new object[] { argument });
}
