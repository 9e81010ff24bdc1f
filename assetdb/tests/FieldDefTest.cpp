#include "assetdb/FieldDef.h"

#include <gtest/gtest.h>

namespace {

CFieldDef Definition(int type, const char* min, const char* max, int mandatory)
{
    CFieldDef definition("Field");
    definition.m_nType = type;
    definition.m_strMin = min;
    definition.m_strMax = max;
    definition.m_bMandatory = mandatory;
    return definition;
}

}  // namespace

TEST(FieldDef, TypeNamesNumbersAndDescriptions)
{
    struct Case {
        int type;
        const char *min, *max;
        int mandatory;
        const char* typeName;
        const char* description;
    };
    const Case cases[] = {
        {0, "", "", 0, "Text", ""},
        {0, "8", "1", 1, "Text", "Upper Case, Max 8 chars, Mandatory"},
        {0, " 12abc", "3", 0, "Text", "Title Case, Max 12 chars"},
        {0, "0", "2", 0, "Text", "Lower Case"},
        {0, "", "7", 0, "Text", ""},  // no such case mode
        {1, "", "", 0, "Integer", "Range 0 to 0"},
        {1, "-5", "+10", 1, "Integer", "Range -5 to 10, Mandatory"},
        {2, "Colours", "x", 1, "Picklist", "lookup Colours, Mandatory"},
        {3, "40", "PATH", 1, "EnvVar", "Environment Variable \"PATH\", Max 40 chars"},
        {3, "", "", 0, "EnvVar", "Environment Variable \"\""},
        {4, "Software\\Acme", "Serial", 1, "RegKey", "Software\\Acme, Serial, Mandatory"},
        {4, "", "Serial", 0, "RegKey", ", Serial"},  // an empty text is still a part
        {5, "1", "2", 1, "Date", "Mandatory"},
        {9, "1", "2", 1, "", "Mandatory"},
        {-1, "", "", 0, "", ""},
    };
    for (const auto& c : cases) {
        const CFieldDef d = Definition(c.type, c.min, c.max, c.mandatory);
        EXPECT_EQ(d.GetTypeName(), c.typeName) << c.type;
        EXPECT_EQ(d.GetDescription(), c.description) << c.type << " " << c.min << " " << c.max;
    }
    const CFieldDef numbers = Definition(1, "  -42x", "abc", 0);
    EXPECT_EQ(numbers.GetMinimum(), -42);
    EXPECT_EQ(numbers.GetMaxLength(), -42);
    EXPECT_EQ(numbers.GetMaximum(), 0);
    EXPECT_EQ(numbers.GetCaseMode(), 0);
    const CFieldDef texts = Definition(4, "Key", "Item", 0);
    EXPECT_EQ(texts.GetRegKey(), "Key");
    EXPECT_EQ(texts.GetPickListName(), "Key");
    EXPECT_EQ(texts.GetRegItem(), "Item");
    EXPECT_EQ(texts.GetEnvVarName(), "Item");
}

TEST(FieldDef, WhatAnEntryIsCheckedFor)
{
    const char kMandatory[] = "Mandatory Field not Filled";
    struct Case {
        int type;
        const char *min, *max;
        int mandatory;
        const char* entered;
        const char* text;  // as it is to stand in the control
        const char* error;
        const char* notice;
    };
    const Case cases[] = {
        {0, "5", "", 0, "abcdefg", "abcde", "", "Entered string was too long and has been trimmed to\n'abcde'"},
        {0, "5", "", 0, "abcde", "abcde", "", ""},
        {0, "5", "1", 0, "abcdefg", "ABCDE", "", "Entered string was too long and has been trimmed to\n'abcde'"},
        {0, "", "3", 0, "mIXED cASE", "Mixed Case", "", ""},
        {0, "", "2", 0, "MiXed", "mixed", "", ""},
        {0, "-3", "", 0, "abcdef", "abcdef", "", ""},  // a negative length limits nothing
        {0, "", "", 1, "", "", kMandatory, ""},
        {0, "", "", 0, "", "", "", ""},
        {1, "", "", 0, "0", "0", "", ""},  // empty texts: the range is 0 to 0
        {1, "", "", 0, "1", "1", "Field Value must be between 0 and 0", ""},
        {1, "1", "10", 0, "", "", "Field Value must be between 1 and 10", ""},  // empty counts as 0
        {1, "1", "10", 1, "", "", kMandatory, ""},
        {1, "-10", "10", 0, "-10", "-10", "", ""},
        {1, "-10", "10", 0, "+11", "+11", "Field Value must be between -10 and 10", ""},
        {1, "-10", "10", 0, "1.5", "1.5", "Field Value must be numeric", ""},
        {1, "-10", "10", 0, "1-", "1-", "Field Value must be numeric", ""},
        {1, "-10", "10", 0, " 5", " 5", "Field Value must be numeric", ""},
        {2, "Colours", "", 1, "", "", kMandatory, ""},
        {2, "Colours", "", 1, "red", "red", "", ""},
        {3, "2", "PATH", 1, "too long", "too long", "", ""},  // shown, not enforced
        {4, "Key", "Item", 1, "", "", kMandatory, ""},
        {5, "", "", 1, "", "", kMandatory, ""},
        {5, "", "", 0, "", "", "", ""},
    };
    for (const auto& c : cases) {
        const CFieldDef d = Definition(c.type, c.min, c.max, c.mandatory);
        const CFieldDef::Verdict v = d.Check(c.entered);
        SCOPED_TRACE(std::to_string(c.type) + " [" + c.entered + "]");
        EXPECT_EQ(v.text, c.text);
        EXPECT_EQ(v.error, c.error);
        EXPECT_EQ(v.notice, c.notice);
        // A text field writes its text back once it is accepted.
        EXPECT_EQ(v.rewrite, c.type == 0 && !*c.error);
    }
}
