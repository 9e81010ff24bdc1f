#include "lib/StringTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "lib/tests/AllocationWatch.h"
#include "lib/tests/ArchiveBytes.h"
#include "lib/tests/CapturedLog.h"

namespace {

// The texts of the pool in sorted-index order.
std::vector<std::string> SortedTexts(const CStringTable& pool)
{
    std::vector<std::string> texts;
    for (DWORD p = 0; p < pool.GetCount(); ++p)
        texts.emplace_back(pool.GetAt(pool.GetSortedAt(p)).GetString());
    return texts;
}

// The texts a forward walk visits.
std::vector<std::string> WalkForward(const CStringTable& pool)
{
    std::vector<std::string> texts;
    CString text;
    for (int p = pool.GetFirst(text); p >= 0; p = pool.GetNext(text, p))
        texts.emplace_back(text.GetString());
    return texts;
}

std::vector<std::string> WalkBackward(const CStringTable& pool)
{
    std::vector<std::string> texts;
    CString text;
    int p = pool.GetLast(text);
    if (p >= 0 && pool.GetUsage(pool.GetSortedAt(p)) > 0)
        texts.emplace_back(text.GetString());
    for (p = pool.GetPrev(text, p); p >= 0; p = pool.GetPrev(text, p))
        texts.emplace_back(text.GetString());
    return texts;
}

// A full-form string block written by hand: texts in slot order, then the
// sorted-index entry and usage count stored at each position.
std::string FullBlock(const std::vector<std::string>& texts, const std::vector<DWORD>& sorted,
                      const std::vector<DWORD>& usage)
{
    BlockWriter block;
    block.Dword(0).Dword(static_cast<DWORD>(texts.size()));
    for (size_t i = 0; i < texts.size(); ++i)
        block.Text(texts[i]).Dword(sorted[i]).Dword(usage[i]);
    return block.Bytes();
}

}  // namespace

TEST(StringTableTest, NewTableIsEmpty)
{
    CStringTable pool;
    CString text;
    EXPECT_EQ(pool.GetCount(), 0u);
    EXPECT_EQ(pool.Find("anything"), -1);
    EXPECT_EQ(pool.Find(""), -1);
    EXPECT_EQ(pool.GetFirst(text), -1);
    EXPECT_EQ(pool.GetLast(text), -1);
    EXPECT_EQ(pool.Compact(), nullptr);
    EXPECT_EQ(pool.GetAt(0), "");
}

TEST(StringTableTest, EqualTextsShareAnIndexAndCountUses)
{
    CStringTable pool;
    EXPECT_EQ(pool.Add("b"), 0u);
    EXPECT_EQ(pool.Add("a"), 1u);
    EXPECT_EQ(pool.Add("b"), 0u);
    EXPECT_EQ(pool.GetCount(), 2u);
    EXPECT_EQ(pool.GetUsage(0), 2u);
    EXPECT_EQ(pool.GetUsage(1), 1u);
    EXPECT_EQ(pool.GetSortedAt(0), 1u);
    EXPECT_EQ(pool.GetSortedAt(1), 0u);

    // Case counts, and upper case sorts before lower case.
    const DWORD upper = pool.Add("Apple");
    const DWORD lower = pool.Add("apple");
    EXPECT_NE(upper, lower);
    EXPECT_EQ(SortedTexts(pool), (std::vector<std::string>{"Apple", "a", "apple", "b"}));
    EXPECT_EQ(pool.Find("apple"), static_cast<int>(lower));
    EXPECT_EQ(pool.Find("APPLE"), -1);
}

TEST(StringTableTest, LongTextsAreCutTo4096Characters)
{
    CStringTable pool;
    const std::string longText(5000, 'x');
    const std::string cut(4096, 'x');
    const DWORD index = pool.Add(longText.c_str());
    EXPECT_EQ(pool.GetAt(index).GetLength(), 4096);
    EXPECT_EQ(pool.Add(longText.c_str()), index);
    EXPECT_EQ(pool.Add(cut.c_str()), index);
    EXPECT_EQ(pool.Find(longText.c_str()), static_cast<int>(index));
    EXPECT_EQ(pool.GetUsage(index), 3u);
    EXPECT_EQ(pool.GetCount(), 1u);
}

