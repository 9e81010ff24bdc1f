// "cdo.dropdirectory" and "cdonts.session" over drop folders of .eml files.
#include <gtest/gtest.h>

#include <functional>

#include "mail/tests/MailTestSupport.h"
#include "mail/CdontsSession.h"
#include "mail/DropDirectory.h"
#include "mail/MailError.h"
#include "testenv/TestFolder.h"

using namespace platform::mail;
using testenv::TestFolder;

namespace {

std::string Message(const std::string& to, const std::string& subject,
                    const std::string& from = "Sender <s@example.test>")
{
    return "From: " + from + "\r\nTo: " + to + "\r\nSubject: " + subject + "\r\n\r\nBody of " + subject + "\r\n";
}

// Files written one after another get rising times, the order of the folder.
void WriteInOrder(const TestFolder& folder, const std::vector<std::pair<std::string, std::string>>& files)
{
    // The first member is the low half and the second the high half of the time. Raising the high
    // half by 1 adds 2^32 units of 100 ns, about 429 seconds, so the files stay clearly apart
    // however fast they are written.
    FILETIME t{0x10000000, 0x01D00000};
    for (const auto& [name, text] : files) {
        std::string path = folder.WriteFile(name, text);
        HANDLE h = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        // Only the last-write time is set; the two null pointers leave the creation and access
        // times alone. The arrival order the tests expect therefore rests on the last-write time.
        SetFileTime(h, nullptr, nullptr, &t);
        CloseHandle(h);
        t.dwHighDateTime += 1;
    }
}

// Turns a thrown MailError into its code, so that errors can be compared like values. 0 means that
// f returned normally; an exception of another type passes through and fails the test.
long ErrorCode(const std::function<void()>& f)
{
    try {
        f();
    } catch (const MailError& e) {
        return e.Code();
    }
    return 0;
}

// A number belongs to a message from the moment GetMessages lists the folder. Deleting neither
// shifts the later numbers nor lowers Count, so a loop from 1 to Count can delete as it goes.
TEST(DropDirectory, NumbersStayWhileMessagesAreDeleted)
{
    TestFolder drop;
    // Names sort the other way round from the arrival order.
    WriteInOrder(drop, {{"c.eml", Message("h@example.test", "one")},
                        {"b.eml", Message("h@example.test", "two")},
                        {"a.eml", Message("h@example.test", "three")}});
    DropDirectory dir;
    DropMessages messages = dir.GetMessages(drop.Path());
    ASSERT_EQ(messages.Count(), 3);
    EXPECT_EQ(messages.Item(1).Subject, "one");
    messages.Delete(1);
    // Were the numbers closed up after Delete(1), this would already be "three".
    EXPECT_EQ(messages.Item(2).Subject, "two");
    messages.Delete(2);
    EXPECT_EQ(messages.Count(), 3);
    EXPECT_EQ(messages.Item(3).Subject, "three");
    EXPECT_EQ(mailtest::FilesIn(drop.Path()), std::vector<std::string>{"a.eml"});

    // A used-up number and a number outside 1 to 3 are different errors, and a second Delete is an
    // error too. Item(0) shows that counting starts at 1.
    EXPECT_EQ(ErrorCode([&] { messages.Item(1); }), kErrMessageDeleted);
    EXPECT_EQ(ErrorCode([&] { messages.Delete(2); }), kErrMessageDeleted);
    EXPECT_EQ(ErrorCode([&] { messages.Item(4); }), static_cast<long>(DISP_E_BADINDEX));
    EXPECT_EQ(ErrorCode([&] { messages.Item(0); }), static_cast<long>(DISP_E_BADINDEX));
}

TEST(DropDirectory, GivesDecodedValues)
{
    TestFolder drop;
    // One message needs three decodings: an encoded word in each of two headers, and a
    // quoted-printable body in which "=" at the line end joins "It is " and "broken.". The text
    // file beside it must not be counted.
    WriteInOrder(drop, {{"m.eml", "From: =?iso-8859-1?Q?Ren=E9?= <rene@example.test>\r\n"
                                  "Subject: =?utf-8?B?UmU6IEZXOiBQcmludGVy?=\r\n"
                                  "Content-Type: text/plain; charset=utf-8\r\n"
                                  "Content-Transfer-Encoding: quoted-printable\r\n\r\n"
                                  "It is =\r\nbroken.\r\n"},
                        {"notes.txt", "not a message"}});
    DropDirectory dir;
    DropMessages messages = dir.GetMessages(drop.Path());
    ASSERT_EQ(messages.Count(), 1);
    const DropMessage& m = messages.Item(1);
    EXPECT_EQ(m.From, "Ren\xE9 <rene@example.test>");
    EXPECT_EQ(m.Subject, "Re: FW: Printer");
    EXPECT_EQ(m.TextBody, "It is broken.\r\n");
}

TEST(DropDirectory, ADamagedOrVanishedMessageAffectsOnlyItself)
{
    TestFolder drop;
    // The length is passed because the bytes begin with a zero, at which a plain C string would
    // end and leave the file empty.
    WriteInOrder(drop, {{"1.eml", std::string("\0\x01\xFF garbage\r\n\r\n\xFE", 17)},
                        {"2.eml", Message("h@example.test", "gone")},
                        {"3.eml", Message("h@example.test", "fine")}});
    DropDirectory dir;
    DropMessages messages = dir.GetMessages(drop.Path());
    ASSERT_EQ(messages.Count(), 3);
    // A header that cannot be made out gives empty fields instead of an error, so a loop over the
    // folder gets past the damaged file.
    EXPECT_EQ(messages.Item(1).From, "");
    EXPECT_EQ(messages.Item(1).Subject, "");
    // The file goes away after it was listed. Its number stays taken, and reading or deleting it
    // reports that the file is not found, while number 3 still leads to 3.eml.
    DeleteFileA((drop / "2.eml").c_str());
    EXPECT_EQ(ErrorCode([&] { messages.Item(2); }), static_cast<long>(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)));
    EXPECT_EQ(ErrorCode([&] { messages.Delete(2); }), static_cast<long>(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)));
    EXPECT_EQ(messages.Item(3).Subject, "fine");
    messages.Delete(3);
    EXPECT_EQ(mailtest::FilesIn(drop.Path()), std::vector<std::string>{"1.eml"});
}

