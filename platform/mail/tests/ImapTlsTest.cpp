// The IMAP logon over TLS: the test IMAP server with STARTTLS and IMAPS and
// a certificate from the authority the prefix trusts; a server that offers
// no TLS, and one whose certificate nobody trusts, both of which keep every
// byte they receive: neither may ever see the password.
#include <gtest/gtest.h>

#include "mail/ImapClient.h"
#include "mail/MailError.h"
#include "mail/MapiSession.h"
#include "mail/tests/MailTestSupport.h"
#include "testenv/HostPaths.h"
#include "testenv/TestFolder.h"

using namespace platform::mail;

namespace {

using Security = ImapClient::Security;

// What a capture server has received so far.
std::string Received(const char* variable)
{
    // Reads the whole file anew on each call. It holds everything the server received up to now,
    // earlier connections included, so a caller that wants one connection has to cut off what was
    // there before.
    return testenv::ReadFile(testenv::WindowsPathOfHostPath(testenv::RequiredEnvironment(variable)));
}

TEST(ImapTls, PasswordGoesOnlyOverAVerifiedTls)
{
    const std::string host = testenv::RequiredEnvironment("SERVORA_IMAP_HOST");
    const std::string user = testenv::RequiredEnvironment("SERVORA_IMAP_USER");
    const std::string password = testenv::RequiredEnvironment("SERVORA_IMAP_PASSWORD");
    // What the capture servers are given: they accept any password.
    const std::string secret = "secret-that-no-capture-may-see";
    const long kNoError = 0;
    // The rows without a capture file talk to the real server. The third reaches it by its address
    // instead of its name, so that only the name check can fail. The plain-text server appears
    // three times: refused under STARTTLS, failing the handshake when taken for IMAPS, and used
    // when plain text is allowed.
    const struct {
        const char* what;
        std::string server;
        const char* port;
        Security security;
        bool allowPlainText;
        long code;
        const char* received;  // the capture server's file; nullptr for the real server
    } cases[] = {
        {"STARTTLS", host, "SERVORA_IMAP_PORT", Security::StartTls, false, kNoError, nullptr},
        {"IMAPS", host, "SERVORA_IMAPS_PORT", Security::Tls, false, kNoError, nullptr},
        {"a name the certificate does not carry", "127.0.0.1", "SERVORA_IMAP_PORT", Security::StartTls, false,
         static_cast<long>(CERT_E_CN_NO_MATCH), nullptr},
        {"a certificate of an authority nobody trusts", host, "SERVORA_IMAP_UNTRUSTED_PORT", Security::Tls, false,
         static_cast<long>(CERT_E_UNTRUSTEDROOT), "SERVORA_IMAP_UNTRUSTED_RECEIVED"},
        {"a server without STARTTLS", host, "SERVORA_IMAP_PLAIN_PORT", Security::StartTls, false, kErrPlainTextRefused,
         "SERVORA_IMAP_PLAIN_RECEIVED"},
        {"a plain-text server taken for IMAPS", host, "SERVORA_IMAP_PLAIN_PORT", Security::Tls, false,
         static_cast<long>(SEC_E_ILLEGAL_MESSAGE), "SERVORA_IMAP_PLAIN_RECEIVED"},
        {"plain text allowed", host, "SERVORA_IMAP_PLAIN_PORT", Security::StartTls, true, kNoError,
         "SERVORA_IMAP_PLAIN_RECEIVED"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A capture server is given the made-up secret, so the real password never ends up in a
        // capture file.
        const std::string& pass = c.received ? secret : password;
        // Several rows share one capture file, so its size is noted first and only what this
        // connection adds is searched.
        size_t before = c.received ? Received(c.received).size() : 0;
        long code = kNoError;
        bool encrypted = false;
        try {
            ImapClient imap(c.server, mailtest::ServerPort(c.port), c.security);
            imap.Login(user, pass, c.allowPlainText);
            // Read while the connection is open. If the constructor or Login throws, the flag
            // stays false, which is what the check below expects of every refused connection.
            encrypted = imap.Encrypted();
            imap.Select("INBOX");
            imap.Logout();
        } catch (const MailError& e) {
            code = e.Code();
            // Error texts may be shown or logged, so they must not carry the password either.
            EXPECT_EQ(std::string(e.what()).find(pass), std::string::npos) << e.what();
        }
        EXPECT_EQ(code, c.code) << std::hex << code;
        // True for just the first two rows. The last row logs on as well, but in plain text, and
        // must say so.
        EXPECT_EQ(encrypted, code == kNoError && !c.received);
        if (!c.received)
            continue;
        std::string received = Received(c.received).substr(before);
        if (c.allowPlainText) {
            EXPECT_NE(received.find(secret), std::string::npos) << "the administrator's choice: plain text";
        } else {
            EXPECT_EQ(received.find(secret), std::string::npos) << received;
            // The LOGIN command itself must not appear: the client has to give up before it starts
            // to log on, not merely leave out the password.
            EXPECT_EQ(received.find("LOGIN"), std::string::npos) << received;
        }
    }
}

// The mailbox session takes the TLS choices from the registry.
TEST(ImapTls, SessionTakesItsChoicesFromTheSettings)
{
    MailSettings s;
    s.imapPassword = "secret-of-the-session";
    s.imapPort = mailtest::ServerPort("SERVORA_IMAP_PLAIN_PORT");
    // The logon information is the server and the user name, parted by a line feed.
    const std::string info =
        testenv::RequiredEnvironment("SERVORA_IMAP_HOST") + "\n" + testenv::RequiredEnvironment("SERVORA_IMAP_USER");
    // Gives the number of messages or, on failure, the error code, so one comparison covers both
    // outcomes. Logon stands outside the try: the refusal is expected when the inbox is opened,
    // and an error from Logon itself would fail the test.
    auto count = [&](const MailSettings& settings) -> long {
        MapiSession session(settings);
        session.Logon("", "", false, true, 0, true, info);
        try {
            long n = session.Inbox().Messages().Count();
            session.Logoff();
            return n;
        } catch (const MailError& e) {
            return e.Code();
        }
    };
    EXPECT_EQ(count(s), kErrPlainTextRefused);
    s.imapAllowPlainText = true;
    EXPECT_EQ(count(s), 0);
    // Plain text is forbidden again before the switch to IMAPS, so this logon can succeed only
    // through TLS. The real password is set in the same step as the port of the real server.
    s.imapAllowPlainText = false;
    s.imaps = true;
    s.imapPort = mailtest::ServerPort("SERVORA_IMAPS_PORT");
    s.imapPassword = testenv::RequiredEnvironment("SERVORA_IMAP_PASSWORD");
    // What the mailbox holds is not fixed, so any count will do. A failed HRESULT is negative in a
    // long and does not pass.
    EXPECT_GE(count(s), 0);
}

}  // namespace
