// Creating the mail objects by ProgID, and their settings in the registry.
#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

#include "mail/tests/MailTestSupport.h"
#include "mail/CdoMessage.h"
#include "mail/CdontsSession.h"
#include "mail/DropDirectory.h"
#include "mail/MailObjectFactory.h"
#include "mail/MapiSession.h"
#include "mail/MimeParser.h"
#include "mail/NewMail.h"
#include "testenv/TestFolder.h"

using namespace platform::mail;

namespace {

// 0 means that f threw no MailError; the test of bad settings relies on this when it asks for any
// other value.
long ErrorCode(const std::function<void()>& f)
{
    try {
        f();
    } catch (const MailError& e) {
        return e.Code();
    }
    return 0;
}

TEST(MailObject, CreatedByProgIdInAnyCase)
{
    // Removes stored settings first, so the objects are created from defaults and not from what
    // the machine happens to have.
    mailtest::ScopedSettingsKey key;
    const struct {
        const char* progId;
        // A reference, because type_info cannot be copied. The objects typeid refers to live as
        // long as the program.
        const std::type_info& type;
    } cases[] = {
        {"CDONTS.newMail", typeid(NewMail)},          {"cdonts.newmail", typeid(NewMail)},
        {"CDO.Message", typeid(CdoMessage)},          {"cdo.MESSAGE", typeid(CdoMessage)},
        {"MAPI.Session", typeid(MapiSession)},        {"mapi.session", typeid(MapiSession)},
        {"cdonts.session", typeid(CdontsSession)},    {"CDONTS.Session", typeid(CdontsSession)},
        {"cdo.dropdirectory", typeid(DropDirectory)}, {"CDO.DropDirectory", typeid(DropDirectory)},
    };
    for (const auto& c : cases) {
        std::unique_ptr<MailObject> object = CreateMailObject(c.progId);
        ASSERT_TRUE(object) << c.progId;
        // typeid of the dereferenced pointer names the class actually created, not the MailObject
        // base. The ASSERT before it is needed, since a null pointer here would throw.
        EXPECT_EQ(typeid(*object), c.type) << c.progId;
    }
    // The name has to match as a whole: a mere beginning ("CDONTS") and a known name with
    // something added are as unknown as an empty one.
    for (const char* unknown : {"", "CDONTS", "CDONTS.newMail.2", "Scripting.FileSystemObject"})
        EXPECT_EQ(ErrorCode([&] { CreateMailObject(unknown); }), static_cast<long>(CO_E_CLASSSTRING)) << unknown;

    MailObjectFactory factory;
    EXPECT_TRUE(CreateMailObjectAs<DropDirectory>(factory, "cdo.dropdirectory"));
    // The ProgID is known here but names another class than the one asked for. That is a different
    // error from an unknown name.
    EXPECT_EQ(ErrorCode([&] { CreateMailObjectAs<NewMail>(factory, "CDO.Message"); }),
              static_cast<long>(E_NOINTERFACE));
}

TEST(MailSettings, DefaultsAndRegistryValues)
{
    mailtest::ScopedSettingsKey key;
    // The key has just been deleted, so every value here is a default.
    MailSettings defaults = MailSettings::Load();
    EXPECT_EQ(defaults.pickupFolder, "C:\\Inetpub\\mailroot\\Pickup");
    EXPECT_EQ(defaults.dropFolder, "C:\\Inetpub\\mailroot\\Drop");
    EXPECT_EQ(defaults.smtpServer, "localhost");
    EXPECT_EQ(defaults.smtpPort, 25u);
    EXPECT_EQ(defaults.smtpTimeout, 30u);
    EXPECT_EQ(defaults.imapPort, 143u);
    EXPECT_FALSE(defaults.imaps);
    EXPECT_FALSE(defaults.imapAllowPlainText);
    EXPECT_EQ(defaults.imapPassword, "");

    key.SetText("PickupFolder", "D:\\pickup");
    key.SetText("DropFolder", "D:\\drop");
    key.SetText("SmtpServer", "mail.example.test");
    key.SetNumber("SmtpPort", 2525);
    key.SetNumber("SmtpTimeout", 5);
    key.SetNumber("ImapPort", 1143);
    // Stored through its own function rather than SetText, because the value is kept in a
    // protected form. The \xF6 checks that a byte above 127 survives storing and loading.
    StoreImapPassword("pa55 w\xF6rd");
    MailSettings s = MailSettings::Load();
    EXPECT_EQ(s.pickupFolder, "D:\\pickup");
    EXPECT_EQ(s.dropFolder, "D:\\drop");
    EXPECT_EQ(s.smtpServer, "mail.example.test");
    EXPECT_EQ(s.smtpPort, 2525u);
    EXPECT_EQ(s.smtpTimeout, 5u);
    EXPECT_EQ(s.imapPort, 1143u);
    EXPECT_FALSE(s.imaps);
    EXPECT_EQ(s.imapPassword, "pa55 w\xF6rd");


    // The password is not in the registry in clear.
    HKEY raw;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kMailSettingsKey, 0, KEY_QUERY_VALUE, &raw), ERROR_SUCCESS);
    DWORD type = 0;
    BYTE data[4096];
    // Goes in as the room in the buffer and comes back as the length of the value; only that many
    // bytes are searched below.
    DWORD size = sizeof data;
    ASSERT_EQ(RegQueryValueExA(raw, "ImapPassword", nullptr, &type, data, &size), ERROR_SUCCESS);
    RegCloseKey(raw);
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size).find("pa55"), std::string::npos);

    // IMAPS has a port of its own unless one is set.
    key.SetNumber("Imaps", 1);
    key.SetNumber("ImapAllowPlainText", 1);
    s = MailSettings::Load();
    EXPECT_TRUE(s.imaps);
    EXPECT_TRUE(s.imapAllowPlainText);
    // ImapPort is still 1143 from above, and a port that is set wins over the default that comes
    // with IMAPS.
    EXPECT_EQ(s.imapPort, 1143u);
    {
        // A second guard on the same registry key: its constructor deletes everything set so far,
        // so Imaps is the only value and the port falls to 993. Its destructor deletes the key
        // again, so none of the earlier values exist after this block.
        mailtest::ScopedSettingsKey fresh;
        fresh.SetNumber("Imaps", 1);
        MailSettings imaps = MailSettings::Load();
        EXPECT_TRUE(imaps.imaps);
        EXPECT_FALSE(imaps.imapAllowPlainText);
        EXPECT_EQ(imaps.imapPort, 993u);
    }

    // The rows are functions because some write text and others numbers. A wrong type, a value out
    // of range (70000 is above the highest port, 65535) and a switch other than 0 or 1 must all be
    // refused, not replaced by a default.
    const struct {
        const char* what;
        std::function<void()> set;
    } bad[] = {
        {"port as text", [&] { key.SetText("SmtpPort", "25"); }},
        {"port 0", [&] { key.SetNumber("SmtpPort", 0); }},
        {"port 70000", [&] { key.SetNumber("ImapPort", 70000); }},
        {"timeout 0", [&] { key.SetNumber("SmtpTimeout", 0); }},
        {"password in clear", [&] { key.SetText("ImapPassword", "clear"); }},
        {"plain-text switch 2", [&] { key.SetNumber("ImapAllowPlainText", 2); }},
        {"IMAPS switch as text", [&] { key.SetText("Imaps", "1"); }},
    };
    for (const auto& b : bad) {
        // Must come before b.set(), as its constructor deletes the key. The functions write
        // through the outer object, which works because both stand for the same key; each row thus
        // has one bad value and nothing else.
        mailtest::ScopedSettingsKey fresh;
        b.set();
        EXPECT_NE(ErrorCode([] { MailSettings::Load(); }), 0) << b.what;
    }
}

