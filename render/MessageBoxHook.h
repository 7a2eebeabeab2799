#pragma once

// The message boxes of the GL view and the OpenGL preferences page go through one hook, which
// the application shell installs when its main window exists and tests replace with a
// recording fake. Without a hook the text is written to standard error and the answer is
// the cautious one: OK for a notice, No for a question.
//
// Interface thread only. The hook is not owned and must outlive its installation.

#include "foundation/orlend_ustring.h"

namespace orlend::render
{

enum class MessageBoxKind
{
    // A notice with one OK button.
    kOk,
    // A question with Yes and No.
    kYesNo,
};

enum class MessageBoxAnswer
{
    kOk,
    kYes,
    kNo,
};

class IMessageBoxHook
{
public:
    virtual ~IMessageBoxHook() = default;
    virtual MessageBoxAnswer Show(const utils::orlend_ustring& text, MessageBoxKind kind) = 0;
};

// Installs the hook; null restores the default. Returns the previous one (null for the
// default).
IMessageBoxHook* SetMessageBoxHook(IMessageBoxHook* hook);
// Shows the text through the installed hook.
MessageBoxAnswer ShowMessageBox(const utils::orlend_ustring& text,
                                MessageBoxKind kind = MessageBoxKind::kOk);

} // namespace orlend::render
