/*
 * Selects at compile time how a value is transferred. A transfer looks up SerializeTraits for the
 * member's type, and the chosen specialization calls back into the transfer: scalars and
 * enumerations as raw data, strings, arrays, maps and object references through an operation of
 * their own, structures and pairs member by member. Nested types resolve by repeating that lookup
 * for each element. The traits hold no state of their own; type name and minimum size are fixed
 * per type.
 */
#pragma once
// How each kind of value is transferred: its type name in type trees, the transfer-kind operation
// that stores it, and the fewest bytes one value takes in binary form (for refusing counts that
// the data cannot hold). Structures take part through two members:
//
//   struct Foo
//   {
//       static const char* GetTypeString() { return "Foo"; }
//       template <class TransferFunction> void Transfer(TransferFunction& transfer)
//       {
//           transfer.Transfer(a, "a");
//           transfer.Transfer(b, "b");
//       }
//   };

#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/DynamicArray.h"

// The fallback for types without a specialization, which therefore need their own GetTypeString
// and Transfer. Enable exists so that a specialization can match a whole family of types by
// condition, as the one for enumerations does.
template <class T, class Enable = void>
struct SerializeTraits
{
    static const char* GetTypeString() { return T::GetTypeString(); }
    static constexpr bool kIsBasicType = false;
    // The size of an arbitrary structure is not known here, so 1 is a cautious lower bound. It
    // still limits a count to the number of bytes left, and it is not zero, so a byte count can be
    // divided by it.
    static constexpr std::uint32_t kMinimumSerializedSize = 1;
    template <class TransferFunction>
    static void Transfer(T& data, TransferFunction& transfer) { data.Transfer(transfer); }
};

// Scalars: stored as their bytes, little-endian.
#define VEMTA_SERIALIZE_BASIC_TYPE(type, typeName)                                                          \
    template <>                                                                                             \
    struct SerializeTraits<type>                                                                            \
    {                                                                                                       \
        static const char* GetTypeString() { return typeName; }                                             \
        static constexpr bool kIsBasicType = true;                                                          \
        static constexpr std::uint32_t kMinimumSerializedSize = sizeof(type);                               \
        template <class TransferFunction>                                                                   \
        static void Transfer(type& data, TransferFunction& transfer) { transfer.TransferBasicData(data); }  \
    };

// The list goes by distinct C++ types: char is a type apart from both std::int8_t and
// std::uint8_t, so it needs its own line. A scalar that is not listed falls to the general
// template and fails to compile there, because it has no GetTypeString.
VEMTA_SERIALIZE_BASIC_TYPE(float, "float")
VEMTA_SERIALIZE_BASIC_TYPE(double, "double")
VEMTA_SERIALIZE_BASIC_TYPE(std::int32_t, "int")
VEMTA_SERIALIZE_BASIC_TYPE(std::uint32_t, "UInt32")
VEMTA_SERIALIZE_BASIC_TYPE(std::int16_t, "SInt16")
VEMTA_SERIALIZE_BASIC_TYPE(std::uint16_t, "UInt16")
VEMTA_SERIALIZE_BASIC_TYPE(std::int8_t, "SInt8")
VEMTA_SERIALIZE_BASIC_TYPE(std::uint8_t, "UInt8")
VEMTA_SERIALIZE_BASIC_TYPE(char, "char")
VEMTA_SERIALIZE_BASIC_TYPE(bool, "bool")

#undef VEMTA_SERIALIZE_BASIC_TYPE

// Enumerations are stored as "int".
template <class T>
struct SerializeTraits<T, typename std::enable_if<std::is_enum<T>::value>::type>
{
    // An enumeration with a one-byte underlying type stops the build here instead of being stored
    // in a width that does not match the name "int".
    static_assert(sizeof(T) == 4, "serialized enumerations are 4 bytes");
    static const char* GetTypeString() { return "int"; }
    static constexpr bool kIsBasicType = true;
    static constexpr std::uint32_t kMinimumSerializedSize = 4;
    template <class TransferFunction>
    static void Transfer(T& data, TransferFunction& transfer) { transfer.TransferBasicData(data); }
};

