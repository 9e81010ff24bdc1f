#include "lib/NamedIdList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Names(CNamedIdList& list)
{
    std::vector<std::string> names;
    for (int i = 0; i < list.GetSize(); ++i)
        names.push_back(list.GetAt(i)->GetName().GetString());
    return names;
}

}  // namespace

TEST(NamedId, EqualityComparesIdDataAndExactName)
{
    const CNamedId a("Name", 7, 1);
    EXPECT_TRUE(a == CNamedId("Name", 7, 1));
    EXPECT_FALSE(a == CNamedId("name", 7, 1));
    EXPECT_FALSE(a == CNamedId("Name", 8, 1));
    EXPECT_FALSE(a == CNamedId("Name", 7, 2));
    EXPECT_FALSE(a.NameDiffers("Name"));
    EXPECT_TRUE(a.NameDiffers("NAME"));
}

TEST(NamedIdList, SortsByNameOnFirstReadAndAgainAfterAdd)
{
    CNamedIdList list;
    list.Add(CNamedId("beta", 2, 20));
    list.Add(CNamedId("Alpha", 1, 10));
    list.Add(CNamedId("gamma", 3, 30));
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Alpha", "beta", "gamma"}));
    EXPECT_EQ(list.GetAt(1)->GetId(), 2u);  // id and data travel with the name
    EXPECT_EQ(list.GetAt(1)->GetData(), 20u);

    list.Add(CNamedId("aardvark", 4, 40));
    EXPECT_EQ(list.GetAt(0)->GetName(), "aardvark");
    EXPECT_EQ(list.GetAt(0)->GetId(), 4u);
}

TEST(NamedIdList, OrderFoldsOnlyAsciiLetters)
{
    // Folded to lower case, "[" (0x5B) and "_" (0x5F) come before every
    // letter; a case-sensitive order would put "Zeta" first.
    CNamedIdList list;
    for (const char* name : {"zeta", "_x", "Alpha", "[b", "Zed"})
        list.Add(CNamedId(name, 0, 0));
    EXPECT_EQ(Names(list), (std::vector<std::string>{"[b", "_x", "Alpha", "Zed", "zeta"}));
}

TEST(NamedIdList, SortCutsNamesTo255Characters)
{
    const std::string longName(300, 'x');
    CNamedIdList single;
    single.Add(CNamedId(longName.c_str(), 1, 0));
    EXPECT_EQ(single.GetAt(0)->GetName().GetLength(), 300);  // one record is never sorted

    CNamedIdList list;
    list.Add(CNamedId(longName.c_str(), 1, 0));
    list.Add(CNamedId("a", 2, 0));
    // Lookups that do not sort still see the whole name.
    EXPECT_EQ(list.FindIdByName(longName.c_str()), 1u);
    EXPECT_EQ(list.LookupName(1).GetLength(), 300);

    EXPECT_EQ(list.GetAt(1)->GetName(), std::string(255, 'x').c_str());
    EXPECT_EQ(list.FindIdByName(longName.c_str()), 0u);
}

TEST(NamedIdList, LookupsByNameAndId)
{
    CNamedIdList list;
    list.Add(CNamedId("Printer", 30, 0));
    list.Add(CNamedId("Desktop", 10, 0));
    list.Add(CNamedId("desktop", 20, 0));
    // Present (storage) order, no sort.
    EXPECT_EQ(list.FindIdByName("desktop"), 20u);
    EXPECT_EQ(list.FindIdByName("Laptop"), 0u);
    EXPECT_EQ(list.LookupName(30), "Printer");
    EXPECT_EQ(list.LookupName(40), "");
    // FindName sorts first and compares with case.
    EXPECT_EQ(list.FindName("Printer"), 2);
    EXPECT_EQ(list.FindName("PRINTER"), -1);
    EXPECT_EQ(list.LookupName(30), "Printer");
}

TEST(NamedIdList, AddUniqueOnASortedListKeepsNameOrder)
{
    CNamedIdList list;
    list.AddUnique(CNamedId("Word", 1, 0));
    list.AddUnique(CNamedId("Excel", 2, 0));
    EXPECT_EQ(list.GetAt(0)->GetName(), "Excel");  // sorted now

    // An equal record is found where it is stored; nothing is added.
    EXPECT_EQ(list.AddUnique(CNamedId("Word", 1, 0)), 1);
    EXPECT_EQ(list.GetSize(), 2);

    // A new record must take its place in name order on the next read.
    EXPECT_EQ(list.AddUnique(CNamedId("Access", 3, 0)), 2);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Access", "Excel", "Word"}));
    list.AddUnique(CNamedId("Binder", 4, 0));
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Access", "Binder", "Excel", "Word"}));
}