TEST(StringTableTest, IdleStringsStayFindableButWalksSkipThem)
{
    CStringTable pool;
    pool.Add("a");
    const DWORD b = pool.Add("b");
    pool.Add("c");
    pool.Remove(b);
    pool.Remove(b);  // already idle: stays at 0
    EXPECT_EQ(pool.GetUsage(b), 0u);
    EXPECT_EQ(pool.Find("b"), static_cast<int>(b));
    EXPECT_EQ(WalkForward(pool), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(WalkBackward(pool), (std::vector<std::string>{"c", "a"}));

    CString text = "unchanged";
    EXPECT_EQ(pool.GetPrev(text, 0), -1);
    EXPECT_EQ(text, "unchanged");
    // GetLast answers the last position whatever its usage.
    pool.Remove(pool.Add("d") );
    EXPECT_EQ(pool.GetLast(text), 3);
    EXPECT_EQ(text, "d");
    EXPECT_EQ(pool.GetNext(text, 3), -1);
}

TEST(StringTableTest, CompactDropsIdleStringsAndMapsTheRest)
{
    CStringTable pool;
    pool.Add("zero");
    pool.Add("one");
    pool.Add("two");
    pool.Remove(0);
    pool.Remove(2);
    std::unique_ptr<DWORD[]> map = pool.Compact();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map[0], kDroppedString);
    EXPECT_EQ(map[1], 0u);
    EXPECT_EQ(map[2], kDroppedString);
    EXPECT_EQ(pool.GetCount(), 1u);
    EXPECT_EQ(pool.GetAt(0), "one");
    EXPECT_EQ(pool.GetUsage(0), 1u);
    EXPECT_EQ(pool.Find("one"), 0);
    EXPECT_EQ(pool.Find("zero"), -1);

    // Live strings keep their relative order and their sorted order.
    CStringTable mixed;
    for (const char* text : {"d", "x", "b", "y", "a"})
        mixed.Add(text);
    mixed.Remove(1);
    mixed.Remove(3);
    map = mixed.Compact();
    EXPECT_EQ(std::vector<DWORD>(map.get(), map.get() + 5),
              (std::vector<DWORD>{0, kDroppedString, 1, kDroppedString, 2}));
    EXPECT_EQ(SortedTexts(mixed), (std::vector<std::string>{"a", "b", "d"}));
    EXPECT_EQ(mixed.Add("c"), 3u);
    EXPECT_EQ(SortedTexts(mixed), (std::vector<std::string>{"a", "b", "c", "d"}));
}

// Many texts in random order: the binary search must keep the index sorted
// and find every text, and a new text always takes the next slot.
TEST(StringTableTest, IndexStaysSortedOverManyInsertions)
{
    std::mt19937 random(7);
    std::vector<std::string> texts;
    for (int i = 0; i < 600; ++i)
        texts.push_back(std::to_string(random() % 400) + (i % 3 ? "k" : ""));
    CStringTable pool;
    std::vector<std::string> distinct;
    for (const auto& text : texts) {
        const DWORD before = pool.GetCount();
        const DWORD index = pool.Add(text.c_str());
        if (std::find(distinct.begin(), distinct.end(), text) == distinct.end()) {
            EXPECT_EQ(index, before) << text;
            distinct.push_back(text);
        }
    }
    std::vector<std::string> expected = distinct;
    std::sort(expected.begin(), expected.end(),
              [](const std::string& a, const std::string& b) { return std::strcmp(a.c_str(), b.c_str()) < 0; });
    EXPECT_EQ(SortedTexts(pool), expected);
    for (size_t i = 0; i < distinct.size(); ++i)
        EXPECT_EQ(pool.Find(distinct[i].c_str()), static_cast<int>(i));
    for (const char* absent : {"", "0a", "zzz", "399kk"}) {
        EXPECT_EQ(pool.Find(absent), -1) << absent;
        const DWORD position = pool.FindInsertPos(absent);
        const auto before = std::count_if(expected.begin(), expected.end(),
                                          [&](const std::string& t) { return std::strcmp(t.c_str(), absent) < 0; });
        EXPECT_EQ(position, static_cast<DWORD>(before)) << absent;
    }
}

// Texts for runs of adds: words, numbers, repeats, empty and over-long
// texts, in an order that puts each new one anywhere in the sorted index.
std::vector<std::string> MixedTexts(size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<std::string> texts;
    for (size_t i = 0; i < count; ++i) {
        const unsigned pick = random() % 100;
        if (pick < 3)
            texts.emplace_back("");
        else if (pick < 4)
            texts.push_back(std::string(4096 + random() % 3, static_cast<char>('a' + random() % 3)));
        else if (pick < 30)
            texts.push_back(std::to_string(random() % 2000));
        else if (pick < 40 && !texts.empty())
            texts.push_back(texts[random() % texts.size()]);
        else
            texts.push_back((random() % 2 ? "Name " : "name ") + std::to_string(random() % 3000));
    }
    return texts;
}

