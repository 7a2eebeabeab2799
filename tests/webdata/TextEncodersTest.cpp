/*
 * Checks the base64 and MIME encoded word functions, mostly against outside tools. Each base64 row
 * goes through a temporary file into coreutils during its own test. The encoded words are decoded
 * by a single Python run in the suite's set-up, and each test looks its answer up by word and
 * compares it as hex. Literal expectations cover the size limit, skipped characters and header
 * forms that must be left alone.
 */
#include "webdata/TextEncoders.h"

#include "tests/support/ShellCommand.h"
#include "tests/support/TestFiles.h"
#include "tests/webdata/TableTest.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <sys/mman.h>
#include <vector>

using orlend::utils::orlend_ustring;
namespace internet = orlend::internet;

namespace webdata_tests
{

namespace
{

// The tool's output for the bytes given on its standard input.
std::string RunOnBytes(const std::string& command, const std::string& bytes)
{
    // The bytes travel in a file because a shell argument ends at the first zero byte, which the
    // ZeroBytes and EveryByte rows contain.
    tarvio::testing::TempFolder folder;
    tarvio::testing::WriteWholeFile(folder.File("in"), bytes);
    int status = -1;
    std::string output = tarvio::testing::RunCommand(
        command + " < " + tarvio::testing::ShellQuote(folder.File("in")), status);
    EXPECT_EQ(status, 0) << command;
    while (!output.empty() && output.back() == '\n')
    {
        output.pop_back();
    }
    return output;
}

std::string Hex(const std::string& bytes)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    // The unsigned type matters: a signed char of 0x80 or above would shift to a negative index
    // into the digits. Here 0xFB gives 15 and 11, so "fb", the same form as Python's bytes.hex().
    for (unsigned char byte : bytes)
    {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text;
}

} // namespace

struct BytesRow
{
    std::string name;
    std::string bytes;
};

class Base64Table : public testing::TestWithParam<BytesRow>
{
};

TEST_P(Base64Table, MatchesCoreutils)
{
    const std::string& bytes = GetParam().bytes;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    // Without -w0 the tool would break lines after 76 characters, and the 344 characters of
    // EveryByte could not match.
    EXPECT_EQ(internet::Base64Encode(data, bytes.size()), RunOnBytes("base64 -w0", bytes));
    EXPECT_EQ(internet::Base64UrlEncode(data, bytes.size()).ToUtf8(),
              RunOnBytes("basenc --base64url -w0", bytes));
}

std::string AllBytes()
{
    std::string bytes;
    // The counter is an int because an unsigned byte is never below zero and the loop would not
    // end.
    for (int i = 255; i >= 0; --i)
    {
        bytes += static_cast<char>(i);
    }
    return bytes;
}

// Lengths 1, 2 and 3 give two, one and no padding characters: "Zg==", "Zm8=", "Zm9v". ZeroBytes
// passes its length explicitly, since a string built from the bare literal would stop at the first
// zero and be empty.
INSTANTIATE_TEST_SUITE_P(Table, Base64Table,
                         testing::Values(BytesRow{"Empty", ""}, BytesRow{"One", "f"},
                                         BytesRow{"Two", "fo"}, BytesRow{"Three", "foo"},
                                         BytesRow{"Six", "foobar"},
                                         BytesRow{"HighBytes", std::string("\xFB\xFF", 2)},
                                         BytesRow{"ZeroBytes", std::string("\0\0\0\0", 4)},
                                         BytesRow{"EveryByte", AllBytes()}),
                         RowName());

TEST(Base64, UrlFormOfFbFf)
{
    // The 16 bits split into 62, 63 and 60 (the last filled up with two zero bits), which are "-",
    // "_" and "8"; one "=" completes the group of four.
    const uint8_t bytes[] = {0xFB, 0xFF};
    EXPECT_EQ(internet::Base64UrlEncode(bytes, 2), u"-_8=");
}

TEST(Base64, RefusesTwoToTheTwentyNinthBytes)
{
    // Mapped, never touched: refusing must not read the input.
    const size_t length = internet::kMaxBase64InputBytes;
    void* memory =
        ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(memory, MAP_FAILED);
    // The limit is exclusive: a length equal to it already throws.
    EXPECT_THROW(internet::Base64UrlEncode(static_cast<const uint8_t*>(memory), length),
                 std::length_error);
    ::munmap(memory, length);
}

TEST(Base64, DecodeSkipsForeignCharacters)
{
    // "SGVs" is "Hel" and "bG8=" is "lo"; the line break between them and the accented letter
    // after the padding are dropped.
    EXPECT_EQ(internet::Base64DecodeToText(u"SGVs\r\nbG8=\u00e9"), u"Hello");
    EXPECT_EQ(internet::Base64DecodeToText(u""), u"");
    EXPECT_EQ(internet::Base64DecodeToText(u"!!"), u"");
    // The bytes FF FE are no UTF-8.
    EXPECT_EQ(internet::Base64DecodeToText(u"//4="), u"");
}

struct WordRow
{
    std::string name;
    std::string text;
};

const std::vector<WordRow> kWordRows = {WordRow{"Ascii", "Hello, world"},
                                        WordRow{"Latin", "Gr\xC3\xBC\xC3\x9F"
                                                         "e"},
                                        WordRow{"Cjk", "\xE6\x97\xA5\xE6\x9C\xAC"},
                                        WordRow{"Astral", "smile \xF0\x9F\x98\x80"},
                                        WordRow{"PaddedTwice", "ab"}};

// The MIME encoded word of the text's UTF-8 bytes.
std::string EncodedWord(const std::string& text)
{
    const auto* data = reinterpret_cast<const uint8_t*>(text.data());
    return "=?UTF-8?B?" + internet::Base64Encode(data, text.size()) + "?=";
}

class EncodedWordTable : public testing::TestWithParam<WordRow>
{
protected:
    // Python decodes every row's word in one run, when the table starts.
    static void SetUpTestSuite()
    {
        std::vector<std::string> words;
        for (const WordRow& row : kWordRows)
        {
            words.push_back(EncodedWord(row.text));
        }
        int status = -1;
        // The script prints hex, so the output stays ASCII whatever the text holds. decode_header
        // may return str or bytes parts, hence the isinstance test before joining.
        const std::vector<std::string> outputs = tarvio::testing::PythonOutputs(
            "from email.header import decode_header; parts = decode_header(arg); "
            "print(b\"\".join(p if isinstance(p, bytes) else p.encode() for p, _ in parts).hex())",
            words, status);
        EXPECT_EQ(status, 0);
        s_python = new std::map<std::string, std::string>;
        // Outputs are paired with words by position. If Python returned too few, the missing words
        // stay out of the map and the count check in their tests fails.
        for (size_t index = 0; index < outputs.size() && index < words.size(); ++index)
        {
            (*s_python)[words[index]] = outputs[index];
        }
    }
    static void TearDownTestSuite()
    {
        delete s_python;
        s_python = nullptr;
    }

