#pragma once

// Records the code and the object of every post of one notification name whose data is a
// record {int32 code, object}, for as long as it lives.

#include "foundation/CNotificationCenter.h"
#include "foundation/IObserver.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace appearancetest
{

class NotificationRecorder : public orlend::IObserver
{
public:
    explicit NotificationRecorder(const char* name)
    {
        ::GetNotificationCenter().AddObserver(name, this);
    }
    ~NotificationRecorder() override { ::GetNotificationCenter().RemoveObserver(this); }
    NotificationRecorder(const NotificationRecorder&) = delete;
    NotificationRecorder& operator=(const NotificationRecorder&) = delete;

    void OnNotification(const char* /*name*/, void* data) override
    {
        // Every record here is an int32 code followed by the object it concerns.
        struct Record
        {
            int32_t code;
            void* subject;
        };
        Record record{-1, nullptr};
        if (data != nullptr)
        {
            std::memcpy(&record, data, sizeof(record));
        }
        codes.push_back(record.code);
        subjects.push_back(record.subject);
    }

    void Clear()
    {
        codes.clear();
        subjects.clear();
    }

    std::vector<int32_t> codes;
    // The object field of each record (the record itself lives only during the post).
    std::vector<void*> subjects;
};

} // namespace appearancetest
