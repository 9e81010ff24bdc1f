// The interface every mail object has: what the factory hands out and the
// caller takes as the class it works with (MailObjectFactory.h).
#pragma once

namespace platform::mail {

class MailObject {
public:
    virtual ~MailObject() = default;
};

}  // namespace platform::mail
