// The inbound reader over the three mailbox kinds, with a recording handler
// in place of processing: which messages are offered, with which values,
// which are deleted, and what a failure leaves.
#include "agent/tests/AgentFixture.h"
#include "agent/tests/InboundFixture.h"
#include "mail/tests/MailTestSupport.h"

#include "ado/Error.h"
#include "agent/Files.h"
#include "agent/MessageJournal.h"
#include "agent/ReadIncomingEmail.h"
#include "mail/CdontsSession.h"
#include "mail/DropDirectory.h"
#include "mail/MailError.h"
#include "mail/MapiSession.h"

#include <windows.h>

#include <algorithm>
#include <map>
#include <optional>

using agenttest::AgentTest;
using platform::mail::MailError;

namespace {

// A mailbox of a mail server: messages with senders of either type, an
// address book, and what the session did to it.
struct FakeMailbox {
    // The type is "SMTP" or "EX" in these tests. An "EX" sender's address is a directory path, so
    // its mail address has to come from the address book, looked up by id.
    struct Message {
        std::string type, id, address, subject, text;
    };
    // Message numbers are 1-based: message 1 is messages[0].
    std::vector<Message> messages;
    // Keyed by the sender's id. An id without an entry makes GetAddressEntry throw, while an entry
    // may exist and still hold no mail address.
    std::map<std::string, std::vector<platform::mail::MapiField>> addressBook;
    // The message number, counted from 1, so the default 0 matches no message.
    long unreadable = 0;     // this message cannot be read
    bool countFails = false;  // the server is gone when the inbox is opened
    // The numbers in the order of the delete calls. The messages themselves stay in the vector, so
    // neither the count nor the numbering changes during a pass.
    std::vector<long> deleted;
    std::vector<long> read;
    bool closed = false;
    // Server and mailbox of the last logon, joined by "|".
    std::string loggedOn;
};

// One service stands for one logged-on session. It holds only a reference to the mailbox, so what
// it records can still be checked after the session has been destroyed.
class FakeMapiService : public platform::mail::MapiMailService {
public:
    explicit FakeMapiService(FakeMailbox& box) : box_(box) {}
    long InboxCount() override
    {
        // Throws after the logon has succeeded, so there is already a session that has to be
        // closed.
        if (box_.countFails)
            throw MailError(platform::mail::CodeFromWin32(WSAECONNREFUSED), "Cannot connect to the mail server");
        return long(box_.messages.size());
    }
    platform::mail::MapiInboxMessage ReadInboxMessage(long index) override
    {
        // Recorded before the failure below, so the list shows attempts: an unreadable message 2
        // still appears in {3, 2, 1}.
        box_.read.push_back(index);
        if (index == box_.unreadable)
            throw MailError(platform::mail::kErrMessageUnreadable, "The message cannot be read");
        // Turns the 1-based number into an index. A number of 0 or one past the count makes at()
        // throw std::out_of_range instead of reading outside the vector.
        const auto& m = box_.messages.at(size_t(index - 1));
        platform::mail::MapiInboxMessage out;
        out.sender.Type = m.type;
        out.sender.ID = m.id;
        out.sender.Address = m.address;
        out.subject = m.subject;
        out.text = m.text;
        return out;
    }
    void DeleteInboxMessage(long index) override { box_.deleted.push_back(index); }
    platform::mail::MapiAddressEntry GetAddressEntry(const std::string& id) override
    {
        // The lookup is by exact id. An unknown id is an error, not an empty entry.
        auto found = box_.addressBook.find(id);
        if (found == box_.addressBook.end())
            throw MailError(platform::mail::kErrNotFound, "No address entry " + id);
        platform::mail::MapiAddressEntry entry;
        entry.ID = id;
        entry.Type = "EX";
        entry.Fields = found->second;
        return entry;
    }
    void Submit(const platform::mail::MapiOutgoingMessage&) override {}
    void Close() override { box_.closed = true; }

private:
    FakeMailbox& box_;
};

// The mail objects of a test: the real drop folder objects over the test's
// folders, a mailbox session over the fake mailbox.
class TestMailObjects : public platform::mail::MailObjectFactory {
public:
    std::unique_ptr<platform::mail::MailObject> Create(const std::string& progId) override
    {
        // Recorded before the id is looked at, so a test that finds this list empty knows that no
        // object was even asked for.
        created.push_back(progId);
        // The session gets a function that makes the service, not the service itself: the mailbox
        // counts as logged on once that function is called. It captures this, so the factory has
        // to outlive the session.
        if (progId == "MAPI.Session")
            return std::make_unique<platform::mail::MapiSession>([this](const std::string& server,
                                                                         const std::string& mailbox) {
                mailbox_.loggedOn = server + "|" + mailbox;
                return std::make_unique<FakeMapiService>(mailbox_);
            });
        if (progId == "cdonts.session")
            return std::make_unique<platform::mail::CdontsSession>(settings);
        if (progId == "cdo.dropdirectory")
            return std::make_unique<platform::mail::DropDirectory>(settings);
        throw MailError(static_cast<long>(CO_E_CLASSSTRING), "no object " + progId);
    }

