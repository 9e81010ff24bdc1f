// Directory objects: one entry of an LDAP directory, bound by its path
// ("LDAP://server[:port]/DN" or "LDAP://DN", see LdapPath.h) over the Windows
// LDAP API.
//
// Binding opens a connection to the server over TLS (LDAPS, or StartTLS on
// the LDAP port, as the directory settings choose), binds with the user and
// password of the directory settings (DirectorySettings.h) by a simple bind,
// or anonymously when no user is set, and reads the entry. The password goes
// only over TLS unless the settings allow plain text: a server that offers
// no StartTLS gets no bind with a password (PlainTextRefused). The connection is
// shared by the object and every child enumerated from it, and closes with
// the last of them.
//
// What an object offers:
//   Class()    the entry's structural object class: the server's
//              structuralObjectClass when it gives one, else the last value of
//              objectClass (servers list the classes from "top" down to the
//              most specific), so an entry of top/person/organizationalPerson/
//              user is a "user"
//   Name()     the relative name with its prefix in capitals, "CN=Ann Lee"
//   ADsPath()  "LDAP://" + the server part of the bind path + "/" + the DN as
//              the server spells it ("LDAP://" + DN for the default server)
//   Get(a)     the first value of attribute a (of a multi-valued attribute,
//              the first the server lists); attribute names are compared
//              without regard to case; NoSuchAttribute when the entry holds
//              none, or none that the account may read
//   mail()     Get("mail"), empty when the entry has none
//   Children() the entries one level below, in the server's order, read in
//              pages so that no server limit on one search cuts them short
//
// The attributes are those the server returns for "*" (all user attributes
// the account may read), read once when the object is bound or enumerated.
// Texts are 8-bit in the system code page; the server's UTF-8 is converted on
// the way in and out.
#pragma once

#include "directory/DirectoryError.h"
#include "directory/DirectorySettings.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class LdapConnection;

class DirectoryObject {
public:
    DirectoryObject() = default;  // unbound: every text empty

    bool IsBound() const { return connection_ != nullptr; }

    const std::string& Class() const { return class_; }
    const std::string& Name() const { return name_; }
    const std::string& ADsPath() const { return path_; }

    // Sets value to the first value of attribute; clears it and answers
    // NoSuchAttribute (NotBound for an unbound object) when there is none.
    DirectoryError Get(const std::string& attribute, std::string& value) const;

    std::string mail() const;

    // Replaces children with the entries one level below this one.
    DirectoryError Children(std::vector<DirectoryObject>& children) const;

private:
    friend class DirectoryEntryReader;

    using Attribute = std::pair<std::string, std::vector<std::string>>;

    std::shared_ptr<LdapConnection> connection_;
    std::string serverPart_;  // as the bind path wrote it
    std::wstring dn_;         // as the server gives it, for the searches below
    std::string class_;
    std::string name_;
    std::string path_;
    std::vector<Attribute> attributes_;
};

// Binds the object of path with the settings of the current user.
DirectoryError BindDirectoryObject(const std::string& path, DirectoryObject& object);

// Binds the object of path with the given settings.
DirectoryError BindDirectoryObject(const std::string& path, const DirectorySettings& settings,
                                   DirectoryObject& object);

}  // namespace platform
