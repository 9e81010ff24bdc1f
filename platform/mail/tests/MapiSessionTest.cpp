// "MAPI.Session": the inbox over IMAP (the test IMAP server), sending over
// SMTP (the test SMTP server), and the seam for a service of a test's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "mail/tests/MailTestSupport.h"
#include "mail/MailError.h"
#include "mail/MapiSession.h"
#include "mail/MimeParser.h"
#include "testenv/HostPaths.h"
#include "testenv/TestFolder.h"

using namespace platform::mail;

namespace {

// Runs one call and gives the code of the MailError it throws, or 0 when it returns normally, so
// expecting a nonzero code also proves that something was thrown. Other exception types pass
// through and fail the test by themselves.
long ErrorCode(const std::function<void()>& f)
{
    try {
        f();
    } catch (const MailError& e) {
        return e.Code();
    }
    return 0;
}

// Works on the mailbox from both ends: tests put message files straight into the server's folders,
// while MapiSession sees them only through IMAP. The folders belong to the server and not to one
// test, so SetUp empties them, and two runs at once against the same server would remove each
// other's messages.
class MapiServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings.imapPort = mailtest::ServerPort("SERVORA_IMAP_PORT");
        settings.smtpPort = mailtest::ServerPort("SERVORA_SMTP_PORT");
        settings.imapPassword = testenv::RequiredEnvironment("SERVORA_IMAP_PASSWORD");
        user = testenv::RequiredEnvironment("SERVORA_IMAP_USER");
        host = testenv::RequiredEnvironment("SERVORA_IMAP_HOST");
        maildir = mailtest::ServerFolder("SERVORA_IMAP_MAILDIR");
        smtpArrived = mailtest::ServerFolder("SERVORA_SMTP_MAILDIR") + "\\new";
        // Both subfolders are emptied because a maildir server moves a message from "new" to "cur"
        // once a client has seen it, so leftovers can sit in either.
        for (const char* sub : {"\\new", "\\cur"})
            mailtest::DeleteFilesIn(maildir + sub);
        // Tests of sending count the files here and read the first one, so nothing from an earlier
        // test may remain.
        mailtest::DeleteFilesIn(smtpArrived);
    }

    // A new message in the mailbox, as a delivery agent leaves it.
    void Deliver(const std::string& subject, const std::string& from, const std::string& folder = "\\new",
                 const std::string& flags = "")
    {
        // Static, so the count runs on across all tests of the process and no two deliveries share
        // a file name.
        static int delivered = 0;
        int n = ++delivered;
        // The first delivery gives "1700000011.M1P1.servoratest". The growing number lets names
        // sort in the order of delivery, with two digits at its end up to the 89th message. The
        // flags go last, as in ":2,T", where the maildir convention expects them.
        std::string name = "17000000" + std::to_string(10 + n) + ".M" + std::to_string(n) + "P1.servoratest" + flags;
        mailtest::WriteFileText(maildir + folder + "\\" + name, "From: " + from + "\r\nTo: " + user + "\r\nSubject: " +
                                                                    subject + "\r\n\r\nText of " + subject + "\r\n");
    }

    // Server and mailbox travel in the last argument, split by a line feed. The password is not
    // part of the call: it comes from the settings the session was built with.
    void LogOn(MapiSession& session) { session.Logon("", "", false, true, 0, true, host + "\n" + user); }

    // Opens a session of its own, so it shows what the mailbox holds after an earlier session
    // ended. It also logs off properly, which removes messages an earlier session left marked;
    // calling it can therefore change the files on disk.
    std::vector<std::string> InboxSubjects()
    {
        MapiSession session(settings);
        LogOn(session);
        std::vector<std::string> subjects;
        MapiMessages& messages = session.Inbox().Messages();
        // Message numbers start at 1 and run up to and including Count.
        for (long i = 1; i <= messages.Count(); ++i)
            subjects.push_back(messages.Item(i).Subject);
        session.Logoff();
        return subjects;
    }

    MailSettings settings;
    std::string user, host, maildir, smtpArrived;
};

