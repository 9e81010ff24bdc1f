#include "mail/Connection.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include "mail/MailError.h"
#include "mail/TlsChannel.h"

namespace platform::mail {

WinsockUser::WinsockUser()
{
    WSADATA data;
    int rc = WSAStartup(MAKEWORD(2, 2), &data);
    if (rc != 0)
        ThrowWin32(static_cast<DWORD>(rc), "Cannot start Winsock");
    started_ = true;
}

WinsockUser::~WinsockUser()
{
    if (started_)
        WSACleanup();
}

namespace {

// Connects the socket, waiting no longer than timeoutMs (a blocking connect
// to a host that does not answer waits for minutes); 0, or the Winsock
// error.
DWORD ConnectWithin(SOCKET s, const addrinfo* a, DWORD timeoutMs)
{
    u_long nonBlocking = 1;
    if (ioctlsocket(s, FIONBIO, &nonBlocking) != 0)
        return static_cast<DWORD>(WSAGetLastError());
    DWORD error = 0;
    if (connect(s, a->ai_addr, static_cast<int>(a->ai_addrlen)) != 0) {
        error = static_cast<DWORD>(WSAGetLastError());
        if (error == WSAEWOULDBLOCK) {
            fd_set writable, failed;
            FD_ZERO(&writable);
            FD_ZERO(&failed);
            FD_SET(s, &writable);
            FD_SET(s, &failed);
            timeval wait{static_cast<long>(timeoutMs / 1000), static_cast<long>(timeoutMs % 1000) * 1000};
            const int ready = select(0, nullptr, &writable, &failed, &wait);
            if (ready == 0) {
                error = WSAETIMEDOUT;
            } else if (ready == SOCKET_ERROR) {
                error = static_cast<DWORD>(WSAGetLastError());
            } else {
                int soError = 0;
                int length = sizeof soError;
                getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&soError), &length);
                error = FD_ISSET(s, &failed) && soError == 0 ? static_cast<DWORD>(WSAECONNREFUSED)
                                                              : static_cast<DWORD>(soError);
            }
        }
    }
    u_long blocking = 0;
    if (error == 0 && ioctlsocket(s, FIONBIO, &blocking) != 0)
        error = static_cast<DWORD>(WSAGetLastError());
    return error;
}

}  // namespace

Connection::Connection(const std::string& host, unsigned port, DWORD timeoutMs)
    : host_(host), peer_(host + ":" + std::to_string(port))
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* found = nullptr;
    int rc = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
    if (rc != 0)
        ThrowWin32(static_cast<DWORD>(rc), "Cannot find mail server " + peer_);
    const win::UniqueAny<addrinfo*, &freeaddrinfo> owner(found);
    DWORD error = WSAEADDRNOTAVAIL;
    for (addrinfo* a = found; a; a = a->ai_next) {
        SocketHandle s(socket(a->ai_family, a->ai_socktype, a->ai_protocol));
        if (!s.valid()) {
            error = static_cast<DWORD>(WSAGetLastError());
            continue;
        }
        DWORD timeout = timeoutMs;
        setsockopt(s.get(), SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
        setsockopt(s.get(), SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
        error = ConnectWithin(s.get(), a, timeoutMs);
        if (error == 0) {
            socket_ = std::move(s);
            return;
        }
    }
    ThrowWin32(error, "Cannot connect to mail server " + peer_);
}

Connection::~Connection() = default;

void Connection::StartTls()
{
    if (start_ < buffer_.size())
        throw MailError(kErrProtocol, "Mail server " + peer_ + " sent data ahead of the TLS handshake");
    buffer_.clear();
    start_ = 0;
    tls_ = std::make_unique<TlsChannel>(socket_.get(), host_, peer_);
}

void SendAllBytes(SOCKET socket, const char* data, size_t size, const std::string& peer)
{
    size_t sent = 0;
    while (sent < size) {
        int chunk = static_cast<int>(std::min<size_t>(size - sent, 1 << 16));
        int n = send(socket, data + sent, chunk, 0);
        if (n == SOCKET_ERROR)
            ThrowWin32(static_cast<DWORD>(WSAGetLastError()), "Cannot send to mail server " + peer);
        sent += static_cast<size_t>(n);
    }
}

bool ReceiveBytes(SOCKET socket, std::string& out, const std::string& peer)
{
    char chunk[16384];
    int n = recv(socket, chunk, sizeof chunk, 0);
    if (n == SOCKET_ERROR) {
        int error = WSAGetLastError();
        ThrowWin32(static_cast<DWORD>(error),
                   (error == WSAETIMEDOUT ? "No answer from mail server " : "Cannot read from mail server ") + peer);
    }
    if (n == 0)
        return false;
    out.append(chunk, static_cast<size_t>(n));
    return true;
}

void Connection::Send(const std::string& bytes)
{
    if (tls_)
        tls_->Send(bytes);
    else
        SendAllBytes(socket_.get(), bytes.data(), bytes.size(), peer_);
}

bool Connection::Fill()
{
    if (start_ > 0 && start_ >= buffer_.size() / 2) {
        buffer_.erase(0, start_);
        start_ = 0;
    }
    return tls_ ? tls_->Receive(buffer_) : ReceiveBytes(socket_.get(), buffer_, peer_);
}

std::string Connection::ReadLine()
{
    size_t searched = start_;
    while (true) {
        size_t lf = buffer_.find('\n', searched);
        if (lf != std::string::npos) {
            size_t end = lf > start_ && buffer_[lf - 1] == '\r' ? lf - 1 : lf;
            std::string line = buffer_.substr(start_, end - start_);
            start_ = lf + 1;
            return line;
        }
        if (buffer_.size() - start_ > kMaxLine)
            throw MailError(kErrProtocol, "Mail server " + peer_ + " sent a line that is too long");
        size_t offset = buffer_.size() - start_;
        if (!Fill())
            throw MailError(kErrConnectionClosed, "Mail server " + peer_ + " closed the connection");
        searched = start_ + offset;
    }
}

std::string Connection::ReadBytes(size_t count)
{
    while (buffer_.size() - start_ < count)
        if (!Fill())
            throw MailError(kErrConnectionClosed, "Mail server " + peer_ + " closed the connection");
    std::string bytes = buffer_.substr(start_, count);
    start_ += count;
    return bytes;
}

}  // namespace platform::mail
