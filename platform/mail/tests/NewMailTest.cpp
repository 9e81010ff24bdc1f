// "CDONTS.newMail": the message files it writes into the pickup folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "mail/tests/MailTestSupport.h"
#include "mail/HtmlText.h"
#include "mail/MailError.h"
#include "mail/MimeParser.h"
#include "mail/NewMail.h"
#include "testenv/TestFolder.h"

using namespace platform::mail;
using testenv::TestFolder;

namespace {

// Each test sends through a NewMail that writes into the folder pickup, then reads the file back
// with ParseMessage. The checks therefore cover the writer and the parser together; raw keeps the
// bytes for checks that the parser would hide.
class NewMailTest : public ::testing::Test {
protected:
    NewMail Make()
    {
        MailSettings s;
        s.pickupFolder = pickup.Path();
        return NewMail(s);
    }
    // The one file in the pickup folder, parsed.
    ParsedMessage OnlyMessage()
    {
        auto files = mailtest::FilesIn(pickup.Path());
        // EXPECT and not ASSERT, because an ASSERT can only stand in a function that returns
        // nothing. That is why the empty folder is handled separately below, before files[0] is
        // read.
        EXPECT_EQ(files.size(), 1u);
        if (files.empty())
            return {};
        // Kept in the fixture, so a test may look at raw only after it has called OnlyMessage.
        raw = testenv::ReadFile(pickup / files[0]);
        return ParseMessage(raw);
    }

