// Object graphs through the archive: round trips with shared objects and cycles, class
// versions, and damaged streams, which must fail with the right archive cause and leak
// nothing.

#include "kernel/CFile.h"
#include "kernel/CMemFile.h"
#include "tests/kernel/AllocationProbe.h"
#include "tests/kernel/TestObjects.h"

#include <gtest/gtest.h>

namespace kerneltest
{
namespace
{

using namespace orlend::mfc;

// Y and z are derived from x with different factors, so a stream that mixes up the coordinates
// cannot compare equal: x = 2 gives y = 4 and z = -2. The node comes back as a raw pointer, and
// the caller has to place it in an m_children list or a smart pointer.
TestNode* NewNode(double x, const char16_t* name)
{
    auto* node = new TestNode;
    node->m_x = x;
    node->m_y = x * 2;
    node->m_z = -x;
    node->m_name = name;
    return node;
}

// A tree of nodes whose references cross it: to itself, to an ancestor, to a node shared by
// several others and, with forwardReference, to a sibling that is first written through
// that reference (so its owner takes it only later in the stream).
TestNode* BuildGraph(bool forwardReference = true)
{
    TestNode* root = NewNode(1, u"root");
    TestNode* left = NewNode(2, u"left");
    TestNode* right = NewNode(3, u"right \u00e9");
    TestNode* leaf = NewNode(4, u"");
    // Each node stands in exactly one m_children list, and destroying the root has to free the
    // whole tree through those lists; ArchiveTruncated checks this by expecting no live nodes
    // after original.reset(). m_reference carries no ownership, so it may form cycles.
    root->m_children = {left, right};
    left->m_children = {leaf};
    root->m_reference = root;
    // A node's children precede its reference in the stream, so left's leaf is written first and
    // right then appears through left's reference, before root reaches it as its second child.
    // With the flag off, left points back to root and right to left, both already begun, which
    // leaves only back references.
    left->m_reference = forwardReference ? right : root;
    right->m_reference = forwardReference ? leaf : left;
    leaf->m_reference = root;
    // Forty further nodes with 24 bytes of coordinates each take at least 960 bytes, so the stream
    // cannot fit into one filling of the 128-byte buffer.
    for (int i = 0; i < 40; ++i)
    {
        TestNode* extra = NewNode(10 + i, u"extra");
        // Even extras share the leaf, odd ones refer to themselves, so the long run mixes
        // references to an older object with references to the object being read at that moment.
        extra->m_reference = i % 2 == 0 ? leaf : extra;
        right->m_children.push_back(extra);
    }
    return root;
}

// The same shape, values and reference pattern.
void ExpectSameGraph(const TestNode* expected, const TestNode* actual,
                     std::map<const TestNode*, const TestNode*>& matched)
{
    ASSERT_NE(actual, nullptr);
    // Pairs are recorded on the way down, for the second pass that compares references. References
    // cannot be compared here, because one may lead to a node this walk has not reached yet.
    matched[expected] = actual;
    EXPECT_EQ(actual->m_x, expected->m_x);
    EXPECT_EQ(actual->m_y, expected->m_y);
    EXPECT_EQ(actual->m_z, expected->m_z);
    EXPECT_EQ(actual->m_name, expected->m_name);
    // The sizes must agree before the loop indexes both lists by the same position. A failed
    // ASSERT leaves only this call, so the walk goes on with the next sibling of the node.
    ASSERT_EQ(actual->m_children.size(), expected->m_children.size());
    for (size_t i = 0; i < expected->m_children.size(); ++i)
    {
        ExpectSameGraph(expected->m_children[i], actual->m_children[i], matched);
    }
}

// Needs the complete map from ExpectSameGraph, since at() throws for a node that was not recorded.
// The walk follows m_children only, so cycles through m_reference cannot make it endless.
void ExpectSameReferences(const TestNode* expected,
                          const std::map<const TestNode*, const TestNode*>& matched)
{
    // Pointers are compared, not values: the copy's reference must be the very counterpart of the
    // original's target. Two equal but separate copies of a shared leaf would fail here. A null
    // reference must stay null.
    EXPECT_EQ(matched.at(expected)->m_reference,
              expected->m_reference == nullptr ? nullptr : matched.at(expected->m_reference));
    for (const TestNode* child : expected->m_children)
    {
        ExpectSameReferences(child, matched);
    }
}

void ExpectRoundTrip(const TestNode* original, TestNode* copy)
{
    std::map<const TestNode*, const TestNode*> matched;
    ExpectSameGraph(original, copy, matched);
    ExpectSameReferences(original, matched);
}

// Stores with the default buffer size of Store, which gives OverMemoryFile a second stream to
// compare with the one written through the parameter's buffer size.
Bytes StoreGraph(const TestNode* root)
{
    return Store([&](CArchive& archive) { archive.WriteObject(root); });
}

// The parameter is the archive's buffer size in bytes, used for both storing and loading.
class GraphRoundTrip : public ::testing::TestWithParam<int32_t>
{
};

TEST_P(GraphRoundTrip, OverMemoryFile)
{
    std::unique_ptr<TestNode> original(BuildGraph());
    const Bytes bytes = Store([&](CArchive& a) { a.WriteObject(original.get()); }, GetParam());
    // The buffer size may decide how the bytes are handed to the file, but must not change the
    // bytes themselves.
    EXPECT_EQ(bytes, StoreGraph(original.get()));
    Load(
        bytes,
        [&](CArchive& archive)
        {
            std::unique_ptr<TestNode> copy(
                DynamicDownCast<TestNode>(archive.ReadObject(TestNode::GetThisClass())));
            ExpectRoundTrip(original.get(), copy.get());
            // Root refers to itself, so its own index is met while its content is still being
            // read. This holds only if an object is entered in the archive's table before its
            // content is read.
            EXPECT_EQ(copy->m_reference, copy.get());
        },
        GetParam());
}

TEST_P(GraphRoundTrip, OverDiskFile)
{
    TempFolder folder;
    const orlend::utils::orlend_ustring path(folder.File("graph.tvo").c_str());
    std::unique_ptr<TestNode> original(BuildGraph());
    {
        // The inner scope ends the writing archive and file before the same path is opened for
        // reading.
        CFile file;
        ASSERT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeWrite));
        CArchive archive(&file, CArchive::store | CArchive::bNoFlushOnDelete, GetParam());
        archive.WriteObject(original.get());
        // This is the right node, already stored as part of the graph, so the archive writes an
        // index to it and not a second copy.
        archive.WriteObject(original->m_children[1]);
        // The archive is closed before the file, because its last buffered bytes still have to go
        // into the open file. With bNoFlushOnDelete the destructor does not flush, so the explicit
        // Close is needed.
        archive.Close();
        file.Close();
    }
    CFile file;
    ASSERT_TRUE(file.Open(path, CFile::modeRead | CFile::shareDenyWrite));
    CArchive archive(&file, CArchive::load | CArchive::bNoFlushOnDelete, GetParam());
    std::unique_ptr<TestNode> copy(
        static_cast<TestNode*>(archive.ReadObject(TestNode::GetThisClass())));
    ExpectRoundTrip(original.get(), copy.get());
    // A second top-level reference resolves to the object read inside the first.
    EXPECT_EQ(archive.ReadObject(TestNode::GetThisClass()), copy->m_children[1]);
    // Nothing may be left over: the two reads consume exactly what the two writes produced.
    EXPECT_EQ(archive.GetBytesRemaining(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Buffers, GraphRoundTrip, ::testing::Values(128, 4096),
                         [](const auto& paramInfo)
                         { return "Buffer" + std::to_string(paramInfo.param); });

TEST(ArchiveObjects, MappedObjectsTravelAsIndexes)
{
    // The entity copier's way: the same shared objects are mapped on both sides first.
    TestNode shared;
    TestNode holder;
    holder.m_reference = &shared;
    const Bytes bytes = Store(
        [&](CArchive& archive)
        {
            // On the storing side the null entry is mapped by hand and takes index 0, so the
            // shared object gets index 1. The loading side below maps only its target, which also
            // lands at 1.
            archive.MapObject(nullptr);
            archive.MapObject(&shared);
            archive.WriteObject(&holder);
            void* index = nullptr;
            ASSERT_TRUE(archive.GetStoreMap()->Lookup(&shared, index));
            // The store map keeps the index itself in the pointer value, so it is converted back
            // to a number and not dereferenced.
            EXPECT_EQ(reinterpret_cast<uintptr_t>(index), 1u);
        });
    TestNode target;
    Load(bytes,
         [&](CArchive& archive)
         {
             // The target must be mapped before the read, at the same position as its counterpart
             // was when storing. After it the class entry takes index 2 and the new holder index
             // 3. The target lives on the stack and stays with the test.
             archive.MapObject(&target);
             std::unique_ptr<TestNode> copy(
                 static_cast<TestNode*>(archive.ReadObject(TestNode::GetThisClass())));
             EXPECT_EQ(copy->m_reference, &target);
             EXPECT_EQ(archive.GetLoadedObject(1), &target);
             EXPECT_EQ(archive.GetLoadedObject(2), nullptr); // the class entry
             EXPECT_EQ(archive.GetLoadedObject(3), copy.get());
         });
}

TEST(ArchiveObjects, StoredVersionReachesSerializeAndLaterObjects)
{
    // Class version 2 stored for a class whose current version is 3.
    const Bytes bytes = Concat({{0xFF, 0xFF, 0x02, 0x00, 0x0D, 0x00},
                                Ascii("TestVersioned"),
                                {0x05, 0x00, 0x00, 0x00, 0x01, 0x80, 0x06, 0x00, 0x00, 0x00}});
    Load(bytes,
         [](CArchive& archive)
         {
             std::unique_ptr<CObject> first(archive.ReadObject(TestVersioned::GetThisClass()));
             std::unique_ptr<CObject> second(archive.ReadObject(nullptr));
             EXPECT_EQ(static_cast<TestVersioned*>(first.get())->m_seenSchema, 2);
             EXPECT_EQ(static_cast<TestVersioned*>(second.get())->m_seenSchema, 2);
             EXPECT_EQ(static_cast<TestVersioned*>(second.get())->m_value, 6);
             // Once the reads are over, no version is pending and the archive reports -1.
             EXPECT_EQ(archive.GetObjectSchema(), -1);
         });
    // The current version needs no entry and reads as itself.
    TestVersioned current;
    Load(Store([&](CArchive& archive) { archive.WriteObject(&current); }),
         [](CArchive& archive)
         {
             std::unique_ptr<CObject> read(archive.ReadObject(nullptr));
             EXPECT_EQ(static_cast<TestVersioned*>(read.get())->m_seenSchema, 3);
         });
}

TEST(ArchiveObjects, ClassThatCannotBeSerializedIsRefused)
{
    TestTransient transient;
    EXPECT_EQ(Catch([&] { Store([&](CArchive& a) { a.WriteObject(&transient); }); }).kind,
              Thrown::notSupported);
    EXPECT_EQ(
        Catch(
            [&] {
                // Two zero bytes are the tag of a null object, so nothing in the stream itself is
                // wrong. The refusal has to come from the class that is asked for.
                Load({0, 0}, [](CArchive& a) { a.ReadObject(TestTransient::GetThisClass()); });
            })
            .kind,
        Thrown::notSupported);
}

// A damaged stream and the archive cause it gives.
struct BadStream
{
    const char* name;
    Bytes bytes;
    int32_t cause;
    // The classes wanted by successive reads (the last one repeats) until something fails;
    // empty: strings are read instead.
    std::vector<const CRuntimeClass*> wanted;
    // Where the exception places the fault, and the values expected and found it names.
    int64_t offset;
    // Empty where the fault is not a matter of two numbers, such as an unknown class name.
    // Otherwise the first is the expected or limiting number and the second what the stream has:
    // 63 and 64 for a class name one character too long.
    std::optional<std::pair<int64_t, int64_t>> values;
};

using Values = std::pair<int64_t, int64_t>;

// GoogleTest finds this function through the namespace of BadStream and prints the row's name in
// place of the raw object.
void PrintTo(const BadStream& row, std::ostream* out)
{
    *out << row.name;
}

// A valid opening of 15 bytes: tag FF FF, version 0, name length 9 and the name. With the
// four-byte value the rows append, the next tag starts at offset 19. By then index 1 is the class
// and index 2 the object, which is what the rows with tags 1 and 2 rely on.
const Bytes kFixedClass = Concat({{0xFF, 0xFF, 0x00, 0x00, 0x09, 0x00}, Ascii("TestFixed")});

// Tags are little-endian 16-bit numbers whose top bit marks a class: 05 00 is object 5, 05 80 is
// class 5. FF 7F announces a 32-bit tag with the same rule for its top bit. Offsets point at the
// faulty field: 0 or 19 for a tag, 2 for the version, 4 for the name length, 6 for the name. Sizes
// must be calculated in 64 bits: 0xFFFFFFFF string units need 8589934590 bytes, and 0x7FFFFFFF
// children at two bytes each need at least 0xFFFFFFFE.
std::vector<BadStream> BadStreams()
{
    // A null class accepts whatever class the stream names, so such a read can fail only through
    // the stream itself.
    const CRuntimeClass* any = nullptr;
    const CRuntimeClass* node = TestNode::GetThisClass();
    return {
        {"ClassIndexZero", {0x00, 0x80}, CArchiveException::badIndex, {any}, 0, std::nullopt},
        {"ObjectTagNamingAClass",
         Concat({kFixedClass, {1, 0, 0, 0}, {0x01, 0x00}}),
         CArchiveException::badIndex,
         {any},
         19,
         std::nullopt},
        {"ObjectIndexOutOfRange",
         {0x05, 0x00},
         CArchiveException::badIndex,
         {any},
         0,
         Values{0, 5}},
        {"BigObjectIndexOutOfRange",
         {0xFF, 0x7F, 0x09, 0x00, 0x00, 0x00},
         CArchiveException::badIndex,
         {any},
         0,
         Values{0, 9}},
        {"ClassIndexOutOfRange", {0x05, 0x80}, CArchiveException::badIndex, {any}, 0, Values{0, 5}},
        {"ClassTagNamingAnObject",
         Concat({kFixedClass, {1, 0, 0, 0}, {0x02, 0x80}}),
         CArchiveException::badIndex,
         {any},
         19,
         std::nullopt},
        {"BigClassIndexOutOfRange",
         {0xFF, 0x7F, 0x05, 0x00, 0x00, 0x80},
         CArchiveException::badIndex,
         {any},
         0,
         Values{0, 5}},
        // The big forms of the tags above are refused the same way.
        {"BigObjectTagNamingAClass",
         Concat({kFixedClass, {1, 0, 0, 0}, {0xFF, 0x7F, 0x01, 0x00, 0x00, 0x00}}),
         CArchiveException::badIndex,
         {any},
         19,
         std::nullopt},
        {"BigClassTagNamingAnObject",
         Concat({kFixedClass, {1, 0, 0, 0}, {0xFF, 0x7F, 0x02, 0x00, 0x00, 0x80}}),
         CArchiveException::badIndex,
         {any},
         19,
         std::nullopt},
        {"BigObjectTagOfAnotherKind",
         Concat({kFixedClass, {1, 0, 0, 0}, {0xFF, 0x7F, 0x02, 0x00, 0x00, 0x00}}),
         CArchiveException::badClass,
         {any, node},
         19,
         std::nullopt},
        {"NameLongerThan63",
         Concat({{0xFF, 0xFF, 0x00, 0x00, 0x40, 0x00}, Bytes(64, 'A')}),
         CArchiveException::badClass,
         {any},
         4,
         Values{63, 64}},
        {"NameCutShort",
         Concat({{0xFF, 0xFF, 0x00, 0x00, 0x09, 0x00}, Ascii("Test")}),
         CArchiveException::badClass,
         {any},
         6,
         Values{9, 4}},
        {"UnknownClass",
         Concat({{0xFF, 0xFF, 0x00, 0x00, 0x05, 0x00}, Ascii("Nope\x1b")}),
         CArchiveException::badClass,
         {any},
         6,
         std::nullopt},
        {"NameWithZeroByte",
         Concat({{0xFF, 0xFF, 0x00, 0x00, 0x0A, 0x00}, Ascii("TestFixed"), {0x00}}),
         CArchiveException::badClass,
         {any},
         6,
         std::nullopt},
        {"NameDiffersInCase",
         Concat({{0xFF, 0xFF, 0x00, 0x00, 0x09, 0x00}, Ascii("testfixed")}),
         CArchiveException::badClass,
         {any},
         6,
         std::nullopt},
        {"ClassOfAnotherKind",
         Concat({kFixedClass, {1, 0, 0, 0}}),
         CArchiveException::badClass,
         {node},
         0,
         std::nullopt},
        {"ObjectOfAnotherKind",
         Concat({kFixedClass, {1, 0, 0, 0}, {0x02, 0x00}}),
         CArchiveException::badClass,
         {any, node},
         19,
         std::nullopt},
        {"SchemaMismatchNotVersionable",
         Concat({{0xFF, 0xFF, 0x01, 0x00, 0x09, 0x00}, Ascii("TestFixed"), {1, 0, 0, 0}}),
         CArchiveException::badSchema,
         {any},
         2,
         Values{0, 1}},
        {"StringClaims2To32Units",
         {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x41},
         CArchiveException::endOfFile,
         {},
         10,
         Values{8589934590, 1}},
        {"LegacyStringClaimsMoreBytes",
         {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x40, 0x41},
         CArchiveException::endOfFile,
         {},
         7,
         Values{0x40000000, 1}},
        {"StringCutShort",
         {0xFF, 0xFE, 0xFF, 0x03, 0x41, 0x00},
         CArchiveException::endOfFile,
         {},
         4,
         Values{6, 2}},
        {"ChildCountPastTheEnd",
         Concat({{0xFF, 0xFF, 0x01, 0x00, 0x08, 0x00},
                 Ascii("TestNode"),
                 Bytes(24, 0),
                 {0x00, 0xFF, 0xFF, 0xFF, 0x7F}}),
         CArchiveException::endOfFile,
         {any},
         43,
         Values{0xFFFFFFFE, 0}},
    };
}

class ArchiveBadStream : public ::testing::TestWithParam<BadStream>
{
};

TEST_P(ArchiveBadStream, FailsWithTheCauseAndLeaksNothing)
{
    const BadStream& row = GetParam();
    // The reported cause, offset and values must not depend on how the archive buffers its input,
    // so each row runs with three set-ups and the same expectations.
    for (const auto& [bufferSize, ownBuffer] :
         {std::pair{128, false}, std::pair{4096, false}, std::pair{128, true}})
    {
        // Declared outside the lambda so that objects read before the failure outlive the
        // exception and are freed by their owner here. A row must not let a back reference
        // succeed, since the same pointer would then have two owners.
        std::vector<std::unique_ptr<CObject>> read;
        ResetLargestAllocation();
        const Thrown thrown = Catch(
            [&]
            {
                Load(
                    row.bytes,
                    [&](CArchive& archive)
                    {
                        // Only an exception ends this loop. A row whose bytes are all good would
                        // still stop when the input runs out.
                        for (size_t i = 0;; ++i)
                        {
                            if (row.wanted.empty())
                            {
                                ArchiveReadString(archive);
                            }
                            else
                            {
                                // The index is held at the last wanted class: with {any, node} the
                                // first read accepts any class, and the second and later ones ask
                                // for TestNode.
                                read.emplace_back(archive.ReadObject(
                                    row.wanted[std::min(i, row.wanted.size() - 1)]));
                            }
                        }
                    },
                    bufferSize, ownBuffer);
            });
        EXPECT_EQ(thrown.kind, Thrown::archive);
        EXPECT_EQ(thrown.cause, row.cause) << "buffer " << bufferSize << " own " << ownBuffer;
        EXPECT_EQ(thrown.offset, row.offset) << "buffer " << bufferSize << " own " << ownBuffer;
        EXPECT_EQ(thrown.values, row.values) << "buffer " << bufferSize << " own " << ownBuffer;
        // Some rows claim gigabytes while holding a few bytes. Staying under 1 MiB shows that the
        // claim is compared with the bytes left before memory is requested.
        EXPECT_LT(LargestAllocation(), size_t{1} << 20);
    }
    EXPECT_EQ(TestNode::s_live, 0);
}

INSTANTIATE_TEST_SUITE_P(Causes, ArchiveBadStream, ::testing::ValuesIn(BadStreams()),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// Objects registered for deletion, some several times and not in a row (as back references
// of a read register them again): each is deleted once when the archive ends, whatever the
// number of registrations.
TEST(ArchiveObjects, AnObjectRegisteredForDeletionOftenIsDeletedOnce)
{
    const int liveBefore = TestNode::s_live;
    {
        // The file is declared before the archive and therefore destroyed after it.
        CMemFile file;
        CArchive archive(&file, CArchive::load | CArchive::bNoFlushOnDelete);
        std::vector<TestNode*> nodes;
        for (int index = 0; index < 5; ++index)
        {
            nodes.push_back(new TestNode);
        }
        for (int round = 0; round < 300; ++round)
        {
            // Even rounds step by 1 and register all five nodes, odd rounds step by 2 and register
            // nodes 0, 2 and 4. With two calls per visit that makes 2400 registrations for five
            // objects, with repeats both adjacent and far apart.
            for (size_t index = 0; index < nodes.size(); index += 1 + round % 2)
            {
                archive.RegisterForDelete(nodes[index]);
                archive.RegisterForDelete(nodes[index]);
            }
        }
        // A null registration must be accepted and have no effect.
        archive.RegisterForDelete(nullptr);
        // Registration alone deletes nothing; the nodes live until the archive goes out of scope.
        EXPECT_EQ(TestNode::s_live, liveBefore + 5);
    }
    EXPECT_EQ(TestNode::s_live, liveBefore);
}

TEST(ArchiveObjects, ExceptionCarriesTheFileName)
{
    // The two bytes are a class tag for index 5, which does not exist in a fresh archive. The cast
    // only satisfies the constructor: the archive is opened for loading, so the literal is not
    // written to.
    CMemFile file(reinterpret_cast<uint8_t*>(const_cast<char*>("\x05\x80")), 2);
    file.SetFilePath(orlend::utils::orlend_ustring("a.tvo"));
    CArchive archive(&file, CArchive::load | CArchive::bNoFlushOnDelete);
    try
    {
        archive.ReadObject(nullptr);
        FAIL() << "no exception";
    }
    catch (CArchiveException* exception)
    {
        EXPECT_EQ(exception->m_cause, CArchiveException::badIndex);
        EXPECT_EQ(exception->m_strFileName, u"a.tvo");
        // The exception is thrown as a pointer, so the handler that ends its journey has to
        // release it through Delete.
        exception->Delete();
    }
}

// Every cut of a good stream fails with an archive exception only, and every object read up
// to the failure is freed: the half-read ones by the archive, the others by their owners, and
// with forward references also the completely read objects that so far only a non-owning
// reference held (the archive frees them when the read around them fails).
class ArchiveTruncated : public ::testing::TestWithParam<bool>
{
};

TEST_P(ArchiveTruncated, AtEveryByteGivesArchiveExceptionsOnlyAndLeaksNothing)
{
    std::unique_ptr<TestNode> original(BuildGraph(GetParam()));
    TestVersioned versioned;
    TestFixed fixed;
    const Bytes bytes = Store(
        [&](CArchive& archive)
        {
            archive.WriteObject(original.get());
            archive.WriteObject(&versioned);
            archive.WriteObject(&fixed);
            ArchiveWriteString(archive, orlend::utils::orlend_ustring(u"tail"));
        });
    // The original must be gone before the loops start, so that the live count refers only to
    // nodes created by the cut reads.
    original.reset();
    ASSERT_EQ(TestNode::s_live, 0);
    for (bool ownBuffer : {false, true})
    {
        // The full length is left out because the complete stream reads without an error.
        for (size_t length = 0; length < bytes.size(); ++length)
        {
            const Bytes cut(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(length));
            std::vector<std::unique_ptr<CObject>> read;
            const Thrown thrown = Catch(
                [&]
                {
                    Load(
                        cut,
                        [&](CArchive& archive)
                        {
                            // The reads follow the order of the writes: the graph, the two single
                            // objects and then the string. Wherever the cut falls, one of the four
                            // must run out of bytes.
                            for (int i = 0; i < 3; ++i)
                            {
                                read.emplace_back(archive.ReadObject(nullptr));
                            }
                            ArchiveReadString(archive);
                        },
                        128, ownBuffer);
                });
            EXPECT_EQ(thrown.kind, Thrown::archive) << "cut at " << length << " own " << ownBuffer;
            // Objects that were read completely are still owned by this vector. They have to go
            // first, so that any remaining live node is one the archive failed to free.
            read.clear();
            EXPECT_EQ(TestNode::s_live, 0) << "cut at " << length << " own " << ownBuffer;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Graphs, ArchiveTruncated, ::testing::Bool(),
                         [](const auto& paramInfo)
                         { return paramInfo.param ? "ForwardReferences" : "BackReferencesOnly"; });

} // namespace
} // namespace kerneltest