    // Handed to the drop folder objects when they are created, so a test has to set it before the
    // pass starts.
    platform::mail::MailSettings settings;
    std::vector<std::string> created;
    FakeMailbox& Mailbox() { return mailbox_; }

private:
    FakeMailbox mailbox_;
};

// One call of the handler as it was seen. The defaulted comparison lets a test compare whole
// vectors and so check order, values and count at once.
struct Offered {
    std::string sender, subject, body;
    bool operator==(const Offered&) const = default;
};

// Lets a failed comparison print the three values in readable form.
std::ostream& operator<<(std::ostream& out, const Offered& o)
{
    return out << "{" << o.sender << " | " << o.subject << " | " << o.body << "}";
}

// The body repeats the subject as it was sent, prefix included, so a test can tell that stripping
// touches the subject alone: "Re: one" is offered as "one" with the body "Text of Re: one". There
// is no Message-ID header, so such a message has to be identified by other headers.
std::string Eml(const std::string& from, const std::string& subject, const std::string& to = "helpdesk@example.test")
{
    return "From: " + from + "\r\nTo: " + to + "\r\nSubject: " + subject + "\r\n\r\nText of " + subject + "\r\n";
}

class ReadIncomingEmailTest : public AgentTest {
protected:
    // The same folder serves as the mail service's own drop folder and as the configured one.
    // Tests that must tell the two apart change one of the settings.
    ReadIncomingEmailTest()
    {
        drop = folder.MakeFolder("drop");
        objects.settings.dropFolder = drop;
        mailAgent.HelpdeskSettings.inemailcdodropdir = drop;
    }

    // Drop folder files that arrive one after another, in the order given.
    void Arrive(const std::vector<std::pair<std::string, std::string>>& files)
    {
        // Written one by one in the order of the list, since the order of arrival, not the name,
        // decides the order of the walk.
        for (const auto& [name, text] : files)
            agenttest::WriteArriving(folder, "drop\\" + name, text);
    }

    // A handler that records what it is offered and consumes the messages
    // whose subject is in consume.
    agent::IncomingEmailHandler Consuming(std::vector<std::string> consume)
    {
        // The subjects in consume must be in the form the handler receives, with the prefix
        // stripped and blanks trimmed: "one", not "Re: one". The list is captured by value, so the
        // handler does not depend on the caller's temporary.
        return [this, consume](const std::string& sender, const std::string& subject, const std::string& body,
                               agent::MessageWrites*, std::vector<std::string>&) {
            // Recorded before the decision, so messages that are refused and stay in the mailbox
            // show up too.
            offered.push_back({sender, subject, body});
            // True tells the reader that the message is dealt with and may be deleted; false
            // leaves it where it is.
            return std::find(consume.begin(), consume.end(), subject) != consume.end();
        };
    }

    agent::InboundPassReport Read(const agent::IncomingEmailHandler& handler)
    {
        // No journal and no database check are passed, so these tests show the reader's behaviour
        // without them.
        return agent::ReadIncomingEmail(mailAgent.HelpdeskSettings, objects, handler);
    }

    std::string drop;
    TestMailObjects objects;
    std::vector<Offered> offered;
};

}  // namespace

