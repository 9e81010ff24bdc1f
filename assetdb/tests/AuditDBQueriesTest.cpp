#include "assetdb/tests/AssetDbFixture.h"
#include "assetdb/tests/ListTexts.h"

using namespace assetdbtest;

namespace {

using Texts = std::vector<std::string>;

// A small inventory of three assets: hardware in a few categories,
// operating-system values, applications (one an alias of another) and
// files with their links.
//
//   PC1: Memory Size 512 MB, Bus Type PCI, Motherboard Serial M1, User Name
//        ann, a key filed under no category; NT 5.1; Editor 1.0 and its
//        alias Editor 2.0; editor.exe, setup.EXE
//   PC2: Memory Size 512 MB, User Name bob; NT 5.0; Editor 2.0, Tool 3
//        (flags 1 | 8); editor.exe, setup.EXE
//   PC3: Memory Size 1024 MB, User Name ann; 9x; OS 5 (flags 2), Tool 3;
//        readme.txt
class Queries : public AssetDatabase {
protected:
    void SetUp() override
    {
        admin.Run("TRUNCATE ASSET, HWCAT, HWDATA, APPS, APPINST, SWFILE, SWLINK");
        AssetDatabase::SetUp();
        pc1 = Row("ASSET", "_NAME", "'PC1'");
        pc2 = Row("ASSET", "_NAME", "'PC2'");
        pc3 = Row("ASSET", "_NAME", "'PC3'");

        memory = db.AddHardwareCategoryPath("Motherboard\\Memory");
        bus = db.AddHardwareCategoryPath("Motherboard\\Bus");
        motherboard = db.GetHardwareCategoryParent(memory);
        network = db.AddHardwareCategoryPath("Network");
        os = db.AddHardwareCategoryPath("Operating System");
        const struct {
            DWORD asset, category;
            const char *key, *value;
        } items[] = {
            {pc1, memory, "Size", "512 MB"},    {pc1, bus, "Type", "PCI"},       {pc1, motherboard, "Serial", "M1"},
            {pc1, network, "User Name", "ann"}, {pc1, 0, "Loose", "x"},          {pc1, os, "Family", "NT"},
            {pc1, os, "Version", "5.1"},        {pc2, memory, "Size", "512 MB"}, {pc2, network, "User Name", "bob"},
            {pc2, os, "Family", "NT"},          {pc2, os, "Version", "5.0"},     {pc3, memory, "Size", "1024 MB"},
            {pc3, network, "User Name", "ann"}, {pc3, os, "Family", "9x"},
        };
        for (const auto& item : items)
            ASSERT_NE(db.AddHardwareItem(item.asset, item.category, item.key, item.value), 0u) << messages.All();

        editor1 = Row("APPS", "_MFR,_APP,_VER,_FLAGS", "'Acme','Editor','1.0',1");
        editor2 = Row("APPS", "_MFR,_APP,_VER,_FLAGS,_ALIAS", "'Acme','Editor','2.0',1," + std::to_string(editor1));
        globexOs = Row("APPS", "_MFR,_APP,_VER,_FLAGS", "'Globex','OS','5',2");
        tool = Row("APPS", "_MFR,_APP,_VER,_FLAGS", "'Initech','Tool','3',9");
        const std::pair<DWORD, DWORD> installs[] = {{pc1, editor1}, {pc1, editor2},  {pc2, editor2},
                                                    {pc2, tool},    {pc3, globexOs}, {pc3, tool}};
        for (auto [asset, application] : installs)
            Row("APPINST", "_ASSET,_APP", std::to_string(asset) + "," + std::to_string(application));

        editorExe = Row("SWFILE", "_NAME,_APPID", "'editor.exe'," + std::to_string(editor1));
        setupExe = Row("SWFILE", "_NAME,_APPID", "'setup.EXE',0");
        readme = Row("SWFILE", "_NAME,_APPID", "'readme.txt',0");
        link1Editor = Link(pc1, editorExe);
        link1Setup = Link(pc1, setupExe);
        link2Editor = Link(pc2, editorExe);
        link2Setup = Link(pc2, setupExe);
        Link(pc3, readme);
        messages.list.clear();
    }
    // Inserts one row behind the layer's back: its _ID.
    DWORD Row(const std::string& table, const std::string& columns, const std::string& values)
    {
        return DWORD(std::stoul(
            admin.Scalar("INSERT INTO " + table + " (" + columns + ") VALUES (" + values + ") RETURNING _ID")));
    }
    DWORD Link(DWORD asset, DWORD file)
    {
        return Row("SWLINK", "_ASSET,_FOLDER,_FILE", std::to_string(asset) + ",1," + std::to_string(file));
    }
    static CGrowArray<DWORD> Set(std::initializer_list<DWORD> assets)
    {
        CGrowArray<DWORD> set;
        for (DWORD a : assets)
            set.Add(a);
        return set;
    }

