/*
 * Turns the events of one request into a progress figure and into commands for a target. Progress
 * calls add up in m_bytesReceived and m_percent and end in OnProgressChanged. Completion goes
 * through NotifySuccess, authentication failures and errors through NotifyFailure, and both end in
 * Post, which hands the command to the interface thread. These steps are virtual, so a subclass
 * can change the reaction and keep the routing.
 */
#include "webdata/InternetDataDelegate.h"

namespace orlend::internet
{

InternetDataDelegate::InternetDataDelegate(ICommandTarget* target, int32_t successCommand,
                                           const char* successNotification, int32_t failureCommand,
                                           const char* failureNotification)
    : m_hTargetWnd(target), m_successCommand(successCommand), m_failureCommand(failureCommand),
      m_successNotification(successNotification != nullptr ? successNotification : ""),
      m_failureNotification(failureNotification != nullptr ? failureNotification : "")
{
}

bool InternetDataDelegate::OnProgress(InternetData*, int64_t bytes, int64_t total, bool reset,
                                      int32_t)
{
    // The count is a running sum, so bytes must be the increment since the last call: 250 and
    // again 250 of 1000 give 25 and then 50 percent.
    if (reset)
    {
        m_bytesReceived = 0;
        m_percent = 0.0;
    }
    m_bytesReceived += bytes;
    m_percent = total != 0 ? static_cast<double>(m_bytesReceived) / total * 100.0 : 0.0;
    OnProgressChanged();
    return true;
}

void InternetDataDelegate::OnComplete(InternetData* data, int32_t context)
{
    NotifySuccess(data, context);
}

void InternetDataDelegate::OnAuthenticationFailed(InternetData* data, int32_t context)
{
    NotifyFailure(data, u"Authentication Failed", context);
}

void InternetDataDelegate::OnError(InternetData* data, const ustring& errorText, int32_t context)
{
    NotifyFailure(data, errorText, context);
}

void InternetDataDelegate::OnFinished(InternetData*, int32_t) {}

void InternetDataDelegate::NotifySuccess(InternetData*, int32_t)
{
    Post(m_successCommand);
}

void InternetDataDelegate::OnProgressChanged() {}

// The text is dropped here; an override is the place to show it.
void InternetDataDelegate::NotifyFailure(InternetData*, const ustring&, int32_t)
{
    Post(m_failureCommand);
}

void InternetDataDelegate::Post(int32_t command)
{
    ICommandTarget* target = m_hTargetWnd;
    if (command == 0 || target == nullptr)
    {
        return;
    }
    // The lambda holds copies of the pointer and the command, not of the delegate, so the target
    // must still exist when the interface thread runs it.
    PostToInterfaceThread([target, command] { target->OnCommand(command); });
}

} // namespace orlend::internet
