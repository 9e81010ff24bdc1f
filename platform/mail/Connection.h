// A TCP connection to a mail server over Winsock, read by lines (CR LF) and
// by counted bytes, in plain text or, after StartTls, over TLS. Connecting
// and every wait for the server end after the connection's time-out. Every
// failure throws MailError: Winsock errors with their code (a refused
// connection, a time-out), a closed connection with kErrConnectionClosed,
// TLS failures as TlsChannel says.
#pragma once

#include <memory>
#include <string>

#include "mail/Handles.h"

namespace platform::mail {

class TlsChannel;

// Holds Winsock started for the lifetime of the object.
class WinsockUser {
public:
    WinsockUser();
    ~WinsockUser();
    WinsockUser(const WinsockUser&) = delete;
    WinsockUser& operator=(const WinsockUser&) = delete;

private:
    bool started_ = false;
};

// The socket transfers of Connection and TlsChannel: every byte sent, or
// what one receive gives appended to out (false at the end of the stream).
// Failures throw MailError with the Winsock code; peer names the server.
void SendAllBytes(SOCKET socket, const char* data, size_t size, const std::string& peer);
bool ReceiveBytes(SOCKET socket, std::string& out, const std::string& peer);

class Connection {
public:
    static constexpr DWORD kTimeoutMs = 60000;
    static constexpr size_t kMaxLine = 1 << 20;

    // Connects to host:port; what names the server in error texts is
    // "host:port".
    Connection(const std::string& host, unsigned port, DWORD timeoutMs = kTimeoutMs);
    ~Connection();

    // Runs the TLS handshake and verifies that the server's certificate
    // names host; everything sent and read afterwards is encrypted. Bytes
    // the server sent ahead of the handshake are refused (kErrProtocol):
    // they came in plain text and could have been put there by anyone.
    void StartTls();
    bool Encrypted() const { return tls_ != nullptr; }

    void Send(const std::string& bytes);
    // The next line without its CR LF (a bare LF ends a line too).
    std::string ReadLine();
    std::string ReadBytes(size_t count);

    const std::string& Peer() const { return peer_; }

private:
    bool Fill();

    WinsockUser winsock_;
    SocketHandle socket_;
    std::string host_;
    std::string peer_;
    std::unique_ptr<TlsChannel> tls_;
    std::string buffer_;
    size_t start_ = 0;  // first unread byte of buffer_
};

}  // namespace platform::mail