TEST_F(MapiServerTest, InboxWalkedFromTheLastMessage)
{
    Deliver("first", "Ann <ann@example.test>");
    Deliver("second", "bob@example.test");
    Deliver("third", "\"Carl C.\" <carl@example.test>");
    MapiSession session(settings);
    LogOn(session);
    MapiMessages& messages = session.Inbox().Messages();
    ASSERT_EQ(messages.Count(), 3);
    std::vector<std::string> seen;
    // Goes from 3 down to 1, so the texts gathered in seen are in the reverse order of delivery.
    for (long i = messages.Count(); i >= 1; --i) {
        MapiMessage& m = messages.Item(i);
        seen.push_back(m.Subject + " " + m.Sender().Address + " " + m.Text);
        EXPECT_EQ(m.Sender().Type, "SMTP");
        // The sender's ID is the key that leads from a message to its address entry; over IMAP the
        // entry repeats the address the sender already has.
        MapiAddressEntry entry = session.GetAddressEntry(m.Sender().ID);
        ASSERT_EQ(entry.Fields.size(), 1u);
        // Written as a number and not through a named constant, so an edit to a constant cannot
        // change both sides of this check.
        EXPECT_EQ(entry.Fields[0].ID, 972947486);
        EXPECT_EQ(entry.Fields[0].Value, m.Sender().Address);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"third carl@example.test Text of third\r\n",
                                              "second bob@example.test Text of second\r\n",
                                              "first ann@example.test Text of first\r\n"}));
    // The name is the part before the angle brackets, kept apart from the address checked above.
    EXPECT_EQ(messages.Item(1).Sender().Name, "Ann");
    // With three messages, 4 is the first number past the end.
    EXPECT_EQ(ErrorCode([&] { messages.Item(4); }), static_cast<long>(DISP_E_BADINDEX));
    EXPECT_EQ(ErrorCode([&] { session.GetAddressEntry("unknown"); }), kErrNotFound);
    session.Logoff();
}

TEST_F(MapiServerTest, LogoffRemovesOnlyTheDeletedMessages)
{
    Deliver("one", "a@example.test");
    Deliver("two", "a@example.test");
    Deliver("three", "a@example.test");
    // Marked deleted by another client and not yet expunged: not offered,
    // and not ours to remove.
    Deliver("trashed elsewhere", "a@example.test", "\\cur", ":2,T");
    {
        MapiSession session(settings);
        LogOn(session);
        MapiMessages& messages = session.Inbox().Messages();
        ASSERT_EQ(messages.Count(), 3);
        // Deletes the last and the first, so that the one left over is in the middle. If deleting
        // moved the numbers down, "two" would answer to number 1 and the checks below would fail.
        messages.Item(3).Delete();
        messages.Item(1).Delete();
        EXPECT_EQ(messages.Count(), 3) << "numbers stay until Logoff";
        EXPECT_EQ(messages.Item(2).Subject, "two");
        // A deleted message keeps its number but can no longer be fetched, and its error differs
        // from the one for a number out of range.
        EXPECT_EQ(ErrorCode([&] { messages.Item(3); }), kErrMessageDeleted);
        session.Logoff();
        // Logoff ends the use of the session object: asking for the inbox afterwards is an error
        // and does not connect again.
        EXPECT_EQ(ErrorCode([&] { session.Inbox(); }), kErrNotLoggedOn);
    }
    EXPECT_EQ(InboxSubjects(), std::vector<std::string>{"two"});
    // Counts both subfolders, since the sessions may have caused the server to move files. The two
    // expected are "two" and "trashed elsewhere"; the second must also outlive the logoff inside
    // InboxSubjects.
    size_t files = mailtest::FilesIn(maildir + "\\new").size() + mailtest::FilesIn(maildir + "\\cur").size();
    EXPECT_EQ(files, 2u) << "the message marked elsewhere is still there";
}

TEST_F(MapiServerTest, SessionDroppedWithoutLogoffKeepsEveryMessage)
{
    Deliver("kept", "a@example.test");
    {
        // The inner block destroys the session with no Logoff before the mailbox is looked at
        // again.
        MapiSession session(settings);
        LogOn(session);
        ASSERT_EQ(session.Inbox().Messages().Count(), 1);
        EXPECT_EQ(session.Inbox().Messages().Item(1).Subject, "kept");
    }
    EXPECT_EQ(InboxSubjects(), std::vector<std::string>{"kept"});
}

