#include "render/MessageBoxHook.h"

#include <cstdio>

namespace orlend::render
{

namespace
{

IMessageBoxHook*& InstalledHook()
{
    static IMessageBoxHook* hook = nullptr;
    return hook;
}

} // namespace

IMessageBoxHook* SetMessageBoxHook(IMessageBoxHook* hook)
{
    IMessageBoxHook* previous = InstalledHook();
    InstalledHook() = hook;
    return previous;
}

MessageBoxAnswer ShowMessageBox(const utils::orlend_ustring& text, MessageBoxKind kind)
{
    if (IMessageBoxHook* hook = InstalledHook())
    {
        return hook->Show(text, kind);
    }
    std::fprintf(stderr, "%s\n", text.ToUtf8().c_str());
    return kind == MessageBoxKind::kYesNo ? MessageBoxAnswer::kNo : MessageBoxAnswer::kOk;
}

} // namespace orlend::render
