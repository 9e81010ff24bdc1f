// Transfer encodings, charsets, encoded-word headers and HTML to text.
#include <windows.h>

#include <gtest/gtest.h>

#include "mail/Charset.h"
#include "mail/HtmlText.h"
#include "mail/MessageWriter.h"
#include "mail/MimeParser.h"
#include "mail/TransferEncoding.h"

using namespace platform::mail;

namespace {

// One row of a table test. Both texts are C strings, so a row cannot hold a zero byte.
struct Case {
    const char* input;
    const char* expected;
};

// Every line of an encoded text fits in 76 characters.
void ExpectShortLines(const std::string& encoded)
{
    size_t start = 0;
    while (start < encoded.size()) {
        size_t end = encoded.find("\r\n", start);
        // The last line may lack a line end and is then measured up to the end of the text. For
        // "ab\r\ncd" the lengths are 2 and 2, with start going from 0 to 4; an empty text has no
        // line to check.
        size_t length = (end == std::string::npos ? encoded.size() : end) - start;
        EXPECT_LE(length, 76u) << encoded.substr(start, 80);
        if (end == std::string::npos)
            break;
        start = end + 2;
    }
}

TEST(TransferEncoding, DecodesQuotedPrintable)
{
    // An "=" that starts no valid escape stays as it is, as in "=Z1" or the cut-off "=4", so
    // damaged mail loses no text. An "=" as the very last character counts as a soft line break
    // and disappears. Blanks between "=" and the line end go with the break, a bare line feed ends
    // a line too, and hex digits may be lower case.
    const Case cases[] = {
        {"a=3Db", "a=b"},
        {"soft=\r\nbreak", "softbreak"},
        {"soft=  \r\nbreak", "softbreak"},
        {"lf soft=\nbreak", "lf softbreak"},
        {"caf=E9 caf=e9", "caf\xE9 caf\xE9"},
        {"broken =Z1 escape", "broken =Z1 escape"},
        {"ends with =", "ends with "},
        {"=4", "=4"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeQuotedPrintable(c.input), c.expected) << c.input;
}

TEST(TransferEncoding, DecodesBase64)
{
    // The decoder is lenient, since mail arrives wrapped, cut or damaged. Without padding, the 7
    // characters of "SGVsbG8" are one group of 4 and a rest of 3, which give 3 + 2 = 5 bytes.
    const Case cases[] = {
        {"SGVsbG8=", "Hello"},
        {"SGVs\r\nbG8gV29y\r\nbGQ=", "Hello World"},
        {"SGVsbG8", "Hello"},       // padding missing
        {"S*G!V s bG8=", "Hello"},  // characters outside the alphabet skipped
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeBase64(c.input), c.expected) << c.input;
}

TEST(TransferEncoding, EncodingsRoundTripInShortLines)
{
    // Each text aims at one danger: a line with no place to break, blanks and tabs before a line
    // end, lines that begin with a dot, and bytes that must be escaped. The 100 equals signs grow
    // to 300 characters, so soft breaks are needed, and none may fall inside an escape.
    const std::string texts[] = {
        std::string(200, 'a'),
        "trailing blank \r\nand tab\t\r\nend",
        ".\r\n.dot\r\n",
        "equals = sign and 8-bit \xE9\xFC\x80 bytes",
        std::string(100, '=') + "\r\n" + std::string(90, '\xE9'),
        "",
    };
    for (const auto& t : texts) {
        std::string qp = EncodeQuotedPrintable(t);
        ExpectShortLines(qp);
        EXPECT_EQ(DecodeQuotedPrintable(qp), t) << qp;
        EXPECT_EQ(qp.find("\r\n.\r\n"), std::string::npos) << "a lone dot line would end DATA";
        // 200 bytes make 268 base64 characters, so the text passes the length check only if it is
        // broken into lines. The decoder has to skip those breaks again.
        std::string b64 = EncodeBase64(t, true);
        ExpectShortLines(b64);
        EXPECT_EQ(DecodeBase64(b64), t);
    }
    // Blanks before a line end do not survive transport; they are escaped.
    EXPECT_EQ(EncodeQuotedPrintable("x \r\ny"), "x=20\r\ny");
}

// Base of the tests whose expected bytes hold for one system code page, such as \x80 for the euro
// sign. Skipping in SetUp keeps the test body from running, so another code page gives a skipped
// test and not a false failure.
class SystemCodePage1252 : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (GetACP() != 1252)
            GTEST_SKIP() << "expected texts are written for code page 1252, this system has " << GetACP();
    }
};

