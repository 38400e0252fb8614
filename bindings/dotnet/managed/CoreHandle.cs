using System;
using System.Runtime.InteropServices;
using System.Threading;

namespace Velmora
{
    /// Owns one native object, and is the finaliser of the public object that holds it.
    ///
    /// The runtime counts the native calls to which a SafeHandle was passed. It deletes the object once, after
    /// `Release` or finalisation, and never before the last of those calls has returned. No lock is involved.
    internal sealed class CoreHandle : SafeHandle
    {
        /// Stands for no object. The members that are called with it give their failure values.
        internal static readonly CoreHandle None = new CoreHandle();

        /// For the runtime, which makes one for each object that a native call returns.
        public CoreHandle() : base(IntPtr.Zero, ownsHandle: true) {}

        public override bool IsInvalid => handle == IntPtr.Zero;

        /// Releases the object, if there still is one, and leaves `None` in its place.
        internal static void Release(ref CoreHandle field)
        {
            CoreHandle core = Interlocked.Exchange(ref field, None);
            if (core != None)
                core.Dispose();
        }

        protected override bool ReleaseHandle()
        {
            Native.deleteOwned(handle);
            return true;
        }
    }
}
