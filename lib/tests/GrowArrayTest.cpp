#include "lib/GrowArray.h"
#include "lib/NameValuePair.h"
#include "lib/NamedIdList.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "mfc/CTime.h"

namespace {

// Exposes the capacity, which the growth steps are about.
template <class T>
struct Probe : CGrowArray<T> {
    DWORD Capacity() const { return this->m_nCapacity; }
};

// An element that counts its living objects and can refuse an assignment.
struct Fragile {
    static int alive;
    static int assignmentsLeft;  // the next refused is this one; -1: none is
    int value = 0;

    Fragile() { ++alive; }
    explicit Fragile(int v) : value(v) { ++alive; }
    Fragile(const Fragile& o) : value(o.value) { ++alive; }
    ~Fragile() { --alive; }
    Fragile& operator=(const Fragile& o)
    {
        if (assignmentsLeft == 0)
            throw std::runtime_error("assignment refused");
        if (assignmentsLeft > 0)
            --assignmentsLeft;
        value = o.value;
        return *this;
    }
};
int Fragile::alive = 0;
int Fragile::assignmentsLeft = -1;

std::vector<int> Values(const CGrowArray<Fragile>& a)
{
    std::vector<int> values;
    for (int i = 0; i < a.GetSize(); ++i)
        values.push_back(a.GetAt(i)->value);
    return values;
}

}  // namespace

TEST(GrowArray, GrowsByTenThenByATenth)
{
    Probe<DWORD> a;
    std::vector<DWORD> capacities;
    for (DWORD i = 0; i < 140; ++i) {
        ASSERT_EQ(a.Add(i * 3), static_cast<int>(i));
        if (capacities.empty() || capacities.back() != a.Capacity())
            capacities.push_back(a.Capacity());
    }
    const std::vector<DWORD> expected = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 121, 133, 146};
    EXPECT_EQ(capacities, expected);
    ASSERT_EQ(a.GetSize(), 140);
    for (int i = 0; i < a.GetSize(); ++i)
        ASSERT_EQ(*a.GetAt(i), static_cast<DWORD>(i * 3)) << i;
}

TEST(GrowArray, SetSizeNeverShrinksAndKeepsTheElements)
{
    Probe<DWORD> a;
    a.Add(7);
    a.Add(8);
    a.SetSize(0);
    EXPECT_EQ(a.Capacity(), 20u);
    a.SetSize(5);
    EXPECT_EQ(a.Capacity(), 20u);
    a.SetSize(57);
    EXPECT_EQ(a.Capacity(), 57u);
    EXPECT_EQ(a.GetSize(), 2);
    EXPECT_EQ(*a.GetAt(0), 7u);
    EXPECT_EQ(*a.GetAt(1), 8u);
    a.RemoveAll();
    EXPECT_EQ(a.Capacity(), 0u);
    EXPECT_TRUE(a.IsEmpty());
}

TEST(GrowArray, EmptyArray)
{
    CGrowArray<DWORD> ids;
    EXPECT_EQ(ids.GetSize(), 0);
    EXPECT_EQ(ids.IsEmpty(), 1);
    EXPECT_EQ(ids.Find(0), -1);
    CGrowArray<CNamedId> records;
    EXPECT_EQ(records.LookupName(0), "");
    CGrowArray<CNameValuePair> pairs;
    EXPECT_EQ(pairs.FindName(""), -1);
}

TEST(GrowArray, FindAndAddUniqueAnswerTheFirstEqualElement)
{
    CGrowArray<DWORD> ids;
    for (DWORD v : {5u, 9u, 5u, 3u})
        ids.Add(v);
    EXPECT_EQ(ids.Find(5), 0);
    EXPECT_EQ(ids.Find(3), 3);
    EXPECT_EQ(ids.Find(4), -1);
    EXPECT_EQ(ids.AddUnique(9), 1);
    EXPECT_EQ(ids.GetSize(), 4);
    EXPECT_EQ(ids.AddUnique(4), 4);
    EXPECT_EQ(ids.GetSize(), 5);

    CGrowArray<CString> names;
    EXPECT_EQ(names.AddUnique("Name"), 0);
    EXPECT_EQ(names.AddUnique("name"), 1);  // compared with case
    EXPECT_EQ(names.AddUnique("Name"), 0);
    EXPECT_EQ(names.GetSize(), 2);

    CGrowArray<CTime> dates;
    EXPECT_EQ(dates.AddUnique(CTime(2003, 3, 5, 14, 7, 9)), 0);
    EXPECT_EQ(dates.AddUnique(CTime(2003, 3, 5, 14, 7, 10)), 1);
    EXPECT_EQ(dates.AddUnique(CTime(2003, 3, 5, 14, 7, 9)), 0);
    EXPECT_EQ(dates.GetSize(), 2);
}