TEST(MailObject, ObjectsTakeTheirSettingsFromTheRegistry)
{
    mailtest::ScopedSettingsKey key;
    testenv::TestFolder pickup;
    key.SetText("PickupFolder", pickup.Path());
    key.SetText("SmtpServer", "127.0.0.1");
    key.SetNumber("SmtpPort", mailtest::ServerPort("SERVORA_SMTP_PORT"));
    const std::string arrived = mailtest::ServerFolder("SERVORA_SMTP_MAILDIR") + "\\new";
    // Clears mail from earlier tests, so the single file counted at the end can only have come
    // from the Send below.
    mailtest::DeleteFilesIn(arrived);

    MailObjectFactory factory;
    // The settings are in the registry before the factory and its objects are made, and nothing is
    // passed to them here. NewMail must find the pickup folder by itself, and CdoMessage the
    // server and port.
    auto newMail = CreateMailObjectAs<NewMail>(factory, "CDONTS.newMail");
    newMail->To = "a@example.test";
    newMail->Subject = "through the pickup folder";
    newMail->Send("h@example.test");
    EXPECT_EQ(mailtest::FilesIn(pickup.Path()).size(), 1u);

    auto cdo = CreateMailObjectAs<CdoMessage>(factory, "CDO.Message");
    cdo->To = "a@example.test";
    cdo->Subject = "through the SMTP server";
    cdo->TextBody = "x";
    cdo->Send();
    auto files = mailtest::FilesIn(arrived);
    ASSERT_EQ(files.size(), 1u);
    // The subject proves that the message came through SMTP, since the one for the pickup folder
    // carries another.
    EXPECT_EQ(ParseMessage(testenv::ReadFile(arrived + "\\" + files[0])).subject, "through the SMTP server");
}

}  // namespace
