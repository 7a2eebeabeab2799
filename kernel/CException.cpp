/*
 * Throws exception objects by pointer and keeps a per-thread stack of links that decides when a
 * held exception is freed. Push puts a link on top with no exception in it; Pop takes the top link
 * off and deletes the exception it holds by then, if that one is marked for auto-deletion. Message
 * text is cut to fit the caller's buffer.
 */
#include "kernel/CException.h"

#include <algorithm>
#include <cassert>

namespace orlend::mfc
{

ORLEND_IMPLEMENT_DYNAMIC(CException, CObject)
ORLEND_IMPLEMENT_DYNAMIC(CSimpleException, CException)
ORLEND_IMPLEMENT_DYNAMIC(CMemoryException, CSimpleException)
ORLEND_IMPLEMENT_DYNAMIC(CNotSupportedException, CSimpleException)
ORLEND_IMPLEMENT_DYNAMIC(CUserException, CSimpleException)

namespace
{
// Static objects, so a throw need not allocate one when memory has run out, and the thrown pointer
// stays valid during unwinding.
CMemoryException s_memoryException;
CNotSupportedException s_notSupportedException;
CUserException s_userException;

thread_local ExceptionLink* s_topLink = nullptr;
} // namespace

void CopyErrorMessage(const char16_t* text, uint32_t length, WCHAR* buffer, uint32_t maxChars)
{
    if (buffer == nullptr || maxChars == 0)
    {
        return;
    }
    // One place is kept for the terminator: length 10 with maxChars 4 copies 3 characters and puts
    // the zero at index 3.
    const uint32_t count = std::min(length, maxChars - 1);
    std::copy(text, text + count, buffer);
    buffer[count] = 0;
}

bool CException::GetErrorMessage(WCHAR* buffer, uint32_t maxChars, uint32_t* helpContext) const
{
    if (helpContext != nullptr)
    {
        *helpContext = 0;
    }
    if (buffer != nullptr && maxChars != 0)
    {
        buffer[0] = 0;
    }
    return false;
}

int32_t CException::ReportError(uint32_t, uint32_t) const
{
    WCHAR message[512];
    GetErrorMessage(message, 512);
    return 0;
}

void CException::Delete()
{
    if (m_bAutoDelete)
    {
        delete this;
    }
}

bool CSimpleException::GetErrorMessage(WCHAR* buffer, uint32_t maxChars,
                                       uint32_t* helpContext) const
{
    if (helpContext != nullptr)
    {
        *helpContext = 0;
    }
    if (buffer != nullptr && maxChars != 0)
    {
        buffer[0] = 0;
    }
    return m_bLoaded;
}

void ThrowMemoryException()
{
    throw static_cast<CMemoryException*>(&s_memoryException);
}

void ThrowNotSupportedException()
{
    throw static_cast<CNotSupportedException*>(&s_notSupportedException);
}

void ThrowUserException()
{
    throw static_cast<CUserException*>(&s_userException);
}

void ExceptionLink::Push(ExceptionLink* link)
{
    assert(link != nullptr);
    link->m_exception = nullptr;
    // The link itself is chained, not a copy, so it must stay alive until its Pop.
    link->m_previous = s_topLink;
    s_topLink = link;
}

void ExceptionLink::Pop()
{
    ExceptionLink* link = s_topLink;
    if (link == nullptr)
    {
        return;
    }
    // Unlinked before the deletion, so the exception's destructor no longer finds this link on the
    // stack.
    s_topLink = link->m_previous;
    CException* exception = link->m_exception;
    link->m_exception = nullptr;
    if (exception != nullptr && exception->m_bAutoDelete)
    {
        exception->Delete();
    }
}

ExceptionLink* ExceptionLink::Top()
{
    return s_topLink;
}

} // namespace orlend::mfc
