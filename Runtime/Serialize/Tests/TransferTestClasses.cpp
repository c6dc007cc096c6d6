/*
 * Implements the transfer routines and wake-ups of the test classes, registers those classes, and
 * supplies helpers that map references, print type trees and build object bytes. A transfer
 * routine is one template for reading and writing, so the order of its calls is the order of the
 * fields in the data. The logging wake-ups append to one process-wide log, and AwakeTestAsset can
 * also destroy an object chosen through a shared pointer. RegisterTransferTestClasses has to run
 * before a test produces objects of these classes.
 */
#include "Runtime/Serialize/Tests/TransferTestClasses.h"

#include <cstdio>
#include <cstring>
#include <functional>

#include "Runtime/BaseClasses/TextAsset.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Serialize/TypeTree.h"

template <class TransferFunction>
void TestFieldsObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Flag, "m_Flag");
    transfer.Transfer(m_Count, "m_Count");
    transfer.Transfer(m_Speed, "m_Speed");
    transfer.Transfer(m_Text, "m_Text");
    transfer.Transfer(m_Bytes, "m_Bytes");
    transfer.Transfer(m_Numbers, "m_Numbers");
    transfer.Transfer(m_Tagged, "m_Tagged", kHideInEditorMask);
    transfer.Transfer(m_Table, "m_Table");
    // The size starts as the vector's own for writing; on reading the next call replaces it with
    // the one from the data. The resize must stay between the two block calls, because data() has
    // to point at storage that already holds blobSize bytes.
    std::uint32_t blobSize = static_cast<std::uint32_t>(m_Blob.size());
    transfer.TransferUntypedBlockSize(blobSize, "m_Blob");
    if (transfer.IsReading())
        m_Blob.resize(blobSize);
    transfer.TransferUntypedBlockBytes(blobSize, m_Blob.data());
    transfer.Transfer(m_Reference, "m_Reference", kStrongPPtrMask);
}
IMPLEMENT_CLASS(TestFieldsObject)
IMPLEMENT_OBJECT_SERIALIZE(TestFieldsObject)

template <class TransferFunction>
void TestScalarsObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.TransferInt(m_A, "m_A");
    // The mask concerns numbering only: the value still takes its four bytes between m_A and m_B,
    // so the integers 1, 2 and the float 3 fill the three fields in turn.
    transfer.TransferSInt32(m_Unnumbered, "m_Unnumbered", kUnnumberedNodeMask);
    transfer.TransferFloat(m_B, "m_B");
}
IMPLEMENT_CLASS(TestScalarsObject)
IMPLEMENT_OBJECT_SERIALIZE(TestScalarsObject)

template <class TransferFunction>
void TestLinkObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Strong, "m_Strong", kStrongPPtrMask);
    transfer.Transfer(m_Plain, "m_Plain");
    transfer.Transfer(m_Kept, "m_Kept", kDontRemapMask);
    transfer.Transfer(m_Cleared, "m_Cleared", kClearOnRemapMask);
    transfer.Transfer(m_Owner, "m_Owner", kClearUnmappedMask);
    transfer.Transfer(m_List, "m_List", kStrongPPtrMask);
    transfer.Transfer(m_Lazy, "m_Lazy");
}
IMPLEMENT_CLASS(TestLinkObject)
IMPLEMENT_OBJECT_SERIALIZE(TestLinkObject)

template <class TransferFunction>
void TestImageObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // A compile-time test, so a transfer type that does not read never has to provide
    // SetPendingResourceImage. The flag inside is an ordinary runtime choice.
    if constexpr (TransferFunction::IsReading())
    {
        if (m_FromImage)
            transfer.SetPendingResourceImage(BinaryReadTransfer::kResourceImage);
    }
    transfer.Transfer(m_Samples, "m_Samples");
    // The image is named anew for this field and for m_Text; m_After is transferred without such a
    // request.
    if constexpr (TransferFunction::IsReading())
    {
        if (m_FromImage)
            transfer.SetPendingResourceImage(BinaryReadTransfer::kResourceImage);
    }
    transfer.Transfer(m_Plain, "m_Plain");
    if constexpr (TransferFunction::IsReading())
    {
        if (m_FromImage)
            transfer.SetPendingResourceImage(BinaryReadTransfer::kResourceImage);
    }
    transfer.Transfer(m_Text, "m_Text");
    transfer.Transfer(m_After, "m_After");
}
IMPLEMENT_CLASS(TestImageObject)
IMPLEMENT_OBJECT_SERIALIZE(TestImageObject)