TEST_F(SystemCodePage1252, ConvertsCharsets)
{
    struct CharsetCase {
        const char* bytes;
        const char* charset;
        const char* expected;
    };
    // A declared, known charset decides how the bytes are read. With no label or an unknown one
    // the bytes themselves decide: C3 A9 is well-formed UTF-8 and becomes E9, while a lone E9 is
    // not and passes unchanged. Characters the system code page lacks become "?".
    const CharsetCase cases[] = {
        {"caf\xC3\xA9", "utf-8", "caf\xE9"},  {"caf\xC3\xA9", "UTF8", "caf\xE9"},
        {"caf\xE9", "iso-8859-1", "caf\xE9"}, {"\x80 5", "windows-1252", "\x80 5"},
        {"\xA4 5", "iso-8859-15", "\x80 5"},                                           // the euro sign of Latin-9
        {"\xE2\x82\xAC", "utf-8", "\x80"},    {"\xD0\x96", "utf-8", "?"},              // not in the system code page
        {"plain", "us-ascii", "plain"},       {"caf\xC3\xA9", "us-ascii", "caf\xE9"},  // mislabelled UTF-8
        {"caf\xC3\xA9", "", "caf\xE9"},                                                // undeclared, well-formed UTF-8
        {"caf\xE9", "", "caf\xE9"},  // undeclared, not UTF-8: as it is
        {"caf\xE9", "x-unknown", "caf\xE9"},  {"caf\xC3\xA9", "x-unknown", "caf\xE9"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CharsetToSystem(c.bytes, c.charset), c.expected) << c.bytes << " as " << c.charset;
}

// Blanks between two encoded words vanish, but those next to plain text stay. A character may be
// split over two words: C3 ends the first and A9 begins the second, so the bytes must be joined
// before the charset is converted.
TEST_F(SystemCodePage1252, DecodesEncodedWordHeaders)
{
    // Whatever is not a complete, valid word stays in the result as written, and the search goes
    // on behind its start. In "=?utf-8?Q?=?utf-8?Q?b?=" the first start never becomes a word and
    // is kept as text, while the second is decoded to "b".
    const Case cases[] = {
        {"=?iso-8859-1?Q?caf=E9?=", "caf\xE9"},
        {"=?utf-8?B?Y2Fmw6k=?=", "caf\xE9"},
        {"=?UTF-8?b?Y2Fmw6k=?=", "caf\xE9"},
        {"=?utf-8?Q?hello_world?=", "hello world"},
        {"Re: =?utf-8?Q?caf=C3=A9?= ok", "Re: caf\xE9 ok"},
        {"=?utf-8?Q?a?= =?utf-8?Q?b?=", "ab"},  // blanks between words dropped
        {"=?utf-8?Q?a?=\t =?iso-8859-1?Q?b?=", "ab"},
        {"=?utf-8?Q?a?= x =?utf-8?Q?b?=", "a x b"},
        {"=?utf-8?Q?caf=C3?= =?utf-8?Q?=A9?=", "caf\xE9"},  // one character over two words
        {"=?utf-8*en?Q?lang?=", "lang"},
        {"=?utf-8?X?abc?=", "=?utf-8?X?abc?="},
        {"=?broken", "=?broken"},
        {"=?utf-8?Q?has space?=", "=?utf-8?Q?has space?="},
        {"Raw caf\xC3\xA9", "Raw caf\xE9"},  // 8-bit UTF-8 without encoding
        {"Raw caf\xE9", "Raw caf\xE9"},
        {"", ""},
        // Starts of words that never end, before and between real ones.
        {"=?=?=?utf-8?Q?a?=", "=?=?a"},
        {"=?x?Q?a =?utf-8?Q?b?=", "=?x?Q?a b"},
        {"=?utf-8?Q?a?==?utf-8?Q?b?=", "ab"},
        {"=?utf-8?Q?a b?= =?utf-8?Q?c?=", "=?utf-8?Q?a b?= c"},
        {"=?utf-8?Q?=?utf-8?Q?b?=", "=?utf-8?Q?b"},
        {"=?utf-8?Q?a?", "=?utf-8?Q?a?"},
        {"x =?utf-8", "x =?utf-8"},
        {"=?utf-8?Q?a?= =?utf-8?", "a =?utf-8?"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeHeaderText(c.input), c.expected) << c.input;
}

// A subject folded by HeaderLine: every line fits in 78 characters, and it
// reads back as it was written, whatever the length of its words.
TEST_F(SystemCodePage1252, HeaderLinesFoldLongWordsIntoEncodedWords)
{
    // Neither word has a blank to fold at, so a line within the limit is possible only by
    // splitting them into encoded words.
    const std::string x(5000, 'x'), y(100, 'y');
    // The pair of 77 and 78 letters sits on the limit: with the blank that begins a continuation
    // line, 77 letters make exactly 78 characters and fit unencoded, while 78 letters make 79 and
    // do not.
    const std::string cases[] = {
        x,
        "Printer " + x + " jammed",
        x + " " + y,                             // two long words side by side keep their blank
        "caf\xE9 " + y + " " + std::string(30, '\xE9'),  // a long word beside encoded ones
        std::string(77, 'z') + " " + std::string(78, 'z'),
        "short words only",
    };
    for (const std::string& subject : cases) {
        const std::string line = HeaderLine("Subject", subject, FieldBody::Unstructured);
        // An ASSERT, because the loop below relies on the final line end: without it find could
        // return npos and the walk would leave the text.
        ASSERT_EQ(line.compare(line.size() - 2, 2, "\r\n"), 0);
        std::string unfolded;
        for (size_t at = 0; at < line.size() - 2;) {
            const size_t end = line.find("\r\n", at);
            EXPECT_LE(end - at, 78u) << line.substr(at, 80);
            // Unfolding removes the line end alone. The blank that begins the next line belongs to
            // the value and stays.
            unfolded += line.substr(at, end - at);
            at = end + 2;
        }
        ASSERT_EQ(unfolded.rfind("Subject: ", 0), 0u) << unfolded.substr(0, 80);
        EXPECT_EQ(DecodeHeaderText(unfolded.substr(9)), subject) << subject.substr(0, 80);
        // The same value must also come back through the whole parser. The line already ends in
        // CRLF, so the CRLF added here forms the empty line between header and body.
        EXPECT_EQ(ParseMessage(line + "\r\nText").subject, subject) << subject.substr(0, 80);
    }
    // Words of addresses are never encoded: they are folded at blanks only.
    EXPECT_EQ(HeaderLine("To", "ann@example.test, " + std::string(90, 'b') + "@example.test"),
              "To: ann@example.test,\r\n " + std::string(90, 'b') + "@example.test\r\n");
}

TEST_F(SystemCodePage1252, TurnsHtmlIntoText)
{
    // Block ends and table rows become line ends between texts, never after the last one, and
    // cells are parted by a blank. Runs of white space shrink to one blank, but each &nbsp;
    // counts. Titles, styles, scripts and comments are dropped with their content; an unknown
    // entity or a lone "&" stays. The euro result is written as two literals because \x805 would
    // be read as a single escape.
    const Case cases[] = {
        {"<p>Hello</p><p>World</p>", "Hello\r\nWorld"},
        {"a<br>b<BR/>c<br />d", "a\r\nb\r\nc\r\nd"},
        {"<html><head><title>T</title><style>p { x: y }</style></head><body>Hi &amp; bye</body></html>", "Hi & bye"},
        {"<SCRIPT>alert('<p>')</SCRIPT>ok", "ok"},
        {"<!-- <p>hidden</p> -->shown", "shown"},
        {"  lots   of\r\n  space  ", "lots of space"},
        {"x&nbsp;&nbsp;y", "x  y"},
        {"caf&#233; &#x41;&lt;&gt;&quot;", "caf\xE9 A<>\""},
        {"&euro;5", "\x80"
                    "5"},
        {"a &unknown; b & c", "a &unknown; b & c"},
        {"<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table>", "a b\r\nc"},
        {"<FONT face=verdana>Line1<br>Line2</FONT>", "Line1\r\nLine2"},
        {"unclosed <b", "unclosed"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HtmlToText(c.input), c.expected) << c.input;
}

}  // namespace