// Traits and Allocator stay open, so strings with a custom allocator are stored in the same form
// as std::string.
template <class Traits, class Allocator>
struct SerializeTraits<std::basic_string<char, Traits, Allocator> >
{
    static const char* GetTypeString() { return "string"; }
    static constexpr bool kIsBasicType = false;
    // Even an empty string counts for 4 bytes, so 40 bytes of data can hold at most 10 strings.
    static constexpr std::uint32_t kMinimumSerializedSize = 4;
    template <class TransferFunction>
    static void Transfer(std::basic_string<char, Traits, Allocator>& data, TransferFunction& transfer)
    {
        transfer.TransferStringData(data);
    }
};

template <class T, class Allocator>
struct SerializeTraits<std::vector<T, Allocator> >
{
    // std::vector<bool> packs its elements into bits and gives out proxies, so there is no bool&
    // that a transfer could fill.
    static_assert(!std::is_same<T, bool>::value, "no bit vectors");
    static const char* GetTypeString() { return "vector"; }
    static constexpr bool kIsBasicType = false;
    static constexpr std::uint32_t kMinimumSerializedSize = 4;
    template <class TransferFunction>
    static void Transfer(std::vector<T, Allocator>& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data);
    }
};

template <class T>
struct SerializeTraits<DynamicArray<T> >
{
    // Same name and same operation as std::vector, so a type tree shows no difference between the
    // two containers.
    static const char* GetTypeString() { return "vector"; }
    static constexpr bool kIsBasicType = false;
    static constexpr std::uint32_t kMinimumSerializedSize = 4;
    template <class TransferFunction>
    static void Transfer(DynamicArray<T>& data, TransferFunction& transfer) { transfer.TransferSTLStyleArray(data); }
};

template <class Key, class Value, class Compare, class Allocator>
struct SerializeTraits<std::map<Key, Value, Compare, Allocator> >
{
    static const char* GetTypeString() { return "map"; }
    static constexpr bool kIsBasicType = false;
    static constexpr std::uint32_t kMinimumSerializedSize = 4;
    template <class TransferFunction>
    static void Transfer(std::map<Key, Value, Compare, Allocator>& data, TransferFunction& transfer)
    {
        // The key inside a map element is const and cannot be filled in place by a read, so maps
        // have an operation apart from the arrays.
        transfer.TransferSTLStyleMap(data);
    }
};

template <class First, class Second>
struct SerializeTraits<std::pair<First, Second> >
{
    static const char* GetTypeString() { return "pair"; }
    static constexpr bool kIsBasicType = false;
    // The members are stored one after the other, so their minimums add up: an int with a Vector3f
    // needs 4 + 12 = 16 bytes. A pair of pairs works the same way.
    static constexpr std::uint32_t kMinimumSerializedSize =
        SerializeTraits<First>::kMinimumSerializedSize + SerializeTraits<Second>::kMinimumSerializedSize;
    template <class TransferFunction>
    static void Transfer(std::pair<First, Second>& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.first, "first");
        transfer.Transfer(data.second, "second");
    }
};

// "PPtr<" + class name + ">", built once per class.
template <class T>
const char* GetPPtrTypeString()
{
    // A function-local static is built on the first call for each T, and that is thread-safe since
    // C++11. It has to be static because the returned pointer refers to its characters.
    static const std::string typeString = std::string("PPtr<") + T::GetClassStringStatic() + ">";
    return typeString.c_str();
}

template <class T>
struct SerializeTraits<PPtr<T> >
{
    static const char* GetTypeString() { return GetPPtrTypeString<T>(); }
    static constexpr bool kIsBasicType = false;
    // A reference takes at least 8 bytes, so 20 bytes of data can hold no more than 2.
    static constexpr std::uint32_t kMinimumSerializedSize = 8;
    template <class TransferFunction>
    static void Transfer(PPtr<T>& data, TransferFunction& transfer) { transfer.TransferPPtr(data); }
};

template <class T>
struct SerializeTraits<LazyPPtr<T> >
{
    // A lazy reference has the type name, minimum size and operation of PPtr<T>, so a member can
    // change from one to the other without changing its description in a type tree.
    static const char* GetTypeString() { return GetPPtrTypeString<T>(); }
    static constexpr bool kIsBasicType = false;
    static constexpr std::uint32_t kMinimumSerializedSize = 8;
    template <class TransferFunction>
    static void Transfer(LazyPPtr<T>& data, TransferFunction& transfer) { transfer.TransferPPtr(data); }
};
