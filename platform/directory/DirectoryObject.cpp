#include "directory/DirectoryObject.h"

#include "directory/LdapPath.h"
#include "win/Handles.h"
#include "win/WideText.h"

#include <windows.h>
#include <winldap.h>
// after winldap.h, which declares what it uses
#include <winber.h>


namespace platform {

namespace {

const ULONG kDefaultPort = 389;
const ULONG kDefaultLdapsPort = 636;
const ULONG kPageSize = 200;     // entries asked for per page of an enumeration
const LONG kSearchSeconds = 60;  // longest wait for one page or one entry

wchar_t kAnyEntry[] = L"(objectClass=*)";
wchar_t kAllAttributes[] = L"*";
wchar_t kStructuralClass[] = L"structuralObjectClass";
PWCHAR kReadAttributes[] = {kAllAttributes, kStructuralClass, nullptr};

void FreeBerCursor(BerElement* cursor)
{
    ber_free(cursor, 0);
}

// Owners of what the LDAP API hands out.
using SearchResult = win::UniqueAny<LDAPMessage*, &ldap_msgfree>;
using LdapText = win::UniqueAny<PWCHAR, &ldap_memfreeW>;
using LdapValues = win::UniqueAny<PWCHAR*, &ldap_value_freeW>;
using BerCursor = win::UniqueAny<BerElement*, &FreeBerCursor>;
using Control = win::UniqueAny<PLDAPControlW, &ldap_control_freeW>;
using Controls = win::UniqueAny<PLDAPControlW*, &ldap_controls_freeW>;
using Cookie = win::UniqueAny<berval*, &ber_bvfree>;

// The server has more pages to hand out.
bool MorePages(const Cookie& cookie)
{
    return cookie && cookie.get()->bv_len > 0;
}

DirectoryError FromLdap(ULONG rc)
{
    switch (rc) {
    case LDAP_SUCCESS:
        return DirectoryError::None;
    case LDAP_SERVER_DOWN:
    case LDAP_CONNECT_ERROR:
    case LDAP_TIMEOUT:
    case LDAP_UNAVAILABLE:
    case LDAP_BUSY:
        return DirectoryError::ServerDown;
    case LDAP_INVALID_CREDENTIALS:
    case LDAP_INAPPROPRIATE_AUTH:
    case LDAP_AUTH_UNKNOWN:
        return DirectoryError::InvalidCredentials;
    case LDAP_NO_SUCH_OBJECT:
        return DirectoryError::NoSuchObject;
    case LDAP_INVALID_DN_SYNTAX:
        return DirectoryError::BadPath;
    case LDAP_INSUFFICIENT_RIGHTS:
        return DirectoryError::AccessDenied;
    case LDAP_SIZELIMIT_EXCEEDED:
    case LDAP_ADMIN_LIMIT_EXCEEDED:
        return DirectoryError::SizeLimit;
    default:
        return DirectoryError::Failed;
    }
}

// A refused bind is a matter of the credentials, however the server words it
// (a malformed bind name, an unauthenticated bind it does not allow, ...);
// only an unreachable server is something else.
DirectoryError FromBind(ULONG rc)
{
    DirectoryError error = FromLdap(rc);
    return error == DirectoryError::None || error == DirectoryError::ServerDown
               ? error
               : DirectoryError::InvalidCredentials;
}

}  // namespace

// The connection of a bound object and its children.
using LdapHandle = win::UniqueAny<LDAP*, &ldap_unbind>;
class LdapConnection : public LdapHandle {
public:
    using LdapHandle::LdapHandle;
};

// Builds objects from search results; the one place that fills their fields.
class DirectoryEntryReader {
public:
    static DirectoryObject Read(const std::shared_ptr<LdapConnection>& connection,
                                const std::string& serverPart, LDAPMessage* entry)
    {
        LDAP* ld = connection->get();
        DirectoryObject object;
        object.connection_ = connection;
        object.serverPart_ = serverPart;
        {
            LdapText dn(ldap_get_dnW(ld, entry));
            if (dn.get())
                object.dn_ = dn.get();
        }
        std::string dn = win::AnsiFromWide(object.dn_.c_str());
        object.name_ = RelativeName(dn);
        object.path_ = FormatLdapPath(serverPart, dn);

        BerCursor cursor;
        for (PWCHAR next = ldap_first_attributeW(ld, entry, cursor.put()); next;
             next = ldap_next_attributeW(ld, entry, cursor.get())) {
            LdapText attribute(next);
            LdapValues values(ldap_get_valuesW(ld, entry, attribute.get()));
            DirectoryObject::Attribute read{win::AnsiFromWide(attribute.get()), {}};
            for (PWCHAR* v = values.get(); v && *v; ++v)
                read.second.push_back(win::AnsiFromWide(*v));
            if (!read.second.empty())
                object.attributes_.push_back(std::move(read));
        }

        std::string structural;
        if (object.Get("structuralObjectClass", structural) == DirectoryError::None) {
            object.class_ = structural;
        } else {
            for (const auto& a : object.attributes_)
                if (_stricmp(a.first.c_str(), "objectClass") == 0)
                    object.class_ = a.second.back();
        }
        return object;
    }
};

DirectoryError DirectoryObject::Get(const std::string& attribute, std::string& value) const
{
    value.clear();
    if (!IsBound())
        return DirectoryError::NotBound;
    for (const auto& a : attributes_) {
        if (_stricmp(a.first.c_str(), attribute.c_str()) == 0) {
            value = a.second.front();
            return DirectoryError::None;
        }
    }
    return DirectoryError::NoSuchAttribute;
}

std::string DirectoryObject::mail() const
{
    std::string value;
    Get("mail", value);
    return value;
}

DirectoryError DirectoryObject::Children(std::vector<DirectoryObject>& children) const
{
    if (!IsBound())
        return DirectoryError::NotBound;
    LDAP* ld = connection_->get();
    std::wstring dn = dn_;
    std::vector<DirectoryObject> found;
    Cookie cookie;
    do {
        // A paged search: the server hands out the children a page at a
        // time, however many a single search of it may return. The control
        // is not critical, so a server without paging answers in one go.
        Control page;
        ULONG rc = ldap_create_page_controlW(ld, kPageSize, cookie.get(), FALSE, page.put());
        if (rc != LDAP_SUCCESS)
            return FromLdap(rc);
        PLDAPControlW serverControls[] = {page.get(), nullptr};
        l_timeval timeout{kSearchSeconds, 0};
        SearchResult result;
        rc = ldap_search_ext_sW(ld, dn.data(), LDAP_SCOPE_ONELEVEL, kAnyEntry, kReadAttributes, 0,
                                serverControls, nullptr, &timeout, 0, result.put());
        if (rc != LDAP_SUCCESS)
            return FromLdap(rc);
        for (LDAPMessage* e = ldap_first_entry(ld, result.get()); e; e = ldap_next_entry(ld, e))
            found.push_back(DirectoryEntryReader::Read(connection_, serverPart_, e));

        ULONG code = LDAP_SUCCESS;
        Controls returned;
        rc = ldap_parse_resultW(ld, result.get(), &code, nullptr, nullptr, nullptr, returned.put(), FALSE);
        if (rc != LDAP_SUCCESS)
            return FromLdap(rc);
        if (code != LDAP_SUCCESS)
            return FromLdap(code);
        ULONG estimate = 0;
        if (!returned.get() ||
            ldap_parse_page_controlW(ld, returned.get(), &estimate, cookie.put()) != LDAP_SUCCESS)
            cookie.reset();  // no paging control in the answer: that was all
    } while (MorePages(cookie));
    children = std::move(found);
    return DirectoryError::None;
}

namespace {

// Opens the connection that a bind with these settings may use: LDAPS, or
// StartTLS on the LDAP port. A server that turns StartTLS down leaves the
// connection in plain text, which an anonymous bind may use (it sends no
// password) and a bind with a password only when the settings allow it;
// otherwise nothing more is sent.
DirectoryError Connect(const std::string& host, ULONG port, const DirectorySettings& settings,
                       std::shared_ptr<LdapConnection>& connection)
{
    std::wstring wideHost = win::WideFromAnsi(host);
    connection = std::make_shared<LdapConnection>(settings.ldaps ? ldap_sslinitW(wideHost.data(), port, 1)
                                                                 : ldap_initW(wideHost.data(), port));
    LDAP* ld = connection->get();
    if (!ld)
        return DirectoryError::ServerDown;
    ULONG version = LDAP_VERSION3;
    if (ldap_set_optionW(ld, LDAP_OPT_PROTOCOL_VERSION, &version) != LDAP_SUCCESS ||
        ldap_set_optionW(ld, LDAP_OPT_REFERRALS, LDAP_OPT_OFF) != LDAP_SUCCESS)
        return DirectoryError::Failed;
    l_timeval timeout{kSearchSeconds, 0};
    ULONG rc = ldap_connect(ld, &timeout);
    if (rc != LDAP_SUCCESS)
        return DirectoryError::ServerDown;
    if (settings.ldaps)
        return DirectoryError::None;

    ULONG serverCode = 0;
    SearchResult result;
    rc = ldap_start_tls_sW(ld, &serverCode, result.put(), nullptr, nullptr);
    if (rc == LDAP_SUCCESS)
        return DirectoryError::None;
    if (FromLdap(rc) == DirectoryError::ServerDown)
        return DirectoryError::ServerDown;
    if (!settings.bindUser.empty() && !settings.allowPlainTextBind)
        return DirectoryError::PlainTextRefused;
    return DirectoryError::None;
}

}  // namespace

DirectoryError BindDirectoryObject(const std::string& path, DirectoryObject& object)
{
    DirectorySettings settings;
    DirectoryError error = ReadDirectorySettings(settings);
    if (error != DirectoryError::None)
        return error;
    return BindDirectoryObject(path, settings, object);
}

DirectoryError BindDirectoryObject(const std::string& path, const DirectorySettings& settings,
                                   DirectoryObject& object)
{
    LdapPath parsed;
    if (!ParseLdapPath(path, parsed))
        return DirectoryError::BadPath;
    std::string host = parsed.server;
    ULONG port = parsed.port ? parsed.port : settings.ldaps ? kDefaultLdapsPort : kDefaultPort;
    if (host.empty()) {
        if (settings.defaultServer.empty())
            return DirectoryError::NoDefaultServer;
        host = settings.defaultServer;
        port = settings.port;
    }
    // A name without a password would make an unauthenticated bind, which
    // servers may answer with success and anonymous rights: refuse it here.
    if (!settings.bindUser.empty() && settings.bindPassword.empty())
        return DirectoryError::InvalidCredentials;

    std::shared_ptr<LdapConnection> connection;
    DirectoryError error = Connect(host, port, settings, connection);
    if (error != DirectoryError::None)
        return error;
    LDAP* ld = connection->get();

    ULONG rc;
    if (settings.bindUser.empty()) {
        rc = ldap_simple_bind_sW(ld, nullptr, nullptr);
    } else {
        std::wstring user = win::WideFromAnsi(settings.bindUser);
        std::wstring password = win::WideFromAnsi(settings.bindPassword);
        rc = ldap_simple_bind_sW(ld, user.data(), password.data());
        SecureZeroMemory(password.data(), password.size() * sizeof(wchar_t));
    }
    if (rc != LDAP_SUCCESS)
        return FromBind(rc);

    std::wstring dn = win::WideFromAnsi(parsed.dn);
    l_timeval timeout{kSearchSeconds, 0};
    SearchResult result;
    rc = ldap_search_ext_sW(ld, dn.data(), LDAP_SCOPE_BASE, kAnyEntry, kReadAttributes, 0, nullptr,
                            nullptr, &timeout, 0, result.put());
    if (rc != LDAP_SUCCESS)
        return FromLdap(rc);
    LDAPMessage* entry = ldap_first_entry(ld, result.get());
    if (!entry)
        return DirectoryError::NoSuchObject;
    object = DirectoryEntryReader::Read(connection, parsed.serverPart, entry);
    return DirectoryError::None;
}

}  // namespace platform
