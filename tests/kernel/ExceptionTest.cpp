/*
 * Checks the kernel's exception classes from the text they report to the way they are thrown,
 * stored and released. Message reads an exception's text through a buffer of a chosen size, while
 * Catch runs a throwing function and returns what arrived as a Thrown record to compare. The error
 * mapping is tested twice, first with Windows error numbers fed straight to OsErrorToException,
 * then with errno values converted to Windows numbers beforehand. The link test relies on a strict
 * push and pop order, since the chain of links is reached through static calls.
 */
#include "tests/kernel/TestObjects.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace kerneltest
{
namespace
{

using namespace orlend::mfc;

std::u16string Message(const CException& exception, uint32_t size, bool* result = nullptr)
{
    // One element more than the size passed on, so data() points at real storage even when size is
    // 0.
    std::vector<WCHAR> buffer(size + 1, u'#');
    const bool has = exception.GetErrorMessage(buffer.data(), size);
    if (result != nullptr)
    {
        *result = has;
    }
    return size == 0 ? std::u16string(u"#") : std::u16string(buffer.data());
}

TEST(Exceptions, MessagesNameTheCauseAndTheFile)
{
    bool has = false;
    CArchiveException archive(CArchiveException::badIndex, orlend::utils::orlend_ustring("a.tvo"));
    EXPECT_EQ(Message(archive, 100, &has), u"CArchiveException 5 in a.tvo");
    EXPECT_TRUE(has);
    // Cut to the buffer, terminator included.
    EXPECT_EQ(Message(archive, 8), u"CArchiv");
    EXPECT_EQ(Message(archive, 0), u"#");

    // The number in the text is the cause, not the system error: 112 goes in, yet the message
    // shows 13, the value of diskFull.
    CFileException file(CFileException::diskFull, 112, orlend::utils::orlend_ustring("b.tvo"));
    EXPECT_EQ(Message(file, 100), u"CFileException 13 in b.tvo");

    // Starts at a value other than 0, so the check below proves that the call wrote it. The '#'
    // fill does the same for the text: a false result still leaves an empty string.
    uint32_t help = 99;
    std::vector<WCHAR> buffer(10, u'#');
    EXPECT_FALSE(CException().GetErrorMessage(buffer.data(), 10, &help));
    EXPECT_EQ(help, 0u);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(CArchiveException().ReportError(), 0);
}

TEST(Exceptions, StaticExceptionsSurviveDelete)
{
    CMemoryException* first = nullptr;
    try
    {
        ThrowMemoryException();
    }
    catch (CMemoryException* exception)
    {
        first = exception;
        EXPECT_FALSE(exception->m_bAutoDelete);
        exception->Delete();
    }
    try
    {
        ThrowMemoryException();
    }
    catch (CMemoryException* exception)
    {
        // The same address after Delete shows that both throws share one object, which Delete must
        // leave usable when m_bAutoDelete is false.
        EXPECT_EQ(exception, first);
        EXPECT_TRUE(exception->IsKindOf(CException::GetThisClass()));
        bool has = true;
        EXPECT_EQ(Message(*exception, 10, &has), u"");
        EXPECT_FALSE(has);
        exception->Delete();
    }
    EXPECT_EQ(Catch(ThrowNotSupportedException).kind, Thrown::notSupported);
    EXPECT_EQ(Catch(ThrowUserException).kind, Thrown::otherKernel);
}

TEST(Exceptions, ThrowFileExceptionFromOsErrorUsesTheTable)
{
    EXPECT_EQ(Catch([] { ThrowFileExceptionFromOsError(0); }).kind, Thrown::nothing);
    const Thrown thrown = Catch([] { ThrowFileExceptionFromOsError(112); });
    EXPECT_EQ(thrown.kind, Thrown::file);
    EXPECT_EQ(thrown.cause, CFileException::diskFull);
    EXPECT_EQ(thrown.osError, 112);
}

TEST(Exceptions, ExceptionLinkDeletesTheStoredHeapException)
{
    ExceptionLink outer;
    // This link is a local variable, so it has to be popped before the test returns or the chain
    // would keep a dangling pointer.
    ExceptionLink::Push(&outer);
    {
        ExceptionLinkScope scope;
        try
        {
            ThrowArchiveException(CArchiveException::genericException);
        }
        catch (CException* exception)
        {
            scope.Store(exception);
        }
    }
    // Leaving the block has removed the scope's own link, so the outer one is on top again.
    EXPECT_EQ(ExceptionLink::Top(), &outer);
    try
    {
        ThrowMemoryException();
    }
    catch (CException* exception)
    {
        // Here the stored exception is the shared one, so Pop also meets an exception that is not
        // auto-deleted.
        ExceptionLink::Top()->m_exception = exception;
    }
    ExceptionLink::Pop();
    EXPECT_EQ(ExceptionLink::Top(), nullptr);
}

struct CauseRow
{
    int32_t windowsError;
    int32_t cause;
};

class FileExceptionCause : public ::testing::TestWithParam<CauseRow>
{
};

TEST_P(FileExceptionCause, WindowsErrorMapsToCause)
{
    EXPECT_EQ(CFileException::OsErrorToException(GetParam().windowsError), GetParam().cause);
}

// Several errors share a cause, as 39 and 112 both give 13, and the unlisted 100000 falls back to
// 1. The error number forms the test name, so each may appear only once.
INSTANTIATE_TEST_SUITE_P(
    Table, FileExceptionCause,
    ::testing::Values(CauseRow{0, 0}, CauseRow{2, 2}, CauseRow{107, 2}, CauseRow{3, 3},
                      CauseRow{267, 3}, CauseRow{4, 4}, CauseRow{113, 4}, CauseRow{5, 5},
                      CauseRow{183, 5}, CauseRow{999, 5}, CauseRow{193, 6}, CauseRow{16, 7},
                      CauseRow{145, 7}, CauseRow{62, 8}, CauseRow{131, 9}, CauseRow{30, 9},
                      CauseRow{997, 10}, CauseRow{32, 11}, CauseRow{167, 12}, CauseRow{39, 13},
                      CauseRow{112, 13}, CauseRow{38, 14}, CauseRow{1, 1}, CauseRow{87, 1},
                      CauseRow{100000, 1}),
    [](const auto& paramInfo) { return "Error" + std::to_string(paramInfo.param.windowsError); });

TEST(FileExceptionCause, SystemErrorsMapToTheirCauses)
{
    // Chains both conversions, so a wrong entry in either one shows up as a wrong cause.
    const auto cause = [](int errorNumber)
    { return CFileException::OsErrorToException(WindowsErrorFromErrno(errorNumber)); };
    EXPECT_EQ(cause(ENOENT), CFileException::fileNotFound);
    EXPECT_EQ(cause(ENOTDIR), CFileException::badPath);
    EXPECT_EQ(cause(ENAMETOOLONG), CFileException::badPath);
    EXPECT_EQ(cause(EACCES), CFileException::accessDenied);
    EXPECT_EQ(cause(EROFS), CFileException::accessDenied);
    EXPECT_EQ(cause(EMFILE), CFileException::tooManyOpenFiles);
    EXPECT_EQ(cause(ENOSPC), CFileException::diskFull);
    EXPECT_EQ(cause(EFBIG), CFileException::diskFull);
    EXPECT_EQ(cause(ESPIPE), CFileException::badSeek);
    EXPECT_EQ(cause(EIO), CFileException::hardIO);
    EXPECT_EQ(cause(ENOTEMPTY), CFileException::removeCurrentDir);
    EXPECT_EQ(cause(0), CFileException::none);
}

} // namespace
} // namespace kerneltest