// What a run of adds leaves in a pool, down to the bytes of both forms.
struct PoolState {
    std::vector<DWORD> indexes;  // as Add answered them
    std::vector<int> found;      // what Find answered along the way
    std::vector<DWORD> sorted, usage;
    std::string full, compact;
};

// Adds the texts, releasing every fifth at once. One at a time, a
// positional read after each add puts the text into the sorted index before
// the next one comes; otherwise the whole run is added first. Along the
// way, Find looks up texts added earlier in the run.
void AddRun(CStringTable& pool, const std::vector<std::string>& texts, bool oneAtATime, PoolState& state)
{
    for (size_t i = 0; i < texts.size(); ++i) {
        state.indexes.push_back(pool.Add(texts[i].c_str()));
        if (i % 5 == 0)
            pool.Remove(state.indexes.back());
        if (oneAtATime)
            pool.GetSortedAt(0);
        if (i % 61 == 0)
            state.found.push_back(pool.Find(texts[i / 2].c_str()));
    }
}

// AddRun, then the pool's final state.
PoolState Replay(CStringTable& pool, const std::vector<std::string>& texts, bool oneAtATime)
{
    PoolState state;
    AddRun(pool, texts, oneAtATime, state);
    for (DWORD p = 0; p < pool.GetCount(); ++p) {
        state.sorted.push_back(pool.GetSortedAt(p));
        state.usage.push_back(pool.GetUsage(p));
    }
    const BOOL compact = pool.IsCompact();
    pool.SetCompact(0);
    state.full = StoreBytes(pool);
    pool.SetCompact(1);
    state.compact = StoreBytes(pool);
    pool.SetCompact(compact);
    return state;
}

// A long run of adds, merged into the sorted index in one go, gives the
// pool that adding each text into the index as it comes gives: the same
// indexes, sorted index, usage counts and bytes, from every kind of start.
TEST(StringTableTest, ARunOfAddsGivesThePoolOfOneAddAtATime)
{
    const std::vector<std::string> start = MixedTexts(400, 3);
    PoolState ignored;
    // A damaged block whose texts come twice each, its index sorted.
    auto repeating = [](DWORD compact) {
        std::vector<std::string> texts;
        std::vector<DWORD> sorted;
        for (DWORD i = 0; i < 600; ++i) {
            texts.push_back("name " + std::to_string((i * 37) % 300));
            sorted.push_back(i);
        }
        std::stable_sort(sorted.begin(), sorted.end(), [&](DWORD a, DWORD b) { return texts[a] < texts[b]; });
        if (!compact)
            return FullBlock(texts, sorted, std::vector<DWORD>(600, 1));
        BlockWriter block;
        block.Dword(1).Dword(600);
        for (const std::string& text : texts)
            block.Text(text);
        return block.Bytes();
    };
    struct Case {
        const char* what;
        std::function<void(CStringTable&, bool oneAtATime)> make;
    };
    const Case cases[] = {
        {"empty", [](CStringTable&, bool) {}},
        {"added earlier", [&](CStringTable& pool, bool oneAtATime) { AddRun(pool, start, oneAtATime, ignored); }},
        {"read from a full-form block",
         [&](CStringTable& pool, bool oneAtATime) {
             CStringTable written;
             AddRun(written, start, oneAtATime, ignored);
             LoadBytes(pool, StoreBytes(written));
         }},
        {"compacted",
         [&](CStringTable& pool, bool oneAtATime) {
             AddRun(pool, start, oneAtATime, ignored);
             pool.Compact();
         }},
        {"texts that sort after every new one",
         [](CStringTable& pool, bool) {
             for (int i = 0; i < 1500; ++i)
                 pool.Add(("~" + std::to_string((i * 7919) % 1500)).c_str());
         }},
        {"sorted right-aligned",
         [](CStringTable& pool, bool) {
             for (int i = 0; i < 400; ++i)
                 pool.Add(std::to_string((i * 7919) % 1000).c_str());
             pool.RebuildIndexNumeric();
         }},
        {"a compact block that repeats texts", [&](CStringTable& pool, bool) { LoadBytes(pool, repeating(1)); }},
        {"a full-form block that repeats texts", [&](CStringTable& pool, bool) { LoadBytes(pool, repeating(0)); }},
    };
    const std::vector<std::string> texts = MixedTexts(3000, 11);
    for (const auto& c : cases) {
        CStringTable single, bulk;
        c.make(single, true);
        c.make(bulk, false);
        const PoolState one = Replay(single, texts, true);
        const PoolState run = Replay(bulk, texts, false);
        EXPECT_EQ(run.indexes, one.indexes) << c.what;
        EXPECT_EQ(run.found, one.found) << c.what;
        EXPECT_EQ(run.sorted, one.sorted) << c.what;
        EXPECT_EQ(run.usage, one.usage) << c.what;
        EXPECT_TRUE(run.full == one.full) << c.what;
        EXPECT_TRUE(run.compact == one.compact) << c.what;
    }

    // Against the texts themselves: new texts are numbered as they first
    // come, Find sees every text added before it, the index lists them in
    // strcmp order, and walks that come first after the run visit those in
    // use.
    CStringTable pool, forward, backward;
    const PoolState run = Replay(pool, texts, false);
    for (size_t i = 0; i < texts.size(); i += 61)
        EXPECT_EQ(run.found[i / 61], static_cast<int>(run.indexes[i / 2])) << i;
    std::vector<std::string> distinct;
    std::map<std::string, DWORD> uses;
    for (size_t i = 0; i < texts.size(); ++i) {
        const std::string text = texts[i].substr(0, kMaxPoolText);
        auto at = std::find(distinct.begin(), distinct.end(), text);
        EXPECT_EQ(run.indexes[i], static_cast<DWORD>(at - distinct.begin())) << i;
        if (at == distinct.end())
            distinct.push_back(text);
        if (++uses[text] > 0 && i % 5 == 0)
            --uses[text];
    }
    std::vector<std::string> expected = distinct;
    std::sort(expected.begin(), expected.end(),
              [](const std::string& a, const std::string& b) { return std::strcmp(a.c_str(), b.c_str()) < 0; });
    EXPECT_EQ(SortedTexts(pool), expected);

    std::vector<std::string> live;
    for (const auto& text : expected)
        if (uses[text] > 0)
            live.push_back(text);
    AddRun(forward, texts, false, ignored);
    EXPECT_EQ(WalkForward(forward), live);
    AddRun(backward, texts, false, ignored);
    std::reverse(live.begin(), live.end());
    EXPECT_EQ(WalkBackward(backward), live);
}

