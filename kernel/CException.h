#pragma once

// The exception family of the model kernel. Exceptions are thrown as pointers; whoever
// catches one calls Delete, which frees a heap exception and leaves the static ones (memory,
// not supported, user) alive.

#include "kernel/CObject.h"
#include "platform/win32/WinTypes.h"

#include <cstdint>
#include <string>

namespace orlend::mfc
{

class CException : public CObject
{
    ORLEND_DECLARE_DYNAMIC(CException)

public:
    explicit CException(bool autoDelete = true) : m_bAutoDelete(autoDelete) {}

    // Writes the message into the buffer (at most maxChars units with the terminator) and
    // tells whether there is one. The base writes an empty text and returns false.
    virtual bool GetErrorMessage(WCHAR* buffer, uint32_t maxChars,
                                 uint32_t* helpContext = nullptr) const;
    // Fetches the message and returns 0; the kernel shows nothing itself.
    virtual int32_t ReportError(uint32_t type = 0, uint32_t messageId = 0) const;

    // Destroys a heap exception; does nothing for a static one.
    void Delete();

    bool m_bAutoDelete;
};

// Base of the three exceptions that use one static object each.
class CSimpleException : public CException
{
    ORLEND_DECLARE_DYNAMIC(CSimpleException)

public:
    explicit CSimpleException(int32_t resourceId = 0, bool autoDelete = false)
        : CException(autoDelete), m_nResourceId(resourceId)
    {
    }

    // An empty text; returns the second flag (false).
    bool GetErrorMessage(WCHAR* buffer, uint32_t maxChars,
                         uint32_t* helpContext = nullptr) const override;

    bool m_bInitialized = false;
    bool m_bLoaded = false;
    WCHAR m_szMessage[128] = {};
    int32_t m_nResourceId;
};

class CMemoryException : public CSimpleException
{
    ORLEND_DECLARE_DYNAMIC(CMemoryException)

public:
    using CSimpleException::CSimpleException;
};

class CNotSupportedException : public CSimpleException
{
    ORLEND_DECLARE_DYNAMIC(CNotSupportedException)

public:
    using CSimpleException::CSimpleException;
};

class CUserException : public CSimpleException
{
    ORLEND_DECLARE_DYNAMIC(CUserException)

public:
    using CSimpleException::CSimpleException;
};

// Throw a pointer to the one static object of their class (auto-delete false).
[[noreturn]] void ThrowMemoryException();
[[noreturn]] void ThrowNotSupportedException();
[[noreturn]] void ThrowUserException();

// A chain of links for code that catches a kernel exception inside a cleanup block. Push a
// link, store a caught exception in the top link, and Pop deletes it (when it is a heap one).
// The chain belongs to the calling thread.
class ExceptionLink
{
public:
    static void Push(ExceptionLink* link);
    static void Pop();
    static ExceptionLink* Top();

    CException* m_exception = nullptr;
    ExceptionLink* m_previous = nullptr;
};

// Pushes a link for its lifetime.
class ExceptionLinkScope
{
public:
    ExceptionLinkScope() { ExceptionLink::Push(&m_link); }
    ~ExceptionLinkScope() { ExceptionLink::Pop(); }
    ExceptionLinkScope(const ExceptionLinkScope&) = delete;
    ExceptionLinkScope& operator=(const ExceptionLinkScope&) = delete;

    void Store(CException* exception) { m_link.m_exception = exception; }

private:
    ExceptionLink m_link;
};

// Copies text into a message buffer, cut to maxChars units including the terminator.
void CopyErrorMessage(const char16_t* text, uint32_t length, WCHAR* buffer, uint32_t maxChars);
// Writes "<kind> <cause> in <file name>" into a message buffer, cut to maxChars units.
void FormatExceptionMessage(const char* kind, int32_t cause, const std::u16string& fileName,
                            WCHAR* buffer, uint32_t maxChars);

} // namespace orlend::mfc
