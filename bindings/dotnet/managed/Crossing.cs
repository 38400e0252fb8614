using System;
using System.Collections;

namespace Velmora
{
    /// Makes managed values of native results. A method named `Take...` also deletes the native one.
    internal static class Crossing
    {
        internal static string TakeText(IntPtr text)
        {
            try
            {
                return VlMarshal.XToString(text);
            }
            finally
            {
                Native.deleteText(text);
            }
        }

        internal static string TakeTextOrNull(IntPtr text) => text == IntPtr.Zero ? null : TakeText(text);

        internal static ArrayList TakeList(CoreHandle list)
        {
            using (list)
            {
                if (list.IsInvalid)
                    return null;
                int count = Native.listSize(list);
                var texts = new ArrayList(count);
                for (int index = 0; index < count; ++index)
                    texts.Add(TakeText(Native.listItem(list, index)));
                return texts;
            }
        }

        /// A date that `DateTime` cannot hold counts as absent.
        internal static DateTime ToDate(long ticks) =>
            ticks >= 0 && ticks <= DateTime.MaxValue.Ticks ? new DateTime(ticks) : DateTime.MinValue;
    }
}