TEST(GrowArray, AssignmentAndAppendCopyTheValues)
{
    Probe<DWORD> a;
    for (DWORD i = 1; i <= 12; ++i)
        a.Add(i);
    Probe<DWORD> b;
    b.Add(99);
    b = a;
    EXPECT_EQ(b.GetSize(), 12);
    EXPECT_EQ(b.Capacity(), 20u);
    *b.GetAt(0) = 100;
    EXPECT_EQ(*a.GetAt(0), 1u);  // b owns its own block

    CGrowArray<DWORD> c(a);
    c.Append(a);
    ASSERT_EQ(c.GetSize(), 24);
    EXPECT_EQ(*c.GetAt(12), 1u);
    EXPECT_EQ(*c.GetAt(23), 12u);
    c.Append(c);  // appending to itself doubles it once
    EXPECT_EQ(c.GetSize(), 48);
}

TEST(GrowArray, AnElementAssignmentThatThrowsLeavesTheArrayAsItWas)
{
    Fragile::alive = 0;
    Fragile::assignmentsLeft = -1;
    {
        Probe<Fragile> full;
        for (int i = 0; i < 10; ++i)
            full.Add(Fragile(i));
        const std::vector<int> values = Values(full);
        ASSERT_EQ(Fragile::alive, 10);  // a full block of ten

        // Growing copies the elements into a new block; the fourth copy fails.
        Fragile::assignmentsLeft = 3;
        EXPECT_THROW(full.SetSize(0), std::runtime_error);
        EXPECT_THROW(full.SetSize(50), std::runtime_error);  // assignmentsLeft is 0 now
        Fragile::assignmentsLeft = -1;
        EXPECT_EQ(Fragile::alive, 10);  // each new block went again
        EXPECT_EQ(full.Capacity(), 10u);
        EXPECT_EQ(Values(full), values);

        // Assigning copies into a new block too; the target keeps its own.
        Probe<Fragile> target;
        target.Add(Fragile(99));
        Fragile::assignmentsLeft = 5;
        EXPECT_THROW(target = full, std::runtime_error);
        Fragile::assignmentsLeft = -1;
        EXPECT_EQ(Fragile::alive, 20);
        EXPECT_EQ(Values(target), std::vector<int>{99});

        target = full;
        EXPECT_EQ(Values(target), values);
    }
    EXPECT_EQ(Fragile::alive, 0);
}

TEST(GrowArray, ClassElementsSurviveGrowth)
{
    CGrowArray<CString> lines;
    for (int i = 0; i < 10; ++i) {
        CString s;
        s.Format("line %d", i);
        lines.Add(s);
    }
    // Adding an element of the array itself while the block is full: the
    // value must be copied before the old block goes.
    EXPECT_EQ(lines.Add(*lines.GetAt(3)), 10);
    ASSERT_EQ(lines.GetSize(), 11);
    EXPECT_EQ(*lines.GetAt(10), "line 3");
    EXPECT_EQ(*lines.GetAt(9), "line 9");

    CGrowArray<CIdPair> pairs;
    for (DWORD i = 0; i < 25; ++i)
        pairs.Add(CIdPair{i, i << 16});
    EXPECT_EQ(pairs.GetAt(24)->first, 24u);
    EXPECT_EQ(pairs.GetAt(24)->second, 24u << 16);
}

TEST(NameValuePair, QualifiedNameAndLookup)
{
    CGrowArray<CNameValuePair> items;
    items.Add(CNameValuePair("Motherboard", "Memory", "512 MB"));
    items.Add(CNameValuePair("Network", "User.Name", "jo"));
    EXPECT_EQ(items.GetAt(1)->GetName(), "Network.User.Name");
    EXPECT_EQ(items.GetAt(1)->GetValue(), "jo");
    EXPECT_EQ(items.FindName("Network.User.Name"), 1);
    EXPECT_EQ(items.FindName("network.user.name"), -1);

    CNameValuePair p = *items.GetAt(0);
    p.Set("System.Motherboard", "Memory", "1 GB");
    EXPECT_EQ(p.GetName(), "System.Motherboard.Memory");
    EXPECT_EQ(p.GetValue(), "1 GB");
    EXPECT_EQ(items.GetAt(0)->GetName(), "Motherboard.Memory");
}
