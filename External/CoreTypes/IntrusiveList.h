#pragma once
// Circular doubly linked list whose nodes live inside the objects they link, so that joining
// and leaving a list is constant time and never allocates (update lists, active game objects).

#include <cstddef>

// A node is unlinked while both pointers are null.
class IntrusiveListNode
{
public:
    IntrusiveListNode() : m_Prev(NULL), m_Next(NULL) {}
    ~IntrusiveListNode() { RemoveFromList(); }

    bool IsInList() const { return m_Prev != NULL; }
    IntrusiveListNode* GetPrev() const { return m_Prev; }
    IntrusiveListNode* GetNext() const { return m_Next; }

    // Links the neighbours to each other and nulls both pointers; nothing when unlinked.
    void RemoveFromList()
    {
        if (m_Prev == NULL)
            return;
        m_Prev->m_Next = m_Next;
        m_Next->m_Prev = m_Prev;
        m_Prev = NULL;
        m_Next = NULL;
    }

private:
    IntrusiveListNode(const IntrusiveListNode&) = delete;
    IntrusiveListNode& operator=(const IntrusiveListNode&) = delete;

    // Links this unlinked node between prev and next.
    void LinkBetween(IntrusiveListNode* prev, IntrusiveListNode* next)
    {
        m_Prev = prev;
        m_Next = next;
        prev->m_Next = this;
        next->m_Prev = this;
    }

    IntrusiveListNode* m_Prev;
    IntrusiveListNode* m_Next;

    friend class IntrusiveList;
};

// A node that knows the object it is embedded in.
template <class T>
class ListNode : public IntrusiveListNode
{
public:
    explicit ListNode(T* owner = NULL) : m_Owner(owner) {}
    T* GetOwner() const { return m_Owner; }
    void SetOwner(T* owner) { m_Owner = owner; }

private:
    T* m_Owner;
};

// The head is itself a node: prev is the last node, next the first, both the head when empty.
class IntrusiveList
{
public:
    IntrusiveList() { m_Head.m_Prev = m_Head.m_Next = &m_Head; }
    ~IntrusiveList() { Clear(); }

    bool IsEmpty() const { return m_Head.m_Next == &m_Head; }
    IntrusiveListNode* GetFirst() const { return IsEmpty() ? NULL : m_Head.m_Next; }
    IntrusiveListNode* GetLast() const { return IsEmpty() ? NULL : m_Head.m_Prev; }
    // The head, which ends a walk: for (n = list.Begin(); n != list.End(); n = n->GetNext()).
    IntrusiveListNode* Begin() const { return m_Head.m_Next; }
    const IntrusiveListNode* End() const { return &m_Head; }

    // Unlinks the node from wherever it is, then links it between the last node and the head.
    void PushBack(IntrusiveListNode& node)
    {
        node.RemoveFromList();
        node.LinkBetween(m_Head.m_Prev, &m_Head);
    }

    // Unlinks the node if linked and links it before position; nothing when both are the same.
    static void InsertBefore(IntrusiveListNode& position, IntrusiveListNode& node)
    {
        if (&position == &node)
            return;
        node.RemoveFromList();
        node.LinkBetween(position.m_Prev, &position);
    }

    // Moves every node of other, first to last, to the end of this list; other ends empty.
    void AppendList(IntrusiveList& other)
    {
        while (!other.IsEmpty())
            PushBack(*other.m_Head.m_Next);
    }

    // Exchanges the contents of two lists.
    void Swap(IntrusiveList& other)
    {
        IntrusiveListNode* myFirst = m_Head.m_Next;
        IntrusiveListNode* myLast = m_Head.m_Prev;
        IntrusiveListNode* otherFirst = other.m_Head.m_Next;
        IntrusiveListNode* otherLast = other.m_Head.m_Prev;
        const bool myEmpty = IsEmpty();
        const bool otherEmpty = other.IsEmpty();

        if (otherEmpty)
            m_Head.m_Prev = m_Head.m_Next = &m_Head;
        else
        {
            m_Head.m_Next = otherFirst;
            m_Head.m_Prev = otherLast;
            otherFirst->m_Prev = &m_Head;
            otherLast->m_Next = &m_Head;
        }
        if (myEmpty)
            other.m_Head.m_Prev = other.m_Head.m_Next = &other.m_Head;
        else
        {
            other.m_Head.m_Next = myFirst;
            other.m_Head.m_Prev = myLast;
            myFirst->m_Prev = &other.m_Head;
            myLast->m_Next = &other.m_Head;
        }
    }

    // Unlinks every node (both pointers null) and leaves the list empty.
    void Clear()
    {
        IntrusiveListNode* node = m_Head.m_Next;
        while (node != &m_Head)
        {
            IntrusiveListNode* next = node->m_Next;
            node->m_Prev = NULL;
            node->m_Next = NULL;
            node = next;
        }
        m_Head.m_Prev = m_Head.m_Next = &m_Head;
    }

    // Counts the nodes by walking the list.
    size_t Size() const
    {
        size_t count = 0;
        for (const IntrusiveListNode* node = m_Head.m_Next; node != &m_Head; node = node->m_Next)
            ++count;
        return count;
    }

private:
    IntrusiveList(const IntrusiveList&) = delete;
    IntrusiveList& operator=(const IntrusiveList&) = delete;

    IntrusiveListNode m_Head;
};