template <class TransferFunction>
void TestCountsObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Text, "m_Text");
    transfer.Transfer(m_Numbers, "m_Numbers");
    transfer.Transfer(m_Tagged, "m_Tagged");
    std::uint32_t blobSize = static_cast<std::uint32_t>(m_Blob.size());
    transfer.TransferUntypedBlockSize(blobSize, "m_Blob");
    if (transfer.IsReading())
        m_Blob.resize(blobSize);
    transfer.TransferUntypedBlockBytes(blobSize, m_Blob.data());
}
IMPLEMENT_CLASS(TestCountsObject)
IMPLEMENT_OBJECT_SERIALIZE(TestCountsObject)

IMPLEMENT_CLASS(TestPlainManager)

std::vector<std::pair<int, int> >& AwakeTestLog()
{
    // Lives until the process ends and is shared by the tests, so entries pile up until a caller
    // clears them through the returned reference.
    static std::vector<std::pair<int, int> > log;
    return log;
}

// Returns a reference to the pointer itself, so a test can set the target and the wake-up can
// reset it.
Object*& AwakeTestDestroyTarget()
{
    static Object* target = nullptr;
    return target;
}

void AwakeTestAsset::Awake(int mode)
{
    // Logged first, so nothing is read from this object after the deletion below, even if it is
    // the target.
    AwakeTestLog().emplace_back(GetInstanceID(), mode);
    if (Object* target = AwakeTestDestroyTarget())
    {
        // Reset before the deletion: the request serves one wake-up, and a wake-up caused by the
        // deletion would not find the same target again.
        AwakeTestDestroyTarget() = nullptr;
        Object::DestroyAndDelete(target);
    }
}

void AwakeTestComponent::Awake(int mode)
{
    AwakeTestLog().emplace_back(GetInstanceID(), mode);
}

void AwakeTestRigidbody::Awake(int mode)
{
    AwakeTestLog().emplace_back(GetInstanceID(), mode);
}

void AwakeTestScript::Awake(int mode)
{
    AwakeTestLog().emplace_back(GetInstanceID(), mode);
}

IMPLEMENT_CLASS(AwakeTestAsset)
IMPLEMENT_CLASS(AwakeTestComponent)
IMPLEMENT_CLASS(AwakeTestRigidbody)
IMPLEMENT_CLASS(AwakeTestScript)
IMPLEMENT_CLASS(TestBehaviour)

void CloneTestComponent::Awake(int mode)
{
    AwakeTestLog().emplace_back(GetInstanceID(), mode);
}

template <class TransferFunction>
void CloneTestComponent::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Target, "m_Target");
    transfer.Transfer(m_Cleared, "m_Cleared", kClearOnRemapMask);
    transfer.Transfer(m_Kept, "m_Kept", kDontRemapMask);
    transfer.Transfer(m_Value, "m_Value");
}
IMPLEMENT_CLASS(CloneTestComponent)
IMPLEMENT_OBJECT_SERIALIZE(CloneTestComponent)

