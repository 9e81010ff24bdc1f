"""A listener on loopback that plays just enough of IMAP or LDAP for a client
to log on, and keeps every byte it receives, so that a test can tell what a
client sent to a server it should not trust.

    capture_server.py PROTOCOL PORT_FILE CAPTURE_FILE [CERT KEY]

PROTOCOL is "imap" or "ldap". The server listens on a free port of 127.0.0.1,
writes the port number to PORT_FILE and serves until it is stopped. Every
byte a client sends is appended to CAPTURE_FILE before it is answered. With
CERT and KEY it speaks TLS from the first byte with that certificate.

IMAP: it offers no STARTTLS; LOGIN, SELECT, UID SEARCH and LOGOUT succeed
on an empty mailbox. LDAP: it answers a StartTLS request with protocolError
(it has no TLS), any bind with success and any search with noSuchObject.
"""

import os
import socket
import ssl
import sys
import threading

protocol, port_file, capture_file = sys.argv[1:4]
tls = None
if len(sys.argv) > 5:
    tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    tls.load_cert_chain(sys.argv[4], sys.argv[5])
lock = threading.Lock()


def capture(data):
    with lock, open(capture_file, "ab") as f:
        f.write(data)


class Peer:
    def __init__(self, conn):
        self.conn = conn
        self.buffer = b""

    def more(self):
        data = self.conn.recv(65536)
        if not data:
            raise EOFError
        capture(data)
        self.buffer += data

    def line(self):
        while b"\r\n" not in self.buffer:
            self.more()
        line, self.buffer = self.buffer.split(b"\r\n", 1)
        return line

    def take(self, n):
        while len(self.buffer) < n:
            self.more()
        data, self.buffer = self.buffer[:n], self.buffer[n:]
        return data


def serve_imap(peer, send):
    send(b"* OK capture server ready\r\n")
    while True:
        line = peer.line()
        while line.endswith(b"}") and b"{" in line:  # a literal follows
            count = int(line[line.rindex(b"{") + 1:-1].rstrip(b"+"))
            if not line[:-1].endswith(b"+"):
                send(b"+ go ahead\r\n")
            line = line + peer.take(count) + peer.line()
        tag, _, rest = line.partition(b" ")
        command = rest.upper()
        if command.startswith(b"CAPABILITY"):
            send(b"* CAPABILITY IMAP4rev1 AUTH=PLAIN\r\n" + tag + b" OK done\r\n")
        elif command.startswith(b"LOGIN"):
            send(tag + b" OK logged in\r\n")
        elif command.startswith(b"SELECT"):
            send(b"* 0 EXISTS\r\n" + tag + b" OK [READ-WRITE] selected\r\n")
        elif command.startswith(b"UID SEARCH"):
            send(b"* SEARCH\r\n" + tag + b" OK done\r\n")
        elif command.startswith(b"LOGOUT"):
            send(b"* BYE\r\n" + tag + b" OK bye\r\n")
            return
        else:
            send(tag + b" BAD not here\r\n")


def ber_length(peer):
    first = peer.take(1)[0]
    if first < 0x80:
        return first
    return int.from_bytes(peer.take(first & 0x7F), "big")


def serve_ldap(peer, send):
    while True:
        if peer.take(1) != b"\x30":
            return
        body = peer.take(ber_length(peer))
        id_length = body[1]
        message_id = body[:2 + id_length]  # the INTEGER as it came
        operation = body[2 + id_length]

        def reply(tag, code):
            op = bytes([tag, 7, 0x0A, 1, code, 4, 0, 4, 0])
            content = message_id + op
            send(bytes([0x30, len(content)]) + content)

        if operation == 0x77:    # ExtendedRequest (StartTLS)
            reply(0x78, 2)       # protocolError
        elif operation == 0x60:  # BindRequest
            reply(0x61, 0)       # success
        elif operation == 0x63:  # SearchRequest
            reply(0x65, 32)      # noSuchObject
        else:                    # UnbindRequest and the rest
            return


def handle(conn):
    try:
        if tls:
            conn = tls.wrap_socket(conn, server_side=True)
        peer = Peer(conn)
        (serve_imap if protocol == "imap" else serve_ldap)(peer, conn.sendall)
    except (EOFError, OSError, ValueError, IndexError):
        pass
    finally:
        conn.close()


listener = socket.socket()
listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
listener.bind(("127.0.0.1", 0))
listener.listen(8)
with open(port_file + ".tmp", "w") as f:
    f.write(str(listener.getsockname()[1]))
os.rename(port_file + ".tmp", port_file)
open(capture_file, "ab").close()
while True:
    conn, _ = listener.accept()
    threading.Thread(target=handle, args=(conn,), daemon=True).start()
