// The send pass against the test SMTP server (CDO, Exchange) and a pickup
// folder (CDONTS): what arrived, which files stayed, the status line and
// the out-log.
#include "agent/tests/AgentFixture.h"
#include "mail/tests/MailTestSupport.h"

#include "agent/Files.h"
#include "agent/QueueMessage.h"
#include "agent/QueueSender.h"
#include "win/SystemText.h"
#include "mail/MailError.h"
#include "mail/MapiSession.h"
#include "mail/MimeParser.h"
#include "mail/TransferEncoding.h"

#include <algorithm>
#include <map>

using agenttest::AgentTest;
using agenttest::RecordingWindow;

namespace {

// The real mail objects; notes each ProgID asked for and how the poll timer
// stood at that moment.
class WatchingFactory : public platform::mail::MailObjectFactory {
public:
    // Keeps a reference, not a copy, so that Create sees the timer as it stands at each call; the
    // window has to outlive the factory.
    explicit WatchingFactory(const RecordingWindow& window) : window_(window) {}
    std::unique_ptr<platform::mail::MailObject> Create(const std::string& progId) override
    {
        // Noted before the object is made, so a creation that throws still leaves its entry.
        created.push_back(progId + " (timer " + std::to_string(window_.interval) + ")");
        return MailObjectFactory::Create(progId);
    }
    std::vector<std::string> created;

private:
    const RecordingWindow& window_;
};

// What sessions over a RecordingMailService did, one entry per call.
struct ServiceCalls {
    // Held through a shared_ptr, because the services that write to it belong to their sessions
    // and are gone by the time a test reads the calls.
    std::vector<std::string> calls;
};

// A mailbox service that records its logons, submissions and closes, and
// fails the submission of a message to a recipient whose name begins with
// "refuse".
class RecordingMailService : public platform::mail::MapiMailService {
public:
    // A service is made when a session logs on, so constructing it is what counts as the logon.
    RecordingMailService(std::shared_ptr<ServiceCalls> log, const std::string& server, const std::string& mailbox)
        : log_(std::move(log))
    {
        log_->calls.push_back("logon " + server + " " + mailbox);
    }
    // The inbox side is stubbed as an empty mailbox, since these tests are about submitting.
    long InboxCount() override { return 0; }
    platform::mail::MapiInboxMessage ReadInboxMessage(long) override { return {}; }
    void DeleteInboxMessage(long) override {}
    platform::mail::MapiAddressEntry GetAddressEntry(const std::string&) override { return {}; }
    void Submit(const platform::mail::MapiOutgoingMessage& m) override
    {
        const std::string to = m.recipients.empty() ? "" : m.recipients[0].name;
        // rfind with start position 0 can match at the beginning alone, so this is a prefix test.
        if (to.rfind("refuse", 0) == 0) {
            log_->calls.push_back("submit refused " + to);
            // Thrown after the call was recorded, so the refused submission appears in the list
            // before the close that follows it.
            throw platform::mail::MailError(platform::mail::kErrRecipientRejected, "refused");
        }
        log_->calls.push_back("submit " + to + " [" + m.subject + "] [" + m.text + "]");
    }
    void Close() override { log_->calls.push_back("close"); }

private:
    std::shared_ptr<ServiceCalls> log_;
};

// "MAPI.Session" over RecordingMailService; every other ProgID as the platform makes it.
class RecordingSessions : public platform::mail::MailObjectFactory {
public:
    std::unique_ptr<platform::mail::MailObject> Create(const std::string& progId) override
    {
        if (progId != "MAPI.Session")
            return MailObjectFactory::Create(progId);
        // The lambda takes its own copy of the shared_ptr instead of capturing this, so a session
        // doesn't depend on the factory staying alive.
        auto calls = log;
        return std::make_unique<platform::mail::MapiSession>(
            [calls](const std::string& server, const std::string& mailbox) {
                return std::make_unique<RecordingMailService>(calls, server, mailbox);
            });
    }
    std::shared_ptr<ServiceCalls> log = std::make_shared<ServiceCalls>();
};

// One message as it arrived at the SMTP server or in the pickup folder.
struct Arrived {
    std::string envelopeFrom;  // X-MailFrom of the test server; "-" for the pickup folder
    std::string from, to, subject, importance;
    std::string html;  // the text/html part, decoded
    std::string text;  // the plain text, lines ended by CR LF
};

// Cuts the HTML part out of the raw message by searching, so it needs lines ended by CR LF, which
// TakeMessages sees to. It returns an empty string when there is no such part, which is how the
// Exchange case shows that its mail is plain text.
std::string HtmlPart(const std::string& raw)
{
    const size_t type = raw.find("Content-Type: text/html");
    if (type == std::string::npos)
        return {};
    // The first blank line after the type ends the headers of the part.
    const size_t start = raw.find("\r\n\r\n", type);
    if (start == std::string::npos)
        return {};
    // The part runs to the next line that starts with two hyphens, taken as the MIME boundary, or
    // to the end of the message if there is none. The search starts after the four characters of
    // the blank line.
    size_t end = raw.find("\r\n--", start + 4);
    if (end == std::string::npos)
        end = raw.size();
    std::string part = platform::mail::DecodeQuotedPrintable(raw.substr(start + 4, end - start - 4));
    // Line ends at the end of the part belong to the transport, not to the body a test compares.
    while (!part.empty() && (part.back() == '\n' || part.back() == '\r'))
        part.pop_back();
    return part;
}

// The messages of a folder by recipient; the folder is emptied.
std::map<std::string, Arrived> TakeMessages(const std::string& folder, bool maildir)
{
    std::map<std::string, Arrived> messages;
    for (const auto& name : mailtest::FilesIn(folder)) {
        // The test server's Maildir keeps lines ended by LF alone.
        std::string raw;
        for (char ch : testenv::ReadFile(folder + "\\" + name)) {
            // Adds the CR just where it is missing: a lone line feed becomes CR LF, and an
            // existing CR LF isn't doubled.
            if (ch == '\n' && (raw.empty() || raw.back() != '\r'))
                raw += '\r';
            raw += ch;
        }
        const platform::mail::ParsedMessage m = platform::mail::ParseMessage(raw);
        Arrived a{maildir ? m.Header("X-MailFrom") : "-", m.from, m.to, m.subject, m.Header("Importance"),
                  HtmlPart(raw), m.text};
        // Keyed by the To address, so a second message to the same recipient would replace the
        // first. Tests that count messages therefore use a different address for each file.
        messages[a.to] = a;
    }
    mailtest::DeleteFilesIn(folder);
    return messages;
}

// The frame as it stands in the queue file; the agent's own text is not reused, so a change there
// shows up in the tests.
std::string Framed(const std::string& body)
{
    return "<HTML><BODY><FONT face=verdana>" + body + "</FONT></BODY></HTML>";
}

class QueueSenderTest : public AgentTest {
protected:
    // Prepares both ways out, the SMTP server and the pickup folder, so that a test can choose the
    // mail object by setting appemailobject alone. The steps after LoadSettings adjust the loaded
    // values for the test.
    void SetUp() override
    {
        root = MakeInstallation();
        queue = root + "\\EmailQueue";
        mailAgent.InstallFolder = root;
        ASSERT_EQ(mailAgent.ValidateInstallation(root), 10111);
        mailAgent.LoadSettings();
        mailAgent.HelpdeskSettings.emailexchangeserver = std::string("127.0.0.1");
        mailAgent.HelpdeskSettings.emailexchangeusr = std::string("servicedesk@example.com");
        mailAgent.WriteLog = 1;
        mailAgent.Running = true;
        pickup = folder.MakeFolder("pickup");
        maildir = mailtest::ServerFolder("SERVORA_SMTP_MAILDIR_WIN") + "\\new";
        // The server's folder lives outside the test's own installation, so messages left by an
        // earlier test would be counted here if they weren't removed.
        mailtest::DeleteFilesIn(maildir);
        settings.SetText("PickupFolder", pickup);
        settings.SetText("SmtpServer", "127.0.0.1");
        settings.SetNumber("SmtpPort", mailtest::ServerPort("SERVORA_SMTP_PORT"));
        // The clock moves only when a test advances it, so whole log texts can be compared with a
        // single time stamp.
        clock.now = platform::DateTime::FromParts(2024, 3, 5, 9, 7, 3);
        T = clock.now.ToDefaultText();
    }

