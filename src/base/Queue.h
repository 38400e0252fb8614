#pragma once

#include <deque>
#include <utility>

namespace Zandrel {

/// First in, first out. `Queue<Node*>` borrows its payloads and `Queue<std::unique_ptr<Node>>` owns them.
template <typename T>
class Queue {
public:
    bool hasObjects() const { return !m_payloads.empty(); }

    void push(T payload) { m_payloads.push_back(std::move(payload)); }

    /// Takes out the oldest payload. An empty queue gives `T{}`, which for a pointer is null.
    T pop() {
        if (!hasObjects())
            return T{};
        T oldest = std::move(m_payloads.front());
        m_payloads.pop_front();
        return oldest;
    }

    void discardHead() { pop(); }

private:
    std::deque<T> m_payloads;
};

} // namespace Zandrel
