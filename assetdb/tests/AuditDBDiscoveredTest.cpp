/*
 * Checks how discovered machines are kept in DISCOVER: adding answers the id of a matching row or
 * makes a new one, listing can leave out names already in ASSET, and a delete takes one row or
 * all. Both tables are emptied before each test, since rows left in either would change the counts
 * or which machines pass as known.
 */
#include "assetdb/tests/AssetDbFixture.h"

using namespace assetdbtest;

namespace {

class Discovered : public AssetDatabase {
protected:
    void SetUp() override
    {
        AssetDatabase::SetUp();
        admin.Run("DELETE FROM DISCOVER");
        admin.Run("DELETE FROM ASSET");
    }
    std::string Rows() { return admin.Scalar("SELECT count(*) FROM DISCOVER"); }
};

}  // namespace

TEST_F(Discovered, UnknownOnlyThroughTheOuterJoin)
{
    admin.Run("INSERT INTO ASSET (_NAME) VALUES ('PC1'), ('PC9')");
    // The asset is written PC1, yet pc1 counts as known: the match with ASSET ignores letter case.
    // PC9 has no discovered row and so appears in neither list.
    const DWORD known = db.AddDiscoveredAsset("pc1", "WORK", "10.0.0.1");
    const DWORD unknown = db.AddDiscoveredAsset("PC2", "WORK", "10.0.0.2");
    CGrowArray<DWORD> ids;
    ids.Add(77);  // emptied first
    EXPECT_EQ(db.EnumDiscoveredAssets(ids, 0), 2);
    // Sorted before comparing, so the test does not depend on the order of the rows.
    std::vector<DWORD> all{*ids.GetAt(0), *ids.GetAt(1)};
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<DWORD>{known, unknown}));
    EXPECT_EQ(db.EnumDiscoveredAssets(ids, 1), 1);
    EXPECT_EQ(*ids.GetAt(0), unknown);

    EXPECT_EQ(db.GetDiscoveredAssetName(unknown), "PC2");
    EXPECT_EQ(db.GetDiscoveredAssetDomain(unknown), "WORK");
    EXPECT_EQ(db.GetDiscoveredAssetIpAddress(unknown), "10.0.0.2");
    EXPECT_TRUE(messages.list.empty()) << messages.All();
}

TEST_F(Discovered, AddMatchesByDomainThenByAddressWhereADomainIsEmpty)
{
    const DWORD first = db.AddDiscoveredAsset("PC1", "", "10.0.0.1");
    struct Case {
        const char *domain, *address;
        int row;  // 0: the first row; 1: a new row; 2: the row of WORK
    };
    const Case cases[] = {
        {"", "10.0.0.1", 0},      // the same machine
        {"WORK", "10.0.0.1", 0},  // a domain now known, the same address
        {"WORK", "10.0.0.9", 1},  // another address: another machine
        {"WORK", "10.0.0.7", 2},  // the row of WORK matches by domain
        {"HOME", "10.0.0.8", 1},  // another non-empty domain: another machine
        {"work", "10.0.0.6", 1},  // domains compare with letter case
        {"", "10.0.0.1", 0},
    };
    DWORD work = 0;
    for (const auto& c : cases) {
        const std::string before = Rows();
        const DWORD id = db.AddDiscoveredAsset("PC1", c.domain, c.address);
        SCOPED_TRACE(std::string(c.domain) + " " + c.address);
        if (c.row == 0) {
            EXPECT_EQ(id, first);
        } else if (c.row == 2) {
            EXPECT_EQ(id, work);
        }
        if (c.row == 1) {
            EXPECT_NE(id, 0u);
            EXPECT_NE(id, first);
            EXPECT_EQ(std::stoi(Rows()), std::stoi(before) + 1);
            // Keeps the first new row, that of WORK; the rows added later for HOME and work must
            // not replace it.
            if (!work)
                work = id;
        } else {
            EXPECT_EQ(Rows(), before);
        }
    }
    EXPECT_EQ(db.GetDiscoveredAssetDomain(work), "WORK");
    EXPECT_TRUE(messages.list.empty()) << messages.All();
}

TEST_F(Discovered, DeleteOneOrAll)
{
    const DWORD a = db.AddDiscoveredAsset("PC1", "WORK", "10.0.0.1");
    db.AddDiscoveredAsset("PC2", "WORK", "10.0.0.2");
    db.AddDiscoveredAsset("PC3", "WORK", "10.0.0.3");
    db.DeleteDiscoveredAsset(a);
    EXPECT_EQ(Rows(), "2");
    EXPECT_EQ(db.GetDiscoveredAssetName(a), "");  // reported as a missing row
    EXPECT_EQ(messages.list.size(), 1u);
    // Id 0 deletes every row, here the two that are left, so it must not be passed by accident.
    db.DeleteDiscoveredAsset(0);
    EXPECT_EQ(Rows(), "0");
}
