#pragma once
// The library's counted reference: an object pointer with a separate count block that deletes
// the object when the last reference goes. It is the form in which shared objects are written
// to object streams: the object once under its tag and the count block once as a data block
// (dravo/RefsIo.h), so that all references read back from one stream share one object and one
// block. Counts are plain integers: a reference and its block belong to one thread at a time.
#include <cstdint>
#include <utility>

namespace dravo {

namespace io {
class OStream;
class IStream;
}  // namespace io

struct PtrRefsData {
  int32_t use_count = 0;
  int32_t weak_count = 0;
};

class PtrRefs : public PtrRefsData {
 public:
  PtrRefs() = default;
  PtrRefs(const PtrRefs&) = delete;
  PtrRefs& operator=(const PtrRefs&) = delete;

  // Deletes the object the block owns.
  virtual void dispose() = 0;
  // Deletes the block itself.
  virtual void destroy() { delete this; }
  virtual ~PtrRefs() = default;

  void add_ref() {
    ++use_count;
    ++weak_count;
  }
  // Gives back one use and one weak unit, disposing of the object and then destroying the
  // block when their counts reach 0; returns the use count left.
  int32_t release() {
    const int32_t left = --use_count;
    if (left <= 0) dispose();
    if (--weak_count <= 0) destroy();
    return left;
  }
  // Gives back only the weak unit: the object stays with whoever else owns it.
  void release_weak() {
    if (--weak_count <= 0) destroy();
  }
};

template <class T>
struct CheckedDeleter {
  void operator()(T* object) const {
    static_assert(sizeof(T) > 0, "the deleted type must be complete");
    delete object;
  }
};

template <class P, class D>
class PtrRefsImpl : public PtrRefs {
 public:
  explicit PtrRefsImpl(P object, D deleter = D()) : object_(object), deleter_(deleter) {}
  void dispose() override {
    P object = object_;
    object_ = nullptr;
    if (object) deleter_(object);
  }
  // Lets go of the object without deleting it.
  void release_object() { object_ = nullptr; }
  P get() const { return object_; }

 private:
  P object_;
  D deleter_;
};

template <class T>
class RefPtr {
 public:
  RefPtr() = default;
  // Takes ownership of the object with a new block (counts 1).
  explicit RefPtr(T* object) { reset(object, nullptr); }
  RefPtr(T* object, PtrRefs* refs) { reset(object, refs); }
  RefPtr(const RefPtr& other) : object_(other.object_), refs_(other.refs_) {
    if (refs_) refs_->add_ref();
  }
  RefPtr(RefPtr&& other) noexcept : object_(other.object_), refs_(other.refs_) {
    other.object_ = nullptr;
    other.refs_ = nullptr;
  }
  RefPtr& operator=(RefPtr other) {
    swap(other);
    return *this;
  }
  ~RefPtr() { reset(); }

  // Lets go of the reference; returns the use count left (0 for an empty reference).
  int32_t reset() {
    PtrRefs* refs = refs_;
    object_ = nullptr;
    refs_ = nullptr;
    return refs ? refs->release() : 0;
  }
  // Refers to the object: through the given block (whose counts go up by one), or through a
  // new block that owns the object. Nothing when the object is the current one; a null
  // object leaves the reference empty.
  void reset(T* object, PtrRefs* refs = nullptr) {
    if (object == object_) return;
    reset();
    if (!object) return;
    if (!refs) {
      try {
        refs = new PtrRefsImpl<T*, CheckedDeleter<T>>(object);
      } catch (...) {
        CheckedDeleter<T>()(object);
        throw;
      }
    }
    refs->add_ref();
    object_ = object;
    refs_ = refs;
  }

  void swap(RefPtr& other) noexcept {
    std::swap(object_, other.object_);
    std::swap(refs_, other.refs_);
  }

  T* get() const { return object_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  explicit operator bool() const { return object_ != nullptr; }
  PtrRefs* refs() const { return refs_; }
  int32_t use_count() const { return refs_ ? refs_->use_count : 0; }

  // The stream form: the object as a shared object, then the block as the shared data block
  // "long" of 4 bytes holding 0 (dravo/RefsIo.h).
  void save(io::OStream& out) const;
  void load(io::IStream& in);

 private:
  T* object_ = nullptr;
  PtrRefs* refs_ = nullptr;
};

}  // namespace dravo