TEST(DropDirectory, FolderErrorsAndDefaults)
{
    TestFolder drop;
    DropDirectory dir;
    // An empty folder is a valid result with no messages; a folder that does not exist is an
    // error.
    EXPECT_EQ(dir.GetMessages(drop.Path()).Count(), 0);
    EXPECT_EQ(ErrorCode([&] { dir.GetMessages(drop / "missing"); }),
              static_cast<long>(HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND)));

    // Without a folder the drop folder of the settings is read.
    MailSettings s;
    s.dropFolder = drop.Path();
    WriteInOrder(drop, {{"x.eml", Message("h@example.test", "default folder")}});
    DropDirectory configured(s);
    DropMessages messages = configured.GetMessages();
    ASSERT_EQ(messages.Count(), 1);
    EXPECT_EQ(messages.Item(1).Subject, "default folder");
}

TEST(CdontsSession, InboxHoldsTheMessagesToItsAddress)
{
    TestFolder drop;
    // The first message matches through To although the letter case differs, the third through the
    // second address of its Cc list, and the second not at all. Inbox numbers 1 and 2 therefore
    // stand for 1.eml and 3.eml.
    WriteInOrder(drop,
                 {{"1.eml", Message("Help Desk <HelpDesk@Example.test>", "to us", "Ann <ann@example.test>")},
                  {"2.eml", Message("someone@example.test", "not ours")},
                  {"3.eml", "From: bob@example.test\r\nTo: x@example.test\r\nCc: a@b.test, helpdesk@example.test\r\n"
                            "Subject: copy to us\r\n\r\nText\r\n"}});
    MailSettings s;
    s.dropFolder = drop.Path();
    CdontsSession session(s);
    // The inbox can be had only between LogonSMTP and Logoff; the same call is tried again at the
    // end.
    EXPECT_EQ(ErrorCode([&] { session.Inbox(); }), kErrNotLoggedOn);
    session.LogonSMTP("Help Desk", "helpdesk@example.test");
    CdontsMessages& messages = session.Inbox().Messages();
    ASSERT_EQ(messages.Count(), 2);
    EXPECT_EQ(messages.Item(1).Sender().Address, "ann@example.test");
    EXPECT_EQ(messages.Item(1).Subject, "to us");
    EXPECT_EQ(messages.Item(1).Text, "Body of to us\r\n");
    EXPECT_EQ(messages.Item(2).Sender().Address, "bob@example.test");
    EXPECT_EQ(messages.Item(2).Subject, "copy to us");
    // The number counts within the filtered inbox, so this removes 3.eml. A mix-up with the
    // numbers of the folder would delete 2.eml, somebody else's mail, which the listing after
    // Logoff would show.
    messages.Item(2).Delete();
    EXPECT_EQ(ErrorCode([&] { messages.Item(2); }), kErrMessageDeleted);
    EXPECT_EQ(messages.Item(1).Subject, "to us");
    session.Logoff();
    EXPECT_EQ(mailtest::FilesIn(drop.Path()), (std::vector<std::string>{"1.eml", "2.eml"}));
    EXPECT_EQ(ErrorCode([&] { session.Inbox(); }), kErrNotLoggedOn);
}

}  // namespace
