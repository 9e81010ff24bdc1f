#include "lib/LocaleDate.h"

#include <atomic>
#include <cstdlib>

#include "lib/TextUtils.h"

namespace {

// -1 until the locale has been read.
std::atomic<int> keptDateOrder{-1};

int ReadLocaleDateOrder()
{
    char text[8] = "";
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IDATE, text, sizeof text) == 0)
        return -1;
    return atoi(text);
}

}  // namespace

int GetLocaleDateOrder()
{
    int order = keptDateOrder.load();
    if (order < 0) {
        order = ReadLocaleDateOrder();
        keptDateOrder.store(order);
    }
    return order;
}

int SetLocaleDateOrder(int order)
{
    return keptDateOrder.exchange(order < 0 ? -1 : order);
}

CString FormatLocaleDate(int year, int month, int day, char separator)
{
    CString text;
    switch (GetLocaleDateOrder()) {
    case 0:
        text.Format("%2.2d%c%2.2d%c%4.4d", month, separator, day, separator, year);
        break;
    case 1:
        text.Format("%2.2d%c%2.2d%c%4.4d", day, separator, month, separator, year);
        break;
    case 2:
        text.Format("%4.4d%c%2.2d%c%2.2d", year, separator, month, separator, day);
        break;
    default:
        break;
    }
    return text;
}

CString FormatDate(CTime time)
{
    if (time.GetTime() == 0)
        return CString();
    return FormatLocaleDate(time.GetYear(), time.GetMonth(), time.GetDay(), '/');
}

CString FormatTime(CTime time, BOOL seconds)
{
    CString text;
    if (seconds)
        text.Format("%2.2d:%2.2d:%2.2d", time.GetHour(), time.GetMinute(), time.GetSecond());
    else
        text.Format("%2.2d:%2.2d", time.GetHour(), time.GetMinute());
    return text;
}

CString FormatDateTime(CTime time, BOOL seconds)
{
    if (time.GetTime() == 0)
        return CString();
    return FormatDate(time) + " " + FormatTime(time, seconds);
}

CTime ParseLocaleDate(const char* text, char separator)
{
    CString source(text);
    CString first = ExtractToken(source, separator, 1, 1, 0);
    CString second = ExtractToken(source, separator, 1, 1, 0);
    CString third = ExtractToken(source, separator, 1, 1, 0);

    CString year, month, day;
    switch (GetLocaleDateOrder()) {
    case 0:
        month = first, day = second, year = third;
        break;
    case 1:
        day = first, month = second, year = third;
        break;
    case 2:
        year = first, month = second, day = third;
        break;
    default:
        break;
    }
    return CTime(atoi(year), atoi(month), atoi(day), 0, 0, 0);
}

int IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 ? 1 : 0;
}

int DaysInYear(int year)
{
    return IsLeapYear(year) ? 366 : 365;
}

int DaysInMonth(int month, int year)
{
    switch (month) {
    case 2:
        return IsLeapYear(year) ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    default:
        return 31;
    }
}

CTime GetDatePart(CTime time)
{
    return CTime(time.GetYear(), time.GetMonth(), time.GetDay(), 0, 0, 0);
}