// A session that deleted a message and ended without its logoff (the
// connection lost) leaves the message marked; the next session removes it
// for good, and still leaves the message another client marked.
TEST_F(MapiServerTest, WhatASessionDeletedGoesAtTheNextOneWhenItEndedWithoutLogoff)
{
    Deliver("taken", "a@example.test");
    Deliver("kept", "a@example.test");
    Deliver("trashed elsewhere", "a@example.test", "\\cur", ":2,T");
    {
        MapiSession session(settings);
        LogOn(session);
        MapiMessages& messages = session.Inbox().Messages();
        // Two of the three files: the message already marked by another client is not offered.
        ASSERT_EQ(messages.Count(), 2);
        // Picks the message by its subject. Deleting inside the loop is fine because the numbers
        // do not move before Logoff.
        for (long i = 1; i <= 2; ++i)
            if (messages.Item(i).Subject == "taken")
                messages.Item(i).Delete();
    }
    // This is the "next session" of the test: its logoff removes "taken" for good. It has to run
    // before the files are read below, or "taken" would still be among them.
    EXPECT_EQ(InboxSubjects(), std::vector<std::string>{"kept"});
    // Read from disk and not over IMAP, because a session would hide the message the other client
    // marked.
    std::vector<std::string> stored;
    for (const char* sub : {"\\new", "\\cur"})
        for (const auto& name : mailtest::FilesIn(maildir + sub))
            stored.push_back(ParseMessage(testenv::ReadFile(maildir + sub + "\\" + name)).subject);
    // The names come sorted within each subfolder only, so the joined order depends on where the
    // server keeps each file.
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(stored, (std::vector<std::string>{"kept", "trashed elsewhere"}));
}

// A mailbox that keeps no keywords: a session cannot tell its own marks
// from other clients', so it takes every marked message as an earlier
// session's and removes it with its own.
TEST(MapiSession, WithoutKeywordsEveryMarkedMessageCountsAsAnEarlierSessions)
{
    // These are 39 bytes. The FETCH reply below announces its literal with message.size(), so the
    // text can change without breaking the protocol.
    const std::string message = "From: a@example.test\r\nSubject: s\r\n\r\nx\r\n";
    // The peer answers the next line with the next reply, whatever that line says, so the tags
    // A0001 to A0010 tie the script to an exact order of commands. PERMANENTFLAGS without "\*" is
    // how IMAP says that no new keywords can be stored. The first search finds UID 4, the message
    // on offer, and the second finds UID 7, the one already marked.
    mailtest::ScriptedServer server(
        "* OK IMAP4rev1 ready",
        {"* CAPABILITY IMAP4rev1\r\nA0001 OK done", "A0002 OK logged in",
         "* FLAGS (\\Deleted \\Seen)\r\n* OK [PERMANENTFLAGS (\\Deleted \\Seen)] no keywords\r\nA0003 OK selected",
         "* SEARCH 4\r\nA0004 OK done", "* SEARCH 7\r\nA0005 OK done",
         "* 1 FETCH (UID 4 BODY[] {" + std::to_string(message.size()) + "}\r\n" + message + ")\r\nA0006 OK done",
         "A0007 OK stored", "* CAPABILITY IMAP4rev1 UIDPLUS\r\nA0008 OK done", "A0009 OK expunged",
         "* BYE\r\nA0010 OK bye"});
    MailSettings settings;
    settings.imapPort = server.Port();
    // The scripted peer speaks no TLS, so the session must be allowed to log in over a plain
    // connection.
    settings.imapAllowPlainText = true;
    settings.imapPassword = "pw";
    MapiSession session(settings);
    session.Logon("", "", false, true, 0, true, "127.0.0.1\nhelpdesk");
    MapiMessages& messages = session.Inbox().Messages();
    // UID 7 is not counted, although it will be removed at the end.
    ASSERT_EQ(messages.Count(), 1);
    messages.Item(1).Delete();
    session.Logoff();
    // Checks the whole dialogue. BODY.PEEK reads a message without setting its \Seen flag. UID
    // EXPUNGE, which needs the UIDPLUS capability, removes just the numbers it names: 7 from
    // before and 4 from this session. A plain EXPUNGE would remove every marked message.
    EXPECT_EQ(server.Received(),
              (std::vector<std::string>{"A0001 CAPABILITY", "A0002 LOGIN \"helpdesk\" \"pw\"", "A0003 SELECT \"INBOX\"",
                                        "A0004 UID SEARCH UNDELETED", "A0005 UID SEARCH DELETED",
                                        "A0006 UID FETCH 4 (UID BODY.PEEK[])",
                                        "A0007 UID STORE 4 +FLAGS.SILENT (\\Deleted)", "A0008 CAPABILITY",
                                        "A0009 UID EXPUNGE 7,4", "A0010 LOGOUT"}));
}

