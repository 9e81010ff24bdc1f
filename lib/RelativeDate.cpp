#include "lib/RelativeDate.h"

#include "lib/LocaleDate.h"

CTime CRelativeDate::GetDateBefore(CTime base) const
{
    int year = base.GetYear();
    int month = base.GetMonth();
    int day = base.GetDay();
    const int count = static_cast<int>(GetCount());

    switch (GetUnit()) {
    case kDays:
        day -= count;
        while (day < 1) {
            if (--month < 1) {
                month = 12;
                --year;
            }
            day += DaysInMonth(month, year);
        }
        break;
    case kMonths:
        month -= count;
        while (month < 1) {
            month += 12;
            --year;
        }
        break;
    case kYears:
        year -= count;
        break;
    default:
        return base;
    }
    return CTime(year, month, day, base.GetHour(), base.GetMinute(), base.GetSecond());
}