// The full form against bytes laid out here by hand, so that a fault the
// writer and the reader share cannot pass as a round trip. The slots sort in
// an order that is neither their own nor its inverse, so that slot i must be
// followed by the sorted-index entry at position i, and each slot has a
// usage count of its own.
TEST(StringTableTest, FullFormBlockIsLaidOutAndReadsBackByteForByte)
{
    const std::string q300(300, 'q');
    CStringTable pool;
    for (int i = 0; i < 3; ++i)
        pool.Add("m");          // slot 0, used 3 times
    pool.Add("z");              // slot 1, once
    pool.Remove(pool.Add("a")); // slot 2, idle
    pool.Add(q300.c_str());     // slot 3, twice
    pool.Add(q300.c_str());
    ASSERT_EQ(pool.GetCount(), 4u);

    // Sorted: a (2), m (0), q... (3), z (1).
    std::string expected;
    expected += std::string("\x00\x00\x00\x00", 4);  // full form
    expected += std::string("\x04\x00\x00\x00", 4);  // four slots
    expected += std::string("\x01" "m") + std::string("\x02\x00\x00\x00\x03\x00\x00\x00", 8);
    expected += std::string("\x01" "z") + std::string("\x00\x00\x00\x00\x01\x00\x00\x00", 8);
    expected += std::string("\x01" "a") + std::string("\x03\x00\x00\x00\x00\x00\x00\x00", 8);
    expected += std::string("\xFF\x2C\x01") + q300 + std::string("\x01\x00\x00\x00\x02\x00\x00\x00", 8);

    const std::string bytes = StoreBytes(pool);
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(pool.GetArchiveSize(), expected.size());

    CStringTable read;
    LoadBytes(read, expected);
    EXPECT_FALSE(read.IsCompact());
    ASSERT_EQ(read.GetCount(), 4u);
    const char* const texts[] = {"m", "z", "a", q300.c_str()};
    const DWORD usage[] = {3, 1, 0, 2};
    const DWORD sorted[] = {2, 0, 3, 1};
    for (DWORD i = 0; i < 4; ++i) {
        EXPECT_EQ(read.GetAt(i), texts[i]) << i;
        EXPECT_EQ(read.GetUsage(i), usage[i]) << i;
        EXPECT_EQ(read.GetSortedAt(i), sorted[i]) << i;
    }
    EXPECT_EQ(WalkForward(read), (std::vector<std::string>{"m", q300, "z"}));
    EXPECT_EQ(read.Find("a"), 2);
    EXPECT_EQ(read.Add(q300.c_str()), 3u);
    EXPECT_EQ(read.GetUsage(3), 3u);
    read.Remove(3);
    EXPECT_EQ(StoreBytes(read), expected);
}