TEST(InboundText, StripReplyPrefixDropsOneReplyThenOneForwardPrefix)
{
    struct Case {
        const char* subject;
        const char* stripped;
    };
    // Each prefix is tested once, at the very start, the reply first. "Re:Fw:42" becomes "Fw:42"
    // and then "42". "Fw:Re: x" fails the reply test, loses "Fw:" and keeps "Re: x", because the
    // reply test is not repeated. Letter case does not matter, but the colon must follow directly.
    const Case cases[] = {
        {"RE: FW: Printer broken", " FW: Printer broken"},  // the blank stops the forward test
        {"Fw:Re: x", "Re: x"},                              // the reply test comes first
        {"Re:Fw:42", "42"},
        {"rE:fW:", ""},
        {"RE:RE: twice", "RE: twice"},
        {"FW: only forwarded", " only forwarded"},
        {"Re", "Re"},
        {"Reply: no colon after re", "Reply: no colon after re"},
        {" Re: blank first", " Re: blank first"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(agent::StripReplyPrefix(c.subject), c.stripped) << c.subject;
    // Trimming comes after stripping, so the blank that stopped the forward test is gone but "FW:"
    // stays. This is why the reader offers "RE: FW: two" as "FW: two".
    EXPECT_EQ(agent::TrimBlanks(agent::StripReplyPrefix("RE: FW: Printer broken")), "FW: Printer broken");
}

TEST(InboundText, ExtractAngleAddressGivesTheBareAddress)
{
    struct Case {
        const char* from;
        const char* address;
    };
    // The display name may hold commas, quotes or even a ">", so the address has to be taken from
    // the "<" onwards and not from the first bracket of either kind. Empty brackets give an empty
    // address, not the display name.
    const Case cases[] = {
        {"Ann Smith <ann@example.test>", "ann@example.test"},
        {"\"Smith, Ann\" <ann@example.test>", "ann@example.test"},
        {"<ann@example.test>", "ann@example.test"},
        {"ann@example.test", "ann@example.test"},       // no angle brackets: the bare address
        {"  ann@example.test  ", "ann@example.test"},   // trimmed
        {"ann@example.test (Ann Smith)", "ann@example.test"},  // a comment is no part of the address
        {"Ann <ann@example.test", "ann@example.test"},  // the closing bracket is missing
        {"x> y <ann@example.test>", "ann@example.test"},  // a ">" before the "<" does not count
        {"", ""},
        {"Ann <>", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(agent::ExtractAngleAddress(c.from), c.address) << c.from;
}

TEST_F(ReadIncomingEmailTest, DropFolderConsumingOneAndTwoOfThreeLeavesExactlyTheThird)
{
    // Names sort against the arrival order, which is the order of the folder.
    Arrive({{"c.eml", Eml("Ann <ann@example.test>", "Re: one")},
            {"b.eml", Eml("bob@example.test", "RE: FW: two")},
            {"a.eml", Eml("Carl <carl@example.test>", "three")}});
    mailAgent.HelpdeskSettings.inemailmethod = "cdo";
    // Starts as "false" so that the check for "true" below proves that the pass itself sets it.
    mailAgent.HelpdeskSettings.inemailimportcomments = "false";

    const agent::InboundPassReport report = Read(Consuming({"one", "FW: two"}));

    // Subjects arrive stripped and trimmed, senders as bare addresses, bodies unchanged. The two
    // deletions during the walk must not make it skip or repeat a message.
    const std::vector<Offered> expected = {{"ann@example.test", "one", "Text of Re: one\r\n"},
                                           {"bob@example.test", "FW: two", "Text of RE: FW: two\r\n"},
                                           {"carl@example.test", "three", "Text of three\r\n"}};
    EXPECT_EQ(offered, expected);
    // The third message was offered but refused, so its file is the one that remains.
    EXPECT_EQ(mailtest::FilesIn(drop), std::vector<std::string>{"a.eml"});
    EXPECT_EQ(report.offered, 3);
    EXPECT_EQ(report.consumed, 2);
    EXPECT_TRUE(report.completed);
    EXPECT_EQ(mailAgent.HelpdeskSettings.inemailimportcomments, "true");
    EXPECT_EQ(objects.created, std::vector<std::string>{"cdo.dropdirectory"});
}

TEST_F(ReadIncomingEmailTest, OnlyTheExactMethodNamesReadAMailbox)
{
    Arrive({{"m.eml", Eml("ann@example.test", "hello")}});
    // The known names are matched with case and blanks significant: "Cdo" and "cdo " are as
    // unknown as "imap". Null and the empty text are no method either.
    const agent::NullableText methods[] = {"Cdo", "CDONTS", "Exchange", "cdo ", "", std::nullopt, "imap"};
    for (const auto& method : methods) {
        mailAgent.HelpdeskSettings.inemailmethod = method;
        // Reset for each method, so the check below cannot pass on a value left by the round
        // before.
        mailAgent.HelpdeskSettings.inemailimportcomments = std::nullopt;
        const agent::InboundPassReport report = Read(Consuming({"hello"}));
        // An empty method in the report means that no mailbox was read.
        EXPECT_EQ(report.method, "") << method.value_or("Null");
        EXPECT_EQ(mailAgent.HelpdeskSettings.inemailimportcomments, "true");
    }
    // Checked after the loop, so it holds for all the methods together: not one of them got as far
    // as creating a mail object.
    EXPECT_TRUE(objects.created.empty());
    EXPECT_TRUE(offered.empty());
    EXPECT_EQ(mailtest::FilesIn(drop), std::vector<std::string>{"m.eml"});
}

TEST_F(ReadIncomingEmailTest, AFailingMessageStaysAndTheOthersAreProcessed)
{
    Arrive({{"1.eml", Eml("ann@example.test", "first")},
            {"2.eml", Eml("bob@example.test", "vanishes")},
            {"3.eml", Eml("carl@example.test", "database fails")},
            {"4.eml", Eml("dora@example.test", "last")}});
    mailAgent.HelpdeskSettings.inemailmethod = "cdo";
    const agent::InboundPassReport report =
        Read([&](const std::string& sender, const std::string& subject, const std::string& body,
                 agent::MessageWrites*, std::vector<std::string>&) {
            // Recorded before the throw, so the message whose processing fails counts among the
            // three offered.
            offered.push_back({sender, subject, body});
            // The file goes while message 1 is still being processed. The reader still comes to
            // message 2, cannot read it and carries on with message 3.
            if (subject == "first")  // someone takes message 2 away meanwhile
                DeleteFileA((folder / "drop\\2.eml").c_str());
            // An exception from the handler counts as a failure of this message alone. It is not
            // consumed, so 3.eml stays for a later pass.
            if (subject == "database fails")
                throw platform::ado::Error(-1, "disk I/O error");
            return true;
        });

    // An assertion that ends the test, because the lines below index the vector.
    ASSERT_EQ(offered.size(), 3u);
    EXPECT_EQ(offered[0].subject, "first");
    EXPECT_EQ(offered[1].subject, "database fails");
    EXPECT_EQ(offered[2].subject, "last");
    EXPECT_EQ(mailtest::FilesIn(drop), std::vector<std::string>{"3.eml"});
    EXPECT_EQ(report.consumed, 2);
    // One failure for the message that vanished and one for the handler's exception. The pass
    // still counts as completed, since it reached the end of the mailbox.
    EXPECT_EQ(report.failed, 2);
    EXPECT_TRUE(report.completed);
    ASSERT_EQ(report.notes.size(), 2u);
    EXPECT_NE(report.notes[0].find("message 2 could not be read"), std::string::npos) << report.notes[0];
    EXPECT_NE(report.notes[1].find("disk I/O error"), std::string::npos) << report.notes[1];
}

TEST_F(ReadIncomingEmailTest, OddMessagesAreOfferedOneByOneAndNothingElseIsLost)
{
    // Far longer than any ordinary header line, to show that length alone neither cuts off the
    // pass nor loses the message.
    const std::string hugeSubject(300000, 'x');
    Arrive({{"1-nofrom.eml", "To: helpdesk@example.test\r\nSubject: no sender\r\n\r\nText\r\n"},
            {"2-nobody.eml", "From: ann@example.test\r\nSubject: no body\r\n"},
            {"3-brokenmime.eml", "From: bob@example.test\r\nSubject: broken\r\nMIME-Version: 1.0\r\n"
                                 "Content-Type: multipart/mixed; boundary=\"never\"\r\n\r\n"
                                 "--other\r\nContent-Transfer-Encoding: base64\r\n\r\n@@@@\r\n"},
            {"4-huge.eml", "From: carl@example.test\r\nSubject: " + hugeSubject + "\r\n\r\nText\r\n"},
            {"5-8bit.eml", "From: dora@example.test\r\nSubject: caf\xE9\r\n\r\nna\xEFve \xFF\x01\r\n"},
            {"6-fine.eml", Eml("eve@example.test", "fine")}});
    mailAgent.HelpdeskSettings.inemailmethod = "cdo";
    const agent::InboundPassReport report =
        Read([&](const std::string& sender, const std::string& subject, const std::string& body,
                 agent::MessageWrites*, std::vector<std::string>&) {
            // Only the first 20 characters of a subject are kept, so a failed check does not print
            // the huge one in full.
            offered.push_back({sender, subject.size() > 20 ? subject.substr(0, 20) : subject, body});
            // Refuses the message without a sender, so exactly that one must remain in the folder:
            // six offered, five consumed.
            return !sender.empty();
        });
    ASSERT_EQ(offered.size(), 6u);
    EXPECT_EQ(offered[0].sender, "");
    // The file ends after its headers without a blank line, which gives an empty body rather than
    // a failure.
    EXPECT_EQ(offered[1], (Offered{"ann@example.test", "no body", ""}));
    EXPECT_EQ(offered[2].sender, "bob@example.test");
    EXPECT_EQ(offered[3].subject, std::string(20, 'x'));
    EXPECT_EQ(offered[4].sender, "dora@example.test");
    // Only the ASCII start of the text is checked; how the bytes above 0x7F are converted is left
    // open here.
    EXPECT_NE(offered[4].body.find("na"), std::string::npos);
    EXPECT_EQ(offered[5], (Offered{"eve@example.test", "fine", "Text of fine\r\n"}));
    EXPECT_EQ(report.consumed, 5);
    EXPECT_EQ(mailtest::FilesIn(drop), std::vector<std::string>{"1-nofrom.eml"});
}

TEST_F(ReadIncomingEmailTest, MissingDropFolderEndsThePassWithoutAnError)
{
    mailAgent.HelpdeskSettings.inemailmethod = "cdo";
    // The mail service's own drop folder still exists and is still set in both rounds, so a pass
    // that completed would reveal a silent fallback to it.
    for (const agent::NullableText& dropFolder : {agent::NullableText(folder / "missing"), agent::NullableText("")}) {
        mailAgent.HelpdeskSettings.inemailcdodropdir = dropFolder;
        agent::InboundPassReport report;
        EXPECT_NO_THROW(report = Read(Consuming({})));
        // A mailbox that cannot be opened is reported in failure and not in notes, which hold
        // problems with single messages.
        EXPECT_FALSE(report.completed);
        EXPECT_TRUE(report.notes.empty());
        EXPECT_NE(report.failure.find("the cdo mailbox could not be read"), std::string::npos) << report.failure;
    }
    // An empty setting never falls back to the mail service's own drop folder.
    EXPECT_TRUE(offered.empty());
    // Two passes but one object: one of them fails before it asks the factory for anything.
    EXPECT_EQ(objects.created, std::vector<std::string>{"cdo.dropdirectory"});
}

TEST_F(ReadIncomingEmailTest, CdontsInboxHoldsTheMessagesToTheLogonAddress)
{
    // Only the second message is addressed to someone other than the helpdesk, so it must be
    // neither offered nor deleted.
    Arrive({{"1.eml", Eml("Ann <ann@example.test>", "Re: ours")},
            {"2.eml", Eml("bob@example.test", "someone else's", "sales@example.test")},
            {"3.eml", Eml("carl@example.test", "kept")}});
    mailAgent.HelpdeskSettings.inemailmethod = "cdonts";
    mailAgent.HelpdeskSettings.inemailcdontsdisplay = "Help Desk";
    // Written in other letter case than the To headers, which shows that the address is compared
    // without regard to case.
    mailAgent.HelpdeskSettings.inemailcdontsaddress = "HelpDesk@Example.test";
    // A folder that this test does not create. The messages are found all the same, so this method
    // reads the mail service's own drop folder and ignores the setting.
    mailAgent.HelpdeskSettings.inemailcdodropdir = folder / "not used";

    const agent::InboundPassReport report = Read(Consuming({"ours"}));

    const std::vector<Offered> expected = {{"ann@example.test", "ours", "Text of Re: ours\r\n"},
                                           {"carl@example.test", "kept", "Text of kept\r\n"}};
    EXPECT_EQ(offered, expected);
    // Two different reasons to stay: 2.eml belongs to another recipient and was not offered, 3.eml
    // was offered and refused.
    EXPECT_EQ(mailtest::FilesIn(drop), (std::vector<std::string>{"2.eml", "3.eml"}));
    EXPECT_EQ(report.consumed, 1);
    EXPECT_TRUE(report.completed);
}

TEST_F(ReadIncomingEmailTest, ExchangeWalksFromTheLastMessageAndResolvesInternalSenders)
{
    FakeMailbox& box = objects.Mailbox();
    box.messages = {{"SMTP", "SMTP:ann@example.test", "ann@example.test", "Re: first", "one"},
                    {"EX", "/o=org/cn=bob", "/o=org/cn=bob", "second", "two"},
                    {"EX", "/o=org/cn=nobody", "/o=org/cn=nobody", "third", "three"}};
    // Bob's message carries a directory path as its address. The value offered as his sender is
    // that of the second field, so the reader has to find it by its tag among the others.
    box.addressBook["/o=org/cn=bob"] = {{0x3001001E, "Bob"}, {972947486, "bob@example.test"}};
    // An entry that exists but lacks the field with the mail address. The message is then offered
    // with an empty sender instead of being dropped.
    box.addressBook["/o=org/cn=nobody"] = {{0x3001001E, "No SMTP address"}};
    mailAgent.HelpdeskSettings.inemailmethod = "exchange";
    mailAgent.HelpdeskSettings.inemailexchangeserver = "mail01";
    mailAgent.HelpdeskSettings.inemailexchangeusr = "helpdesk";

    const agent::InboundPassReport report = Read(Consuming({"first", "second"}));

    EXPECT_EQ(box.loggedOn, "mail01|helpdesk");
    // Last message first. Walking downwards means that deleting a message cannot shift the numbers
    // of those still to be read.
    const std::vector<Offered> expected = {
        {"", "third", "three"}, {"bob@example.test", "second", "two"}, {"ann@example.test", "first", "one"}};
    EXPECT_EQ(offered, expected);
    // Message 3 was refused, so only 2 and 1 are deleted, in the order of the walk.
    EXPECT_EQ(box.deleted, (std::vector<long>{2, 1}));
    EXPECT_TRUE(box.closed);
    EXPECT_TRUE(report.completed);
}

TEST_F(ReadIncomingEmailTest, ExchangeLogsOffWhateverFails)
{
    FakeMailbox& box = objects.Mailbox();
    box.messages = {{"SMTP", "", "ann@example.test", "one", ""},
                    {"SMTP", "", "bob@example.test", "two", ""},
                    {"SMTP", "", "carl@example.test", "three", ""}};
    box.unreadable = 2;
    mailAgent.HelpdeskSettings.inemailmethod = "exchange";
    mailAgent.HelpdeskSettings.inemailexchangeserver = "mail01";
    mailAgent.HelpdeskSettings.inemailexchangeusr = "helpdesk";

    agent::InboundPassReport report = Read(Consuming({"one", "two", "three"}));
    // The failure at message 2 does not end the walk: message 1 is still read afterwards.
    EXPECT_EQ(box.read, (std::vector<long>{3, 2, 1}));
    // Message 2 would have been consumed by its subject, but it was never offered, so it must not
    // be deleted.
    EXPECT_EQ(box.deleted, (std::vector<long>{3, 1}));
    EXPECT_EQ(report.failed, 1);
    EXPECT_TRUE(report.completed);
    EXPECT_TRUE(box.closed);

    // The server has gone: the pass ends early, the session is still ended.
    box.closed = false;
    // The logon still works and the count then throws, so this covers a failure between opening
    // the session and reading the first message.
    box.countFails = true;
    report = Read(Consuming({"one"}));
    EXPECT_FALSE(report.completed);
    EXPECT_TRUE(box.closed);
    EXPECT_NE(report.failure.find("the exchange mailbox could not be read"), std::string::npos) << report.failure;

    // A logon without a server or a mailbox fails before any session exists.
    mailAgent.HelpdeskSettings.inemailexchangeserver = std::nullopt;
    // The count is still set to fail. Had the logon gone through, that failure would have closed
    // the session and set this flag, so false at the end shows that there was no session.
    box.closed = false;
    report = Read(Consuming({"one"}));
    EXPECT_FALSE(report.completed);
    EXPECT_FALSE(box.closed);
}

namespace {

// The reader with the journal of an installation in the test's folder: two
// messages in the drop folder, "one" (Message-ID <one@x>) and "two", and a
// database whose answer to the journal's check the test chooses.
class JournalledReadTest : public ReadIncomingEmailTest {
protected:
    // The first message has a Message-ID so that journal lines can name it as id:<one@x>; the
    // second has none. The queue folder has to exist because settled notices are moved into it.
    JournalledReadTest()
    {
        queue = folder.MakeFolder("EmailQueue");
        journalFolder = folder / agent::kJournalFolderName;
        mailAgent.HelpdeskSettings.inemailmethod = "cdo";
        Arrive({{"1.eml", "From: ann@example.test\r\nMessage-ID: <one@x>\r\nSubject: one\r\n\r\nText\r\n"},
                {"2.eml", Eml("bob@example.test", "two")}});
    }

    // The journal file with these entry lines, and a notice staged beside
    // entry 1.
    void LeaveJournal(const std::vector<std::string>& entries)
    {
        // The file starts with a fixed header line, and every line, the last included, ends in
        // CRLF. A file without either is refused.
        std::string text = "svmailagent inbound journal 1\r\n";
        for (const auto& e : entries)
            text += e + "\r\n";
        folder.WriteFile(std::string(agent::kJournalFolderName) + "\\inbound.txt", text);
        // The folder name is the number in the second field of the entry. That number is what ties
        // staged notices to their entry.
        folder.WriteFile(std::string(agent::kJournalFolderName) + "\\1\\n.xml", "<message/>");
    }

    agent::InboundPassReport ReadWithJournal(const agent::IncomingEmailHandler& handler)
    {
        // A new journal for each pass, so what it knows comes from the file, as it would after a
        // restart.
        agent::MessageJournal journal(folder.Path());
        return agent::ReadIncomingEmail(mailAgent.HelpdeskSettings, objects, handler, &journal,
                                        [this](const agent::PendingWrite& w) {
                                            // The answer comes from stored: true means the write
                                            // is in the database, false that it is not, and none
                                            // throws as a database out of reach would. The
                                            // question is recorded first, so it is known even when
                                            // the answer is an exception.
                                            checked.push_back(w);
                                            if (!stored)
                                                throw platform::ado::Error(-1, "the database does not answer",
                                                                           "08S01");
                                            return *stored;
                                        });
    }

    std::vector<std::string> Journal() const
    {
        std::vector<std::string> entries;
        // Opened afresh, so the result shows what is on disk and not what the pass held in memory.
        const agent::MessageJournal journal(folder.Path());
        for (const auto& e : journal.Entries())
            entries.push_back(e.identity + (e.state == agent::MessageJournal::State::Written ? " written" : " pending"));
        return entries;
    }

    std::vector<std::string> Subjects() const
    {
        std::vector<std::string> s;
        for (const auto& o : offered)
            s.push_back(o.subject);
        return s;
    }

    std::string queue, journalFolder;
    // Set by each case before its pass.
    std::optional<bool> stored;  // none: the check throws
    std::vector<agent::PendingWrite> checked;
};

// In order: the kind, the end user, the newest entry known before the write, and the date of the
// write.
const agent::PendingWrite kAnnsRequest{agent::PendingWrite::Kind::Request, "ann", 4,
                                       platform::DateTime::FromParts(2024, 3, 5, 9, 0, 0)};
// The same write as a line of the journal file, with tab-separated fields and the date in serial
// seconds. It has to match kAnnsRequest field for field, as the tests compare the write read back
// from it. It is built from kAnnsRequest, which must therefore be defined first.
const std::string kPendingLine =
    "pending\t1\tid:<one@x>\trequest\tann\t4\t" + std::to_string(kAnnsRequest.date.SerialSeconds());

}  // namespace

// What an earlier pass left in the journal, met by the next pass.
TEST_F(JournalledReadTest, TheNextPassSettlesWhatAnEarlierOneLeft)
{
    using Lines = std::vector<std::string>;
    // A stored write means the message is deleted without being offered and its notices are
    // queued. An unstored one means it is offered again and the old notices are dropped, since
    // processing makes new ones. An entry marked written is settled even though stored is false,
    // so the database has no say there. Without an answer the pass stops before any message, and
    // everything stays as it was.
    const struct {
        const char* label;
        std::string entry;
        std::optional<bool> stored;
        Lines processed, left, queued, journal;
        bool completed;
    } cases[] = {
        {"stored, the message not deleted", kPendingLine, true, {"two"}, {}, {"n.xml"}, {}, true},
        {"not stored", kPendingLine, false, {"one", "two"}, {}, {}, {}, true},
        {"ended before its write began", "pending\t1\tid:<one@x>\t-\t-\t-\t-", false, {"one", "two"}, {}, {}, {}, true},
        {"written, its notices on their way", "written\t1\tid:<one@x>\t-\t-\t-\t-", false, {"two"}, {}, {"n.xml"}, {},
         true},
        {"the database cannot tell", kPendingLine, std::nullopt, {}, {"1.eml", "2.eml"}, {}, {"id:<one@x> pending"},
         false},
    };
    for (const auto& c : cases) {
        // Overwrites the journal file, so an entry that the previous case left pending does not
        // carry over.
        LeaveJournal({c.entry});
        stored = c.stored;
        offered.clear();
        checked.clear();
        const agent::InboundPassReport report = ReadWithJournal(Consuming({"one", "two"}));
        EXPECT_EQ(Subjects(), c.processed) << c.label;
        EXPECT_EQ(mailtest::FilesIn(drop), c.left) << c.label;
        EXPECT_EQ(mailtest::FilesIn(queue), c.queued) << c.label;
        EXPECT_EQ(Journal(), c.journal) << c.label;
        EXPECT_EQ(report.completed, c.completed) << c.label << ": " << report.failure;
        // The other entries carry no write to ask about. For these, the database must be asked
        // exactly once and about exactly this write.
        if (c.entry == kPendingLine) {
            EXPECT_EQ(checked, std::vector<agent::PendingWrite>{kAnnsRequest}) << c.label;
        }
        // Puts the folders back to their starting state, because the cases leave different files
        // behind.
        mailtest::DeleteFilesIn(queue);
        mailtest::DeleteFilesIn(drop);
        Arrive({{"1.eml", "From: ann@example.test\r\nMessage-ID: <one@x>\r\nSubject: one\r\n\r\nText\r\n"},
                {"2.eml", Eml("bob@example.test", "two")}});
    }

    // A written message that is gone from the mailbox: forgotten after a
    // whole walk of it.
    LeaveJournal({"written\t1\tid:<gone@x>\t-\t-\t-\t-"});
    // No message is consumed and stored is still empty from the last case, so the entry is cleared
    // neither by a deletion nor by an answer from the database, but by the walk not finding its
    // message.
    ReadWithJournal(Consuming({}));
    EXPECT_EQ(Journal(), std::vector<std::string>{});
    // The notices of a vanished message are still sent, since its write did take place.
    EXPECT_EQ(mailtest::FilesIn(queue), std::vector<std::string>{"n.xml"});
}

// Processing fails after it told the journal of its write (a commit whose
// answer was lost): the database is asked at once.
TEST_F(JournalledReadTest, AFailureAfterTheWriteWasToldIsCheckedAtOnce)
{
    using Lines = std::vector<std::string>;
    // If the write is stored, the exception does not count: the message is deleted and its notice
    // queued. If not, the notice is discarded, 1.eml stays for a later pass and the walk goes on
    // to "two". With no answer, "two" is not even offered.
    const struct {
        std::optional<bool> stored;
        Lines processed, left, queued, journal;
        bool completed;
    } cases[] = {
        {true, {"one", "two"}, {}, {"n.xml"}, {}, true},
        {false, {"one", "two"}, {"1.eml"}, {}, {}, true},
        // The database cannot tell: the pass ends, the next one settles it.
        {std::nullopt, {"one"}, {"1.eml", "2.eml"}, {}, {"id:<one@x> pending"}, false},
    };
    for (const auto& c : cases) {
        stored = c.stored;
        offered.clear();
        const agent::InboundPassReport report =
            ReadWithJournal([&](const std::string& sender, const std::string& subject, const std::string& body,
                                agent::MessageWrites* writes, std::vector<std::string>&) {
                offered.push_back({sender, subject, body});
                // The second message is consumed without a write being told to the journal, so its
                // result does not depend on stored.
                if (subject != "one")
                    return true;
                EXPECT_NE(writes, nullptr);
                // BeforeWrite records the entry and returns the folder for its notices. The notice
                // has to be there before the failure, so that the test can see whether it is
                // queued or dropped.
                testenv::WriteWholeFile(writes->BeforeWrite(kAnnsRequest) + "\\n.xml", "<message/>");
                // Thrown after BeforeWrite, so the reader cannot tell from the exception whether
                // the write took effect and has to ask.
                throw platform::ado::Error(-1, "the commit failed", "08S01");
            });
        EXPECT_EQ(Subjects(), c.processed);
        EXPECT_EQ(mailtest::FilesIn(drop), c.left);
        EXPECT_EQ(mailtest::FilesIn(queue), c.queued);
        EXPECT_EQ(Journal(), c.journal);
        EXPECT_EQ(report.completed, c.completed) << report.failure;
        // The staging folder lives as long as its entry: it remains while the entry is pending and
        // is gone once the entry is settled.
        EXPECT_EQ(agent::FoldersInFolder(journalFolder), c.journal.empty() ? Lines{} : Lines{"1"});
        // The next case expects folder "1" again, so it has to start without a journal.
        testenv::RemoveTree(journalFolder);
        mailtest::DeleteFilesIn(queue);
        mailtest::DeleteFilesIn(drop);
        Arrive({{"1.eml", "From: ann@example.test\r\nMessage-ID: <one@x>\r\nSubject: one\r\n\r\nText\r\n"},
                {"2.eml", Eml("bob@example.test", "two")}});
    }
}

TEST(MessageJournal, KeepsItsEntriesAndRefusesAFileThatIsNotOne)
{
    testenv::TestFolder folder;
    folder.MakeFolder("EmailQueue");
    // Tab and line end separate fields and entries in the file, and "%" has a special meaning in
    // it, so an identity with all of them shows that the text is escaped on writing and restored
    // on reading.
    const std::string identity = "id:<odd\t%id\r\n@x>";
    {
        // Goes out of scope before the file is read again, so the checks below cannot rest on this
        // object's memory.
        agent::MessageJournal journal(folder.Path());
        agent::PendingWrite w{agent::PendingWrite::Kind::Comment, "o'neil\t%", std::nullopt,
                              platform::DateTime::FromParts(2024, 3, 5, 9, 7, 3)};
        journal.Record(identity, w);
        journal.Record("id:<b@x>", kAnnsRequest);
        journal.MarkWritten("id:<b@x>");
    }
    const agent::MessageJournal journal(folder.Path());
    // Entries keep the order in which they were recorded, which the indexes below rely on.
    ASSERT_EQ(journal.Entries().size(), 2u);
    EXPECT_EQ(journal.Entries()[0].identity, identity);
    EXPECT_EQ(journal.Entries()[0].write->endUser, "o'neil\t%");
    EXPECT_EQ(journal.Entries()[0].write->kind, agent::PendingWrite::Kind::Comment);
    EXPECT_EQ(journal.Entries()[0].write->newestBefore, std::nullopt);
    EXPECT_FALSE(journal.IsWritten(identity));
    EXPECT_TRUE(journal.IsWritten("id:<b@x>"));
    // Marking an entry as written changes its state but keeps the details of its write.
    EXPECT_EQ(journal.Entries()[1].write, kAnnsRequest);

    // Each text breaks one rule: no header, a foreign header, missing fields, an unknown state, a
    // number that is not one, a broken escape, an unknown kind, a request without a date. The last
    // would be a valid entry but for its missing line end, which is how a file cut off while being
    // written is noticed.
    const std::string damaged[] = {
        "",
        "some other file\r\n",
        "svmailagent inbound journal 1\r\npending\t1\tid:<a@x>\r\n",
        "svmailagent inbound journal 1\r\nsent\t1\tid:<a@x>\t-\t-\t-\t-\r\n",
        "svmailagent inbound journal 1\r\npending\tone\tid:<a@x>\t-\t-\t-\t-\r\n",
        "svmailagent inbound journal 1\r\npending\t1\tid:<a@x%>\t-\t-\t-\t-\r\n",
        "svmailagent inbound journal 1\r\npending\t1\tid:<a@x>\tletter\tann\t-\t5\r\n",
        "svmailagent inbound journal 1\r\npending\t1\tid:<a@x>\trequest\tann\t-\t-\r\n",
        "svmailagent inbound journal 1\r\npending\t1\tid:<a@x>\t-\t-\t-\t-",  // cut short
    };
    for (const std::string& text : damaged) {
        folder.WriteFile(std::string(agent::kJournalFolderName) + "\\inbound.txt", text);
        try {
            agent::MessageJournal j(folder.Path());
            // Reached only if the constructor accepts the text. An exception of another type is
            // not caught here and fails the test as well.
            ADD_FAILURE() << "read: " << text;
        } catch (const agent::JournalError& e) {
            EXPECT_EQ(e.Code(), platform::CodeFromWin32(ERROR_FILE_CORRUPT)) << text;
        }
    }
}

TEST(MessageIdentity, IsTheMessageIdElseADigestOfSenderDateAndSubject)
{
    // The Message-ID is trimmed, and when there is one the other values play no part.
    EXPECT_EQ(agent::MessageIdentity("  <a@x> ", "ann@x", "Tue, 5 Mar 2024", "s"), "id:<a@x>");
    const std::string digest = agent::MessageIdentity("", "ann@x", "Tue, 5 Mar 2024", "s");
    EXPECT_EQ(digest.rfind("digest:", 0), 0u);
    // 7 characters for "digest:" and 16 for the digest, 23 in all, however long the headers are.
    EXPECT_EQ(digest.size(), 7u + 16u);
    // A Message-ID of blanks counts as none and gives the same digest as an empty one.
    EXPECT_EQ(agent::MessageIdentity(" ", "ann@x", "Tue, 5 Mar 2024", "s"), digest);
    // Each changes one value. The last moves the date into the sender behind a line break, so the
    // digest must also depend on where one value ends and the next begins.
    for (const std::string& other : {agent::MessageIdentity("", "bob@x", "Tue, 5 Mar 2024", "s"),
                                     agent::MessageIdentity("", "ann@x", "Wed, 6 Mar 2024", "s"),
                                     agent::MessageIdentity("", "ann@x", "Tue, 5 Mar 2024", "t"),
                                     agent::MessageIdentity("", "ann@x\nTue, 5 Mar 2024", "", "s")})
        EXPECT_NE(other, digest);
}

// Notices reach the queue under a name that is free, moved on as their
// writer moves a taken one on; nothing in the queue is replaced.
TEST(MessageJournal, NoticesTakeAFreeNameInTheQueue)
{
    testenv::TestFolder folder;
    const std::string queue = folder.MakeFolder("EmailQueue");
    // Takes the name that both notices below would like to have.
    folder.WriteFile("EmailQueue\\5-0.xml", "already queued");
    agent::MessageJournal journal(folder.Path());
    for (const char* identity : {"id:<a@x>", "id:<b@x>"}) {
        // Record has to come first, as it returns the folder where the notices are staged;
        // MarkWritten then moves them to the queue.
        const std::string notices = journal.Record(identity, kAnnsRequest);
        testenv::WriteWholeFile(notices + "\\5-0.xml", identity);
        testenv::WriteWholeFile(notices + "\\other.xml", identity);
        journal.MarkWritten(identity);
    }
    // For the first message 5-0.xml is taken, so its notice becomes 6-0.xml, and other.xml is
    // free. The second finds 5-0 and 6-0 taken and gets 7-0.xml, and its other.xml becomes
    // other-1.xml. A name that starts with a number has the number raised, any other gets a
    // suffix.
    EXPECT_EQ(mailtest::FilesIn(queue),
              (std::vector<std::string>{"5-0.xml", "6-0.xml", "7-0.xml", "other-1.xml", "other.xml"}));
    EXPECT_EQ(testenv::ReadFile(queue + "\\5-0.xml"), "already queued");
    // The content is the identity, which proves that this is the second message's notice under its
    // new name.
    EXPECT_EQ(testenv::ReadFile(queue + "\\7-0.xml"), "id:<b@x>");
    // The staging folders are removed once their notices have been moved.
    EXPECT_EQ(agent::FoldersInFolder(folder / agent::kJournalFolderName), std::vector<std::string>{});
}
