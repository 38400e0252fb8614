using System;
using System.Runtime.InteropServices;

namespace Velmora
{
    /// Conversions between managed values and native memory. An `xString` points to a `Zandrel::XString`.
    public static class VlMarshal
    {
        /// Sets the native string to all the UTF-16 units of `text`; null clears it. Does nothing without a string.
        public static void StringToX(string text, IntPtr xString)
        {
            if (xString != IntPtr.Zero)
                Native.setText(xString, text, text?.Length ?? 0);
        }

        /// The native string up to its first NUL. Empty for a null pointer.
        public static string XToString(IntPtr xString) =>
            xString == IntPtr.Zero ? "" : Marshal.PtrToStringUni(Native.unitsOf(xString)) ?? "";

        /// NUL-terminated text in the library's ANSI code page, 1252. Empty for a null pointer.
        public static string AnsiToString(IntPtr ansi) => Crossing.TakeText(Native.textFromAnsi(ansi));

        /// A new block with the first `count` bytes, to be given to `free`; a null pointer when there are none.
        /// A count of 0 or beyond the end means all the bytes. On return, `count` is the size of the block.
        public static IntPtr ManagedToUnmanaged(byte[] bytes, ref int count)
        {
            int length = bytes?.Length ?? 0;
            count = count == 0 || count > length ? length : Math.Max(count, 0);
            if (count == 0)
                return IntPtr.Zero;
            IntPtr block = Marshal.AllocHGlobal(count);
            Marshal.Copy(bytes, 0, block, count);
            return block;
        }

        /// A copy of `count` bytes. Empty for a null pointer, or a count of 0 or less.
        public static byte[] UnmanagedToManaged(IntPtr block, int count)
        {
            if (block == IntPtr.Zero || count <= 0)
                return new byte[0];
            var bytes = new byte[count];
            Marshal.Copy(block, bytes, 0, count);
            return bytes;
        }

        /// Releases a block from `ManagedToUnmanaged`. A null pointer is ignored.
        public static void free(IntPtr block) => Marshal.FreeHGlobal(block);
    }
}