TEST(StringTableTest, CompactFormHoldsOnlyTextsAndReadsBackIdle)
{
    CStringTable pool;
    pool.SetCompact(1);
    pool.Add("y");
    pool.Add("x");
    const std::string bytes = StoreBytes(pool);
    EXPECT_EQ(bytes, BlockWriter().Dword(1).Dword(2).Text("y").Text("x").Bytes());
    EXPECT_EQ(bytes.size(), pool.GetArchiveSize());

    CStringTable read;
    LoadBytes(read, bytes);
    EXPECT_TRUE(read.IsCompact());
    ASSERT_EQ(read.GetCount(), 2u);
    EXPECT_EQ(read.GetAt(0), "y");
    EXPECT_EQ(read.GetAt(1), "x");
    EXPECT_EQ(read.GetUsage(0), 0u);
    EXPECT_EQ(read.GetUsage(1), 0u);
    EXPECT_EQ(SortedTexts(read), (std::vector<std::string>{"x", "y"}));
}

TEST(StringTableTest, DamagedBlocksNeitherCrashNorMisread)
{
    struct Case {
        const char* what;
        std::vector<DWORD> sorted;
    };
    const Case cases[] = {
        {"entry past the pool", {7, 0, 1}},
        {"slot listed twice", {1, 1, 0}},
        {"entries out of order", {0, 1, 2}},
    };
    for (const auto& c : cases) {
        CStringTable pool;
        LoadBytes(pool, FullBlock({"c", "a", "b"}, c.sorted, {1, 1, 1}));
        EXPECT_EQ(SortedTexts(pool), (std::vector<std::string>{"a", "b", "c"})) << c.what;
        EXPECT_EQ(pool.Find("c"), 0) << c.what;
        EXPECT_EQ(pool.Add("b"), 2u) << c.what;
    }

    // A zero byte ends a text, as it does for Add.
    CStringTable zero;
    LoadBytes(zero, FullBlock({"", std::string("a\0b", 3), "c"}, {0, 1, 2}, {1, 1, 1}));
    EXPECT_EQ(zero.GetAt(1).GetLength(), 1);
    EXPECT_EQ(zero.Add("a"), 1u);
    EXPECT_EQ(zero.GetCount(), 3u);

    CStringTable pool;
    LoadBytes(pool, FullBlock({"a"}, {0}, {1}));
    EXPECT_EQ(pool.GetAt(1), "");
    EXPECT_EQ(pool.GetAt(0xFFFFFFFF), "");
    pool.Remove(12345);
    EXPECT_EQ(pool.GetUsage(0), 1u);

    // Short blocks, and counts that the file cannot hold, raise the archive
    // exception; the pool is left empty and usable.
    const std::string whole = FullBlock({"a", "b"}, {0, 1}, {1, 1});
    for (size_t cut : {size_t(3), size_t(9), whole.size() - 1}) {
        EXPECT_EQ(LoadFailure(pool, whole.substr(0, cut)), CArchiveException::endOfFile) << cut;
        EXPECT_EQ(pool.GetCount(), 0u);
    }
    EXPECT_EQ(LoadFailure(pool, BlockWriter().Dword(0).Dword(0xFFFFFFF0).Bytes()), CArchiveException::endOfFile);
    EXPECT_EQ(LoadFailure(pool, BlockWriter().Dword(1).Dword(0x7FFFFFFF).Text("a").Bytes()),
              CArchiveException::endOfFile);
    EXPECT_EQ(pool.Add("z"), 0u);
}

