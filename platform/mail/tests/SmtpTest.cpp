// "CDO.Message" and the SMTP client against the test SMTP server, and a
// scripted peer for the dialogue's odd turns.
#include <winsock2.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "mail/tests/MailTestSupport.h"
#include "mail/CdoMessage.h"
#include "mail/MailError.h"
#include "mail/MimeParser.h"
#include "mail/SmtpClient.h"
#include "testenv/TestFolder.h"

using namespace platform::mail;

namespace {

// Sends through CdoMessage to the test SMTP server and reads what the server stored in its folder.
// That folder is shared by all tests using the server, so SetUp empties it and each test may count
// on finding its own messages only.
class SmtpServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        port = mailtest::ServerPort("SERVORA_SMTP_PORT");
        arrived = mailtest::ServerFolder("SERVORA_SMTP_MAILDIR") + "\\new";
        mailtest::DeleteFilesIn(arrived);
    }
    CdoMessage Make()
    {
        MailSettings s;
        s.smtpServer = "127.0.0.1";
        s.smtpPort = port;
        return CdoMessage(s);
    }
    // Reads the folder as it is at the moment of the call, so it has to be called after Send has
    // returned.
    std::vector<ParsedMessage> Arrived()
    {
        std::vector<ParsedMessage> messages;
        for (const auto& f : mailtest::FilesIn(arrived))
            messages.push_back(ParseMessage(testenv::ReadFile(arrived + "\\" + f)));
        return messages;
    }

    unsigned port = 0;
    std::string arrived;
};

TEST_F(SmtpServerTest, DeliversToEveryRecipientWithDotsIntact)
{
    CdoMessage m = Make();
    m.From = "Help Desk <helpdesk@example.test>";
    // Mixes both separators, semicolon and comma, and addresses with and without a display name.
    m.To = "first@example.test; Second <second@example.test>,third@example.test";
    m.Subject = "Request 7";
    // In SMTP a line with a single dot ends the message, so a dot is put before each line that
    // starts with one and the server takes it off again. On the wire "." becomes ".." and "..two
    // dots" becomes "...two dots". Without this the text would end after its second line.
    m.TextBody = "first line\r\n.starts with a dot\r\n.\r\n..two dots\r\nlast";
    m.Send();

    auto messages = Arrived();
    ASSERT_EQ(messages.size(), 1u);
    const ParsedMessage& got = messages[0];
    EXPECT_EQ(got.Header("X-MailFrom"), "helpdesk@example.test");
    // The envelope holds the bare addresses in the order given; the display names stay in the
    // header fields.
    EXPECT_EQ(got.Header("X-RcptTo"), "first@example.test, second@example.test, third@example.test");
    EXPECT_EQ(got.from, "Help Desk <helpdesk@example.test>");
    EXPECT_EQ(got.subject, "Request 7");
    EXPECT_EQ(got.text, m.TextBody + "\r\n") << "a message ends with a line end";
}

TEST_F(SmtpServerTest, HtmlBodyTravelsWithItsText)
{
    CdoMessage m = Make();
    m.From = "helpdesk@example.test";
    m.To = "user@example.test";
    m.HTMLBody = "<FONT face=verdana>Line one<br>Line two</FONT>";
    m.Send();
    auto messages = Arrived();
    ASSERT_EQ(messages.size(), 1u);
    // 21 is the length of "multipart/alternative"; the boundary parameter after it differs and is
    // not compared.
    EXPECT_EQ(messages[0].Header("Content-Type").compare(0, 21, "multipart/alternative"), 0);
    // The parser prefers the plain part, so this is the text derived from the HTML, with the br
    // turned into a line break.
    EXPECT_EQ(messages[0].text, "Line one\r\nLine two");
}

