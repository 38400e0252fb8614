#pragma once

#include <memory>
#include <utility>

namespace Zandrel {

/// One node of a `Queue`. It owns the nodes behind it.
template <typename T>
class QueuedObject {
public:
    explicit QueuedObject(T payload) : m_payload(std::move(payload)) {}
    QueuedObject(const QueuedObject&) = delete;
    QueuedObject& operator=(const QueuedObject&) = delete;

    // One by one: left to the nodes' own destructors, a long chain would exhaust the stack.
    ~QueuedObject() {
        while (m_next)
            m_next = m_next->takeNext();
    }

    T& getPayload() { return m_payload; }
    void setPayload(T payload) { m_payload = std::move(payload); }

    /// Null for the last node.
    QueuedObject* getNext() const { return m_next.get(); }
    void setNext(std::unique_ptr<QueuedObject> next) { m_next = std::move(next); }
    std::unique_ptr<QueuedObject> takeNext() { return std::move(m_next); }

private:
    T m_payload;
    std::unique_ptr<QueuedObject> m_next;
};

/// First in, first out. `Queue<Node*>` borrows its payloads and `Queue<std::unique_ptr<Node>>` owns them.
template <typename T>
class Queue {
public:
    bool hasObjects() const { return m_head != nullptr; }

    void push(T payload) {
        auto node = std::make_unique<QueuedObject<T>>(std::move(payload));
        QueuedObject<T>* const previous = std::exchange(m_tail, node.get());
        if (hasObjects())
            previous->setNext(std::move(node));
        else
            m_head = std::move(node);
    }

    /// Takes out the oldest payload. An empty queue gives `T{}`, which for a pointer is null.
    T pop() {
        if (!hasObjects())
            return T{};
        T oldest = std::move(m_head->getPayload());
        m_head = m_head->takeNext();
        return oldest;
    }

    void discardHead() { pop(); }

private:
    std::unique_ptr<QueuedObject<T>> m_head;
    QueuedObject<T>* m_tail = nullptr; ///< means nothing while the queue is empty
};

} // namespace Zandrel