TEST_F(MapiServerTest, WrongPasswordIsALogonErrorThatNeverShowsThePassword)
{
    Deliver("untouched", "a@example.test");
    // 8-bit, so it travels as an IMAP literal.
    const std::string wrong = "Wr0ng-Secr\xE9t-Value";
    // The lambda changes a copy of the settings, so the fixture keeps the right password for
    // InboxSubjects at the end.
    MapiSession session([&] {
        MailSettings s = settings;
        s.imapPassword = wrong;
        return s;
    }());
    // Outside the try block on purpose: Logon succeeds even with a wrong password, and the failure
    // comes up when the inbox is first used.
    LogOn(session);
    try {
        session.Inbox().Messages().Count();
        FAIL() << "no error";
    } catch (const MailError& e) {
        EXPECT_EQ(e.Code(), kErrLogonFailed);
        std::string text = e.what();
        // Neither the password that was tried nor the right one may appear, while the mailbox name
        // must, so that the message still tells which logon failed.
        EXPECT_EQ(text.find(wrong), std::string::npos) << text;
        EXPECT_EQ(text.find(settings.imapPassword), std::string::npos) << text;
        EXPECT_NE(text.find(user), std::string::npos) << text;
    }
    EXPECT_EQ(InboxSubjects(), std::vector<std::string>{"untouched"});
}

TEST_F(MapiServerTest, LogonNeedsServerAndMailbox)
{
    MapiSession session(settings);
    // In turn: nothing at all, a server without a line feed, a server with an empty mailbox, and a
    // mailbox with an empty server. The info is printed on failure to tell them apart.
    for (const char* info : {"", "127.0.0.1", "127.0.0.1\n", "\nmailbox"})
        EXPECT_EQ(ErrorCode([&] { session.Logon("", "", false, true, 0, true, info); }), kErrLogonFailed) << info;
    // A refused Logon leaves the session as it was before, so later calls report that nobody is
    // logged on.
    EXPECT_EQ(ErrorCode([&] { session.Inbox(); }), kErrNotLoggedOn);
    EXPECT_EQ(ErrorCode([&] { session.Logoff(); }), kErrNotLoggedOn);
}

TEST_F(MapiServerTest, OutboxMessageArrivesAsPlainText)
{
    MapiSession session(settings);
    LogOn(session);
    MapiMessage& m = session.Outbox().Messages().Add();
    m.Subject = "Request 12 updated";
    // The bare line feed goes out as CR LF, and a closing CR LF is added, as the check of the text
    // below shows.
    m.Text = "Line one\nLine two";
    MapiRecipient& r = m.Recipients().Add();
    r.Name = "enduser@example.test";
    r.Type = 1;
    // Fills Address from Name; here the name already is an SMTP address and is taken as it stands.
    r.Resolve();
    EXPECT_EQ(r.Address, "enduser@example.test");
    m.Update();
    m.Send();
    // A message can be sent once. The check for a single file below shows that the second call
    // delivered nothing either.
    EXPECT_EQ(ErrorCode([&] { m.Send(); }), kErrAlreadySent);
    session.Logoff();

    auto files = mailtest::FilesIn(smtpArrived);
    ASSERT_EQ(files.size(), 1u);
    ParsedMessage got = ParseMessage(testenv::ReadFile(smtpArrived + "\\" + files[0]));
    // The two X- fields hold the envelope addresses under which the test server took the message.
    // The test sets no sender, so both the envelope and the From field must come from the mailbox
    // logged on to.
    EXPECT_EQ(got.Header("X-MailFrom"), user);
    EXPECT_EQ(got.Header("X-RcptTo"), "enduser@example.test");
    EXPECT_EQ(got.from, user);
    EXPECT_EQ(got.subject, "Request 12 updated");
    // Compares the ten characters of "text/plain" only, so parameters such as a charset may
    // follow.
    EXPECT_EQ(got.Header("Content-Type").compare(0, 10, "text/plain"), 0);
    EXPECT_EQ(got.text, "Line one\r\nLine two\r\n");
}

