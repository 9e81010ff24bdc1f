#include "mfc/CStringList.h"

struct CStringList::Node {
    Node* next;
    Node* prev;
    CString data;
};

CStringList::~CStringList()
{
    RemoveAll();
}

CStringList::Node* CStringList::ToNode(POSITION position)
{
    ASSERT(position != nullptr);
    return reinterpret_cast<Node*>(position);
}

// Makes a node for text between two neighbours (either may be null at an end).
CStringList::Node* CStringList::Link(Node* before, Node* after, LPCTSTR text)
{
    Node* node = new Node{after, before, CString(text)};
    (before != nullptr ? before->next : m_head) = node;
    (after != nullptr ? after->prev : m_tail) = node;
    ++m_count;
    return node;
}

CString& CStringList::GetHead()
{
    ASSERT(m_head != nullptr);
    return m_head->data;
}

const CString& CStringList::GetHead() const
{
    ASSERT(m_head != nullptr);
    return m_head->data;
}

CString& CStringList::GetTail()
{
    ASSERT(m_tail != nullptr);
    return m_tail->data;
}

const CString& CStringList::GetTail() const
{
    ASSERT(m_tail != nullptr);
    return m_tail->data;
}

POSITION CStringList::AddHead(LPCTSTR text)
{
    return reinterpret_cast<POSITION>(Link(nullptr, m_head, text));
}

POSITION CStringList::AddTail(LPCTSTR text)
{
    return reinterpret_cast<POSITION>(Link(m_tail, nullptr, text));
}

void CStringList::AddHead(const CStringList& other)
{
    // Walked backward, so that adding a list to its own head copies each
    // original element once.
    Node* node = other.m_tail;
    for (int left = other.m_count; left > 0; --left, node = node->prev)
        Link(nullptr, m_head, node->data);
}

void CStringList::AddTail(const CStringList& other)
{
    Node* node = other.m_head;
    for (int left = other.m_count; left > 0; --left, node = node->next)
        Link(m_tail, nullptr, node->data);
}

CString CStringList::RemoveHead()
{
    ASSERT(m_head != nullptr);
    CString text = std::move(m_head->data);
    RemoveAt(reinterpret_cast<POSITION>(m_head));
    return text;
}

CString CStringList::RemoveTail()
{
    ASSERT(m_tail != nullptr);
    CString text = std::move(m_tail->data);
    RemoveAt(reinterpret_cast<POSITION>(m_tail));
    return text;
}

void CStringList::RemoveAll()
{
    while (m_head != nullptr) {
        Node* next = m_head->next;
        delete m_head;
        m_head = next;
    }
    m_tail = nullptr;
    m_count = 0;
}

POSITION CStringList::GetHeadPosition() const
{
    return reinterpret_cast<POSITION>(m_head);
}

POSITION CStringList::GetTailPosition() const
{
    return reinterpret_cast<POSITION>(m_tail);
}

CString& CStringList::GetNext(POSITION& position)
{
    Node* node = ToNode(position);
    position = reinterpret_cast<POSITION>(node->next);
    return node->data;
}

const CString& CStringList::GetNext(POSITION& position) const
{
    return const_cast<CStringList*>(this)->GetNext(position);
}

CString& CStringList::GetPrev(POSITION& position)
{
    Node* node = ToNode(position);
    position = reinterpret_cast<POSITION>(node->prev);
    return node->data;
}

const CString& CStringList::GetPrev(POSITION& position) const
{
    return const_cast<CStringList*>(this)->GetPrev(position);
}

CString& CStringList::GetAt(POSITION position)
{
    return ToNode(position)->data;
}

const CString& CStringList::GetAt(POSITION position) const
{
    return ToNode(position)->data;
}

void CStringList::SetAt(POSITION position, LPCTSTR text)
{
    ToNode(position)->data = text;
}

void CStringList::RemoveAt(POSITION position)
{
    Node* node = ToNode(position);
    (node->prev != nullptr ? node->prev->next : m_head) = node->next;
    (node->next != nullptr ? node->next->prev : m_tail) = node->prev;
    delete node;
    --m_count;
}

POSITION CStringList::InsertBefore(POSITION position, LPCTSTR text)
{
    if (position == nullptr)
        return AddHead(text);
    Node* node = ToNode(position);
    return reinterpret_cast<POSITION>(Link(node->prev, node, text));
}

POSITION CStringList::InsertAfter(POSITION position, LPCTSTR text)
{
    if (position == nullptr)
        return AddTail(text);
    Node* node = ToNode(position);
    return reinterpret_cast<POSITION>(Link(node, node->next, text));
}

POSITION CStringList::Find(LPCTSTR text, POSITION startAfter) const
{
    const CString wanted(text);
    for (Node* node = startAfter != nullptr ? ToNode(startAfter)->next : m_head; node != nullptr; node = node->next)
        if (node->data == wanted)
            return reinterpret_cast<POSITION>(node);
    return nullptr;
}

POSITION CStringList::FindIndex(int index) const
{
    if (index < 0 || index >= m_count)
        return nullptr;
    Node* node = m_head;
    while (index-- > 0)
        node = node->next;
    return reinterpret_cast<POSITION>(node);
}
