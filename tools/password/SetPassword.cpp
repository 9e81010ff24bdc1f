// ServoraSetPassword: stores the mail agent's IMAP mailbox password or its
// directory bind password, protected for the current Windows user, where
// the agent reads it. The password comes from standard input (typed without
// echo at a console), never from the command line, which other users and
// the shell's history can see.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "directory/DirectorySettings.h"
#include "mail/MailError.h"
#include "mail/MailSettings.h"

namespace {

const char kUsage[] = "Usage: ServoraSetPassword imap|directory\n"
                      "\n"
                      "Reads a password from standard input (one line) and stores it, protected\n"
                      "for the current user with CryptProtectData, as\n"
                      "  imap       the IMAP mailbox password: ImapPassword of\n"
                      "             HKEY_CURRENT_USER\\Software\\Servora\\Mail\n"
                      "  directory  the directory bind password of BindUser: BindPassword of\n"
                      "             HKEY_CURRENT_USER\\Software\\Servora\\Directory\n"
                      "Run it as the user the agent runs as. An empty line stores nothing.\n";

// One line of standard input; the console does not echo it.
bool ReadPassword(std::string& password)
{
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    bool console = GetConsoleMode(in, &mode) != 0;
    if (console) {
        std::fputs("Password: ", stderr);
        SetConsoleMode(in, mode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
    }
    bool read = static_cast<bool>(std::getline(std::cin, password));
    if (console) {
        SetConsoleMode(in, mode);
        std::fputs("\n", stderr);
    }
    if (!password.empty() && password.back() == '\r')
        password.pop_back();
    return read;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        std::fputs(kUsage, argc == 2 ? stdout : stderr);
        return argc == 2 ? 0 : 2;
    }
    const std::string which = argv[1];
    if (which != "imap" && which != "directory") {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::string password;
    if (!ReadPassword(password) || password.empty()) {
        std::fputs("ServoraSetPassword: no password given; nothing stored\n", stderr);
        return 1;
    }
    int status = 0;
    if (which == "imap") {
        try {
            platform::mail::StoreImapPassword(password);
            std::puts("The IMAP password is stored (mail setting ImapPassword).");
        } catch (const platform::mail::MailError& e) {
            std::fprintf(stderr, "ServoraSetPassword: %s\n", e.what());
            status = 1;
        }
    } else {
        platform::DirectoryError error = platform::StoreBindPassword(password);
        if (error == platform::DirectoryError::None) {
            std::puts("The directory bind password is stored (directory setting BindPassword).");
        } else {
            std::fprintf(stderr, "ServoraSetPassword: %s\n", platform::DirectoryErrorText(error));
            status = 1;
        }
    }
    SecureZeroMemory(password.data(), password.size());
    return status;
}
