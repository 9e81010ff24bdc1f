// Reading messages: which text a message gives, and that damaged messages
// give what can be read of them.
#include <windows.h>

#include <gtest/gtest.h>

#include "mail/MimeParser.h"

using namespace platform::mail;

namespace {

// One row of the table below: a raw message and what ParseMessage must make of it. The raw text is
// a plain C string, so a row cannot hold a zero byte. The expected strings are in code page 1252,
// where \xE9 is an e with an acute accent. The name is only printed when a check fails.
struct MessageCase {
    const char* name;
    const char* raw;
    const char* from;
    const char* subject;
    const char* text;
};

// Some rules the rows fix: unfolding drops the line break but keeps the blanks, so "part one" and
// "  part two" join with two spaces. The line break before a boundary belongs to the boundary, so
// "plain text" has none at its end, while the part that is never closed keeps its own. Bare line
// feeds come out as CR LF. A literal is split after \x80 because the "5" that follows would
// otherwise be read as part of the hex escape. Broken rows must still give readable text.
const MessageCase kMessages[] = {
    {"plain, no MIME", "From: a@example.test\r\nSubject: Hi\r\n\r\nLine1\r\nLine2\r\n", "a@example.test", "Hi",
     "Line1\r\nLine2\r\n"},
    {"LF line ends", "From: a@example.test\nSubject: Hi\n\nLine1\nLine2", "a@example.test", "Hi", "Line1\r\nLine2"},
    {"folded header", "Subject: part one\r\n  part two\r\n\r\nx", "", "part one  part two", "x"},
    {"quoted-printable utf-8",
     "Subject: =?utf-8?Q?caf=C3=A9?=\r\nContent-Type: text/plain; charset=\"UTF-8\"\r\n"
     "Content-Transfer-Encoding: quoted-printable\r\n\r\ncaf=C3=A9 au lait, soft=\r\nbreak\r\n",
     "", "caf\xE9", "caf\xE9 au lait, softbreak\r\n"},
    {"base64 latin-1",
     "Content-Type: text/plain; charset=iso-8859-1\r\nContent-Transfer-Encoding: BASE64\r\n\r\nY2Fm6SBub2ly\r\n", "",
     "", "caf\xE9 noir"},
    {"multipart/alternative takes the plain part",
     "Content-Type: multipart/alternative; boundary=\"b1\"\r\n\r\npreamble\r\n--b1\r\n"
     "Content-Type: text/html\r\n\r\n<p>html text</p>\r\n--b1\r\n"
     "Content-Type: text/plain\r\n\r\nplain text\r\n--b1--\r\nepilogue\r\n",
     "", "", "plain text"},
    {"html only",
     "Content-Type: text/html; charset=windows-1252\r\n\r\n<html><body><p>Printer&nbsp;broken</p>"
     "<p>Room \x80"
     "5</p></body></html>",
     "", "",
     "Printer broken\r\nRoom \x80"
     "5"},
    {"nested multipart, attachment skipped",
     "Content-Type: multipart/mixed; boundary=outer\r\n\r\n--outer\r\n"
     "Content-Type: text/plain\r\nContent-Disposition: attachment; filename=a.txt\r\n\r\nattached\r\n--outer\r\n"
     "Content-Type: multipart/alternative; boundary=inner\r\n\r\n--inner\r\n"
     "Content-Type: text/html\r\n\r\n<b>bold</b>\r\n--inner\r\n"
     "Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: base64\r\n\r\naW5uZXIgcGxhaW4=\r\n"
     "--inner--\r\n--outer--\r\n",
     "", "", "inner plain"},
    {"html part when no plain part",
     "Content-Type: multipart/mixed; boundary=x\r\n\r\n--x\r\nContent-Type: image/png\r\n"
     "Content-Transfer-Encoding: base64\r\n\r\niVBORw0K\r\n--x\r\nContent-Type: text/html\r\n\r\n"
     "<div>one</div><div>two</div>\r\n--x--\r\n",
     "", "", "one\r\ntwo"},
    {"broken: closing boundary missing",
     "Content-Type: multipart/mixed; boundary=x\r\n\r\n--x\r\nContent-Type: text/plain\r\n\r\nunfinished\r\n", "", "",
     "unfinished\r\n"},
    {"broken: multipart without boundary", "Content-Type: multipart/mixed\r\n\r\nwhatever is here\r\n", "", "",
     "whatever is here\r\n"},
    {"broken: boundary never found", "Content-Type: multipart/mixed; boundary=zz\r\n\r\nno parts at all", "", "",
     "no parts at all"},
    // Structures that real mail programs send and that cannot be followed
    // as written: the text is still found.
    {"broken: inner part reuses the outer boundary",
     "Content-Type: multipart/mixed; boundary=\"same\"\r\n\r\n--same\r\n"
     "Content-Type: multipart/alternative; boundary=\"same\"\r\n\r\n--same\r\n"
     "Content-Type: text/plain\r\n\r\nThe scanner on floor 2 is jammed.\r\n--same\r\n"
     "Content-Type: text/html\r\n\r\n<p>The scanner on floor 2 is jammed.</p>\r\n--same--\r\n--same--\r\n",
     "", "", "The scanner on floor 2 is jammed."},
    {"broken: reused boundary, html only",
     "Content-Type: multipart/related; boundary=r\r\n\r\n--r\r\nContent-Type: multipart/alternative; boundary=r\r\n"
     "\r\n--r\r\nContent-Type: text/html\r\n\r\n<div>Screen flickers</div>\r\n--r--\r\n",
     "", "", "Screen flickers"},
    {"broken: boundary parameter absent",
     "Content-Type: multipart/alternative\r\n\r\n--guess-me\r\nContent-Type: text/html\r\n\r\n<b>bold</b>\r\n"
     "--guess-me\r\nContent-Type: text/plain\r\n\r\nNo boundary given\r\n--guess-me--\r\n",
     "", "", "No boundary given"},
    {"broken: boundary that the body does not carry",
     "Content-Type: multipart/mixed; boundary=named\r\n\r\n--used\r\nContent-Type: text/plain\r\n\r\nfound it\r\n"
     "--used--\r\n",
     "", "", "found it"},
    {"broken: part with no headers",
     "Content-Type: multipart/mixed; boundary=x\r\n\r\n--x\r\nJust the text, no headers\r\n--x--\r\n", "", "",
     "Just the text, no headers"},
    {"broken: blank plain part before the html one",
     "Content-Type: multipart/alternative; boundary=x\r\n\r\n--x\r\nContent-Type: text/plain\r\n\r\n \r\n--x\r\n"
     "Content-Type: text/html\r\n\r\n<p>in the html</p>\r\n--x--\r\n",
     "", "", "in the html"},
    {"broken: unknown encoding and charset",
     "Content-Type: text/plain; charset=x-klingon\r\nContent-Transfer-Encoding: x-weird\r\n\r\nas is", "", "", "as is"},
    {"broken: no empty line after the headers", "From: a@example.test\r\nSubject: x\r\nthis is not a header\r\nmore",
     "a@example.test", "x", "this is not a header\r\nmore"},
    {"headers only", "From: a@example.test\r\nSubject: no body", "a@example.test", "no body", ""},
    {"no From", "Subject: anonymous\r\n\r\nbody", "", "anonymous", "body"},
    {"mbox From line", "From sender@example.test Mon Jan  1 00:00:00 2024\r\nSubject: s\r\n\r\nb", "", "s", "b"},
    {"8-bit headers and body", "From: Jos\xC3\xA9 <jose@example.test>\r\nSubject: caf\xC3\xA9\r\n\r\n8-bit caf\xC3\xA9",
     "Jos\xE9 <jose@example.test>", "caf\xE9", "8-bit caf\xE9"},
    {"empty message", "", "", "", ""},
};

TEST(MimeParser, ReadsMessages)
{
    // The parser gives its texts in the code page of the system, so the accented rows would differ
    // elsewhere with nothing being wrong. The test is then reported as skipped and not as passed.
    if (GetACP() != 1252)
        GTEST_SKIP() << "expected texts are written for code page 1252";
    // The checks do not stop the test, so one run reports every row that differs.
    for (const auto& c : kMessages) {
        ParsedMessage m = ParseMessage(c.raw);
        EXPECT_EQ(m.from, c.from) << c.name;
        EXPECT_EQ(m.subject, c.subject) << c.name;
        EXPECT_EQ(m.text, c.text) << c.name;
    }
}

TEST(MimeParser, SurvivesHugeHeadersAndDeepNesting)
{
    // Two million characters in one field, far more than a header may keep.
    std::string huge = "Subject: " + std::string(2'000'000, 'x') + "\r\n";
    // Adds more than a megabyte of small fields between the long subject and the From field.
    for (int i = 0; i < 20000; ++i)
        huge += "X-Filler-" + std::to_string(i) + ": " + std::string(50, 'y') + "\r\n";
    huge += "From: big@example.test\r\n\r\nstill here";
    ParsedMessage big = ParseMessage(huge);
    EXPECT_EQ(big.subject, std::string(kMaxHeaderField, 'x'));  // cut to the bound of one header
    // From stands after all the filler, so this fails if a bound on one field, or on their number,
    // makes the parser drop the fields that follow.
    EXPECT_EQ(big.from, "big@example.test");
    EXPECT_EQ(big.text, "still here");

    // Subjects made to send a parser looking for the ends of encoded words,
    // on one line and folded: cut, and the message is read.
    const auto repeated = [](const std::string& piece, const std::string& end = "") {
        // Appends whole pieces until the text has at least a million characters, then adds the
        // end. For "=?a?q?x", with 7 characters, that is 142,858 copies and 1,000,006 characters.
        std::string s;
        while (s.size() < 1'000'000)
            s += piece;
        return s + end;
    };
    // A parser that looks through the rest of the text for "?=" at each "=?" would need a time
    // that grows with the square of the length. There is no time check here: such a parser would
    // show itself by a run that hardly ends. The last piece has 13 characters and makes 76,924
    // complete words.
    const std::string hostile[] = {
        repeated("=?a?q?x"),              // no word ever ends
        repeated("=?utf-8?q?x "),         // the same between blanks
        repeated("=?utf-8?q?x\r\n "),     // folded into short lines
        repeated("=?a?q?x", "?="),        // every word ends at the very end
        repeated("=?utf-8?q?x?="),        // a million real words
    };
    for (const std::string& subject : hostile) {
        ParsedMessage m = ParseMessage("From: ann@example.test\r\nSubject: " + subject + "\r\n\r\nBody\r\n");
        // An upper bound and not an exact length, because decoding makes a subject of complete
        // words shorter than its raw text.
        EXPECT_LE(m.subject.size(), kMaxHeaderField);
        // Cutting must leave something: an empty subject would mean the field was thrown away as a
        // whole.
        EXPECT_FALSE(m.subject.empty());
        EXPECT_EQ(m.from, "ann@example.test");
        // Also guards the folded subject, which ends in a line holding one blank just before the
        // empty line. That line continues the header; taken for the end of the headers, it would
        // put an extra line break before "Body".
        EXPECT_EQ(m.text, "Body\r\n");
    }

    // A thousand multiparts inside one another: read without exhausting the
    // stack; nothing below the nesting limit is taken.
    std::string deep;
    // Each round opens a multipart with a boundary of its own, b0 to b999, and starts its first
    // part, which is the next multipart. None is ever closed, so each level runs to the end of the
    // message.
    for (int i = 0; i < 1000; ++i)
        deep += "Content-Type: multipart/mixed; boundary=b" + std::to_string(i) + "\r\n\r\n--b" + std::to_string(i) +
                "\r\n";
    // The only real text lies below all thousand levels.
    deep += "Content-Type: text/plain\r\n\r\nbottom\r\n";
    ParsedMessage nested = ParseMessage(deep);
    // Empty means two things: "bottom" was not reached, and the unread levels were not handed over
    // as raw text either, unlike the broken multiparts in the table, whose body is given as it
    // stands.
    EXPECT_EQ(nested.text, "");
}

TEST(MimeParser, KeepsHeaderFieldsInOrder)
{
    // The same field comes twice with different spelling, and the message ends right after the
    // empty line, without a body.
    ParsedMessage m = ParseMessage("To: a@x.test\r\nCc: b@x.test\r\nX-Thing: 1\r\nx-thing: 2\r\n\r\n");
    // Repeated fields are neither merged nor dropped, and the list keeps the order of the message.
    ASSERT_EQ(m.headers.size(), 4u);
    // The name stays as it was written; only the lookup below ignores upper and lower case.
    EXPECT_EQ(m.headers[2].name, "X-Thing");
    // The lookup matches both fields and gives the first, "1" and not "2".
    EXPECT_EQ(m.Header("X-THING"), "1");
    EXPECT_EQ(m.to, "a@x.test");
    EXPECT_EQ(m.cc, "b@x.test");
}

}  // namespace
