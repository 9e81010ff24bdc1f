// "cdonts.session": the inbox of the local SMTP service, which is the
// service's drop folder (MailSettings dropFolder); a session logged on
// with an address sees the messages whose To or Cc holds that address.
//
// The folder and the collection belong to the session and stay valid until
// Logoff or the next LogonSMTP. Files that cannot be read are left out of
// the collection and left alone on disk.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "mail/MailObject.h"
#include "mail/MailSettings.h"

namespace platform::mail {

struct CdontsAddressEntry {
    std::string Name;
    std::string Address;
    std::string Type;  // "SMTP"
};

class CdontsMessage {
public:
    const CdontsAddressEntry& Sender() const { return sender_; }
    std::string Subject;
    std::string Text;
    std::string MessageId;  // the Message-ID field as written; "" when it has none
    std::string Date;       // the Date field as written

    // Deletes the message's file.
    void Delete();

private:
    friend class CdontsMessages;
    friend class CdontsSession;
    std::string path_;
    CdontsAddressEntry sender_;
    bool deleted_ = false;
};

class CdontsMessages {
public:
    long Count() const { return static_cast<long>(items_.size()); }
    // Message number index, 1 to Count (DISP_E_BADINDEX outside,
    // kErrMessageDeleted after its Delete).
    CdontsMessage& Item(long index);

private:
    friend class CdontsSession;
    std::vector<std::unique_ptr<CdontsMessage>> items_;
};

class CdontsFolder {
public:
    CdontsMessages& Messages() { return messages_; }

private:
    friend class CdontsSession;
    CdontsMessages messages_;
};

class CdontsSession : public MailObject {
public:
    explicit CdontsSession(MailSettings settings = {}) : settings_(std::move(settings)) {}

    // Logs on as address (kErrLogonFailed when it is empty).
    void LogonSMTP(const std::string& displayName, const std::string& address);
    // The inbox, read from the drop folder on first use after logon.
    // Throws MailError when the folder cannot be listed.
    CdontsFolder& Inbox();
    void Logoff();

private:
    MailSettings settings_;
    std::string address_;
    std::unique_ptr<CdontsFolder> inbox_;
};

}  // namespace platform::mail
