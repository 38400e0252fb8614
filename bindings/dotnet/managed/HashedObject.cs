namespace Zandrel
{
    /// Has the hash code that it was given, and equals any object that has the same one.
    internal class HashedObject
    {
        private readonly int m_hashCode;

        public HashedObject(int hashCode)
        {
            m_hashCode = hashCode;
        }

        public override int GetHashCode() => m_hashCode;

        public override bool Equals(object other) => other != null && other.GetHashCode() == m_hashCode;
    }
}
