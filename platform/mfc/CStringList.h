// CStringList: the class library's doubly linked list of CStrings, walked by
// POSITION values. A position names one element and stays valid until that
// element is removed; a null position is the end of a walk. Positions and
// elements are the caller's to keep valid: passing a null position, or one
// of another list, to GetNext, GetAt, SetAt, RemoveAt or the inserts is a
// fault (ASSERT), as is taking the head or tail of an empty list.
#pragma once

#include "mfc/AfxDefs.h"
#include "mfc/CObject.h"
#include "mfc/CString.h"

// An opaque element handle of the class library's collections.
struct ListPosition;
typedef ListPosition* POSITION;

class CStringList : public CObject {
public:
    CStringList() = default;
    CStringList(const CStringList&) = delete;
    CStringList& operator=(const CStringList&) = delete;
    ~CStringList() override;

    int GetCount() const { return m_count; }
    int GetSize() const { return m_count; }
    BOOL IsEmpty() const { return m_count == 0; }

    CString& GetHead();
    const CString& GetHead() const;
    CString& GetTail();
    const CString& GetTail() const;

    // The new element's position.
    POSITION AddHead(LPCTSTR text);
    POSITION AddTail(LPCTSTR text);
    // Copies every element of another list, in its order, to the front (kept
    // in that order) or to the end of this one.
    void AddHead(const CStringList& other);
    void AddTail(const CStringList& other);

    // Remove the first or last element and answer its text.
    CString RemoveHead();
    CString RemoveTail();
    void RemoveAll();

    POSITION GetHeadPosition() const;
    POSITION GetTailPosition() const;
    // Answer the element at position and move position to the next (previous)
    // one, null past the end (before the start).
    CString& GetNext(POSITION& position);
    const CString& GetNext(POSITION& position) const;
    CString& GetPrev(POSITION& position);
    const CString& GetPrev(POSITION& position) const;

    CString& GetAt(POSITION position);
    const CString& GetAt(POSITION position) const;
    void SetAt(POSITION position, LPCTSTR text);
    void RemoveAt(POSITION position);
    POSITION InsertBefore(POSITION position, LPCTSTR text);
    POSITION InsertAfter(POSITION position, LPCTSTR text);

    // The position of the first element after startAfter (null: from the
    // head) whose text equals text exactly, or null.
    POSITION Find(LPCTSTR text, POSITION startAfter = nullptr) const;
    // The position of the index-th element from 0, or null when out of range.
    POSITION FindIndex(int index) const;

private:
    struct Node;
    static Node* ToNode(POSITION position);
    Node* Link(Node* before, Node* after, LPCTSTR text);

    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    int m_count = 0;
};
