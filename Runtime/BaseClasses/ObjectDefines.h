#pragma once
// How a class joins the class registry: one macro in the class body, one in its source file,
// and the class list calls the class's registration wrapper.
//
//   // Foo.h
//   class Foo : public Bar
//   {
//       REGISTER_DERIVED_CLASS(Foo, Bar, 42)      // concrete; or REGISTER_DERIVED_ABSTRACT_CLASS
//   public:
//       explicit Foo(BaseAllocator* allocator);   // every registered class has this constructor
//       ...
//   };
//
//   // Foo.cpp
//   IMPLEMENT_CLASS(Foo)                  // only a register callback
//   IMPLEMENT_CLASS_HAS_INIT(Foo)         // also Foo::InitializeClass() and Foo::CleanupClass()
//
// IMPLEMENT_CLASS defines RegisterClass_Foo(), the wrapper that the class list calls once per
// process; it records the callbacks with Object::RegisterClassCallbacks. When the registry is
// built, Foo::RegisterClassInfo() registers Bar first if it is missing, then Foo, so bases are
// registered before their subclasses whatever order the class IDs have.
// The macros declare: kClassID, Super, GetClassIDStatic(), GetClassStringStatic(),
// IsAbstractStatic(), the GetClassID() override, the factory PRODUCE and RegisterClassInfo().

#include "Runtime/Utilities/BaseAllocator.h"

#include <new>

class Object;

#define VEMTA_REGISTER_CLASS_COMMON(x, base, id)                                                            \
public:                                                                                                     \
    static constexpr int kClassID = id;                                                                     \
    typedef base Super;                                                                                     \
    static int GetClassIDStatic() { return id; }                                                            \
    static const char* GetClassStringStatic() { return #x; }                                                \
    int GetClassID() const override { return id; }                                                          \
    static Object* PRODUCE(BaseAllocator* allocator, int creationMode);                                     \
    static void RegisterClassInfo();

#define REGISTER_DERIVED_CLASS(x, base, id)                                                                 \
    VEMTA_REGISTER_CLASS_COMMON(x, base, id)                                                                \
    static constexpr bool IsAbstractStatic() { return false; }                                              \
                                                                                                            \
private:

#define REGISTER_DERIVED_ABSTRACT_CLASS(x, base, id)                                                        \
    VEMTA_REGISTER_CLASS_COMMON(x, base, id)                                                                \
    static constexpr bool IsAbstractStatic() { return true; }                                               \
                                                                                                            \
private:

// The factory of a concrete class allocates the instance from the allocator and constructs it;
// an abstract class's factory answers null.
template <class T, bool Abstract>
struct VemtaClassFactory
{
    static Object* Produce(BaseAllocator* allocator)
    {
        void* memory = allocator->Allocate(sizeof(T));
        if (memory == nullptr)
            return nullptr;
        return new (memory) T(allocator);
    }
};
template <class T>
struct VemtaClassFactory<T, true>
{
    static Object* Produce(BaseAllocator*) { return nullptr; }
};

#define VEMTA_IMPLEMENT_CLASS_BODY(x)                                                                       \
    Object* x::PRODUCE(BaseAllocator* allocator, int)                                                       \
    {                                                                                                       \
        return VemtaClassFactory<x, x::IsAbstractStatic()>::Produce(allocator);                             \
    }                                                                                                       \
    void x::RegisterClassInfo()                                                                             \
    {                                                                                                       \
        if (Object::FindClassRTTI(x::Super::GetClassIDStatic()) == nullptr)                                 \
            x::Super::RegisterClassInfo();                                                                  \
        Object::RegisterClass(x::kClassID, x::Super::GetClassIDStatic(), #x, sizeof(x), &x::PRODUCE,        \
                              x::IsAbstractStatic());                                                       \
    }

#define IMPLEMENT_CLASS(x)                                                                                  \
    VEMTA_IMPLEMENT_CLASS_BODY(x)                                                                           \
    void RegisterClass_##x()                                                                                \
    {                                                                                                       \
        Object::RegisterClassCallbacks(x::kClassID, &x::RegisterClassInfo, nullptr, nullptr);               \
    }

#define IMPLEMENT_CLASS_HAS_INIT(x)                                                                         \
    VEMTA_IMPLEMENT_CLASS_BODY(x)                                                                           \
    void RegisterClass_##x()                                                                                \
    {                                                                                                       \
        Object::RegisterClassCallbacks(x::kClassID, &x::RegisterClassInfo, &x::InitializeClass,             \
                                       &x::CleanupClass);                                                   \
    }

// Declares the registration wrapper where the class list needs it.
#define DECLARE_REGISTER_CLASS(x) void RegisterClass_##x()
