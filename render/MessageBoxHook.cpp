/*
 * Passes each message to the installed hook and returns its answer; with no hook it prints the
 * text to standard error and answers at once, without waiting for a user.
 */
#include "render/MessageBoxHook.h"

#include "foundation/HookSlot.h"

#include <cstdio>

namespace orlend::render
{

namespace
{

utils::HookSlot<IMessageBoxHook*> g_hook;

} // namespace

IMessageBoxHook* SetMessageBoxHook(IMessageBoxHook* hook)
{
    return g_hook.Set(hook);
}

MessageBoxAnswer ShowMessageBox(const utils::orlend_ustring& text, MessageBoxKind kind)
{
    if (IMessageBoxHook* hook = g_hook.Get())
    {
        return hook->Show(text, kind);
    }
    std::fprintf(stderr, "%s\n", text.ToUtf8().c_str());
    return kind == MessageBoxKind::kYesNo ? MessageBoxAnswer::kNo : MessageBoxAnswer::kOk;
}

} // namespace orlend::render
