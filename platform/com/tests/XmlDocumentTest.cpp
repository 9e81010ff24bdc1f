/*
 * Checks how XmlDocument loads, reads, changes and saves XML, using small files written into a
 * TestFolder. Load is the reference for the other file loaders: LoadKeepingCarriageReturns differs
 * from it in the line ends of character data, and LoadFileBytes has to give the same document.
 * ChildTexts flattens the root's children into printable strings, so a whole document can be
 * compared in one expectation. Broken and missing files have to be refused, with no document
 * element left behind.
 */
#include "com/XmlDocument.h"
#include "testenv/TestFolder.h"

#include <gtest/gtest.h>

using platform::com::Apartment;
using platform::com::XmlDocument;

TEST(XmlDocument, LoadsAFileAndWalksTheRootsChildren)
{
    // Declared first, so it is destroyed last: locals go in reverse order, and the documents and
    // nodes below are released while the apartment still exists.
    Apartment com;
    testenv::TestFolder folder;
    const std::string path = folder.WriteFile(
        "a.xml", "<?xml version=\"1.0\"?>\r\n<config><AppOdbc>x &amp; y</AppOdbc><!-- note --><b>1</b><b>2</b></config>");
    XmlDocument doc = XmlDocument::Create();
    ASSERT_TRUE(doc.Load(path));
    EXPECT_FALSE(doc.Xml().empty());
    const auto root = doc.DocumentElement();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->NodeName(), "config");
    std::vector<std::pair<std::string, std::string>> seen;
    for (const auto& child : root->ChildNodes())
        seen.emplace_back(child.NodeName(), child.Text());
    // The escaped ampersand comes back as a plain one, the comment counts as a child with its
    // blanks kept, and the two b elements stay separate and in order.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"AppOdbc", "x & y"}, {"#comment", " note "}, {"b", "1"}, {"b", "2"}};
    EXPECT_EQ(seen, expected);
}

TEST(XmlDocument, MissingOrMalformedFileLeavesAnEmptyDocument)
{
    Apartment com;
    testenv::TestFolder folder;
    const std::string broken = folder.WriteFile("broken.xml", "<config><appodbc>x</config>");
    // One file exists but has an unclosed element, the other was never written; both must end in
    // the same empty state.
    for (const std::string& path : {broken, folder / "missing.xml"}) {
        XmlDocument doc = XmlDocument::Create();
        EXPECT_FALSE(doc.Load(path)) << path;
        EXPECT_EQ(doc.Xml(), "") << path;
        EXPECT_FALSE(doc.DocumentElement()) << path;
    }
}

namespace {

// The root's children as name=text pairs, CR shown as \r.
std::vector<std::string> ChildTexts(const XmlDocument& doc)
{
    std::vector<std::string> seen;
    const auto root = doc.DocumentElement();
    // No root gives an empty list, so a comparison with expected children fails instead of
    // dereferencing nothing.
    if (!root)
        return seen;
    for (const auto& child : root->ChildNodes()) {
        std::string text;
        for (char c : child.Text())
            text += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
        seen.push_back(child.NodeName() + "=" + text);
    }
    return seen;
}

}  // namespace

