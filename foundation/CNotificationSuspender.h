#pragma once

// A scope guard that disables notifications for its lifetime when they were enabled and
// enables them again at its end. Nested guards therefore restore the state of the
// outermost one; a guard made while notifications are disabled changes nothing.

class CNotificationSuspender
{
public:
    CNotificationSuspender();
    CNotificationSuspender(const CNotificationSuspender&) = delete;
    CNotificationSuspender& operator=(const CNotificationSuspender&) = delete;
    ~CNotificationSuspender();

private:
    bool m_wasEnabled;
};