TEST(StringTableTest, AUsageCountReadAtTheTopDoesNotWrap)
{
    // One more use of a string stored with 0xFFFFFFFF uses must not make it
    // idle: Compact would drop it while holders still name it.
    CStringTable pool;
    LoadBytes(pool, FullBlock({"", "a"}, {0, 1}, {0xFFFFFFFF, 1}));
    EXPECT_EQ(pool.Add(""), 0u);
    EXPECT_EQ(pool.GetUsage(0), 0xFFFFFFFFu);
    pool.Remove(0);
    EXPECT_EQ(pool.GetUsage(0), 0xFFFFFFFEu);
    pool.Remove(1);
    const auto map = pool.Compact();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map[0], 0u);
    EXPECT_EQ(map[1], kDroppedString);
    EXPECT_EQ(pool.GetCount(), 1u);
    EXPECT_EQ(pool.GetAt(0), "");
}

// A count that damage raised, up to what the file could hold, costs only the
// memory of the texts that are there: 200 000 slots made in advance took
// 5 MB (compact) and 22 000 slots 0.9 MB (full form).
TEST(StringTableTest, ARaisedCountCostsOnlyTheTextsRead)
{
    // Two texts, then a length prefix that no writer makes.
    const std::string end = "\xFF\xFF\xFF\xFF\xFF\xFF\xFF" + std::string(200000, 'x');
    const std::string blocks[] = {
        BlockWriter().Dword(1).Dword(200000).Text("a").Text("b").Raw(end).Bytes(),
        BlockWriter().Dword(0).Dword(22000).Text("a").Dword(0).Dword(1).Text("b").Dword(1).Dword(1).Raw(end).Bytes(),
    };
    for (const std::string& block : blocks) {
        CStringTable pool;
        AllocationWatch watch;
        EXPECT_EQ(LoadFailure(pool, block), CArchiveException::badSchema);
        EXPECT_LT(watch.Peak(), 400u << 10);  // the block in memory and a few slots
        EXPECT_EQ(pool.GetCount(), 0u);
    }
}

TEST(StringTableTest, ValidateModeRebuildsTheIndexAndLogsTheOutcome)
{
    CapturedLog log;
    CStringTable sound;
    sound.SetValidate();
    LoadBytes(sound, FullBlock({"b", "a"}, {1, 0}, {1, 1}));
    CStringTable broken;
    broken.SetValidate();
    LoadBytes(broken, FullBlock({"b", "a"}, {0, 1}, {1, 1}));
    EXPECT_EQ(SortedTexts(broken), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(log.Text(), "No String Index errors in Fixed corrupt String Table Index in \n");
}

TEST(StringTableTest, NumericRebuildSortsRightAligned)
{
    struct Case {
        std::vector<const char*> texts;
        std::vector<std::string> walk;
    };
    const Case cases[] = {
        {{"10", "9", "100", "-"}, {"-", "9", "10", "100"}},
        {{"10", "9", "", "100"}, {"", "9", "10", "100"}},
        {{"10", "9", "x"}, {"10", "9", "x"}},
        {{"b", "A", "a"}, {"A", "a", "b"}},
    };
    for (const auto& c : cases) {
        CStringTable pool;
        for (const char* text : c.texts)
            pool.Add(text);
        pool.RebuildIndexNumeric();
        EXPECT_EQ(WalkForward(pool), c.walk);
        pool.RebuildIndex();
        std::vector<std::string> plain = c.walk;
        std::sort(plain.begin(), plain.end());
        EXPECT_EQ(WalkForward(pool), plain);
    }
}

TEST(StringTableTest, CopyKeepsTextsUsageAndFlags)
{
    CStringTable pool;
    pool.SetCompact(1);
    pool.SetValidate();
    pool.Add("k");
    pool.Add("j");
    pool.Add("k");
    CStringTable copy(pool);
    EXPECT_EQ(copy.GetCount(), 2u);
    EXPECT_EQ(copy.GetUsage(0), 2u);
    EXPECT_TRUE(copy.IsCompact());
    EXPECT_TRUE(copy.IsValidating());
    EXPECT_EQ(SortedTexts(copy), (std::vector<std::string>{"j", "k"}));
    copy.Add("new");
    EXPECT_EQ(pool.Find("new"), -1);
}

TEST(StringTableTest, DumpListsEverySlot)
{
    testenv::TestFolder folder;
    const std::string path = (folder / "dump.txt");
    CStringTable pool;
    pool.Add("b");
    pool.Add("a");
    pool.Add("b");
    {
        CStdioFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
        pool.Dump(file);
        file.Close();
    }
    EXPECT_EQ(testenv::ReadFile(path), "\r\nString Table\r\nValue,Usage,Index Posn\r\nb,2,1\r\na,1,0\r\n");
}