void RegisterTransferTestClasses()
{
    static bool registered = false;
    // Later calls return here, so each test's SetUp can call this function without registering a
    // class twice.
    if (registered)
        return;
    registered = true;
    // The engine's bound, so that classes registered later by other tests fit the tables too.
    if (Object::GetMaxClassID() == 0)
        Object::SetMaxClassID(200);
    RegisterClass_TestFieldsObject();
    RegisterClass_TestScalarsObject();
    RegisterClass_TestLinkObject();
    RegisterClass_TestImageObject();
    RegisterClass_TestCountsObject();
    RegisterClass_TestPlainManager();
    RegisterClass_AwakeTestAsset();
    RegisterClass_AwakeTestComponent();
    RegisterClass_AwakeTestRigidbody();
    RegisterClass_AwakeTestScript();
    RegisterClass_GameObject();
    RegisterClass_TestBehaviour();
    RegisterClass_Transform();
    RegisterClass_CloneTestComponent();
    RegisterClass_TextAsset();
    // Comes after the registrations so that it sees all of them; add a new test class above this
    // call.
    Object::InitializeClassRegistry();
}

// File 0 gives the even IDs 2..198 and file 1 gives 1002..1198, so the two ranges never meet. Path
// 7 becomes 14 in file 0 and 1014 in file 1; a path or file out of range gives 0, the null
// reference.
int TestFileMappingHook::LocalToInstanceID(int fileID, int pathID)
{
    if (pathID <= 0 || pathID >= 100 || (fileID != 0 && fileID != 1))
        return 0;
    return fileID * 1000 + 2 * pathID;
}

// The exact inverse of LocalToInstanceID: 1014 gives file 1, path 7. Odd, negative and
// out-of-range IDs, such as 15 or 200, keep the zeros set at the start.
void TestFileMappingHook::InstanceIDToLocal(int instanceID, int* fileID, int* pathID)
{
    *fileID = 0;
    *pathID = 0;
    if (instanceID > 0 && instanceID < 200 && instanceID % 2 == 0)
    {
        *pathID = instanceID / 2;
    }
    else if (instanceID > 1000 && instanceID < 1200 && instanceID % 2 == 0)
    {
        *fileID = 1;
        *pathID = (instanceID - 1000) / 2;
    }
}

std::string DumpTypeTree(const TypeTree& tree)
{
    std::string out;
    // A std::function, because the lambda calls itself by name. It prints a node before its
    // children, so the lines follow the order of the tree.
    std::function<void(const TypeTree&, int)> dump = [&](const TypeTree& node, int depth) {
        char line[256];
        // "%*s" with an empty string prints depth * 2 spaces. snprintf cuts the line at 255
        // characters, and the newline would be lost with the rest.
        snprintf(line, sizeof(line), "%*s%s %s %d %d %d %x %d\n", depth * 2, "", node.m_Name.c_str(),
                 node.m_Type.c_str(), node.m_ByteSize, node.m_Index, node.m_IsArray, node.m_MetaFlag, node.m_Version);
        out += line;
        for (const TypeTree& child : node.m_Children)
            dump(child, depth + 1);
    };
    dump(tree, 0);
    return out;
}

ByteBuilder& ByteBuilder::Int(std::int32_t value)
{
    // Shifting yields the low byte first on a host of either byte order, and the unsigned cast
    // keeps negative values well defined: -2 becomes FE FF FF FF.
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
    return *this;
}

ByteBuilder& ByteBuilder::Float(float value)
{
    std::int32_t bits;
    // Copies the bit pattern instead of converting the number: 1.0f is 0x3F800000 and ends up as
    // 00 00 80 3F.
    memcpy(&bits, &value, 4);
    return Int(bits);
}

ByteBuilder& ByteBuilder::Short(std::uint16_t value)
{
    bytes.push_back(static_cast<std::uint8_t>(value));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    return *this;
}

ByteBuilder& ByteBuilder::Byte(std::uint8_t value)
{
    bytes.push_back(value);
    return *this;
}

ByteBuilder& ByteBuilder::Text(const std::string& text)
{
    // The count excludes the padding: "abc" in an aligned buffer gives 3 0 0 0, the three letters
    // and one zero byte.
    Int(static_cast<std::int32_t>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
    return Pad();
}

ByteBuilder& ByteBuilder::Pad()
{
    // Measured from the start of the whole buffer, not of the last value; a length that is already
    // a multiple of 4 gains nothing.
    while (bytes.size() % 4 != 0)
        bytes.push_back(0);
    return *this;
}
