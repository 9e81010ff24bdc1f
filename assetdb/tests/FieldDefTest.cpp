/*
 * Checks how a field definition explains itself, judges an entry and builds its control. The first
 * two tests use only the plain data: they set the type and the two limit texts and compare the
 * getters, the description and the verdict of Check. The fixture tests then create real child
 * windows on a hidden top-level window and pass them to Validate, which applies the same rules to
 * the control's text. Message boxes go to a recording sink, so a test can count them in the order
 * they were raised.
 */
#include "assetdb/FieldDef.h"
#include "mfc/CWnd.h"
#include "ui/MessageBox.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <string>
#include <vector>

namespace {

// The two texts change their meaning with the type, which is why they are named only min and max
// here. A text field reads them as length and case mode, an integer as its range, a picklist takes
// its list name from the first, and a registry field reads key and item.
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
    // The second row traces the parsing: " 12abc" skips the blank, reads 12 and stops at the
    // letter, and mode 3 is title case, so the description is "Title Case, Max 12 chars". A length
    // of 0 adds no "Max" part, while an integer with two empty texts still shows its range, as 0
    // to 0.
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
    // GetMinimum and GetMaxLength read the same first text, GetMaximum and GetCaseMode the same
    // second one. "  -42x" gives -42 through either getter, and "abc" has no number and gives 0.
    const CFieldDef numbers = Definition(1, "  -42x", "abc", 0);
    EXPECT_EQ(numbers.GetMinimum(), -42);
    EXPECT_EQ(numbers.GetMaxLength(), -42);
    EXPECT_EQ(numbers.GetMaximum(), 0);
    EXPECT_EQ(numbers.GetCaseMode(), 0);
    // The getters do not look at the type: a registry field's key also comes back as its picklist
    // name, and its item as the environment variable name.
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
    // The order of the steps shows in the third row: "abcdefg" is cut to five characters first and
    // turned to upper case afterwards, so the notice quotes 'abcde' while the control is to show
    // "ABCDE". For integers the mandatory test comes before the range test: an empty entry in 1 to
    // 10 gives the range error only when the field is optional. A leading sign is numeric, but a
    // trailing sign, a blank or a decimal point is not.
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
        // Check needs no window and shows nothing. It hands back the text, the error and the
        // notice as data, so all the rules can be tested here without a control.
        const CFieldDef::Verdict v = d.Check(c.entered);
        SCOPED_TRACE(std::to_string(c.type) + " [" + c.entered + "]");
        EXPECT_EQ(v.text, c.text);
        EXPECT_EQ(v.error, c.error);
        EXPECT_EQ(v.notice, c.notice);
        // A text field writes its text back once it is accepted.
        EXPECT_EQ(v.rewrite, c.type == 0 && !*c.error);
    }
}

namespace {

// A top-level window for the controls, headless under wine; the common
// controls' date classes registered; every message box recorded and
// answered OK.
class FieldControls : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so the tests may use the window and
    // the parent without checking them again.
    void SetUp() override
    {
        INITCOMMONCONTROLSEX classes{sizeof classes, ICC_DATE_CLASSES};
        ASSERT_TRUE(InitCommonControlsEx(&classes));
        // STATIC is a system class, so no window class has to be registered first. The window is
        // created without WS_VISIBLE and stays hidden.
        window = CreateWindowExA(0, "STATIC", "fields", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(window, nullptr);
        parent = CWnd::FromHandle(window);
    }
    // Destroying the parent window destroys its child windows too, so the tests can leave the
    // controls they create behind.
    void TearDown() override { DestroyWindow(window); }

    static std::string ClassOf(HWND control)
    {
        // The buffer starts empty, so a failed call gives an empty string and not leftover stack
        // content.
        char name[64] = "";
        GetClassNameA(control, name, sizeof name);
        return name;
    }
    static std::string TextOf(HWND control)
    {
        // GetWindowTextA cuts at the buffer size, so texts compared through this helper must stay
        // below 256 characters.
        char text[256] = "";
        GetWindowTextA(control, text, sizeof text);
        return text;
    }

    HWND window = nullptr;
    CWnd* parent = nullptr;
    // Declared before the sink because the sink's callback appends to it. Members are destroyed in
    // reverse order, so the sink goes first and cannot write into a destroyed vector.
    std::vector<platform::MessageBoxRequest> boxes;
    platform::ScopedMessageBoxSink sink{[this](const platform::MessageBoxRequest& r) {
        boxes.push_back(r);
        return IDOK;
    }};
};

}  // namespace

