/*
 * Appends diagnostic text to a file that is created by the first write and reopened and closed
 * around each later one, so no descriptor is held between writes. CreateFile remembers the device
 * and inode of the file it made, and OpenOwnFile and Shutdown compare against that pair before
 * they write or delete. Shutdown clears the enabled flag, after which writes are dropped. The free
 * functions at the end all go through the one Instance.
 */
#include "model/UndoLog.h"

#include "foundation/FolderUtils.h"
#include "foundation/PathUtils.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace orlend::model
{

namespace
{
// Further names tried when the first is taken (another run in the same second).
constexpr int kNameAttempts = 100;

// Uses local time; if the conversion fails the text stays empty and the file name simply carries
// no time.
std::string TimeText(int64_t seconds)
{
    const time_t time = static_cast<time_t>(seconds);
    struct tm fields = {};
    char text[100] = "";
    if (localtime_r(&time, &fields) != nullptr)
    {
        std::strftime(text, sizeof(text), "%Y-%m-%d-%H:%M:%S", &fields);
    }
    return text;
}

// A write may take only part of the bytes, so the loop goes on from where the last call stopped:
// if 60 of 100 bytes are taken, the next call offers the remaining 40. A call interrupted by a
// signal is repeated with the same bytes.
bool WriteAll(int descriptor, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t written = ::write(descriptor, bytes.data() + done, bytes.size() - done);
        if (written < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            return false;
        }
        done += static_cast<size_t>(written);
    }
    return true;
}
} // namespace

UndoLog::UndoLog(std::function<int64_t()> clock) : m_clock(std::move(clock))
{
    // CreateFile calls the clock without a test, and calling an empty std::function throws, so an
    // empty one is replaced by the system time here.
    if (!m_clock)
    {
        m_clock = [] { return static_cast<int64_t>(std::time(nullptr)); };
    }
}

UndoLog::~UndoLog()
{
    Shutdown();
}

UndoLog& UndoLog::Instance()
{
    // Constructed on first use and destroyed at normal program exit, which is when the destructor
    // deletes the file.
    static UndoLog log;
    return log;
}

bool UndoLog::CreateFile(int& descriptor)
{
    utils::orlend_ustring folder;
    utils::GetTempFolderPath(folder);
    const std::string time = TimeText(m_clock());
    // The first attempt uses the plain name, the following ones end in "-1" up to "-99".
    for (int attempt = 0; attempt < kNameAttempts; ++attempt)
    {
        std::string name = "TarvioUndo-" + time;
        if (attempt > 0)
        {
            name += "-" + std::to_string(attempt);
        }
        name += ".log";
        const utils::orlend_ustring path =
            utils::AppendPathComponent(folder, utils::orlend_ustring(name));
        // O_CREAT with O_EXCL fails with EEXIST when anything, even a dangling link, already has
        // the name; that error alone moves the loop to the next name.
        descriptor = ::open(path.ToUtf8().c_str(),
                            O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (descriptor >= 0)
        {
            struct stat status = {};
            ::fstat(descriptor, &status);
            // The path is set only on success. After a failed creation it stays empty, so the next
            // Write tries to create the file again.
            m_path = path;
            m_device = status.st_dev;
            m_inode = status.st_ino;
            m_created = true;
            return true;
        }
        if (errno != EEXIST)
        {
            return false;
        }
    }
    return false;
}

int UndoLog::OpenOwnFile()
{
    // There is no O_CREAT here: if the file has been deleted meanwhile, the open fails and no
    // replacement is made.
    const int descriptor =
        ::open(m_path.ToUtf8().c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
    {
        return -1;
    }
    struct stat status = {};
    // The check looks at the open descriptor, not at the path, so it judges the very file that the
    // bytes will go to.
    if (::fstat(descriptor, &status) != 0 || status.st_dev != m_device || status.st_ino != m_inode)
    {
        // Not the file this log created: someone replaced it.
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

void UndoLog::Write(const utils::orlend_ustring& text)
{
    if (!m_enabled)
    {
        return;
    }
    int descriptor = -1;
    if (m_path.empty())
    {
        if (!CreateFile(descriptor))
        {
            return;
        }
    }
    else
    {
        descriptor = OpenOwnFile();
    }
    if (descriptor < 0)
    {
        return;
    }
    WriteAll(descriptor, text.ToUtf8());
    ::close(descriptor);
}

void UndoLog::WriteFormatted(const char16_t* format, const utils::orlend_ustring& text)
{
    utils::orlend_ustring line;
    line.Format(format, text.c_str());
    Write(line);
}

void UndoLog::Shutdown()
{
    // Makes a second call harmless, such as the destructor's after an explicit Shutdown.
    if (!m_enabled)
    {
        return;
    }
    if (m_created)
    {
        struct stat status = {};
        const std::string path = m_path.ToUtf8();
        // lstat does not follow links, so a link at the path is seen as a link and fails the
        // regular-file test.
        if (::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
            status.st_dev == m_device && status.st_ino == m_inode)
        {
            ::unlink(path.c_str());
        }
    }
    m_path.clear();
    m_created = false;
    m_enabled = false;
}

void UndoLogMessage(const utils::orlend_ustring& text)
{
    UndoLog::Instance().Write(text);
}

void UndoLogFormatted(const char16_t* format, const utils::orlend_ustring& text)
{
    UndoLog::Instance().WriteFormatted(format, text);
}

void UndoLogFormatted(const char16_t* format, int32_t number)
{
    utils::orlend_ustring line;
    line.Format(format, number);
    UndoLog::Instance().Write(line);
}

} // namespace orlend::model