TEST(XmlDocument, LoadKeepingCarriageReturnsKeepsThemInCharacterDataOnly)
{
    Apartment com;
    testenv::TestFolder folder;
    struct Case {
        const char* file;
        std::vector<std::string> kept;    // LoadKeepingCarriageReturns
        std::vector<std::string> parsed;  // Load, for comparison; empty: not compared
    };
    // Blank text between elements yields no child, as the first case shows. Later cases put a >
    // where it does not end a tag (in CDATA, an attribute value and an entity value) and a quoted
    // slash just before the end of a start tag. In the fourth case the CRs of the comment and the
    // processing instruction are lost as in Load, while c keeps its CR LF.
    const Case cases[] = {
        {"<?xml version=\"1.0\"?>\r\n<t>\r\n<body>one\r\ntwo</body>\r\n</t>\r\n", {"body=one\\r\\ntwo"}, {"body=one\\ntwo"}},
        {"<t><body>a\rb</body><x/><s>c\r\nd</s></t>", {"body=a\\rb", "x=", "s=c\\r\\nd"}, {"body=a\\nb", "x=", "s=c\\nd"}},
        {"<t><b><![CDATA[<a>\r\n]]>\r\n&lt;</b></t>", {"b=<a>\\r\\n\\r\\n<"}, {}},
        {"<t\r\n a=\"1\r\n>\"><!-- c\r\n --><?pi x\r\n?><b\r\n/><c a='/'>x\r\ny</c></t>",
         {"#comment= c\\n ", "pi=x\\n", "b=", "c=x\\r\\ny"},
         {"#comment= c\\n ", "pi=x\\n", "b=", "c=x\\ny"}},
        {"<!DOCTYPE t [\r\n<!ENTITY e \"v>\">\r\n]>\r\n<t><b>x\r\ny</b></t>", {"b=x\\r\\ny"}, {"b=x\\ny"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string path = folder.WriteFile("t" + std::to_string(n++) + ".xml", c.file);
        XmlDocument kept = XmlDocument::Create();
        ASSERT_TRUE(kept.LoadKeepingCarriageReturns(path)) << c.file;
        EXPECT_EQ(ChildTexts(kept), c.kept) << c.file;
        if (c.parsed.empty())
            continue;
        XmlDocument parsed = XmlDocument::Create();
        ASSERT_TRUE(parsed.Load(path)) << c.file;
        EXPECT_EQ(ChildTexts(parsed), c.parsed) << c.file;
    }

    // Missing and broken files load as Load loads them: not at all.
    const std::string broken = folder.WriteFile("broken.xml", "<t><b>x\r\n</t>");
    for (const std::string& path : {broken, folder / "missing.xml"}) {
        XmlDocument doc = XmlDocument::Create();
        EXPECT_FALSE(doc.LoadKeepingCarriageReturns(path)) << path;
        EXPECT_FALSE(doc.DocumentElement()) << path;
    }
}

// A document read from the file's bytes is the one Load reads, whatever
// the file's encoding, and a file Load refuses is refused alike.
TEST(XmlDocument, LoadFileBytesReadsWhatLoadReads)
{
    Apartment com;
    testenv::TestFolder folder;
    // UTF-16 little endian with its byte order mark: 2 bytes for the mark and 18 characters of 2
    // bytes make 38. The length is passed because the string would otherwise end at the first zero
    // byte.
    const std::string utf16 = std::string("\xFF\xFE<\0t\0>\0<\0b\0>\0\xE9\0\r\0\n\0x\0<\0/\0b\0>\0<\0/\0t\0>\0", 38);
    const std::string files[] = {
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<t><b>caf\xE9\r\nbar</b><c/></t>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><t><b>caf\xC3\xA9 &amp; &#x20AC;</b></t>",
        "\xEF\xBB\xBF<t><b>a</b><!-- c --></t>",
        "<t><b>plain</b></t>",
        utf16,
    };
    int n = 0;
    for (const std::string& file : files) {
        const std::string path = folder.WriteFile("f" + std::to_string(n++) + ".xml", file);
        XmlDocument byPath = XmlDocument::Create();
        XmlDocument byBytes = XmlDocument::Create();
        ASSERT_TRUE(byPath.Load(path)) << path;
        ASSERT_TRUE(byBytes.LoadFileBytes(path)) << path;
        // Both loads have been asserted, so this does not compare the empty lists of two failed
        // loads.
        EXPECT_EQ(ChildTexts(byBytes), ChildTexts(byPath)) << path;
        EXPECT_EQ(byBytes.Xml(), byPath.Xml()) << path;
    }
    const std::string broken = folder.WriteFile("broken.xml", "<t><b>x</t>");
    for (const std::string& path : {broken, folder / "missing.xml"}) {
        XmlDocument doc = XmlDocument::Create();
        EXPECT_FALSE(doc.LoadFileBytes(path)) << path;
        EXPECT_FALSE(doc.DocumentElement()) << path;
    }
}

TEST(XmlDocument, TextsSetOnASkeletonSaveEscapedAndLoadBackUnchanged)
{
    Apartment com;
    testenv::TestFolder folder;
    XmlDocument doc = XmlDocument::Create();
    ASSERT_TRUE(doc.LoadXml("<message><to></to><body></body><n>1</n></message>"));
    EXPECT_FALSE(XmlDocument::Create().LoadXml("<message><to></message>"));
    // Packs in what escaping has to survive: markup, quotes, a bare ampersand, CR LF, the CDATA
    // end mark and a byte above 0x7F.
    const std::string body = "<HTML>a & b <BR>\r\nline \"two\" ]]> \xe9</HTML>";
    // The children are handles on nodes of doc: text set through them shows up in doc.SaveToBytes.
    auto children = doc.DocumentElement()->ChildNodes();
    ASSERT_EQ(children.size(), 3u);
    children[0].SetText("x@example.com");
    children[1].SetText(body);
    const std::string bytes = doc.SaveToBytes();
    EXPECT_EQ(bytes.find("<HTML>"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("&lt;HTML&gt;a &amp; b"), std::string::npos) << bytes;

    XmlDocument back = XmlDocument::Create();
    ASSERT_TRUE(back.Load(folder.WriteFile("saved.xml", bytes)));
    const auto read = back.DocumentElement()->ChildNodes();
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].Text(), "x@example.com");
    EXPECT_EQ(read[1].Text(), body);  // the CR too: it is saved as a character reference
    EXPECT_EQ(read[2].Text(), "1");
}

TEST(XmlDocument, ElementsByTagNameFindsElementsAtAnyDepthInDocumentOrder)
{
    Apartment com;
    testenv::TestFolder folder;
    const std::string path = folder.WriteFile(
        "h.xml", "<hours><week><open1>08:00</open1></week><open1>09:00</open1><Open1>x</Open1><open10/></hours>");
    XmlDocument doc = XmlDocument::Create();
    ASSERT_TRUE(doc.Load(path));
    // The search goes below week too and finds its open1 first, since it stands first in the text.
    // Open1 differs in case and open10 is longer, so neither counts.
    const auto found = doc.DocumentElement()->ElementsByTagName("open1");
    ASSERT_EQ(found.size(), 2u);  // names compare exactly
    EXPECT_EQ(found[0].Text(), "08:00");
    EXPECT_EQ(found[1].Text(), "09:00");
    EXPECT_TRUE(doc.DocumentElement()->ElementsByTagName("close1").empty());
}