TEST_F(FieldControls, EditsAreCheckedAndTheirTextWrittenBack)
{
    CFieldDef text = Definition(CFieldDef::kText, "5", "1", 0);
    int height = 20;
    // The height is passed by reference and may be changed by the call. An edit leaves it at 20,
    // whereas a picklist enlarges it for its drop-down.
    const HWND edit = text.CreateControl(parent, 101, 10, 10, 120, height);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(height, 20);
    EXPECT_STRCASEEQ(ClassOf(edit).c_str(), "edit");
    EXPECT_EQ(GetParent(edit), window);
    EXPECT_EQ(GetDlgCtrlID(edit), 101);
    // The masked style is compared with the whole mask, since a mere non-zero test would pass with
    // a single one of the five bits set.
    const DWORD style = DWORD(GetWindowLongA(edit, GWL_STYLE));
    EXPECT_EQ(style & (WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL),
              DWORD(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL));
    EXPECT_TRUE(GetWindowLongA(edit, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    EXPECT_EQ(TextOf(edit), "");

    // Length 5 and case mode 1 apply: the text is cut to "abcde", shown in an information box, and
    // written back to the control as "ABCDE". Trimming does not refuse the entry, so Validate
    // still answers true.
    SetWindowTextA(edit, "abcdefg");
    EXPECT_TRUE(text.Validate(CWnd::FromHandle(edit)));
    EXPECT_EQ(TextOf(edit), "ABCDE");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Entered string was too long and has been trimmed to\n'abcde'");
    EXPECT_EQ(boxes[0].style, UINT(MB_ICONINFORMATION));

    // Refused: the box, and the focus on the control.
    CFieldDef number = Definition(CFieldDef::kInteger, "1", "9", 0);
    const HWND numeric = number.CreateControl(parent, 102, 10, 40, 120, height);
    SetWindowTextA(numeric, "12");
    // The focus is put on the other edit first, so that finding it on the numeric one afterwards
    // shows that Validate moved it.
    SetFocus(edit);
    EXPECT_FALSE(number.Validate(CWnd::FromHandle(numeric)));
    // The boxes add up over the whole test, so the refusal is the second one, at index 1.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, "Field Value must be between 1 and 9");
    EXPECT_EQ(boxes[1].style, UINT(MB_ICONEXCLAMATION));
    EXPECT_EQ(GetFocus(), numeric);
    // A refused entry stays as typed, so the user can correct it.
    EXPECT_EQ(TextOf(numeric), "12");
    SetWindowTextA(numeric, "7");
    EXPECT_TRUE(number.Validate(CWnd::FromHandle(numeric)));
    EXPECT_EQ(boxes.size(), 2u);

    // Without a parent a child control cannot be made.
    EXPECT_EQ(text.CreateControl(nullptr, 103, 0, 0, 10, height), nullptr);
}

TEST_F(FieldControls, APicklistIsASortedDropDownOfItsEntries)
{
    CFieldDef list = Definition(CFieldDef::kPicklist, "Colours", "", 1);
    for (const char* entry : {"red", "blue", "green"})
        list.m_PickList.Add(entry);
    int height = 20;
    const HWND combo = list.CreateControl(parent, 104, 10, 10, 120, height);
    ASSERT_NE(combo, nullptr);
    // The height given in is that of one line and the height handed back includes the drop-down:
    // (3 + 1) * 20 = 80.
    EXPECT_EQ(height, 80);  // (3 entries + 1) lines
    EXPECT_STRCASEEQ(ClassOf(combo).c_str(), "combobox");
    // The mask covers both low bits that tell the combo box kinds apart, so a plain drop-down with
    // an edit part would fail here as well as an unsorted list.
    EXPECT_EQ(DWORD(GetWindowLongA(combo, GWL_STYLE)) & 0x103, DWORD(CBS_SORT | CBS_DROPDOWNLIST));
    ASSERT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 3);
    char first[32] = "";
    // CB_GETLBTEXT is given no buffer size, so the buffer must be larger than the longest entry.
    // "blue" was added second but stands first, which shows the sorting.
    SendMessageA(combo, CB_GETLBTEXT, 0, LPARAM(first));
    EXPECT_STREQ(first, "blue");

    // Nothing chosen yet: a mandatory list refuses.
    EXPECT_FALSE(list.Validate(CWnd::FromHandle(combo)));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Mandatory Field not Filled");
    // Index 2 counts in sorted order: blue, green, red.
    SendMessageA(combo, CB_SETCURSEL, 2, 0);
    EXPECT_EQ(TextOf(combo), "red");
    EXPECT_TRUE(list.Validate(CWnd::FromHandle(combo)));
    EXPECT_EQ(boxes.size(), 1u);

    // Nine more entries make twelve. Thirteen lines of 20 would be 260, but the height stops at 8
    // * 20 = 160.
    for (int i = 3; i < 12; ++i)
        list.m_PickList.Add(std::to_string(i).c_str());
    // The first call raised the variable to 80, so it has to be set back to the height of one
    // line.
    height = 20;
    DestroyWindow(list.CreateControl(parent, 105, 10, 40, 120, height));
    EXPECT_EQ(height, 160);  // at most 8 lines
}

TEST_F(FieldControls, ADateIsAPickerHoldingItsDate)
{
    CFieldDef date = Definition(CFieldDef::kDate, "", "", 0);
    int height = 22;
    const HWND picker = date.CreateControl(parent, 106, 10, 10, 160, height);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(ClassOf(picker), "SysDateTimePick32");
    EXPECT_TRUE(GetWindowLongA(picker, GWL_STYLE) & 0x20);
    // The third member of SYSTEMTIME is the day of the week, not the day: 1 is Monday, and 5 is
    // the day of the month.
    SYSTEMTIME set{2007, 3, 1, 5, 10, 15, 5, 0};
    ASSERT_TRUE(SendMessageA(picker, DTM_SETSYSTEMTIME, GDT_VALID, LPARAM(&set)));
    SYSTEMTIME read{};
    // GDT_VALID means that the picker holds a date. A picker whose date is switched off would
    // answer GDT_NONE.
    EXPECT_EQ(SendMessageA(picker, DTM_GETSYSTEMTIME, 0, LPARAM(&read)), GDT_VALID);
    EXPECT_EQ(read.wYear, 2007);
    EXPECT_EQ(read.wMonth, 3);
    EXPECT_EQ(read.wDay, 5);
    EXPECT_TRUE(date.Validate(CWnd::FromHandle(picker)));
    EXPECT_TRUE(boxes.empty());
}