TEST_F(SmtpServerTest, EmptyReturnAddressIsTheNullPath)
{
    CdoMessage m = Make();
    m.To = "user@example.test";
    m.Subject = "no sender";
    m.TextBody = "x";
    m.Send();
    auto messages = Arrived();
    ASSERT_EQ(messages.size(), 1u);
    // The null path is what SMTP uses for a message without a return address; no sender is made up
    // for it.
    EXPECT_EQ(messages[0].Header("X-MailFrom"), "<>");
    EXPECT_EQ(messages[0].from, "");
}

TEST_F(SmtpServerTest, RefusedRecipientFailsTheMessage)
{
    CdoMessage m = Make();
    m.From = "helpdesk@example.test";
    // The first recipient is accepted and the second refused, which is the case where a message
    // could go out to half of its readers.
    m.To = "fine@example.test; refuse-me@example.test";
    m.TextBody = "x";
    try {
        m.Send();
        FAIL() << "no error";
    } catch (const MailError& e) {
        EXPECT_EQ(e.Code(), kErrRecipientRejected);
        // The error names the refused address and carries the server's reply code, so that a
        // caller can tell which of the recipients was at fault.
        EXPECT_NE(std::string(e.what()).find("refuse-me@example.test"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("550"), std::string::npos) << e.what();
    }
    // One refused recipient stops the whole message, so the accepted one gets nothing either.
    EXPECT_TRUE(Arrived().empty());
}

long SendCode(const std::function<void()>& send)
{
    try {
        send();
    } catch (const MailError& e) {
        return e.Code();
    }
    return 0;
}

TEST(SmtpClient, FailuresCarryTheirCodes)
{
    MailSettings closed;
    closed.smtpServer = "127.0.0.1";
    closed.smtpPort = mailtest::ClosedPort();
    CdoMessage m(closed);
    m.To = "a@example.test";
    // Winsock errors arrive wrapped as an HRESULT: 10061 becomes 0x8007274D.
    EXPECT_EQ(SendCode([&] { m.Send(); }), static_cast<long>(HRESULT_FROM_WIN32(WSAECONNREFUSED)));

    // Sends the same object again: a failed attempt leaves it usable, and it fails the same way.
    EXPECT_TRUE(IsServerFailure(SendCode([&] { m.Send(); })));

    // A server that takes the connection and never answers: the greeting
    // is waited for as long as the settings say.
    mailtest::SilentServer silent;
    MailSettings quick = closed;
    quick.smtpPort = silent.Port();
    // Keeps the test short, since it has to sit through the whole wait.
    quick.smtpTimeout = 1;
    CdoMessage waiting(quick);
    waiting.To = "a@example.test";
    EXPECT_EQ(SendCode([&] { waiting.Send(); }), static_cast<long>(HRESULT_FROM_WIN32(WSAETIMEDOUT)));
    // A timeout is not followed by a second connection.
    EXPECT_EQ(silent.Accepted(), 1);

    // Sorts the codes into failures of the server or the way to it, and failures of the message
    // itself, such as a refused recipient. A new error code needs a decision on which side it
    // belongs.
    const struct {
        long code;
        bool server;
    } kinds[] = {
        {static_cast<long>(HRESULT_FROM_WIN32(WSAETIMEDOUT)), true},
        {static_cast<long>(HRESULT_FROM_WIN32(WSAHOST_NOT_FOUND)), true},
        {kErrConnectionClosed, true},
        {kErrServerRefused, true},
        {kErrRecipientRejected, false},
        {kErrMessageRejected, false},
        {static_cast<long>(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)), false},
    };
    for (const auto& k : kinds)
        EXPECT_EQ(IsServerFailure(k.code), k.server) << std::hex << k.code;

    // Has no settings and no recipient, and the missing recipient is what gets reported.
    CdoMessage nobody;
    EXPECT_EQ(SendCode([&] { nobody.Send(); }), kErrNoRecipients);
    CdoMessage crafted;
    // This address would close its own angle bracket and start a second RCPT command. It has to be
    // refused as an address before it becomes part of a command line.
    crafted.To = "a@example.test>\r\nRCPT TO:<b@example.test";
    EXPECT_EQ(SendCode([&] { crafted.Send(); }), kErrBadAddress);
}