    TestFolder pickup;
    std::string raw;
};

TEST_F(NewMailTest, WritesHtmlMimeMessageAsTheAgentSetsIt)
{
    NewMail mail = Make();
    // Zero in both asks for an HTML body in a MIME message, as the Content-Type and MIME-Version
    // checks below show.
    mail.BodyFormat = 0;
    mail.MailFormat = 0;
    mail.Subject = "Request 42 caf\xE9";
    // Offers two things that can go wrong on the way: a dot right after a line break, and a run of
    // 120 characters that an encoding with short lines has to split and the reader has to join
    // again.
    mail.Body = "<FONT face=verdana>Dear user,<br>your request<br>." + std::string(120, 'x') + "</FONT>";
    mail.To = "first@example.test; Second <second@example.test>";
    mail.Importance = 2;
    mail.Send("helpdesk@example.test");

    ParsedMessage m = OnlyMessage();
    EXPECT_EQ(m.from, "helpdesk@example.test");
    // The semicolon of the input is not allowed between addresses in a mail header, so it has
    // become a comma.
    EXPECT_EQ(m.to, "first@example.test, Second <second@example.test>");
    EXPECT_EQ(m.subject, "Request 42 caf\xE9");
    EXPECT_EQ(m.Header("Importance"), "high");
    EXPECT_EQ(m.Header("MIME-Version"), "1.0");
    EXPECT_EQ(m.Header("Content-Type"), "text/html; charset=\"utf-8\"");
    EXPECT_FALSE(m.Header("Date").empty());
    EXPECT_FALSE(m.Header("Message-ID").empty());
    // Compares with the text made from the original body, so any character lost or added by the
    // encoding shows up.
    EXPECT_EQ(m.text, HtmlToText(mail.Body));
    // RFC 5322: CR LF line ends, no line longer than 998 characters; the
    // non-ASCII subject travels as an encoded word.
    EXPECT_NE(raw.find("\r\n\r\n"), std::string::npos);
    for (size_t i = 0; i < raw.size(); ++i) {
        // The test of i comes first so that a line feed at the very start does not read before the
        // string.
        if (raw[i] == '\n') {
            ASSERT_TRUE(i > 0 && raw[i - 1] == '\r') << "bare LF at " << i;
        }
        // Without the cast, a char is signed here and a byte such as \xE9 would be negative, so it
        // would pass as less than 0x80.
        ASSERT_LT(static_cast<unsigned char>(raw[i]), 0x80) << "8-bit byte in a MIME message";
    }
}

TEST_F(NewMailTest, ImportanceBecomesTheHeader)
{
    const struct {
        long importance;
        const char* header;
    } cases[] = {{0, "low"}, {1, "normal"}, {2, "high"}};
    for (const auto& c : cases) {
        // OnlyMessage expects exactly one file, so the message of the round before has to go
        // first.
        mailtest::DeleteFilesIn(pickup.Path());
        NewMail mail = Make();
        mail.To = "a@example.test";
        mail.Importance = c.importance;
        mail.Send("");
        ParsedMessage m = OnlyMessage();
        EXPECT_EQ(m.Header("Importance"), c.header) << c.importance;
        EXPECT_EQ(m.from, "") << "no From field without a sender";
    }
}

TEST_F(NewMailTest, TextAndPlainFormats)
{
    NewMail text = Make();
    text.BodyFormat = 1;
    text.MailFormat = 0;
    text.To = "a@example.test";
    // The bare line feed becomes CR LF, but no line end is added after the last line.
    text.Body = "line 1\nline 2";
    text.Send("h@example.test");
    ParsedMessage m = OnlyMessage();
    EXPECT_EQ(m.Header("Content-Type"), "text/plain; charset=\"utf-8\"");
    EXPECT_EQ(m.text, "line 1\r\nline 2");

    mailtest::DeleteFilesIn(pickup.Path());
    NewMail plain = Make();
    // Mail format 1 writes the message without the MIME fields, which the empty MIME-Version below
    // confirms.
    plain.MailFormat = 1;
    plain.To = "a@example.test";
    plain.Body = "no MIME here";
    plain.Send("h@example.test");
    m = OnlyMessage();
    EXPECT_EQ(m.Header("MIME-Version"), "");
    EXPECT_EQ(m.text, "no MIME here");
}

TEST_F(NewMailTest, EveryMessageGetsAFileOfItsOwn)
{
    // Sends three messages right after one another, so names built from the time alone could
    // collide and one file would replace another.
    for (int i = 0; i < 3; ++i) {
        NewMail mail = Make();
        mail.To = "a@example.test";
        mail.Subject = "message " + std::to_string(i);
        mail.Send("h@example.test");
    }
    auto files = mailtest::FilesIn(pickup.Path());
    ASSERT_EQ(files.size(), 3u);
    std::vector<std::string> subjects;
    for (const auto& f : files)
        subjects.push_back(ParseMessage(testenv::ReadFile(pickup / f)).subject);
    // File names need not sort in the order of sending, so the subjects are compared as a sorted
    // list.
    std::sort(subjects.begin(), subjects.end());
    EXPECT_EQ(subjects, (std::vector<std::string>{"message 0", "message 1", "message 2"}));
}

TEST_F(NewMailTest, NoFieldCanBeAddedThroughAValue)
{
    NewMail mail = Make();
    mail.To = "a@example.test\r\nBcc: victim@example.test";
    mail.Subject = "Hello\r\nBcc: other@example.test";
    // The sender comes in as an argument and not as a property, so it is tried as well.
    mail.Send("h@example.test\r\nX-Injected: 1");
    ParsedMessage m = OnlyMessage();
    EXPECT_EQ(m.Header("Bcc"), "");
    EXPECT_EQ(m.Header("X-Injected"), "");
    // CR and LF each turn into a blank, which gives the two spaces after "Hello". The text stays,
    // but inside the Subject field.
    EXPECT_EQ(m.subject, "Hello  Bcc: other@example.test");
}

TEST_F(NewMailTest, FailuresAreErrorsAndLeaveNoFile)
{
    struct Case {
        const char* what;
        std::function<void(NewMail&)> change;
        long code;
    };
    // Each case spoils one property of a mail that could otherwise be sent. The recipient " ; "
    // holds just a separator and blanks, which adds up to no recipient.
    const Case cases[] = {
        {"no recipient", [](NewMail& m) { m.To = " ; "; }, kErrNoRecipients},
        {"importance 3", [](NewMail& m) { m.Importance = 3; }, static_cast<long>(E_INVALIDARG)},
        {"body format 2", [](NewMail& m) { m.BodyFormat = 2; }, static_cast<long>(E_INVALIDARG)},
    };
    for (const auto& c : cases) {
        NewMail mail = Make();
        mail.To = "a@example.test";
        // Stands outside the try block: setting a bad value raises nothing, and the values are
        // checked when the mail is sent.
        c.change(mail);
        try {
            mail.Send("h@example.test");
            ADD_FAILURE() << c.what << ": no error";
        } catch (const MailError& e) {
            EXPECT_EQ(e.Code(), c.code) << c.what << ": " << e.what();
        }
    }
    EXPECT_TRUE(mailtest::FilesIn(pickup.Path()).empty());

    MailSettings missing;
    // The folder is not created on demand: sending fails with the Windows error for a missing
    // path, 3, wrapped as the HRESULT 0x80070003.
    missing.pickupFolder = pickup / "no-such-folder";
    NewMail mail(missing);
    mail.To = "a@example.test";
    try {
        mail.Send("h@example.test");
        ADD_FAILURE() << "missing pickup folder: no error";
    } catch (const MailError& e) {
        EXPECT_EQ(e.Code(), static_cast<long>(HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND))) << e.what();
    }
}

}  // namespace
