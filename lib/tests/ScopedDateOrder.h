// Chooses the locale's date order (lib/LocaleDate.h) for the lifetime of the
// object, so that date texts do not depend on the machine running the tests.
#pragma once

#include "lib/LocaleDate.h"

class ScopedDateOrder {
public:
    explicit ScopedDateOrder(int order) : previous_(SetLocaleDateOrder(order)) {}
    ~ScopedDateOrder() { SetLocaleDateOrder(previous_); }
    ScopedDateOrder(const ScopedDateOrder&) = delete;
    ScopedDateOrder& operator=(const ScopedDateOrder&) = delete;

private:
    int previous_;
};