TEST(SmtpClient, FollowsTheDialogueOfTheServer)
{
    // One recipient, so each script needs exactly one reply to RCPT.
    const SmtpEnvelope envelope{"from@example.test", {"to@example.test"}};
    // Ends with a line end and has no line starting with a dot, so it travels unchanged and can be
    // compared directly with what the peer received.
    const std::string text = "Subject: s\r\n\r\nbody\r\n";
    struct Case {
        const char* what;
        std::string greeting;
        std::vector<std::string> replies;
        long code;
        const char* mustHaveSent;
    };
    // A full script answers EHLO, MAIL, RCPT, DATA, the message text and QUIT in that order; the
    // first case has one reply more, for HELO. After a refusal the next reply is the 221 for QUIT.
    // In the second case the empty reply closes the connection at QUIT, and the result is still 0,
    // because the server had already taken the message with its 250.
    const Case cases[] = {
        {"HELO after a refused EHLO",
         "220 old server",
         {"502 EHLO not understood", "250 hello", "250 ok", "250 ok", "354 go", "250 queued", "221 bye"},
         0,
         "HELO "},
        {"QUIT failure after the message is taken",
         "220 ok",
         {"250 hello", "250 ok", "250 ok", "354 go", "250 queued", ""},
         0,
         "QUIT"},
        {"greeting refused", "554 no service", {"221 bye"}, kErrServerRefused, nullptr},
        {"EHLO and HELO refused", "220 ok", {"500 no", "500 no", "221 bye"}, kErrServerRefused, "HELO "},
        {"sender refused", "220 ok", {"250 hello", "553 not you", "221 bye"}, kErrSenderRejected, nullptr},
        {"message refused",
         "220 ok",
         {"250 hello", "250 ok", "250 ok", "354 go", "554 spam", "221 bye"},
         kErrMessageRejected,
         nullptr},
        {"DATA refused",
         "220 ok",
         {"250 hello", "250 ok", "250 ok", "451 later", "221 bye"},
         kErrMessageRejected,
         nullptr},
        {"connection closed midway", "220 ok", {"250 hello", ""}, kErrConnectionClosed, nullptr},
        {"not SMTP at all", "HTTP/1.0 400 Bad", {}, kErrProtocol, nullptr},
    };
    for (const auto& c : cases) {
        // Each case gets a new peer, because a script is used up by one connection.
        mailtest::ScriptedServer server(c.greeting, c.replies);
        EXPECT_EQ(SendCode([&] { SendSmtp("127.0.0.1", server.Port(), envelope, text); }), c.code) << c.what;
        auto received = server.Received();
        if (c.mustHaveSent) {
            bool sent = false;
            // Only the start of a line is compared, since the host name after HELO depends on the
            // machine.
            for (const auto& line : received)
                sent = sent || line.compare(0, strlen(c.mustHaveSent), c.mustHaveSent) == 0;
            EXPECT_TRUE(sent) << c.what;
        }
        if (c.code == 0) {
            // The peer records the message text as one entry, so this finds it whole and not line
            // by line.
            EXPECT_NE(std::find(received.begin(), received.end(), text), received.end()) << c.what;
        }
    }
}

TEST(SmtpClient, DotStuffsLinesThatBeginWithADot)
{
    // Besides the dots, the rows fix the line ends: "a\n.\nb" gets CR LF throughout and one more
    // at its end, a text that already ends in CR LF gets none, and an empty text stays empty. A
    // dot inside a line is left alone.
    const struct {
        const char* text;
        const char* stuffed;
    } cases[] = {
        {".", "..\r\n"},
        {"a\r\n.b\r\n", "a\r\n..b\r\n"},
        {"a\n.\nb", "a\r\n..\r\nb\r\n"},
        {"no dot. here", "no dot. here\r\n"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DotStuff(c.text), c.stuffed) << c.text;
}

}  // namespace