    static std::map<std::string, std::string>* s_python;
};

std::map<std::string, std::string>* EncodedWordTable::s_python = nullptr;

// Python's email.header.decode_header as the reference decoder of MIME encoded words.
TEST_P(EncodedWordTable, DecodesAsPythonDoes)
{
    const std::string& text = GetParam().text;
    const std::string word = EncodedWord(text);
    ASSERT_EQ(s_python->count(word), 1u);
    EXPECT_EQ(s_python->at(word), Hex(text) + "\n");

    const orlend_ustring wide(word);
    EXPECT_TRUE(internet::IsEncodedWord(wide));
    EXPECT_EQ(Hex(internet::DecodeEncodedWord(wide).ToUtf8()), Hex(text));
    EXPECT_EQ(Hex(internet::DecodeHeaderValue(wide).ToUtf8()), Hex(text));
}

INSTANTIATE_TEST_SUITE_P(Table, EncodedWordTable, testing::ValuesIn(kWordRows), RowName());

TEST(EncodedWord, OnlyTheExactWholeFormIsDecoded)
{
    // Python would decode the lower-case charset; this form is not recognised.
    const orlend_ustring lower(u"=?utf-8?B?SGVsbG8=?=");
    EXPECT_FALSE(internet::IsEncodedWord(lower));
    // For an unrecognised form DecodeEncodedWord gives an empty text, while DecodeHeaderValue
    // hands the value back unchanged.
    EXPECT_EQ(internet::DecodeEncodedWord(lower), u"");
    EXPECT_EQ(internet::DecodeHeaderValue(lower), lower);
    EXPECT_EQ(internet::DecodeHeaderValue(u"=?UTF-8?Q?Hello?="), u"=?UTF-8?Q?Hello?=");
    EXPECT_EQ(internet::DecodeHeaderValue(u"plain value"), u"plain value");
    EXPECT_FALSE(internet::IsEncodedWord(u"=?UTF-8?B??"));
    EXPECT_TRUE(internet::IsEncodedWord(u"=?UTF-8?B?"
                                        u"?="));
    EXPECT_EQ(internet::DecodeHeaderValue(u"=?UTF-8?B?"
                                          u"?="),
              u"");
}

} // namespace webdata_tests
