// TLS over a connected socket, through the platform's Schannel (SSPI), as
// the client of a named server.
//
// The handshake runs in the constructor; then the server's certificate
// chain is verified for the server's name (CertGetCertificateChain and the
// SSL policy of CertVerifyCertificateChainPolicy): a chain that does not end
// in a trusted root, names another host, has expired or is not meant for
// servers is refused, whatever the handshake answered. Only then is a byte
// of the caller's sent.
//
// Failures throw MailError: the handshake and the record layer with the
// SECURITY_STATUS Schannel answered (SEC_E_...), a refused certificate with
// the chain's reason (CERT_E_UNTRUSTEDROOT, CERT_E_CN_NO_MATCH, ...),
// socket failures as HRESULT_FROM_WIN32 of the Winsock error.
#pragma once

#include <winsock2.h>
#include <windows.h>
#define SECURITY_WIN32
#include <security.h>

#include <string>

namespace platform::mail {

class TlsChannel {
public:
    // peer names the server in error texts ("host:port"); host is the name
    // the certificate must carry.
    TlsChannel(SOCKET socket, const std::string& host, const std::string& peer);
    ~TlsChannel();
    TlsChannel(const TlsChannel&) = delete;
    TlsChannel& operator=(const TlsChannel&) = delete;

    void Send(const std::string& bytes);
    // Appends the next decrypted bytes to out; false when the server closed
    // the connection (or ended TLS).
    bool Receive(std::string& out);

private:
    void Handshake();
    void VerifyServerCertificate();
    // Reads more bytes from the socket into received_; false at its end.
    bool ReadMore();
    void SendRaw(const char* data, size_t size);

    SOCKET socket_;
    std::string host_;
    std::string peer_;
    CredHandle credentials_{};
    CtxtHandle context_{};
    bool haveCredentials_ = false;
    bool haveContext_ = false;
    SecPkgContext_StreamSizes sizes_{};
    std::string received_;  // encrypted bytes not yet decrypted
    bool closed_ = false;
};

}  // namespace platform::mail