TEST_F(MapiServerTest, UnresolvableRecipientIsAnError)
{
    MapiSession session(settings);
    LogOn(session);
    MapiMessage& m = session.Outbox().Messages().Add();
    // A name of blanks resolves to nobody. Resolve is not called here, so Send has to find this
    // out by itself.
    m.Recipients().Add().Name = "  ";
    EXPECT_EQ(ErrorCode([&] { m.Send(); }), kErrNotFound);
    // Having no recipient at all is a different error from having one that cannot be resolved.
    EXPECT_EQ(ErrorCode([&] { session.Outbox().Messages().Add().Send(); }), kErrNoRecipients);
    EXPECT_TRUE(mailtest::FilesIn(smtpArrived).empty());
}

// A service of the test's own: an Exchange-internal sender, whose SMTP
// address comes only from its address entry.
class ExchangeService : public MapiMailService {
public:
    // These point to variables of the test, because the session owns the service and the test
    // could not look into it after Logoff. They must be set before the first call and must outlive
    // the session.
    std::vector<long>* deleted;
    bool* closed;
    long InboxCount() override { return 2; }
    MapiInboxMessage ReadInboxMessage(long index) override
    {
        MapiInboxMessage m;
        m.sender.Type = "EX";
        m.sender.ID = "entry-" + std::to_string(index);
        // A directory name and not an SMTP address, so a caller has to go through GetAddressEntry
        // to get one.
        m.sender.Address = "/o=Org/ou=Site/cn=Recipients/cn=user" + std::to_string(index);
        m.subject = "subject " + std::to_string(index);
        return m;
    }
    void DeleteInboxMessage(long index) override { deleted->push_back(index); }
    MapiAddressEntry GetAddressEntry(const std::string& id) override
    {
        MapiAddressEntry e;
        e.ID = id;
        // The SMTP address comes second on purpose: a caller that takes the first field without
        // looking at its ID gets "User".
        e.Fields = {{0x3001001E, "User"}, {kPrSmtpAddress, id + "@example.test"}};
        return e;
    }
    void Submit(const MapiOutgoingMessage&) override {}
    void Close() override { *closed = true; }
};

TEST(MapiSession, WorksOverAServiceOfItsOwn)
{
    // Declared before the session, so they still exist when the session destroys the service that
    // points to them.
    std::vector<long> deleted;
    bool closed = false;
    std::string loggedOn;
    MapiSession session([&](const std::string& server, const std::string& mailbox) {
        loggedOn = server + "|" + mailbox;
        auto s = std::make_unique<ExchangeService>();
        s->deleted = &deleted;
        s->closed = &closed;
        return s;
    });
    // Here the separator is CR LF, while the fixture uses a bare line feed. Both must split
    // cleanly, with no CR left at the end of the server name.
    session.Logon("", "", false, true, 0, true, "exchange01\r\nhelpdesk");
    EXPECT_EQ(loggedOn, "exchange01|helpdesk");
    MapiMessages& messages = session.Inbox().Messages();
    ASSERT_EQ(messages.Count(), 2);
    MapiMessage& second = messages.Item(2);
    EXPECT_EQ(second.Sender().Type, "EX");
    MapiAddressEntry entry = session.GetAddressEntry(second.Sender().ID);
    std::string smtp;
    for (const auto& f : entry.Fields)
        if (f.ID == kPrSmtpAddress)
            smtp = f.Value;
    EXPECT_EQ(smtp, "entry-2@example.test");
    // Compares addresses: a reference kept by the caller and a later Item call must lead to the
    // same object, or a change made through one would not show in the other.
    EXPECT_EQ(&messages.Item(2), &second) << "one object per message";
    second.Delete();
    // The deletion reaches the service at once, before Logoff, and under the same number that Item
    // takes.
    EXPECT_EQ(deleted, std::vector<long>{2});
    session.Logoff();
    EXPECT_TRUE(closed);
}

}  // namespace