    DWORD pc1 = 0, pc2 = 0, pc3 = 0;
    DWORD motherboard = 0, memory = 0, bus = 0, network = 0, os = 0;
    DWORD editor1 = 0, editor2 = 0, globexOs = 0, tool = 0;
    DWORD editorExe = 0, setupExe = 0, readme = 0;
    DWORD link1Editor = 0, link1Setup = 0, link2Editor = 0, link2Setup = 0;
};

}  // namespace

// One level of the hardware browser per path: sub-categories with their
// icons and keys, the values of a key, the assets holding a value.
TEST_F(Queries, HardwareBrowserLevels)
{
    const CGrowArray<DWORD> every, some = Set({pc2, pc3});
    struct Case {
        const CGrowArray<DWORD>* set;
        const char* path;
        Texts records;
    };
    const Case cases[] = {
        {&every, "Motherboard", {"Bus:45", "Memory:45", "Serial:52"}},
        {&some, "Motherboard", {"Bus:45", "Memory:45"}},  // sub-categories whoever holds them
        {&every, "Motherboard\\Memory\\Size", {"1024 MB:52", "512 MB:52"}},
        {&every, "Motherboard.Memory\\Size", {"1024 MB:52", "512 MB:52"}},
        {&some, "Motherboard\\Memory\\Size", {"1024 MB:52", "512 MB:52"}},
        {&every, "Motherboard\\Memory\\Size\\512 MB", {"PC1:3", "PC2:3"}},
        {&some, "Motherboard\\Memory\\Size\\512 MB", {"PC2:3"}},
        {&every, "Network\\User Name\\ann", {"PC1:3", "PC3:3"}},
        {&every, "", {"Loose:52", "Motherboard:45", "Network:47"}},  // never the "Operating System"
        {&some, "", {"Motherboard:45", "Network:47"}},
    };
    for (const auto& c : cases) {
        CNamedIdList list;
        EXPECT_EQ(db.QueryHardwareValues(*c.set, c.path, list), int(c.records.size())) << c.path;
        EXPECT_EQ(Records(list), c.records) << c.path << " of " << c.set->GetSize();
    }
    // Added to what the list holds.
    CNamedIdList list;
    list.Add(CNamedId("kept", 1, 0));
    EXPECT_EQ(db.QueryHardwareValues(every, "Motherboard\\Bus", list), 2);
    EXPECT_TRUE(messages.list.empty()) << messages.All();
}

// Keys and values over the set: equal texts share a slot and count its
// uses; the assets holding a value, once per matching item.
TEST_F(Queries, HardwareAndOperatingSystemKeysAndValues)
{
    const CGrowArray<DWORD> every, pair = Set({pc1, pc2}), outer = Set({pc1, pc3});
    CStringTable keys;
    EXPECT_EQ(db.QueryHardwareKeys(every, memory, keys), 1);
    EXPECT_EQ(Slots(keys), Texts{"Size"});
    keys.RemoveAll();
    EXPECT_EQ(db.QueryHardwareKeys(pair, memory, keys), 1);
    EXPECT_EQ(Slots(keys), Texts{"Size*2"});

    CStringTable values;
    values.Add("kept");
    EXPECT_EQ(db.QueryHardwareKeyValues(outer, "Network", "User Name", values), 2);
    EXPECT_EQ(Slots(values), (Texts{"ann*2", "kept"}));

    CGrowArray<DWORD> found;
    EXPECT_EQ(db.FindAssetsByHardwareValue(every, "Network", "User Name", "ann", found), 2);
    EXPECT_EQ(Sorted(Ids(found)), Sorted(std::vector<DWORD>{pc1, pc3}));
    EXPECT_EQ(db.FindAssetsByHardwareValue(Set({pc3}), "Network", "User Name", "ann", found), 3);
    EXPECT_EQ(db.FindAssetsByHardwareValue(every, "Network", "User Name", "an", found), 3);

    CStringTable osKeys, osValues;
    EXPECT_EQ(db.QueryOperatingSystemKeys(every, osKeys), 2);
    EXPECT_EQ(Slots(osKeys), (Texts{"Family*3", "Version*2"}));
    EXPECT_EQ(db.QueryOperatingSystemValues(pair, "Family", osValues), 1);
    EXPECT_EQ(Slots(osValues), Texts{"NT*2"});
    CNamedIdList assets;
    EXPECT_EQ(db.FindAssetsByOperatingSystemValue(every, "Family", "NT", assets), 2);
    EXPECT_EQ(db.FindAssetsByOperatingSystemValue(every, "Family", "NT", assets), 2);  // unique records
    EXPECT_EQ(Records(assets), (Texts{"PC1:" + std::to_string(pc1), "PC2:" + std::to_string(pc2)}));

    CStringTable names;
    EXPECT_EQ(db.MapAssetHardwareCategories(Set({pc2}), names), 2);
    EXPECT_EQ(Slots(names), (Texts{"Memory", "Network"}));
    names.RemoveAll();
    db.MapAssetHardwareCategories(every, names);
    EXPECT_EQ(Slots(names), (Texts{"", "Bus", "Memory", "Motherboard", "Network"}));
    EXPECT_TRUE(messages.list.empty()) << messages.All();
}

