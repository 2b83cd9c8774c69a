// Handles that let go of GLib's resources by themselves, as g_autoptr does
// in C: a reference to a GObject, a string GLib allocated, a GError, any
// other type with a free function of its own; a signal connection that ends
// with its handle or with the object, whichever goes first; and a
// GCancellable that cancels when its owner goes.
//
// A resource released by hand is released on one path and forgotten on the
// next (an early return, an exception); a handle releases it on all of them.
// Each handle is moved, never copied, so that one owner lets go once.
#pragma once

#include <glib-object.h>
#include <gio/gio.h>

#include <memory>
#include <string>
#include <utility>

namespace lumarest::gtk {

// A reference of the handle's own to a GObject, given back when the handle
// goes.
template <typename T>
class GRef {
 public:
  GRef() = default;
  // Takes over a reference the caller was given (a "transfer full" return).
  static GRef adopt(T* object) { return GRef(object); }
  // Takes a new reference (to an object the caller was only lent).
  static GRef share(T* object) { return GRef(object != nullptr ? static_cast<T*>(g_object_ref(object)) : nullptr); }

  GRef(GRef&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  GRef& operator=(GRef&& other) noexcept {
    if (this != &other) reset(std::exchange(other.object_, nullptr));
    return *this;
  }
  GRef(const GRef&) = delete;
  GRef& operator=(const GRef&) = delete;
  ~GRef() { reset(); }

  T* get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  // Hands the reference on (to a call that takes it over).
  T* release() { return std::exchange(object_, nullptr); }
  // Gives back the reference held, and takes over object's.
  void reset(T* object = nullptr) {
    if (T* old = std::exchange(object_, object)) g_object_unref(old);
  }

 private:
  explicit GRef(T* object) : object_(object) {}
  T* object_ = nullptr;
};

// The deleter of a type with a free function of its own.
template <auto Free>
struct FreeWith {
  template <typename T>
  void operator()(T* resource) const {
    Free(resource);
  }
};

// Any GLib type freed by one call: GHandle<GUri, g_uri_unref>,
// GHandle<GVariant, g_variant_unref>.
template <typename T, auto Free>
using GHandle = std::unique_ptr<T, FreeWith<Free>>;

// A string GLib allocated, freed with g_free.
class GChars {
 public:
  explicit GChars(gchar* text = nullptr) : text_(text) {}
  const gchar* get() const { return text_.get(); }
  explicit operator bool() const { return text_ != nullptr; }
  // The text, or an empty string where there is none.
  std::string str() const { return text_ != nullptr ? std::string(text_.get()) : std::string(); }

 private:
  GHandle<gchar, g_free> text_;
};

// A GError out-parameter: pass out() to the call, read it afterwards; it is
// freed when the handle goes.
class GErrorHandle {
 public:
  GErrorHandle() = default;
  GErrorHandle(const GErrorHandle&) = delete;
  GErrorHandle& operator=(const GErrorHandle&) = delete;
  ~GErrorHandle() { g_clear_error(&error_); }

  GError** out() {
    g_clear_error(&error_);
    return &error_;
  }
  GError* get() const { return error_; }
  explicit operator bool() const { return error_ != nullptr; }
  bool matches(GQuark domain, gint code) const { return g_error_matches(error_, domain, code); }
  std::string message() const { return error_ != nullptr ? error_->message : ""; }

 private:
  GError* error_ = nullptr;
};

// A handler of a signal of instance, connected for as long as the handle
// lives: it is disconnected when the handle goes, unless the instance went
// first and took its handlers with it. For handlers whose data is a C++
// object that may go before the instance (g_signal_connect_object covers
// data that is a GObject).
class SignalConnection {
 public:
  SignalConnection() = default;
  SignalConnection(gpointer instance, const char* signal, GCallback callback, gpointer data,
                   GConnectFlags flags = static_cast<GConnectFlags>(0))
      : id_(g_signal_connect_data(instance, signal, callback, data, nullptr, flags)) {
    g_weak_ref_init(&instance_, instance);
  }
  SignalConnection(SignalConnection&& other) noexcept : id_(std::exchange(other.id_, 0)) {
    GObject* instance = static_cast<GObject*>(g_weak_ref_get(&other.instance_));
    g_weak_ref_init(&instance_, instance);
    if (instance != nullptr) g_object_unref(instance);
  }
  SignalConnection& operator=(SignalConnection&&) = delete;
  SignalConnection(const SignalConnection&) = delete;
  SignalConnection& operator=(const SignalConnection&) = delete;
  ~SignalConnection() {
    disconnect();
    g_weak_ref_clear(&instance_);
  }

  void disconnect() {
    if (id_ == 0) return;
    if (GObject* instance = static_cast<GObject*>(g_weak_ref_get(&instance_))) {
      g_signal_handler_disconnect(instance, id_);
      g_object_unref(instance);
    }
    id_ = 0;
  }
  bool connected() const { return id_ != 0; }

 private:
  GWeakRef instance_{};
  gulong id_ = 0;
};

// A GCancellable for work that may outlive its owner: the owner holds this,
// the work holds a reference to get(); when the owner goes the work is
// cancelled, and its callback finds G_IO_ERROR_CANCELLED instead of an
// owner that is gone.
class OwnedCancellable {
 public:
  OwnedCancellable() : cancellable_(GRef<GCancellable>::adopt(g_cancellable_new())) {}
  OwnedCancellable(const OwnedCancellable&) = delete;
  OwnedCancellable& operator=(const OwnedCancellable&) = delete;
  ~OwnedCancellable() { g_cancellable_cancel(cancellable_.get()); }

  GCancellable* get() const { return cancellable_.get(); }
  bool cancelled() const { return g_cancellable_is_cancelled(cancellable_.get()); }

 private:
  GRef<GCancellable> cancellable_;
};

}  // namespace lumarest::gtk