    // A queue file whose place in the pass is its order (by write time).
    void QueueFile(const std::string& name, const std::string& bytes, int order)
    {
        // Writing the file gives it the current time, so the write time has to be set afterwards.
        const std::string path = folder.WriteFile("hd\\EmailQueue\\" + name, bytes);
        SYSTEMTIME st{};
        st.wYear = 2024;
        st.wMonth = 1;
        st.wDay = 1;
        // The order becomes the minute: order 2 gives 00:02 on 1 January 2024. It has to stay
        // within 0 to 59, or SystemTimeToFileTime fails.
        st.wMinute = WORD(order);
        FILETIME ft;
        ASSERT_TRUE(SystemTimeToFileTime(&st, &ft));
        // The right to write attributes is enough for SetFileTime, and the content is left alone.
        agent::FileHandle file(CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                           OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(file.valid());
        ASSERT_TRUE(SetFileTime(file.get(), nullptr, nullptr, &ft));
    }

    // Uses the watching factory of the fixture; a test that needs another factory calls
    // SendQueuedEmails itself.
    agent::SendPassReport Pass() { return agent::SendQueuedEmails(mailAgent, window, factory); }
    std::vector<std::string> Queue() const { return agent::FilesInFolder(queue); }
    std::string OutLog() const { return testenv::ReadFile(folder / agent::kOutLogFileName); }

    mailtest::ScopedSettingsKey settings;
    std::string root, queue, pickup, maildir;
    std::string T;  // every time stamp of a pass: the clock stands still
    RecordingWindow window;
    // Declared after the window it refers to, so it is constructed later and destroyed earlier.
    WatchingFactory factory{window};
};

// The entries of one file up to the hand-over.
std::string Filled(const std::string& name, const std::string& to, const std::string& subject,
                   const std::string& body, const std::string& importance, const std::string& from,
                   const std::string& T)
{
    // The entries end with a CR alone; CR LF comes with the outcome of a file. The text a test
    // adds after this one must therefore supply the CR LF.
    return name + " loaded at: " + T + "\r" + name + " Feilds Filled at: " + T + "\r" + "ToAddress " + to + "\r" +
           "Subject " + subject + "\r" + "Body " + body + "\r" + "Importance " + importance + "\r" +
           "ReturnAddress " + from + "\r";
}

}  // namespace

TEST_F(QueueSenderTest, EveryMailObjectOverEveryKindOfQueueFile)
{
    struct Case {
        const char* appemailobject;  // nullptr: Null
        const char* progId;          // nullptr: none
        const char* createdEntry;
        bool pickupFolder;  // CDONTS writes into the pickup folder, the others go over SMTP
    };
    // The name of the object is compared with its capitals: "CDONTS" selects nothing, just like an
    // empty or Null setting. In these three cases nothing is created, sent or deleted.
    const Case cases[] = {
        {"cdonts", "CDONTS.newMail", "CDONTS created at: ", true},
        {"cdo", "CDO.Message", "CDO created at: ", false},
        {"exchange", "MAPI.Session", "MAPI created at: ", false},
        {"", nullptr, nullptr, false},
        {"CDONTS", nullptr, nullptr, false},
        {nullptr, nullptr, nullptr, false},
    };
    const std::string twoLines = Framed("first<BR>\nsecond");  // a rendered two-line template body
    for (const Case& c : cases) {
        const std::string label = c.appemailobject ? c.appemailobject : "Null";
        mailAgent.HelpdeskSettings.appemailobject =
            c.appemailobject ? agent::NullableText(c.appemailobject) : std::nullopt;
        factory.created.clear();
        // The return address given here must not appear as the sender: the log and the mail show
        // the one from the settings.
        agent::QueueMessage message{"a@example.com", "Two lines", twoLines, "1", "ignored@example.com"};
        agent::WriteQueueMessage(queue, message, [](int) { return "1-two-lines.xml"; });
        // Writes the same bytes again through QueueFile to give the file its place in the order;
        // with the present time it would come after the others.
        QueueFile("1-two-lines.xml", testenv::ReadFile(queue + "\\1-two-lines.xml"), 1);
        QueueFile("2-no-return.xml",
                  "<message><toaddress>b@example.com</toaddress><subject>No return</subject>"
                  "<body>plain</body><importance>1</importance></message>",
                  2);
        // The subject is never closed, so this file fails while it is being loaded, before its
        // fields are filled.
        QueueFile("3-broken.xml", "<message><toaddress>c@example.com</toaddress><subject>x</message>", 3);
        QueueFile("4-no-importance.xml",
                  "<message><toaddress>d@example.com</toaddress><subject>No importance</subject>"
                  "<body>d</body><returnaddress/></message>",
                  4);
        // Gives each round a time stamp of its own, so a status or log left from the round before
        // can't pass for the new one.
        clock.Advance(1);
        T = clock.now.ToDefaultText();

        Pass();

        // The log, file by file.
        const bool sent = c.progId != nullptr;
        const bool cdonts = sent && c.pickupFolder;
        const std::string created = sent ? c.createdEntry + T + "\r" : "";
        // Without a mail object a file still gets its "Sent To Mail Object" entry, but the error
        // entry with number 0 takes the place of the deletion and the file stays.
        auto handedOver = [&](const std::string& name) {
            return name + " Sent To Mail Object at: " + T + "\r\n" +
                   (sent ? name + " Deleted : " + T + "\r\n" : "ERROR! 0 : " + T + "\r\n");
        };
        std::string expected = "Poll Started at " + T + "\r\n";
        // The body was queued as "first<BR>", a line feed and "second"; the pass turns the line
        // feed into "<br>", which gives "first<BR><br>second".
        expected += Filled("1-two-lines.xml", "a@example.com", "Two lines", Framed("first<BR><br>second"), "1",
                           "helpdesk@example.com", T) +
                    created + handedOver("1-two-lines.xml");
        // This file has no returnaddress element, so its sender stays empty. The fourth file has
        // an empty one, and that is enough to bring in the address from the settings.
        expected += Filled("2-no-return.xml", "b@example.com", "No return", "plain", "1", "", T) + created +
                    handedOver("2-no-return.xml");
        // The log goes straight from the loaded entry to the error, with no filled fields and no
        // object created.
        expected += "3-broken.xml loaded at: " + T + "\r" + "ERROR! 91 : " + T + "\r\n";
        // The importance is missing. CDONTS stops with error 13 after its object was created, the
        // number that ImportanceNumber gives for an empty text; the other objects send the mail.
        expected += Filled("4-no-importance.xml", "d@example.com", "No importance", "d", "",
                           "helpdesk@example.com", T) +
                    created + (cdonts ? "ERROR! 13 : " + T + "\r\n" : handedOver("4-no-importance.xml"));
        expected += "Poll Completed at " + T + "\r\n\r\n";
        // The whole text is compared, so this also shows that each pass starts the out-log afresh:
        // nothing of the earlier rounds is in it.
        EXPECT_EQ(OutLog(), expected) << label;

        EXPECT_EQ(window.status, "Running... Last polled: " + T) << label;
        // The timer has its interval again after the pass, while the factory entries below show 0
        // during it.
        EXPECT_EQ(window.interval, 100) << label;
        EXPECT_EQ(mailAgent.LastPoll, clock.now) << label;
        // One object per file that got as far; each made while the poll timer was off.
        const std::string made = c.progId ? std::string(c.progId) + " (timer 0)" : "";
        // Three objects for four files, since the broken one fails before an object is needed.
        EXPECT_EQ(factory.created, made.empty() ? std::vector<std::string>{} : std::vector<std::string>(3, made))
            << label;

        // What stayed: the broken file always; the file without importance for CDONTS; everything without an object.
        std::vector<std::string> stayed = {"3-broken.xml"};
        if (cdonts)
            stayed.push_back("4-no-importance.xml");
        if (!sent)
            stayed = {"1-two-lines.xml", "2-no-return.xml", "3-broken.xml", "4-no-importance.xml"};
        EXPECT_EQ(Queue(), stayed) << label;

        // What arrived.
        auto inPickup = TakeMessages(pickup, false);
        auto atServer = TakeMessages(maildir, true);
        std::map<std::string, Arrived>& arrived = c.pickupFolder ? inPickup : atServer;
        // Both places are read, so a mail that took the wrong way is noticed too.
        EXPECT_TRUE((c.pickupFolder ? atServer : inPickup).empty()) << label;
        if (!sent) {
            EXPECT_TRUE(arrived.empty()) << label;
        } else {
            std::vector<std::string> recipients;
            for (const auto& [to, m] : arrived)
                recipients.push_back(to);
            std::vector<std::string> expectedRecipients = {"a@example.com", "b@example.com", "d@example.com"};
            if (cdonts)
                expectedRecipients.pop_back();
            EXPECT_EQ(recipients, expectedRecipients) << label;
            // operator[] adds an empty entry when the recipient is missing, so after a failed
            // check above the comparisons below fail as well instead of crashing.
            const Arrived& a = arrived["a@example.com"];
            const Arrived& b = arrived["b@example.com"];
            EXPECT_EQ(a.subject, "Two lines") << label;
            if (std::string(c.appemailobject) == "exchange") {
                // Plain text, from the mailbox; the frame gone, each break a line end.
                EXPECT_EQ(a.envelopeFrom, "servicedesk@example.com") << label;
                EXPECT_EQ(a.from, "servicedesk@example.com") << label;
                EXPECT_EQ(a.html, "") << label;
                // "<BR>" and "<br>" each become a line end, which leaves a blank line between the
                // words. Only the beginning is compared, so line ends added at the close of the
                // text don't matter.
                EXPECT_EQ(a.text.rfind("first\r\n\r\nsecond", 0), 0u) << label << ": " << a.text;
                EXPECT_EQ(a.text.find("<"), std::string::npos) << label << ": " << a.text;
                EXPECT_EQ(b.from, "servicedesk@example.com") << label;
            } else {
                // HTML, the lines joined by "<BR><br>"; From is the setting, not the file's text.
                EXPECT_EQ(a.html, Framed("first<BR><br>second")) << label;
                EXPECT_EQ(a.from, "helpdesk@example.com") << label;
                EXPECT_EQ(b.html, "plain") << label;
                EXPECT_EQ(b.from, "") << label;  // no returnaddress: no return address
                EXPECT_EQ(a.envelopeFrom, cdonts ? "-" : "helpdesk@example.com") << label;
                // An empty sender address goes out as the null reverse path, which SMTP writes as
                // "<>".
                EXPECT_EQ(b.envelopeFrom, cdonts ? "-" : "<>") << label;  // MAIL FROM:<>
                EXPECT_EQ(a.importance, cdonts ? "normal" : "") << label;
            }
        }
        // Files that stayed would otherwise be sent in the next round and spoil its log and its
        // recipients.
        for (const auto& name : Queue())
            agent::DeleteFileAt(queue + "\\" + name);
    }
}

TEST_F(QueueSenderTest, ServerStoppedGivesErrorsAndKeepsEveryFile)
{
    // A port on which nothing listens makes the connection fail at once with a refusal rather than
    // a timeout.
    settings.SetNumber("SmtpPort", mailtest::ClosedPort());
    const long refused = platform::mail::CodeFromWin32(WSAECONNREFUSED);
    for (const char* object : {"cdo", "exchange"}) {
        mailAgent.HelpdeskSettings.appemailobject = std::string(object);
        // The files of the first round are still in the queue, so the second round writes over
        // them under the same names.
        QueueFile("a.xml", "<message><toaddress>a@example.com</toaddress><subject>s</subject><body>b</body>"
                           "<importance>1</importance><returnaddress/></message>", 1);
        QueueFile("b.xml", "<message><toaddress>b@example.com</toaddress><subject>s</subject><body>b</body>"
                           "<importance>1</importance><returnaddress/></message>", 2);
        const agent::SendPassReport report = Pass();
        EXPECT_EQ(Queue(), (std::vector<std::string>{"a.xml", "b.xml"})) << object;
        // What the step reports, and why each file stays, in the system's
        // words: the first one meets the refusal, the other waits for the
        // next pass.
        EXPECT_EQ(report.Outcome().text,
                  "0 sent, 1 failed, 2 left in the queue; none could be sent; 1 waits for the next pass")
            << object;
        // A pass in which no file could be sent counts as failed, although one of the two files
        // was never tried.
        EXPECT_TRUE(report.Outcome().failed) << object;
        ASSERT_EQ(report.notes.size(), 2u) << object;
        EXPECT_EQ(report.notes[0].rfind("a.xml stays in the queue: ", 0), 0u) << report.notes[0];
        EXPECT_NE(report.notes[0].find("[" + platform::win::ErrorCodeText(refused) + "]"), std::string::npos)
            << report.notes[0];
        // The second note belongs to the file that was not tried; it names the server as the
        // reason, not an error of the file.
        EXPECT_EQ(report.notes[1], "the mail server could not be reached, so b.xml waits for the next pass");
        // Windows error 10061 is 0x274D in hexadecimal; CodeFromWin32 wraps it into a code
        // beginning with 0x8007, and the text starts with that form.
        EXPECT_NE(platform::win::ErrorCodeText(refused).find("0x8007274D ("), std::string::npos);
        const std::string log = OutLog();
        // The leading CR ties the error to the entries before it, so the match is the end of a
        // file's line and not a line of its own.
        const std::string error = "\rERROR! " + std::to_string(refused) + " : " + T + "\r\n";
        size_t errors = 0;
        for (size_t at = log.find(error); at != std::string::npos; at = log.find(error, at + 1))
            ++errors;
        // Exactly one error, because b.xml is left alone after the refusal on a.xml.
        EXPECT_EQ(errors, 1u) << object << ":\n" << log;
        EXPECT_EQ(log.find("Sent To Mail Object"), std::string::npos) << object;
        EXPECT_EQ(window.status, "Running... Last polled: " + T) << object;
    }
    EXPECT_TRUE(mailtest::FilesIn(maildir).empty());
}

TEST_F(QueueSenderTest, ARefusedRecipientOrAFileThatCannotBeDeletedDoesNotStopTheOthers)
{
    mailAgent.HelpdeskSettings.appemailobject = std::string("cdo");
    const std::string mail = "<message><toaddress>%</toaddress><subject>s</subject><body>b</body>"
                             "<importance>1</importance><returnaddress/></message>";
    // Works on a copy of the pattern, so the placeholder is still there for the next address.
    auto to = [&](const std::string& address) {
        std::string m = mail;
        return m.replace(m.find('%'), 1, address);
    };
    QueueFile("1.xml", to("refuse@example.com"), 1);
    QueueFile("2.xml", to("held@example.com"), 2);
    QueueFile("3.xml", to("ok@example.com"), 3);
    {
        // Someone holds 2.xml open without letting it be deleted.
        agent::FileHandle held(
            CreateFileA((queue + "\\2.xml").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        // The handle shares reading but not deletion: the pass can load and send 2.xml, and then
        // deleting it fails with a sharing violation.
        ASSERT_TRUE(held.valid());
        // Has to run inside this block, because the file is released when the handle goes out of
        // scope.
        Pass();
    }
    const std::string log = OutLog();
    // The refused file has no "Sent To Mail Object" entry: the error follows right after the
    // object was created.
    EXPECT_NE(log.find("CDO created at: " + T + "\rERROR! " + std::to_string(platform::mail::kErrRecipientRejected) +
                       " : " + T + "\r\n"),
              std::string::npos)
        << log;
    // Here the mail has gone out before the error, so the entry names the file and says that it
    // was not deleted.
    EXPECT_NE(log.find("2.xml Sent To Mail Object at: " + T + "\r\nERROR! " +
                       std::to_string(platform::mail::CodeFromWin32(ERROR_SHARING_VIOLATION)) +
                       " : 2.xml Not Deleted : " + T + "\r\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("3.xml Deleted : " + T + "\r\n"), std::string::npos) << log;
    // The refused one waits; the held one was sent and waits too (it goes again next time).
    EXPECT_EQ(Queue(), (std::vector<std::string>{"1.xml", "2.xml"}));
    const auto arrived = TakeMessages(maildir, true);
    // Both the held file and the one after it arrived, so neither the refusal nor the failed
    // deletion ended the pass.
    EXPECT_EQ(arrived.size(), 2u);
    EXPECT_EQ(arrived.count("held@example.com"), 1u);
    EXPECT_EQ(arrived.count("ok@example.com"), 1u);
}

TEST_F(QueueSenderTest, EmptyQueueAndLogSwitchedOff)
{
    mailAgent.HelpdeskSettings.appemailobject = std::string("cdo");
    Pass();
    // An empty queue still gets its start and end entries.
    EXPECT_EQ(OutLog(), "Poll Started at " + T + "\r\nPoll Completed at " + T + "\r\n\r\n");
    EXPECT_EQ(window.status, "Running... Last polled: " + T);

    // WriteLog 0: the out-log of the pass before is emptied, the file stays.
    mailAgent.WriteLog = 0;
    QueueFile("a.xml", "<message><toaddress>a@example.com</toaddress><subject>s</subject><body>b</body>"
                       "<importance>1</importance></message>", 1);
    Pass();
    EXPECT_TRUE(testenv::FileExists(folder / agent::kOutLogFileName));
    EXPECT_EQ(OutLog(), "");
    // Switching the log off doesn't affect the sending: the file is sent and removed as usual.
    EXPECT_TRUE(Queue().empty());
    EXPECT_EQ(TakeMessages(maildir, true).size(), 1u);
}

TEST_F(QueueSenderTest, FailedInstallationCheckSendsNothing)
{
    mailAgent.HelpdeskSettings.appemailobject = std::string("cdo");
    QueueFile("a.xml", "<message><toaddress>a@example.com</toaddress><subject>s</subject><body>b</body>"
                       "<importance>1</importance></message>", 1);
    struct Case {
        const char* label;
        // Run just before the pass. The changes add up from case to case, so a later case has to
        // undo what it doesn't want to keep.
        std::function<void()> breakIt;
        int16_t code;
    };
    const Case cases[] = {
        // A SQL Server database that opens, but no queue folder.
        {"20001",
         [&] {
             // Only the configuration is written into this folder; the EmailQueue folder is
             // missing, and that is what the check reports.
             folder.MakeFolder("server");
             folder.WriteFile("server\\ConfigXML\\config.xml", agenttest::ConfigXml("HD01", "helpdesk", "sa", "pw"));
             mailAgent.InstallFolder = folder / "server";
         },
         20001},
        // The queue is there, the CDO drop folder is not.
        {"10011",
         [&] {
             // Goes back to the complete installation, since the queue check would otherwise fail
             // again before the drop folder matters.
             mailAgent.InstallFolder = root;
             mailAgent.HelpdeskSettings.inemailmethod = std::string("cdo");
             mailAgent.HelpdeskSettings.inemailcdodropdir = folder / "no-drop";
         },
         10011},
    };
    for (const Case& c : cases) {
        c.breakIt();
        // Set by hand, so the check after the pass shows that a failed validation also leaves the
        // timer running at this interval.
        window.interval = 100;
        clock.Advance(1);
        T = clock.now.ToDefaultText();
        Pass();
        EXPECT_EQ(mailAgent.ValidationCode, c.code) << c.label;
        EXPECT_EQ(window.status, "Running... Last poll failed at: " + T +
                                     ". Couldn't validate installation. Error code " + std::to_string(c.code))
            << c.label;
        // The log gets its start and end entries but no error; the reason for the failure is in
        // the status line.
        EXPECT_EQ(OutLog(), "Poll Started at " + T + "\r\nPoll Completed at " + T + "\r\n\r\n") << c.label;
        // A failed pass counts as a poll too, so the time of the last poll moves on.
        EXPECT_EQ(mailAgent.LastPoll, clock.now) << c.label;
        EXPECT_EQ(window.interval, 100) << c.label;
        EXPECT_TRUE(factory.created.empty()) << c.label;
        EXPECT_EQ(Queue(), std::vector<std::string>{"a.xml"}) << c.label;
    }
    EXPECT_TRUE(mailtest::FilesIn(maildir).empty());
}

TEST_F(QueueSenderTest, ExchangeLogsOnPerFileAndLogsOffAlsoAfterAFailure)
{
    mailAgent.HelpdeskSettings.appemailobject = std::string("exchange");
    mailAgent.HelpdeskSettings.emailexchangeserver = std::string("mail01");
    // The markup is escaped, so the parser hands it over as text. The body holds both kinds of
    // break, a "<BR>" and a plain line feed.
    const std::string mail = "<message><toaddress>%</toaddress><subject>s</subject><body>"
                             "&lt;HTML&gt;&lt;BODY&gt;&lt;FONT face=verdana&gt;a&lt;BR&gt;b\nc&lt;/FONT&gt;"
                             "&lt;/BODY&gt;&lt;/HTML&gt;</body><importance>1</importance></message>";
    auto to = [&](const std::string& address) {
        std::string m = mail;
        return m.replace(m.find('%'), 1, address);
    };
    QueueFile("1.xml", to("refuse@example.com"), 1);
    QueueFile("2.xml", to("ok@example.com"), 2);
    RecordingSessions sessions;
    // Called directly, because this test needs the recording sessions in place of the fixture's
    // factory.
    agent::SendQueuedEmails(mailAgent, window, sessions);
    // Each file has a logon and a close of its own, and the close also follows the refused
    // submission. The text shows the conversion: the frame is gone, and the "<BR>" and the line
    // feed have both become a single line feed.
    EXPECT_EQ(sessions.log->calls, (std::vector<std::string>{
                                       "logon mail01 servicedesk@example.com",
                                       "submit refused refuse@example.com",
                                       "close",
                                       "logon mail01 servicedesk@example.com",
                                       "submit ok@example.com [s] [a\nb\nc]",
                                       "close",
                                   }));
    EXPECT_EQ(Queue(), std::vector<std::string>{"1.xml"});
    // The refusal is logged after the object was created, in the same form as with the SMTP
    // objects.
    EXPECT_NE(OutLog().find("MAPI created at: " + T + "\rERROR! " +
                            std::to_string(platform::mail::kErrRecipientRejected) + " : " + T + "\r\n"),
              std::string::npos)
        << OutLog();
}

// A relay that accepts connections and never answers: the pass waits for
// one reply timeout, and the rest of the queue waits for the next pass
// instead of a timeout each.
TEST_F(QueueSenderTest, ASilentRelayCostsThePassOneTimeoutAndTheRestOfTheQueueWaits)
{
    mailtest::SilentServer relay;
    settings.SetNumber("SmtpPort", relay.Port());
    // Kept short, because the test really waits for this timeout once.
    settings.SetNumber("SmtpTimeout", 1);
    mailAgent.HelpdeskSettings.appemailobject = std::string("cdo");
    for (int i = 1; i <= 4; ++i)
        QueueFile(std::to_string(i) + ".xml",
                  "<message><toaddress>m" + std::to_string(i) +
                      "@example.com</toaddress><subject>s</subject><body>b</body><importance>1</importance>"
                      "<returnaddress/></message>",
                  i);
    const agent::SendPassReport report = Pass();
    // A single connection shows that the other three files were not tried against the silent
    // relay.
    EXPECT_EQ(relay.Accepted(), 1);
    EXPECT_EQ(Queue().size(), 4u);
    EXPECT_EQ(report.Outcome().text,
              "0 sent, 1 failed, 4 left in the queue; none could be sent; 3 wait for the next pass");
    // Two notes for four files: the first explains the file that failed, the second covers the
    // three that wait.
    ASSERT_EQ(report.notes.size(), 2u);
    EXPECT_EQ(report.notes[0].rfind("1.xml stays in the queue: ", 0), 0u) << report.notes[0];
    EXPECT_EQ(report.notes[1].rfind("the mail server could not be reached, so 2.xml and the 2 files after it wait "
                                    "for the next pass",
                                    0),
              0u)
        << report.notes[1];
    // The code is that of a timeout, which sets this case apart from a refused connection.
    const std::string timedOut = "\rERROR! " + std::to_string(platform::mail::CodeFromWin32(WSAETIMEDOUT)) + " : ";
    EXPECT_NE(OutLog().find(timedOut), std::string::npos) << OutLog();
    // Files that merely wait leave no trace in the out-log; they are mentioned in the report
    // alone.
    EXPECT_EQ(OutLog().find("2.xml"), std::string::npos) << OutLog();

    // With the relay answering again, the next pass sends the whole queue.
    settings.SetNumber("SmtpPort", mailtest::ServerPort("SERVORA_SMTP_PORT"));
    // The untried files and the one that failed are sent alike, so a failed pass leaves no mark on
    // the files that keeps them back.
    EXPECT_EQ(Pass().Outcome().text, "4 sent, 0 failed, 0 left in the queue");
    EXPECT_EQ(TakeMessages(maildir, true).size(), 4u);
}

// A word longer than a header line may be (a subject of a 5000-character
// word): folded as encoded words, no line of the message is longer than 78
// characters and the subject arrives whole.
TEST_F(QueueSenderTest, AWordLongerThanAHeaderLineIsSentFoldedAndArrivesWhole)
{
    mailAgent.HelpdeskSettings.appemailobject = std::string("cdo");
    // Two long words, one on each side of a character outside ASCII, so that folding has to work
    // before and after it.
    const std::string word(5000, 'x'), tail(200, 'y');
    QueueFile("long.xml",
              "<message><toaddress>long@example.com</toaddress><subject>Printer " + word + " jammed, caf&#233; " +
                  tail + "</subject><body>b</body><importance>1</importance><returnaddress/></message>",
              1);
    // The character reference 233 in the file has to arrive as the single byte E9.
    const std::string subject = "Printer " + word + " jammed, caf\xE9 " + tail;
    EXPECT_EQ(Pass().Outcome().text, "1 sent, 0 failed, 0 left in the queue");
    // The raw file is read before TakeMessages, which empties the folder.
    const std::vector<std::string> files = mailtest::FilesIn(maildir);
    ASSERT_EQ(files.size(), 1u);
    const std::string raw = testenv::ReadFile(maildir + "\\" + files[0]);
    size_t longest = 0;
    for (size_t at = 0; at < raw.size();) {
        // For a last line without a line feed, find returns npos and min turns that into the end
        // of the text.
        const size_t end = std::min(raw.find('\n', at), raw.size());
        // A CR before the line feed isn't counted: in "abc" followed by CR LF, end is 4, and
        // taking off one leaves 3.
        longest = std::max(longest, end - at - (end > at && raw[end - 1] == '\r' ? 1 : 0));
        at = end + 1;
    }
    EXPECT_LE(longest, 78u);
    const auto arrived = TakeMessages(maildir, true);
    ASSERT_EQ(arrived.count("long@example.com"), 1u);
    // Compares the decoded subject with the full text, so a blank lost or added where the header
    // was folded would show here.
    EXPECT_EQ(arrived.at("long@example.com").subject, subject);
}
