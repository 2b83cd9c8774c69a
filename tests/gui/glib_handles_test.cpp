// The GLib handles (glib_handles.h): each lets go exactly once, whichever
// goes first, the handle or what it holds. A reference given back twice, or
// a handler disconnected from an object that is gone, is a GLib critical,
// which fails the test (gui_main.cpp).
#include <gtest/gtest.h>
#include <glib/gstdio.h>

#include <string>

#include "lumarest/gtk/glib_handles.h"

namespace lumarest::testing {
namespace {

using gtk::GRef;

// True while object has not been finalized, watched through a weak pointer.
struct Watched {
  explicit Watched(gpointer object) : object_(object) { g_object_add_weak_pointer(G_OBJECT(object), &object_); }
  ~Watched() {
    if (object_ != nullptr) g_object_remove_weak_pointer(G_OBJECT(object_), &object_);
  }
  bool alive() const { return object_ != nullptr; }
  gpointer object_;
};

TEST(GlibHandles, AReferenceIsGivenBackOnceByItsLastOwner) {
  GObject* object = G_OBJECT(g_simple_action_new("a", nullptr));
  Watched watched(object);
  {
    auto owner = GRef<GObject>::adopt(object);
    {
      auto second = GRef<GObject>::share(object);
      GRef<GObject> moved = std::move(second);
      EXPECT_FALSE(second);
      EXPECT_EQ(object->ref_count, 2u);
    }
    EXPECT_EQ(object->ref_count, 1u);
    owner = GRef<GObject>::share(object);  // the same object: still one owner's reference
    EXPECT_EQ(object->ref_count, 1u);
    EXPECT_TRUE(watched.alive());
  }
  EXPECT_FALSE(watched.alive());
}

void CountActivation(GSimpleAction*, GVariant*, gpointer count) { ++*static_cast<int*>(count); }

// The handler runs while its connection lives and never after; an object
// that goes first takes its handlers along, and the connection then lets
// go of nothing.
TEST(GlibHandles, ASignalConnectionEndsWithItselfOrWithTheObject) {
  struct Case {
    const char* name;
    bool objectGoesFirst;
  };
  for (const Case& c : {Case{"the connection goes first", false}, Case{"the object goes first", true}}) {
    auto action = GRef<GSimpleAction>::adopt(g_simple_action_new("a", nullptr));
    int count = 0;
    {
      gtk::SignalConnection connection(action.get(), "activate", G_CALLBACK(CountActivation), &count);
      g_action_activate(G_ACTION(action.get()), nullptr);
      EXPECT_EQ(count, 1) << c.name;
      if (c.objectGoesFirst) action.reset();
      gtk::SignalConnection moved(std::move(connection));
      EXPECT_FALSE(connection.connected()) << c.name;
    }
    if (action) g_action_activate(G_ACTION(action.get()), nullptr);
    EXPECT_EQ(count, 1) << c.name;
  }
}

// Work that holds the cancellable finds it cancelled once its owner has
// gone, and the cancellable itself lives as long as the work holds it.
TEST(GlibHandles, WorkThatOutlivesItsOwnerIsCancelled) {
  GRef<GCancellable> work;
  {
    gtk::OwnedCancellable owner;
    work = GRef<GCancellable>::share(owner.get());
    EXPECT_FALSE(g_cancellable_is_cancelled(work.get()));
  }
  EXPECT_TRUE(g_cancellable_is_cancelled(work.get()));
}

// An error handle given to a second call starts it without the first
// call's error (GLib warns of an error set over another).
TEST(GlibHandles, AnErrorHandleHoldsTheLastCallsError) {
  gtk::GErrorHandle error;
  // A file that cannot be there: a name in a folder made for the test.
  const gtk::GChars folder(g_dir_make_tmp("lumarest-handles-XXXXXX", nullptr));
  ASSERT_TRUE(folder);
  const std::string missing = folder.str() + "/missing";
  gchar* contents = nullptr;
  EXPECT_FALSE(g_file_get_contents(missing.c_str(), &contents, nullptr, error.out()));
  g_rmdir(folder.get());
  EXPECT_TRUE(error.matches(G_FILE_ERROR, G_FILE_ERROR_NOENT)) << error.message();
  EXPECT_TRUE(g_file_get_contents("/proc/self/stat", &contents, nullptr, error.out()));
  const gtk::GChars read(contents);
  EXPECT_FALSE(error);
  EXPECT_TRUE(read);
  EXPECT_EQ(gtk::GChars(g_strdup("kept")).str(), "kept");
  EXPECT_EQ(gtk::GChars().str(), "");
}

}  // namespace
}  // namespace lumarest::testing