// Installed applications once each, titled with their version, filtered by
// flags; the assets of an application and of its aliases, once each.
TEST_F(Queries, ApplicationsAndTheirAssets)
{
    const CGrowArray<DWORD> every;
    const std::string e1 = std::to_string(editor1), e2 = std::to_string(editor2), t = std::to_string(tool),
                      s = std::to_string(globexOs);
    struct Case {
        CGrowArray<DWORD> set;
        DWORD mask;
        int aliasDepth;
        BOOL skipAliases, skipFlag8;
        Texts records;
    };
    const Case cases[] = {
        {{},
         1,
         0,
         0,
         0,
         {"Acme Editor 1.0:" + e1 + ":1", "Acme Editor 2.0:" + e2 + ":1", "Initech Tool 3:" + t + ":9"}},
        {{}, 1, 0, 1, 0, {"Acme Editor 1.0:" + e1 + ":1", "Initech Tool 3:" + t + ":9"}},
        {{}, 1, 0, 0, 1, {"Acme Editor 1.0:" + e1 + ":1", "Acme Editor 2.0:" + e2 + ":1"}},
        {{}, 1, 1, 0, 1, {"Acme Editor 1.0:" + e1 + ":1", "Acme Editor 1.0:" + e2 + ":1"}},  // titled as aliased
        {{}, 3, 0, 1, 1, {"Acme Editor 1.0:" + e1 + ":1", "Globex OS 5:" + s + ":2"}},
        {Set({pc2, pc3}), 1, 0, 0, 0, {"Acme Editor 2.0:" + e2 + ":1", "Initech Tool 3:" + t + ":9"}},
        {Set({pc3}), 2, 0, 0, 0, {"Globex OS 5:" + s + ":2"}},
    };
    for (const auto& c : cases) {
        CNamedIdList list;
        db.QueryInstalledApplications(c.set, list, c.mask, c.aliasDepth, c.skipAliases, c.skipFlag8);
        EXPECT_EQ(Records(list, true), Sorted(c.records))
            << c.mask << "/" << c.aliasDepth << c.skipAliases << c.skipFlag8 << " of " << c.set.GetSize();
    }

    const std::string p1 = "PC1:" + std::to_string(pc1), p2 = "PC2:" + std::to_string(pc2);
    CNamedIdList assets;
    EXPECT_EQ(db.FindAssetsByApplication(every, editor1, assets, 1), 2);  // PC1 has both: once
    EXPECT_EQ(Records(assets), (Texts{p1, p2}));
    assets.RemoveAll();
    EXPECT_EQ(db.FindAssetsByApplication(every, editor1, assets, 0), 1);
    EXPECT_EQ(db.FindAssetsByApplication(Set({pc2, pc3}), editor1, assets, 1), 2);  // added to the list
    EXPECT_EQ(Records(assets), (Texts{p1, p2}));
    EXPECT_TRUE(messages.list.empty()) << messages.All();
}

// Links to files whose name matches, with or without an application; the
// assets of the links once each.
TEST_F(Queries, FileLinksByPatternAndApplication)
{
    struct Case {
        CGrowArray<DWORD> set;
        const char* pattern;
        BOOL withApplication, withoutApplication;
        std::vector<DWORD> links, assets;
    };
    const Case cases[] = {
        {{}, "*.exe", 1, 1, {link1Editor, link1Setup, link2Editor, link2Setup}, {pc1, pc2}},
        {{}, "*.exe", 0, 1, {link1Setup, link2Setup}, {pc1, pc2}},
        {{}, "*.exe", 1, 0, {link1Editor, link2Editor}, {pc1, pc2}},
        {{}, "*", 0, 0, {}, {}},
        {{}, "?????.exe", 1, 1, {link1Setup, link2Setup}, {pc1, pc2}},
        {Set({pc2, pc3}), "*.exe", 1, 1, {link2Editor, link2Setup}, {pc2}},
    };
    for (const auto& c : cases) {
        CGrowArray<DWORD> links, assets;
        EXPECT_EQ(db.QueryFileLinks(c.set, c.pattern, links, assets, c.withApplication, c.withoutApplication),
                  int(c.links.size()));
        EXPECT_EQ(Sorted(Ids(links)), Sorted(c.links)) << c.pattern << c.withApplication << c.withoutApplication;
        EXPECT_EQ(Sorted(Ids(assets)), Sorted(c.assets)) << c.pattern << c.withApplication << c.withoutApplication;
    }
    CGrowArray<DWORD> links, assets;
    links.Add(1);
    assets.Add(pc1);
    EXPECT_EQ(db.QueryFileLinks(Set({pc1}), "*.exe", links, assets, 1, 1), 3);  // added to what was there
    EXPECT_EQ(assets.GetSize(), 1);

    CGrowArray<DWORD> holders;
    holders.Add(99);
    Link(pc1, editorExe);  // a second link of one asset
    EXPECT_EQ(db.EnumFileAssets(editorExe, holders), 3);
    EXPECT_EQ(Sorted(Ids(holders)), Sorted(std::vector<DWORD>{pc1, pc2, 99}));
    EXPECT_TRUE(messages.list.empty()) << messages.All();
}
