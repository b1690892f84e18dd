#pragma once
// Base of everything that lives in a scene (objects and their components), and weak references
// to them. Every live Object holds a slot in a process-wide table; a slot's generation grows when
// its object is destroyed, so a Ref made earlier reads as empty from then on.
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace engine {

struct ObjectId {
  uint32_t index = 0;       ///< slot in the object table; 0 is never used
  uint32_t generation = 0;  ///< generation of the slot when the object was made
  friend bool operator==(ObjectId a, ObjectId b) { return a.index == b.index && a.generation == b.generation; }
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectId Id() const { return id_; }
  /// Whether the object with this id still exists.
  static bool IsAlive(ObjectId id);
  /// Number of live objects (diagnostics and tests).
  static size_t LiveCount();

 private:
  ObjectId id_;
};

/// A weak reference to an Object (or a subclass): reads as null once the object is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : ptr_(object), id_(object ? object->Id() : ObjectId{}) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(other.Get()) {}

  T* Get() const { return ptr_ && Object::IsAlive(id_) ? ptr_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  void Reset() { ptr_ = nullptr; id_ = {}; }
  ObjectId Id() const { return id_; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

 private:
  T* ptr_ = nullptr;
  ObjectId id_;
};

}  // namespace engine
