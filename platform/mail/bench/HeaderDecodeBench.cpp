// Benchmark of reading a message with a huge subject (not a test): the time
// to parse a message whose subject is BYTES of starts of encoded words that
// never end ("=?a?q?x" over and over) against one whose subject is BYTES of
// plain letters, as a ratio; and the same for decoding the subject text
// alone (DecodeHeaderText, which no header bound cuts). Linear reading
// keeps both ratios near 1.
//   cmake --build BUILD --target bench_mail_headers
// or by hand: tools/wine-run mail_header_bench.exe [BYTES] (default 1048576)
#include "mail/MimeParser.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

double Seconds(const std::string& label, void (*run)(const std::string&), const std::string& input)
{
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    run(input);
    QueryPerformanceCounter(&end);
    const double seconds = double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart);
    std::printf("  %-28s %10.4f s\n", label.c_str(), seconds);
    return seconds;
}

std::string Repeated(const std::string& piece, size_t bytes)
{
    std::string s;
    s.reserve(bytes + piece.size());
    while (s.size() < bytes)
        s += piece;
    s.resize(bytes);
    return s;
}

void Parse(const std::string& subject)
{
    const platform::mail::ParsedMessage m =
        platform::mail::ParseMessage("From: ann@example.test\r\nSubject: " + subject + "\r\n\r\nText\r\n");
    if (m.text != "Text\r\n")
        std::printf("  the message was not read\n");
}

void Decode(const std::string& subject)
{
    if (platform::mail::DecodeHeaderText(subject).empty())
        std::printf("  nothing decoded\n");
}

}  // namespace

int main(int argc, char** argv)
{
    const size_t bytes = argc > 1 ? size_t(std::strtoul(argv[1], nullptr, 10)) : size_t(1) << 20;
    const std::string plain = Repeated("x", bytes);
    const std::string hostile = Repeated("=?a?q?x", bytes);
    std::printf("subject of %zu bytes\n", bytes);
    const double plainParse = Seconds("parse, plain subject", Parse, plain);
    const double hostileParse = Seconds("parse, hostile subject", Parse, hostile);
    const double plainDecode = Seconds("decode, plain subject", Decode, plain);
    const double hostileDecode = Seconds("decode, hostile subject", Decode, hostile);
    std::printf("hostile / plain: parse %.1f, decode %.1f\n", hostileParse / plainParse, hostileDecode / plainDecode);
    return 0;
}
