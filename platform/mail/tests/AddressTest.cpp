// Address texts: recipient lists and the address inside a From text.
#include <gtest/gtest.h>

#include "mail/Address.h"

using namespace platform::mail;

namespace {

TEST(Address, BareAddressOfAFromText)
{
    const struct {
        const char* text;
        const char* address;
        const char* name;
    } cases[] = {
        {"Ann Smith <ann@example.test>", "ann@example.test", "Ann Smith"},
        {"\"Smith, Ann\" <ann@example.test>", "ann@example.test", "Smith, Ann"},
        {"<ann@example.test>", "ann@example.test", ""},
        {"  ann@example.test \t", "ann@example.test", ""},  // no angle brackets: the text, trimmed
        {"Ann < ann@example.test >", "ann@example.test", "Ann"},
        {"broken <ann@example.test", "broken <ann@example.test", ""},
        // An address followed by a comment, the older form of a From text:
        // the comment is no part of the address.
        {"ann@example.test (Ann Smith)", "ann@example.test", ""},
        {"(Ann (the) Smith) ann@example.test", "ann@example.test", ""},
        {"ann@example.test (Ann \\) Smith)", "ann@example.test", ""},
        {"\"a(b)\"@example.test", "\"a(b)\"@example.test", ""},  // not a comment inside quotes
        {"ann@example.test (never closed", "ann@example.test", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BareAddress(c.text), c.address) << c.text;
        EXPECT_EQ(DisplayName(c.text), c.name) << c.text;
    }
}

TEST(Address, SplitsRecipientLists)
{
    const struct {
        const char* list;
        std::vector<std::string> entries;
    } cases[] = {
        {"a@example.test; b@example.test,c@example.test", {"a@example.test", "b@example.test", "c@example.test"}},
        {"\"Doe; John\" <j@example.test>, x@example.test", {"\"Doe; John\" <j@example.test>", "x@example.test"}},
        {"<odd,one@example.test>;y@example.test", {"<odd,one@example.test>", "y@example.test"}},
        {" ; ,, ", {}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitAddressList(c.list), c.entries) << c.list;
}

TEST(Address, OnlyPlainAddressesGoOnTheWire)
{
    EXPECT_TRUE(IsWireAddress("user.name+tag@example.test"));
    EXPECT_TRUE(IsWireAddress(""));
    for (const char* bad :
         {"a b@example.test", "a@example.test>", "<a@example.test", "a@example.test\r\nRSET", "caf\xE9@example.test"})
        EXPECT_FALSE(IsWireAddress(bad)) << bad;
}

}  // namespace
